// The main window's tool bar, menus, branding panel and about window, driven
// as a user would; addresses that would open a browser or a mail program are
// caught instead. Set VYMAR_RENDER_DIR to get pictures of the window.
#include "app/BrandingPanel.h"
#include "app/MainMenuActions.h"
#include "reports/ui/TfrEspelhoPonto.h"
#include "app/TfrPrincipalSolvane.h"
#include "app/TfrSenha.h"
#include "app/TfrSobreSolvane.h"
#include "app/VymarApplication.h"
#include "attendance/ui/PaPontoFuncionario.h"
#include "calc/ui/TfrCalculo.h"
#include "data/TDmPonto.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/ExternalOpen.h"
#include "registry/ui/PaCadastroFuncionario.h"
#include "settings/Language.h"
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

// Pauses the leak checker of a sanitizer build while it lives.
struct LeakCheckPaused {
#ifdef __SANITIZE_ADDRESS__
    // Under AddressSanitizer this stops the leak checker from counting allocations until the
    // matching enable; other builds get an empty struct, so declaring one costs nothing.
    LeakCheckPaused() { __lsan_disable(); }
    // Re-enabling in the destructor ties the pause to the scope of the declared object, so it ends
    // when that block exits.
    ~LeakCheckPaused() { __lsan_enable(); }
#endif
};

// Qt Test runs each private slot as one test, with init() before it and cleanup() after, so every
// test gets a fresh fixture, data module, message service and window.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DataFixture> data;
    // Punch data module built over the fixture's data module; init opens its tbPonto before the
    // window exists.
    std::unique_ptr<TDmPonto> ponto;
    // Records every message the window shows in `shown`, and tests queue replies to questions with
    // answer().
    std::unique_ptr<ScriptedMessageService> messages;
    // Created only after the language and the external opener are set, because the window's
    // captions come from the active language.
    std::unique_ptr<TfrPrincipalSolvane> main;
    // Every address handed to the external opener, in call order, so tests compare entries by
    // index.
    QList<QUrl> opened;

    // findChild returns null when no child has that name and type; the check on miCalculo in
    // pagesSwitchWithTheToolButtonsAndTheMenu relies on that.
    QAction *action(const char *name) { return main->findChild<QAction *>(QString::fromLatin1(name)); }
    QLabel *label(const char *name) { return main->findChild<QLabel *>(QString::fromLatin1(name)); }
    QWidget *widget(const char *name) { return main->findChild<QWidget *>(QString::fromLatin1(name)); }
    QString stored(const char *key)
    {
        // A new IniFile is read on every call, so the value is what the window has written to disk
        // by then, not a cached copy.
        return IniFile(settingsFilePath()).value(QStringLiteral("Configs"), QString::fromLatin1(key));
    }
    static void click(QWidget *w, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The press lands at the centre of the widget's own rect, so it hits the widget whatever
        // its size.
        QTest::mouseClick(w, button, modifiers, w->rect().center());
    }

    // A new employee typed on the employee page, not saved: badge and name
    // only, so saving it fails the company check.
    void typeNewEmployee(const QString &badge, const QString &name)
    {
        // The employee page must be the visible one before its navigator and editors take input.
        main->btFuncionarios->click();
        PaCadastroFuncionario &page = *main->paginaFuncionario;
        // Insert puts tbFuncionario in insert state, and the test stops here if the navigator
        // refuses.
        QVERIFY(page.dbnFuncionario->press(DbNavigator::Insert));
        type(page.dbeCracha, badge);
        typeKeys(page.dbeNome, name);   // still in the edit
    }

    // While `action` runs, any modal window that opens is handed to `answer`
    // (a dialog left open would block the test).
    template <typename Window>
    void answeringModal(const std::function<void()> &action, const std::function<void(Window &)> &answer,
                        int *opened = nullptr)
    {
        // Polls every 10 ms. Timers still fire inside the nested event loop of a modal exec, so
        // the lambda runs while `action` is blocked on the dialog.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // qobject_cast gives null for any other window type, which sends unexpected modals to
            // the branch below, where they are closed without being counted.
            if (auto *w = qobject_cast<Window *>(QApplication::activeModalWidget())) {
                if (opened)
                    ++*opened;
                // `answer` must close the window; if it does not, the next tick hands the same
                // window over again and `opened` counts it twice.
                answer(*w);
            } else if (QWidget *other = QApplication::activeModalWidget()) {
                other->close();
            }
        });
        watch.start();
        // The timer is a local, so polling ends when this function returns, and no dialog of a
        // later step gets answered by it.
        action();
    }

    // The stored codes of one day record of badge 1.
    QList<int> storedCodes(const QDate &day)
    {
        // Reads the stored rows through a cursor of its own rather than through the window's
        // datasets.
        Cursor c(data->dm().dbCadastro, "tbTesteCodigos", "Ponto");
        c.open();
        // Locates by badge and date together; when no row matches, the empty list makes the
        // caller's comparison fail without reading a missing record.
        if (!c.locate("Cracha;DtPonto", {1, day}))
            return {};
        QList<int> codes;
        // Four code slots per day. A null code becomes -1 so that it differs from a stored 0; the
        // calculation test expects {4, 4, 4, 4} before confirming and {0, 0, 0, 0} after.
        for (int n = 1; n <= 4; ++n)
            codes << (TDmPonto::CodTotalizador(c, n).isNull() ? -1 : TDmPonto::CodTotalizador(c, n).asInteger());
        return codes;
    }

