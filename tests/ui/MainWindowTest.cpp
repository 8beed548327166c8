// The main window's tool bar, menus, branding panel and about window, driven
// as a user would; addresses that would open a browser or a mail program are
// caught instead. Set VYMAR_RENDER_DIR to get pictures of the window.
#include "app/BrandingPanel.h"
#include "app/MainMenuActions.h"
#include "reports/ui/TfrEspelhoPonto.h"
#include "app/TfrPrincipalSolvane.h"
#include "app/TfrSenha.h"
#include "app/TfrSobreSolvane.h"
#include "data/TDmPonto.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/ExternalOpen.h"
#include "registry/ui/PaCadastroFuncionario.h"
#include "settings/Language.h"
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DataFixture> data;
    std::unique_ptr<TDmPonto> ponto;
    std::unique_ptr<ScriptedMessageService> messages;
    std::unique_ptr<TfrPrincipalSolvane> main;
    QList<QUrl> opened;

    QAction *action(const char *name) { return main->findChild<QAction *>(QString::fromLatin1(name)); }
    QLabel *label(const char *name) { return main->findChild<QLabel *>(QString::fromLatin1(name)); }
    QWidget *widget(const char *name) { return main->findChild<QWidget *>(QString::fromLatin1(name)); }
    QString stored(const char *key)
    {
        return IniFile(settingsFilePath()).value(QStringLiteral("Configs"), QString::fromLatin1(key));
    }
    static void click(QWidget *w, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(w, button, modifiers, w->rect().center());
    }