private slots:
    void init()
    {
        // The fixture comes first because the punch module and the window are built over its data
        // module.
        data = std::make_unique<DataFixture>();
        ponto = std::make_unique<TDmPonto>(data->dm());
        ponto->tbPonto.open();
        messages = std::make_unique<ScriptedMessageService>();
        // Portuguese is made active so that every caption compared below is in Portuguese.
        setActiveLanguage(kPortugues);
        // Returning true reports the address as opened, so nothing is launched and the window sees
        // a success.
        setExternalOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        main = std::make_unique<TfrPrincipalSolvane>();
        // Clearing any maximised state lets the resize take effect, which keeps button sizes and
        // rendered pictures the same from run to run.
        main->setWindowState(Qt::WindowNoState);
        main->resize(1280, 760);
        main->show();
        // Geometry and grabbed pixels are only meaningful once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // Stopping this timer keeps a recalculation from changing records while a test runs.
        main->Timer->stop();   // the start-up recalculation is not under test here
    }
    void cleanup()
    {
        // The window is destroyed first, while the data module, punch module and message service
        // it uses still exist; the opener is reset before `opened` is cleared so nothing records
        // into a dead test object.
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
        // Each of the eight buttons must be 84 by 52 with text under the icon, and its caption's
        // pixel width must stay under the button width of 84, so no caption is cut.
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

    // Each trigger must show exactly two messages, a notice and then a contact line, both with the
    // information icon and only an OK button.
    void optionsInDevelopmentAnswerWithTheTwoNotices()
    {
        const std::function<void()> triggers[] = {[this] { main->btBancoHoras->click(); }};
        for (const auto &trigger : triggers) {
            // Cleared per trigger, so the count of two belongs to that trigger alone.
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
        // Expected order: the two help items, then the pictures left to right. The two pictures
        // before imgOrvante give one address twice, and the right click and the empty reseller
        // picture add nothing, which leaves five entries.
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
        // Both hooks are replaced by counters, so neither a real code window nor a real popup menu
        // opens.
        BrandingPanel &b = *main->branding;
        int asked = 0, shown = 0;
        bool codeRight = false;
        b.askAccessCode = [&] {
            ++asked;
            return codeRight;
        };
        b.showMenu = [&](const QPoint &) { ++shown; };
        // Neither a plain right click nor Ctrl+Shift with it may ask for the code; only Ctrl alone
        // does, and the menu appears only when the code is accepted.
        click(label("imgRevenda"), Qt::RightButton);                                         // no Ctrl
        click(label("imgRevenda"), Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);   // another key too
        QCOMPARE(asked, 0);
        click(label("imgRevenda"), Qt::RightButton, Qt::ControlModifier);   // wrong code: silently nothing
        QCOMPARE(asked, 1);
        QCOMPARE(shown, 0);
        codeRight = true;
        click(label("imgRevenda"), Qt::RightButton, Qt::ControlModifier);
        QCOMPARE(shown, 1);

        // The code must match as a whole string, ignoring letter case: a character short, a
        // leading space or an empty entry are all refused.
        for (const auto &[typed, accepted] : std::vector<std::pair<const char *, bool>>{
                 {"wolfgarden7741", true}, {"WolfGarden7741", true}, {"WOLFGARDEN7741", true},
                 {"wolfgarden774", false}, {" wolfgarden7741", false}, {"", false}})
            QCOMPARE(TfrSenha::isAccessCode(QString::fromLatin1(typed)), accepted);

        TfrSenha senha(main.get());
        QCOMPARE(senha.windowTitle(), QString::fromUtf8("Senha Necessária"));
        // Password echo keeps the typed code hidden.
        QCOMPARE(senha.edSenha->echoMode(), QLineEdit::Password);
    }

    void contactIsAskedStoredAndOpened()
    {
        BrandingPanel &b = *main->branding;
        // With nothing stored, the label shows the default contact behind the "Contato: " prefix.
        b.loadStored();
        QCOMPARE(b.Contato1->text(), QStringLiteral("Contato: www.orvante.com.br"));   // none stored yet
        QString offered;
        // The hook receives the current contact without its prefix; what it returns is shown with
        // the prefix and written under the Contato key.
        b.askContact = [&](const QString &current) -> std::optional<QString> {
            offered = current;
            return QStringLiteral("vendas@lojadoponto.com.br");
        };
        b.Contato1Click();
        QCOMPARE(offered, QStringLiteral("www.orvante.com.br"));
        QCOMPARE(b.Contato1->text(), QStringLiteral("Contato: vendas@lojadoponto.com.br"));
        QCOMPARE(stored("Contato"), QStringLiteral("vendas@lojadoponto.com.br"));

        // An empty optional means the question was cancelled, and the stored value must not
        // change.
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
        // At 1000 by 120 the picture is wider than the label, which is what switches on scaled
        // contents below.
        const QString wide = elsewhere.path() + QStringLiteral("Revenda Logo.png");
        QPixmap picture(1000, 120);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(wide));
        // The name ends in .png but the content is text, so loading it must fail.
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
        // The picture is copied under its own file name into the program folder, and the stored
        // Logo path names that copy, not the source file.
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

        // After a failed load the error is shown and the label is emptied, yet Logo still names
        // the earlier copy.
        b.askPictureFile = [&] { return broken; };
        b.miCarregarImagemClick();
        QCOMPARE(messages->lastText(), QString::fromUtf8("Erro ao Carregar imagem, ou o Arquivo não é válido."));
        QCOMPARE(messages->shown.back().icon, MsgIcon::Error);
        QVERIFY(label("imgRevenda")->pixmap().isNull());
        QCOMPARE(stored("Logo"), copy);   // the stored picture is kept

        messages->clear();
        // An empty path stands for a cancelled file dialog: no message and no change.
        b.askPictureFile = [] { return QString(); };   // dialog cancelled
        b.miCarregarImagemClick();
        QVERIFY(messages->shown.empty());

        // Reloading first gives the clear a picture to remove; clearing also empties the stored
        // Logo key.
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
        // Either no miCalculo exists or it is disabled; checking for null first keeps the test
        // from dereferencing a missing action.
        QVERIFY(!action("miCalculo") || !action("miCalculo")->isEnabled());

        // The menu item prepares the attendance without changing the page.
        main->miPontoFuncionarioClick();
        QVERIFY(widget("paCadastroFuncionario")->isVisible());
        // The menu item leaves the employee table ordered by the inNome index.
        QCOMPARE(data->dm().tbFuncionario.indexName(), QStringLiteral("inNome"));

        main->btCartaoPonto->click();
        QVERIFY(widget("paPontoFuncionario")->isVisible());
        QVERIFY(!widget("paCadastroFuncionario")->isVisible());
    }

    void statusBarDrawsItsImage()
    {
        // The third panel is 35 pixels wide and must draw a green image. A pixel counts as green
        // when green is above 100 and red and blue are below 120; more than 20 such pixels are
        // required.
        QLabel *panel = main->statusPanels[2];
        QCOMPARE(panel->width(), 35);
        const QImage picture = panel->grab().toImage();
        int lit = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                lit += c.green() > 100 && c.red() < 120 && c.blue() < 120;
            }
        QVERIFY2(lit > 20, "image 0 (green) is drawn in the third panel");
    }

    void menusCarryTheirItemsInOrder()
    {
        // The report windows triggered below come from this object, which lives to the end of the
        // test; espelhoWindow is read from it afterwards.
        MainMenuActions actions(*main, data->dm(), *ponto);
        // Lists the object names of a menu's entries, skipping separators; an entry that opens a
        // submenu is named after that submenu.
        auto names = [this](const char *menu) {
            QStringList out;
            for (QAction *a : main->findChild<QMenu *>(QString::fromLatin1(menu))->actions())
                if (!a->isSeparator())
                    out << (a->menu() ? a->menu()->objectName() : a->objectName());
            return out.join(' ');
        };
        QCOMPARE(names("miCadastros"), QString("miCadEmpresa miCadDepartamento miCadSetor miCadCentroCusto miCadCargo "
                                               "miCadFuncionario miCadTabelaHorario miCadMotivoAbono"));
        QCOMPARE(names("miApontamentos"), QString("miApontarRegistro miApontarPeriodo miApontarDia miAtivaTolerancia "
                                                  "miCalculo miPontoFuncionario miRedefinirFolgas miImportarAfd"));
        QCOMPARE(names("miRelatorios"),
                 QString("miRelEspelhoPonto miRelTotaisFuncionario miEtiquetaFuncionario miRelCadastros"));
        QCOMPARE(action("miRelEspelhoPonto")->text().remove('&'), QString("Espelho de Ponto"));
        // The month's outputs open their windows, no longer a notice.
        for (const char *item : {"miRelEspelhoPonto", "miRelTotaisFuncionario", "miExportarFolha"}) {
            messages->clear();
            // This local shadows the member list of opened addresses.
            QWidget *opened = nullptr;
            // A zero-delay shot runs inside the modal's own event loop, records the window and
            // closes it; if no modal opens, trigger returns with `opened` still null and the check
            // fails.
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
            // The letter is the character after the first ampersand, in lower case, e.g.
            // "A&pontamentos" gives 'p'; a missing ampersand or one at the end gives a null char.
            const qsizetype at = caption.indexOf('&');
            return at >= 0 && at + 1 < caption.size() ? caption.at(at + 1).toLower() : QChar();
        };
        for (const QString &language : {kPortugues, kEspanhol}) {
            // Choosing a language and reapplying it must also make it the active one, checked for
            // both languages.
            setChosenLanguage(language);
            main->applyLanguage();
            QCOMPARE(activeLanguage(), language);
            // Letters must be unique within one menu level only; each submenu is checked again on
            // its own with a fresh set.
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
        // Switched back to Portuguese so the exact titles below can be compared.
        setChosenLanguage(kPortugues);
        main->applyLanguage();
        QStringList titles;
        for (QAction *a : main->menuBar()->actions())
            titles << a->text().trimmed();
        QCOMPARE(titles.join('|'), QString::fromUtf8("&Arquivo|&Cadastros|A&pontamentos|&Relatórios e Etiquetas|A&juda"));

        // Key presses reach the menu bar only while the window is active.
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        const struct {
            Qt::Key key;
            const char *menu;
        } menus[] = {{Qt::Key_A, "miArquivo"}, {Qt::Key_C, "miCadastros"}, {Qt::Key_P, "miApontamentos"},
                     {Qt::Key_R, "miRelatorios"}, {Qt::Key_J, "miAjuda"}};
        // Alt with each letter must open its menu; waiting until it closes again keeps the next
        // key from reaching an open menu.
        for (const auto &m : menus) {
            auto *menu = main->findChild<QMenu *>(QString::fromLatin1(m.menu));
            QVERIFY2(menu, m.menu);
            QTest::keyClick(main.get(), m.key, Qt::AltModifier);
            QTRY_VERIFY2(menu->isVisible(), m.menu);
            menu->close();
            QTRY_VERIFY(!menu->isVisible());
        }
        // F10 must make the first menu bar entry active, which opens its menu, so that menu is
        // closed afterwards.
        QTest::keyClick(main.get(), Qt::Key_F10);
        QTRY_COMPARE(main->menuBar()->activeAction(), main->menuBar()->actions().constFirst());
        main->menuBar()->activeAction()->menu()->close();

        QCOMPARE(main->btIncluirPonto->toolTip(), QString("Editar Ponto (F2)"));
        QCOMPARE(main->btCalcular->toolTip(), QString("Calcular (F9)"));
        // The spy proves F8 goes through the button rather than straight to its handler.
        QSignalSpy clicked(main->btBancoHoras, &QToolButton::clicked);
        messages->clear();
        QTest::keyClick(main.get(), Qt::Key_F8);   // "Banco de Horas": the development notice
        QTRY_COMPARE(clicked.count(), 1);   // a key "clicks" the button visibly, a moment later
        // The same two messages as a click on that button shows.
        QCOMPARE(messages->shown.size(), size_t(2));
    }

    // The language chosen by the user is the language of the next start;
    // without a choice every start is in Portuguese.
    void startsInTheLanguageTheUserChose()
    {
        // The window is destroyed first. With no language chosen, the chosen one is Portuguese and
        // a new window starts in it.
        main.reset();
        QCOMPARE(chosenLanguage(), kPortugues);
        main = std::make_unique<TfrPrincipalSolvane>();
        QCOMPARE(activeLanguage(), kPortugues);
        setChosenLanguage(kEspanhol);
        // Assigning a new window destroys the previous one; this one must start in Spanish. Its
        // file menu title keeps a trailing space after the ampersand is removed.
        main = std::make_unique<TfrPrincipalSolvane>();
        QCOMPARE(activeLanguage(), kEspanhol);
        QCOMPARE(main->findChild<QMenu *>("miArquivo")->title().remove('&'), QString("Archivo "));
        // Both the chosen and the active language are put back so later tests start in Portuguese.
        setChosenLanguage(kPortugues);
        setActiveLanguage(kPortugues);
    }

    // "Calcular" and "Cartão de Ponto" with a new employee that fails its
    // checks: one message, the employee stays typed in insert, nothing else
    // happens (no calculation window, no page switch, no crash).
    void toolButtonsKeepAPendingEmployeeThatFailsItsChecks()
    {
        // The same pending employee is typed again for each button, because each round cancels it
        // at the end.
        MainMenuActions actions(*main, data->dm(), *ponto);
        for (QToolButton *button : {main->btCalcular, main->btCartaoPonto}) {
            typeNewEmployee("123", QString::fromUtf8("Ana Lúcia"));
            messages->clear();
            int opened = 0;
            // Any dialog, such as a calculation window, is rejected and counted; the count must
            // stay zero.
            answeringModal<QDialog>([&] { button->click(); }, [](QDialog &d) { d.reject(); }, &opened);
            QCOMPARE(messages->shown.size(), size_t(1));
            QCOMPARE(messages->lastText(), QString::fromUtf8("Um funcionário não pode ser salvo sem uma empresa vinculada!"));
            QCOMPARE(opened, 0);
            QCOMPARE(data->dm().tbFuncionario.state(), DataSetState::Insert);
            QVERIFY(widget("paCadastroFuncionario")->isVisible());
            QCOMPARE(main->paginaFuncionario->dbeNome->text(), QString::fromUtf8("Ana Lúcia"));
            // The badge typed as text is held in the dataset as the integer 123.
            QCOMPARE(data->dm().tbFuncionario["Cracha"].asInteger(), 123);
            // A "no" is queued for any question the cancel below raises.
            messages->answer(mbNo);
            QVERIFY(main->paginaFuncionario->dbnFuncionario->press(DbNavigator::Cancel));
        }
    }

    // No exception ends the program from an event handler: it is shown in
    // the program's words (a rule's silent refusal is not shown again),
    // written to the error log, and the window goes on working.
    void anExceptionOfAnEventHandlerIsReportedAndTheProgramGoesOn()
    {
        // main creates this application class; without it there would be no last-resort handler to
        // test.
        QVERIFY(qobject_cast<VymarApplication *>(qApp));
        // Removing the log keeps lines from earlier runs from satisfying the checks below.
        QFile::remove(errorLogPath());
        const struct {
            const char *name;
            std::function<void()> fail;
            const char *detail;
            bool shown;
        } cases[] = {{"engine error", [] { throw EngineError("disk I/O error"); }, "disk I/O error", true},
                     {"library error", [] { throw std::logic_error("vector::at"); }, "vector::at", true},
                     {"unknown", [] { throw 42; }, "unknown exception", true},
                     {"silent abort", [] { Abort(); }, "operation refused by a rule", false}};
        // Qt's widget libraries are built without unwinding tables: an
        // exception thrown from a handler through them skips their
        // destructors and leaves the mouse event's few bytes behind. The
        // program accepts that loss to go on after an unexpected error, so
        // the leak checker is told to pass over what these clicks allocate.
        const LeakCheckPaused leakCheckPaused;
        // Each case gets a temporary button named btFalha, parented to the window and destroyed at
        // the end of its iteration; the log must name that button and the case's detail.
        for (const auto &c : cases) {
            QToolButton failing(main.get());
            failing.setObjectName("btFalha");
            connect(&failing, &QToolButton::clicked, c.fail);
            failing.show();
            messages->clear();
            click(&failing, Qt::LeftButton);
            // A silent abort shows nothing but is still written to the log.
            QCOMPARE(messages->shown.size(), size_t(c.shown ? 1 : 0));
            if (c.shown) {
                QVERIFY2(messages->lastText().startsWith(QString::fromUtf8("Ocorreu um erro inesperado")), c.name);
                QVERIFY2(messages->lastText().endsWith(QString::fromLatin1(c.detail)), c.name);
                QCOMPARE(messages->shown.back().icon, MsgIcon::Error);
            }
            QFile log(errorLogPath());
            QVERIFY(log.open(QIODevice::ReadOnly));
            const QString lines = QString::fromUtf8(log.readAll());
            QVERIFY2(lines.contains(QStringLiteral("btFalha")) && lines.contains(QString::fromLatin1(c.detail)), c.name);
        }
        // The program goes on.
        main->btFuncionarios->click();
        // The window still switches pages after four handlers have thrown.
        QVERIFY(widget("paCadastroFuncionario")->isVisible());
    }

    // "Calcular" then "Cancelar" leaves every day as it was; the days off
    // follow the schedule only once the calculation is confirmed.
    void calculationCancelledChangesNothing()
    {
        // Day 1 has no times; days 2 to 6 hold 08:00 to 12:00 and 13:00 to 17:00.
        std::vector<DataFixture::WeekRow> week = {{1, "", "", "", "", "", "", true, false}};
        for (int dia = 2; dia <= 6; ++dia)
            week.push_back({dia, "08:00", "12:00", "13:00", "17:00"});
        data->addTabela(1, "Comercial", week);
        data->addFuncionario(1, "Ana");
        data->addAgendamento(1, 1, QDate(2024, 1, 1));
        // A working Wednesday still marked as a day off, with its punches.
        const QDate quarta(2024, 5, 8);
        {
            Cursor p(data->dm().dbCadastro, "tbTestePonto", "Ponto");
            p.open();
            p.append();
            p["Cracha"].setAsFloat(1);
            p["DtPonto"].setAsDate(quarta);
            const char *times[] = {"08:00", "12:00", "13:00", "17:00"};
            for (int n = 1; n <= 4; ++n) {
                // Each of the four punches gets its time and code 4.
                TDmPonto::HoraPonto(p, n).setAsFloat(ParseClock(times[n - 1]));
                TDmPonto::CodTotalizador(p, n).setAsInteger(4);
            }
            p.post();
        }
        // The window's datasets must see the fixture's new rows before the first employee is
        // selected and the period is loaded.
        data->refreshAll();
        data->dm().tbFuncionario.first();
        ponto->AtualizaPeriodo();
        MainMenuActions actions(*main, data->dm(), *ponto);

        int opened = 0;
        // Cancel is pressed in the calculation window; exactly one such window must open, and any
        // other modal is closed without counting.
        answeringModal<TfrCalculo>([&] { main->btCalcular->click(); },
                                   [](TfrCalculo &c) { c.btCancelar->click(); }, &opened);
        QCOMPARE(opened, 1);
        QCOMPARE(storedCodes(quarta), QList<int>({4, 4, 4, 4}));

        // The second run confirms, and only then do the codes change.
        answeringModal<TfrCalculo>([&] { main->btCalcular->click(); },
                                   [](TfrCalculo &c) { c.btCalcular->click(); });
        QCOMPARE(storedCodes(quarta), QList<int>({0, 0, 0, 0}));
    }

    // Closing the program with an employee typed and not saved asks first:
    // Sim saves (a refused save keeps the program open on it), Não drops
    // it, Cancelar keeps the program open. "Sair" of the menu asks too.
    void closingAsksToSaveAPendingEmployee()
    {
        const struct {
            const char *name;
            MsgButton answer;
            bool withCompany;
            bool closed;
            int stored;
        } cases[] = {{"Sim", mbYes, true, true, 1},
                     {"Sim refused", mbYes, false, false, 0},
                     {"Não", mbNo, true, true, 0},
                     {"Cancelar", mbCancel, true, false, 0}};
        // A closed last window would end the test's own event loops.
        QApplication::setQuitOnLastWindowClosed(false);
        // Each case types a new badge from 501 on, so the row saved by "Sim" cannot clash with a
        // later case.
        int badge = 500;
        for (const auto &c : cases) {
            // A previous case may have closed the window, so it is shown again.
            main->show();
            QVERIFY(QTest::qWaitForWindowExposed(main.get()));
            const int before = data->dm().tbFuncionario.recordCount();
            typeNewEmployee(QString::number(++badge), QString::fromUtf8("Bruno Sá"));
            if (c.withCompany) {
                // Company and admission date are set straight in the dataset so the save passes
                // its checks; without them "Sim" is refused.
                data->dm().tbFuncionario["CodEmpresa"].setAsInteger(1);
                data->dm().tbFuncionario["DtAdmissao"].setAsDate(QDate(2024, 1, 2));
            }
            messages->clear();
            // The answer is queued before closing because the close asks its question at once.
            messages->answer(c.answer);
            main->close();
            QCOMPARE(messages->shown.front().text, QString::fromUtf8("Deseja salvar as alterações?"));
            QVERIFY2(main->isVisible() == !c.closed, c.name);
            // Rows are counted through a cursor of their own, which must hold `before` plus the
            // case's stored count.
            Cursor stored(data->dm().dbCadastro, "tbTesteFuncionario", "Funcionario");
            stored.open();
            QVERIFY2(stored.recordCount() == before + c.stored, c.name);
            // While the window is still open, the menu's Sair must ask again. Cancel keeps the
            // record pending, then a queued "no" and a cancelled insert leave the table clean for
            // the next case.
            if (!c.closed) {
                QCOMPARE(data->dm().tbFuncionario.state(), DataSetState::Insert);
                QCOMPARE(main->paginaFuncionario->dbeNome->text(), QString::fromUtf8("Bruno Sá"));
                // "Sair" of the menu asks the same question.
                messages->clear();
                messages->answer(mbCancel);
                action("miSair")->trigger();
                QCOMPARE(messages->lastText(), QString::fromUtf8("Deseja salvar as alterações?"));
                QCOMPARE(data->dm().tbFuncionario.state(), DataSetState::Insert);
                messages->answer(mbNo);
                QVERIFY(main->paginaFuncionario->dbnFuncionario->press(DbNavigator::Cancel));
            }
            // A saved employee leaves the table browsing.
            if (c.stored)
                QVERIFY(data->dm().tbFuncionario.state() == DataSetState::Browse);
        }
        // Restored so that closing a window ends the application again.
        QApplication::setQuitOnLastWindowClosed(true);
    }

    // "Ponto do Funcionário" enables the marking items as the punch grid's
    // selected column asks: a register on a punch column, a day on the date.
    void attendancePreparationFollowsTheSelectedColumn()
    {
        MainMenuActions actions(*main, data->dm(), *ponto);
        data->addFuncionario(1, "Ana");
        data->refreshAll();
        ponto->AtualizaPeriodo();
        QTableView *grid = main->paginaPonto->rxdbgPontoFuncionario;
        QVERIFY(grid->model()->rowCount() > 0);
        // Row 1 with column 2 or 3 enables the register item, while column 0, the date, enables
        // the day item instead.
        for (const auto &[column, registro] : std::vector<std::pair<int, bool>>{{2, true}, {0, false}, {3, true}}) {
            grid->setCurrentIndex(grid->model()->index(1, column));
            // The item is triggered from the employee page, so it reads the grid's selected column
            // there.
            main->btFuncionarios->click();
            action("miPontoFuncionario")->trigger();
            QCOMPARE(action("miApontarRegistro")->isEnabled(), registro);
            QCOMPARE(action("miApontarDia")->isEnabled(), !registro);
        }
    }

    // The employee page's search stays in force on the attendance page: the
    // page says so, and its navigation moves through the employees found.
    void searchStaysInForceAndTheAttendancePageSaysSo()
    {
        // A search for "ana" matches Ana Souza and Mariana Alves, leaving 2 of the 4 records.
        for (const auto &[badge, name] : std::vector<std::pair<int, const char *>>{
                 {1, "Ana Souza"}, {2, "Bruno Lima"}, {3, "Mariana Alves"}, {4, "Carlos Dias"}})
            data->addFuncionario(badge, QString::fromUtf8(name));
        data->refreshAll();
        main->btFuncionarios->click();
        main->paginaFuncionario->edLocaliza->setText(QStringLiteral("ana"));
        QCOMPARE(data->dm().tbFuncionario.recordCount(), 2);
        main->btCartaoPonto->click();
        PaPontoFuncionario &page = *main->paginaPonto;
        QVERIFY(page.lbLocalizaAtivo->isVisible());
        QCOMPARE(page.lbLocalizaAtivo->text(), QStringLiteral("Localizar: ana"));
        DbNavigator &nav = *page.dbnFuncionario;
        QCOMPARE(data->dm().tbFuncionario["Nome"].asString(), QStringLiteral("Ana Souza"));
        QVERIFY(nav.button(DbNavigator::Next)->isEnabled());
        // Next moves from Ana Souza to Mariana Alves, badge 3, and the punch table follows to
        // badge 3; being the last match, Next is then disabled.
        QVERIFY(nav.press(DbNavigator::Next));
        QCOMPARE(data->dm().tbFuncionario["Nome"].asString(), QStringLiteral("Mariana Alves"));
        QCOMPARE(ponto->tbPonto["Cracha"].asInteger(), 3);
        QVERIFY(!nav.button(DbNavigator::Next)->isEnabled());
        render(*main, "main_window_search");

        // Clearing the search hides the notice and brings back all 4 employees.
        main->btFuncionarios->click();
        main->paginaFuncionario->edLocaliza->clear();
        main->btCartaoPonto->click();
        QVERIFY(!page.lbLocalizaAtivo->isVisible());
        QCOMPARE(data->dm().tbFuncionario.recordCount(), 4);
    }

    void aboutWindowShowsTheProgramAndItsLinks()
    {
        TfrSobreSolvane sobre(main.get());
        QCOMPARE(sobre.windowTitle(), QStringLiteral("Sobre o Vymar II"));
        QCOMPARE(sobre.lbDescricao->text(), QString::fromUtf8("Software para Digitação de Ponto"));
        QCOMPARE(sobre.lbVersao->text(), QString::fromUtf8("Versão 1.0"));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(sobre.minimumSize(), sobre.maximumSize());   // fixed size
        // Each link opens the address it carries.
        for (QLabel *link : {sobre.lkEmail, sobre.lkSite}) {
            // Each link's address is read from its href attribute and activated as a click on the
            // link would.
            const QRegularExpressionMatch href = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).match(link->text());
            QVERIFY(href.hasMatch());
            emit link->linkActivated(href.captured(1));
        }
        QCOMPARE(opened.value(0).toString(), QStringLiteral("mailto:suporte@orvante.com.br?subject=Suporte Solvane"));
        QCOMPARE(opened.value(1).toString(), QStringLiteral("http://www.orvante.com.br"));
        sobre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sobre));
        render(sobre, "about_window");
        // The close button accepts the dialog rather than rejecting it.
        sobre.btFechar->click();
        QVERIFY(!sobre.isVisible());
        QCOMPARE(sobre.result(), int(QDialog::Accepted));
    }
};

// The program's own application object, so that its last-resort handler
// of event handlers' exceptions is under test too.
int main(int argc, char **argv)
{
    VymarApplication app(argc, argv);
    // With 96 DPI forced, the pixel sizes checked, such as 84 by 52 and 35, do not depend on the
    // screen's scaling.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    MainWindowTest test;
    // Sets the source path that QFINDTESTDATA searches for test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "MainWindowTest.moc"