private slots:
    void init()
    {
        data = std::make_unique<DataFixture>();
        ponto = std::make_unique<TDmPonto>(data->dm());
        ponto->tbPonto.open();
        messages = std::make_unique<ScriptedMessageService>();
        setActiveLanguage(kPortugues);
        setExternalOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        main = std::make_unique<TfrPrincipalSolvane>();
        main->setWindowState(Qt::WindowNoState);
        main->resize(1280, 760);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        main->Timer->stop();   // the start-up recalculation is not under test here
    }
    void cleanup()
    {
        main.reset();
        setExternalOpener({});
        opened.clear();
        ponto.reset();
        messages.reset();
        data.reset();
    }

    void toolBarHasItsButtonsInOrder()
    {
        QStringList captions;
        for (QToolButton *b : {main->btEmpresas, main->btCartaoPonto, main->btFuncionarios, main->btHorarios,
                               main->btBancoHoras, main->btIncluirPonto, main->btCalcular, main->btSair}) {
            captions << b->text();
            QCOMPARE(b->size(), QSize(84, 52));
            QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text()) < b->width(), qPrintable(b->text()));
        }
        QCOMPARE(captions.join('|'), QString::fromUtf8("Empresas|Cartão de Ponto|Funcionários|Horários|Banco de "
                                                       "Horas|Editar Ponto|Calcular|Sair"));
        render(*main, "main_window_pt");
    }

    void optionsInDevelopmentAnswerWithTheTwoNotices()
    {
        const std::function<void()> triggers[] = {[this] { main->btBancoHoras->click(); }};
        for (const auto &trigger : triggers) {
            messages->clear();
            trigger();
            QCOMPARE(int(messages->shown.size()), 2);
            QCOMPARE(messages->shown[0].text, QString::fromUtf8("Opção em desenvolvimento. Em breve será "
                                                                "disponibilizada\numa nova versão com este recurso "
                                                                "implementado."));
            QCOMPARE(messages->shown[0].caption, QString::fromUtf8("Atenção"));
            QCOMPARE(messages->shown[1].caption, QString::fromUtf8("Informação"));
            QVERIFY(messages->shown[1].text.contains(QStringLiteral("atendimento@halverin.com.br")));
            for (const MessageRequest &m : messages->shown) {
                QCOMPARE(m.icon, MsgIcon::Information);
                QCOMPARE(m.buttons, int(mbOK));
            }
        }
    }

    void helpItemsAndPicturesOpenTheAddresses()
    {
        action("miSite")->trigger();
        action("miEmail")->trigger();
        click(label("imgHalverin"), Qt::LeftButton);
        click(label("imgLogo"), Qt::LeftButton);
        click(label("imgOrvante"), Qt::LeftButton);
        click(label("imgOrvante"), Qt::RightButton);   // only the left button opens
        click(label("imgRevenda"), Qt::LeftButton);    // no picture: nothing to open
        QStringList urls;
        for (const QUrl &u : opened)
            urls << u.toString();
        QCOMPARE(urls, QStringList({"http://www.orvante.com.br", "mailto:suporte@orvante.com.br?subject=Suporte Solvane",
                                    "http://www.halverin.com.br", "http://www.halverin.com.br",
                                    "http://www.orvante.com.br"}));
    }

    void brandingMenuOnlyAfterCtrlRightAndTheAccessCode()
    {
        BrandingPanel &b = *main->branding;
        int asked = 0, shown = 0;
        bool codeRight = false;
        b.askAccessCode = [&] {
            ++asked;
            return codeRight;
        };
        b.showMenu = [&](const QPoint &) { ++shown; };
        click(label("imgRevenda"), Qt::RightButton);                                         // no Ctrl
        click(label("imgRevenda"), Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);   // another key too
        QCOMPARE(asked, 0);
        click(label("imgRevenda"), Qt::RightButton, Qt::ControlModifier);   // wrong code: silently nothing
        QCOMPARE(asked, 1);
        QCOMPARE(shown, 0);
        codeRight = true;
        click(label("imgRevenda"), Qt::RightButton, Qt::ControlModifier);
        QCOMPARE(shown, 1);

        for (const auto &[typed, accepted] : std::vector<std::pair<const char *, bool>>{
                 {"wolfgarden7741", true}, {"WolfGarden7741", true}, {"WOLFGARDEN7741", true},
                 {"wolfgarden774", false}, {" wolfgarden7741", false}, {"", false}})
            QCOMPARE(TfrSenha::isAccessCode(QString::fromLatin1(typed)), accepted);

        TfrSenha senha(main.get());
        QCOMPARE(senha.windowTitle(), QString::fromUtf8("Senha Necessária"));
        QCOMPARE(senha.edSenha->echoMode(), QLineEdit::Password);
    }

    void contactIsAskedStoredAndOpened()
    {
        BrandingPanel &b = *main->branding;
        b.loadStored();
        QCOMPARE(b.Contato1->text(), QStringLiteral("Contato: www.orvante.com.br"));   // none stored yet
        QString offered;
        b.askContact = [&](const QString &current) -> std::optional<QString> {
            offered = current;
            return QStringLiteral("vendas@lojadoponto.com.br");
        };
        b.Contato1Click();
        QCOMPARE(offered, QStringLiteral("www.orvante.com.br"));
        QCOMPARE(b.Contato1->text(), QStringLiteral("Contato: vendas@lojadoponto.com.br"));
        QCOMPARE(stored("Contato"), QStringLiteral("vendas@lojadoponto.com.br"));

        b.askContact = [](const QString &) { return std::optional<QString>(); };   // cancelled: unchanged
        b.Contato1Click();
        QCOMPARE(stored("Contato"), QStringLiteral("vendas@lojadoponto.com.br"));

        b.openContact();
        b.Contato1->setText(QStringLiteral("Contato: &www.lojadoponto.com.br "));
        b.openContact();
        QCOMPARE(opened.value(0).toString(), QStringLiteral("mailto:vendas@lojadoponto.com.br"));
        QCOMPARE(opened.value(1).toString(), QStringLiteral("http://www.lojadoponto.com.br"));
    }

    void resellerPictureIsLoadedCopiedAndCleared()
    {
        BrandingPanel &b = *main->branding;
        TempFolder elsewhere;
        const QString wide = elsewhere.path() + QStringLiteral("Revenda Logo.png");
        QPixmap picture(1000, 120);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(wide));
        const QString broken = elsewhere.path() + QStringLiteral("quebrada.png");
        QFile f(broken);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
        f.close();

        b.askPictureFile = [&] { return wide; };
        b.miCarregarImagemClick();
        QVERIFY(messages->shown.empty());
        QVERIFY(!label("imgRevenda")->pixmap().isNull());
        QVERIFY(label("imgRevenda")->hasScaledContents());   // wider than the area: stretched
        const QString copy = programFolder() + QStringLiteral("Revenda Logo.png");
        QVERIFY(QFileInfo::exists(copy));
        QCOMPARE(stored("Logo"), copy);

        // Left press on a picture opens the contact.
        b.Contato1->setText(QStringLiteral("Contato: www.lojadoponto.com.br"));
        click(label("imgRevenda"), Qt::LeftButton);
        QCOMPARE(opened.value(0).toString(), QStringLiteral("http://www.lojadoponto.com.br"));

        // At the next start the stored copy is shown again.
        label("imgRevenda")->clear();
        b.loadStored();
        QVERIFY(!label("imgRevenda")->pixmap().isNull());

        b.askPictureFile = [&] { return broken; };
        b.miCarregarImagemClick();
        QCOMPARE(messages->lastText(), QString::fromUtf8("Erro ao Carregar imagem, ou o Arquivo não é válido."));
        QCOMPARE(messages->shown.back().icon, MsgIcon::Error);
        QVERIFY(label("imgRevenda")->pixmap().isNull());
        QCOMPARE(stored("Logo"), copy);   // the stored picture is kept

        messages->clear();
        b.askPictureFile = [] { return QString(); };   // dialog cancelled
        b.miCarregarImagemClick();
        QVERIFY(messages->shown.empty());

        b.loadStored();
        b.miLimparImagemClick();
        QVERIFY(label("imgRevenda")->pixmap().isNull());
        QCOMPARE(stored("Logo"), QString());
    }

    void pagesSwitchWithTheToolButtonsAndTheMenu()
    {
        main->btFuncionarios->click();
        QVERIFY(widget("paCadastroFuncionario")->isVisible());
        QVERIFY(!widget("paPontoFuncionario")->isVisible());
        QVERIFY(!action("miCalculo") || !action("miCalculo")->isEnabled());

        // The menu item prepares the attendance without changing the page.
        main->miPontoFuncionarioClick();
        QVERIFY(widget("paCadastroFuncionario")->isVisible());
        QCOMPARE(data->dm().tbFuncionario.indexName(), QStringLiteral("inNome"));

        main->btCartaoPonto->click();
        QVERIFY(widget("paPontoFuncionario")->isVisible());
        QVERIFY(!widget("paCadastroFuncionario")->isVisible());
    }

    void menusCarryTheirItemsInOrder()
    {
        MainMenuActions actions(*main, data->dm(), *ponto);
        auto names = [this](const char *menu) {
            QStringList out;
            for (QAction *a : main->findChild<QMenu *>(QString::fromLatin1(menu))->actions())
                if (!a->isSeparator())
                    out << (a->menu() ? a->menu()->objectName() : a->objectName());
            return out.join(' ');
        };
        QCOMPARE(names("miApontamentos"), QString("miApontarRegistro miApontarPeriodo miApontarDia miAtivaTolerancia "
                                                  "miCalculo miPontoFuncionario miRedefinirFolgas"));
        QCOMPARE(names("miRelatorios"),
                 QString("miRelEspelhoPonto miRelTotaisFuncionario miEtiquetaFuncionario miRelCadastros"));
        QCOMPARE(action("miRelEspelhoPonto")->text().remove('&'), QString("Espelho de Ponto"));
        // The month's outputs open their windows, no longer a notice.
        for (const char *item : {"miRelEspelhoPonto", "miRelTotaisFuncionario", "miExportarFolha"}) {
            messages->clear();
            QWidget *opened = nullptr;
            QTimer::singleShot(0, [&] {
                opened = QApplication::activeModalWidget();
                if (opened)
                    opened->close();
            });
            action(item)->trigger();
            QVERIFY2(opened, item);
            QVERIFY(messages->shown.empty());
        }
        QCOMPARE(actions.espelhoWindow().windowTitle(), QString("Espelho de Ponto"));
        QCOMPARE(names("miRelCadastros"), QString("miRelEmpresa miRelDepartamento miRelSetor miRelCentroCusto "
                                                  "miRelCargo miRelFuncionario miRelMotivoAbono"));
        QCOMPARE(names("miRelFuncionario"), QString("miRelFuncCompleto miRelFuncSimplificado"));
        QVERIFY(!action("miApontarRegistro")->isEnabled());   // until a punch cell is chosen
        QVERIFY(action("miAtivaTolerancia")->isChecked());
        QVERIFY(main->btIncluirPonto->isEnabled());
        QCOMPARE(action("miRelCargo")->text().remove('&'), QString("Cargos"));
    }

    // Alt+letter opens each menu, every item has its letter, F10 goes to the
    // menu bar and the tool buttons answer their keys, in both languages.
    void everyMenuAndToolButtonIsReachedByTheKeyboard()
    {
        MainMenuActions actions(*main, data->dm(), *ponto);
        auto letterOf = [](const QString &caption) {
            const qsizetype at = caption.indexOf('&');
            return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toLower() : QChar();
        };
        for (const QString &language : {kPortugues, kEspanhol}) {
            setChosenLanguage(language);
            main->applyLanguage();
            QCOMPARE(activeLanguage(), language);
            std::function<void(QList<QAction *>, const QString &)> check = [&](QList<QAction *> items,
                                                                              const QString &where) {
                QSet<QChar> letters;
                for (QAction *a : items) {
                    if (a->isSeparator() || a->text().isEmpty())
                        continue;
                    const QChar letter = letterOf(a->text());
                    QVERIFY2(!letter.isNull(), qPrintable(where + ": " + a->text()));
                    QVERIFY2(!letters.contains(letter), qPrintable(where + ": " + a->text()));
                    letters.insert(letter);
                    if (a->menu())
                        check(a->menu()->actions(), a->text());
                }
            };
            check(main->menuBar()->actions(), "menu bar");
        }
        setChosenLanguage(kPortugues);
        main->applyLanguage();
        QStringList titles;
        for (QAction *a : main->menuBar()->actions())
            titles << a->text().trimmed();
        QCOMPARE(titles.join('|'), QString::fromUtf8("&Arquivo|&Cadastros|A&pontamentos|&Relatórios e Etiquetas|A&juda"));

        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        const struct {
            Qt::Key key;
            const char *menu;
        } menus[] = {{Qt::Key_A, "miArquivo"}, {Qt::Key_C, "miCadastros"}, {Qt::Key_P, "miApontamentos"},
                     {Qt::Key_R, "miRelatorios"}, {Qt::Key_J, "miAjuda"}};
        for (const auto &m : menus) {
            auto *menu = main->findChild<QMenu *>(QString::fromLatin1(m.menu));
            QVERIFY2(menu, m.menu);
            QTest::keyClick(main.get(), m.key, Qt::AltModifier);
            QTRY_VERIFY2(menu->isVisible(), m.menu);
            menu->close();
            QTRY_VERIFY(!menu->isVisible());
        }
        QTest::keyClick(main.get(), Qt::Key_F10);
        QTRY_COMPARE(main->menuBar()->activeAction(), main->menuBar()->actions().constFirst());
        main->menuBar()->activeAction()->menu()->close();

        QCOMPARE(main->btIncluirPonto->toolTip(), QString("Editar Ponto (F2)"));
        QCOMPARE(main->btCalcular->toolTip(), QString("Calcular (F9)"));
        QSignalSpy clicked(main->btBancoHoras, &QToolButton::clicked);
        messages->clear();
        QTest::keyClick(main.get(), Qt::Key_F8);   // "Banco de Horas": the development notice
        QTRY_COMPARE(clicked.count(), 1);   // a key "clicks" the button visibly, a moment later
        QCOMPARE(messages->shown.size(), size_t(2));
    }

    // The language chosen by the user is the language of the next start;
    // without a choice every start is in Portuguese.
    void startsInTheLanguageTheUserChose()
    {
        main.reset();
        QCOMPARE(chosenLanguage(), kPortugues);
        main = std::make_unique<TfrPrincipalSolvane>();
        QCOMPARE(activeLanguage(), kPortugues);
        setChosenLanguage(kEspanhol);
        main = std::make_unique<TfrPrincipalSolvane>();
        QCOMPARE(activeLanguage(), kEspanhol);
        QCOMPARE(main->findChild<QMenu *>("miArquivo")->title().remove('&'), QString("Archivo "));
        setChosenLanguage(kPortugues);
        setActiveLanguage(kPortugues);
    }

    void aboutWindowShowsTheProgramAndItsLinks()
    {
        TfrSobreSolvane sobre(main.get());
        QCOMPARE(sobre.windowTitle(), QStringLiteral("Sobre o Vymar II"));
        QCOMPARE(sobre.lbDescricao->text(), QString::fromUtf8("Software para Digitação de Ponto"));
        QCOMPARE(sobre.lbVersao->text(), QString::fromUtf8("Versão 1.0"));
        QCOMPARE(sobre.minimumSize(), sobre.maximumSize());   // fixed size
        // Each link opens the address it carries.
        for (QLabel *link : {sobre.lkEmail, sobre.lkSite}) {
            const QRegularExpressionMatch href = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).match(link->text());
            QVERIFY(href.hasMatch());
            emit link->linkActivated(href.captured(1));
        }
        QCOMPARE(opened.value(0).toString(), QStringLiteral("mailto:suporte@orvante.com.br?subject=Suporte Solvane"));
        QCOMPARE(opened.value(1).toString(), QStringLiteral("http://www.orvante.com.br"));
        sobre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sobre));
        render(sobre, "about_window");
        sobre.btFechar->click();
        QVERIFY(!sobre.isVisible());
        QCOMPARE(sobre.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
