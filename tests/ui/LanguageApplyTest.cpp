/*
 * Checks that ApplyLanguage moves the texts of a window between Portuguese and Spanish from a
 * parsed catalogue, and that QtMessageService builds its boxes in the active language. Catalogue
 * rows are tab separated: a section, the object name or path, the Portuguese text and the Spanish
 * text. TestWindow holds one control of each kind a row reaches, with object names that match the
 * rows' keys. An empty text in a row leaves the design text in place, and switching back restores
 * it. The active language is global, so cleanup resets it to Portuguese after every test.
 */
#include "platform/ui/QtMessageService.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A small window with one control of every kind a catalogue reaches.
struct TestWindow {
    // Parent of every control below, so they go with it.
    QWidget window;
    QLabel *label;
    QPushButton *button;
    QGroupBox *group;
    QMenu *menu;
    QAction *action;
    QComboBox *combo;
    QGroupBox *options;
    QTableWidget *table;
    QTableView *view;
    // Zero rows and two columns; only its headers are translated.
    QStandardItemModel model{0, 2};
    QTabWidget *tabs;
    QWidget *page;

    TestWindow()
    {
        // The object name must match the first column of the catalogue rows.
        window.setObjectName("frTeste");
        window.setWindowTitle("Teste de Idioma");
        auto *layout = new QVBoxLayout(&window);
        auto *bar = new QMenuBar(&window);
        layout->setMenuBar(bar);
        // The menu title keeps its spaces, and the catalogue row matches them.
        menu = bar->addMenu(" Ajuda ");
        menu->setObjectName("miAjuda");
        action = menu->addAction("Sair");
        action->setObjectName("miSair");
        action->setToolTip("Fecha o programa");

        label = new QLabel("Localizar Funcionário", &window);
        label->setObjectName("lbLocaliza");
        button = new QPushButton("Incluir Ponto", &window);
        button->setObjectName("btIncluirPonto");
        button->setToolTip("Edita as batidas do período");
        group = new QGroupBox(" Horário ", &window);
        group->setObjectName("gbHorario");
        combo = new QComboBox(&window);
        combo->setObjectName("cbDia");
        combo->addItems({"Domingo", "Segunda", "Terça"});
        // Index 2 is set to prove the choice survives replacing the items.
        combo->setCurrentIndex(2);
        options = new QGroupBox("Tipo", &window);
        options->setObjectName("rgTipo");
        auto *optionsLayout = new QVBoxLayout(options);
        optionsLayout->addWidget(new QRadioButton("Normal", options));
        optionsLayout->addWidget(new QRadioButton("Folga", options));
        table = new QTableWidget(1, 2, &window);
        table->setObjectName("dbgFuncionario");
        table->setHorizontalHeaderLabels({"Crachá", "Nome"});
        view = new QTableView(&window);
        view->setObjectName("dbgHorario");
        model.setHorizontalHeaderLabels({"Dia da Semana", "DSR"});
        view->setModel(&model);
        tabs = new QTabWidget(&window);
        // Made without a parent; addTab makes it part of the tab widget.
        page = new QWidget;
        page->setObjectName("tsGeral");
        tabs->addTab(page, "Geral");
        // Stacks every control in one column; the layout order does not matter to the catalogue.
        for (QWidget *w : std::initializer_list<QWidget *>{label, button, group, combo, options, table, view, tabs})
            layout->addWidget(w);
    }

    // Header item of column c; used only on columns that have one.
    QString header(QTableWidget *t, int c) const { return t->horizontalHeaderItem(c)->text(); }
    QStringList comboItems() const
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
    QStringList optionTexts() const
    {
        QStringList texts;
        for (auto *b : options->findChildren<QRadioButton *>())
            texts << b->text();
        return texts;
    }
};

// Rows cover each case: componenteAusente names no control and must not cause an error,
// btIncluirPonto has no Spanish caption and no Portuguese hint, and "\\n" separates the items of a
// list.
const char *kTestCatalogue =
    "stCaptions\tfrTeste\tTeste de Idioma\tPrueba de Idioma\n"
    "stCaptions\tmiAjuda\t Ajuda \t Ayuda \n"
    "stCaptions\tmiSair\tSair\tSalir\n"
    "stCaptions\tlbLocaliza\tLocalizar Funcionário\tLocalizar Funcionario\n"
    "stCaptions\tbtIncluirPonto\tEditar Ponto\t\n"
    "stCaptions\tgbHorario\t Horário \t Horario \n"
    "stCaptions\ttsGeral\tGeral\tGeneral\n"
    "stCaptions\tcomponenteAusente\tNada\tNada\n"
    "stHints\tmiSair\tFecha o programa\tCierra el programa\n"
    "stHints\tbtIncluirPonto\t\tEdita las marcaciones del período\n"
    "stMultiLines\tcbDia.Items\tDomingo\\nSegunda\\nTerça\tDomingo\\nLunes\\nMartes\n"
    "stMultiLines\trgTipo.Items\t\tNormal\\nDescanso\n"
    "stCollections\tdbgFuncionario.Columns[1].Title.Caption\tNome\tNombre\n"
    "stCollections\tdbgFuncionario.Columns[1].FieldName\tNome\tNome\n"
    "stCollections\tdbgHorario.Columns[0].Title.Caption\tDia da Semana\tDía de la Semana\n"
    "stOtherStrings\tfrTeste.Title\t\t\n"
    "stDlgsCaptions\tYes\t&Sim\t&Sí\n"
    "stDlgsCaptions\tNo\t&Não\t&No\n"
    "stDlgsCaptions\tInformation\tInformação\tInformación\n";

bool fontHasPortugueseLetters()
{
    return QFontMetrics(QApplication::font()).inFontUcs4(U'ç');
}

} // namespace

class LanguageApplyTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { setActiveLanguage(kPortugues); }

    void spanishChangesCaptionsAndPortugueseRestoresThem()
    {
        QStringList errors;
        // Parse errors are collected, and the test fails listing all of them.
        const Catalogue cat = Catalogue::parse("TfrTeste", QString::fromUtf8(kTestCatalogue), &errors);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("; ")));
        TestWindow w;

        ApplyLanguage(&w.window, cat, kEspanhol);
        QCOMPARE(w.window.windowTitle(), "Prueba de Idioma");
        QCOMPARE(w.menu->title(), " Ayuda ");
        QCOMPARE(w.action->text(), "Salir");
        QCOMPARE(w.action->toolTip(), "Cierra el programa");
        QCOMPARE(w.label->text(), "Localizar Funcionario");
        // No Spanish text for this caption, so the design text stays.
        QCOMPARE(w.button->text(), "Incluir Ponto");  // no Spanish text: design text stays
        QCOMPARE(w.button->toolTip(), QString::fromUtf8("Edita las marcaciones del período"));
        QCOMPARE(w.group->title(), " Horario ");
        QCOMPARE(w.tabs->tabText(0), "General");
        QCOMPARE(w.comboItems(), QStringList({"Domingo", "Lunes", "Martes"}));
        // The selected item stays the same while the item texts change.
        QCOMPARE(w.combo->currentIndex(), 2);
        QCOMPARE(w.optionTexts(), QStringList({"Normal", "Descanso"}));
        QCOMPARE(w.header(w.table, 1), "Nombre");
        QCOMPARE(w.model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Día de la Semana"));
        // Column 1 of the view has no row, so its header keeps the design text.
        QCOMPARE(w.model.headerData(1, Qt::Horizontal).toString(), "DSR");
        // Dialog button captions come from the stDlgsCaptions rows.
        QCOMPARE(dialogCaption(mbYes), QString::fromUtf8("&Sí"));

        ApplyLanguage(&w.window, cat, kPortugues);
        QCOMPARE(w.window.windowTitle(), "Teste de Idioma");
        QCOMPARE(w.menu->title(), " Ajuda ");
        QCOMPARE(w.action->text(), "Sair");
        QCOMPARE(w.label->text(), QString::fromUtf8("Localizar Funcionário"));
        // In Portuguese the catalogue's caption replaces the design text.
        QCOMPARE(w.button->text(), "Editar Ponto");  // the catalogue's Portuguese caption
        // The row's Portuguese hint is empty, so the design hint comes back.
        QCOMPARE(w.button->toolTip(), QString::fromUtf8("Edita as batidas do período"));  // design hint
        QCOMPARE(w.group->title(), QString::fromUtf8(" Horário "));
        QCOMPARE(w.tabs->tabText(0), "Geral");
        QCOMPARE(w.comboItems(), QStringList({"Domingo", "Segunda", QString::fromUtf8("Terça")}));
        QCOMPARE(w.optionTexts(), QStringList({"Normal", "Folga"}));
        QCOMPARE(w.header(w.table, 1), "Nome");
        QCOMPARE(w.model.headerData(0, Qt::Horizontal).toString(), "Dia da Semana");
        QCOMPARE(dialogCaption(mbYes), "&Sim");

        // Spanish again after Portuguese: the caption without a Spanish text
        // goes back to the design text, not to the last Portuguese one.
        ApplyLanguage(&w.window, cat, kEspanhol);
        QCOMPARE(w.button->text(), "Incluir Ponto");
        QCOMPARE(w.action->text(), "Salir");
    }

    void messageBoxShowsButtonCaptionsOfTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("title");
        // The title is "Confirme" in both languages.
        QTest::newRow("Português") << kPortugues << QStringLiteral("&Sim") << QString::fromUtf8("&Não")
                                   << QStringLiteral("Confirme");
        QTest::newRow("Espanhol") << kEspanhol << QString::fromUtf8("&Sí") << QStringLiteral("&No")
                                  << QStringLiteral("Confirme");
    }

    void messageBoxShowsButtonCaptionsOfTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QFETCH(QString, title);
        setActiveLanguage(language);
        const Catalogue &cat = catalogue("TfrApontarDia");
        // An empty caption leaves the title to the icon; No is the default button.
        const MessageRequest request{cat.text("STR_12") + " 3 " + cat.text("STR_13"), QString(),
                                     MsgIcon::Confirmation, mbYes | mbNo, mbNo};

        std::unique_ptr<QMessageBox> box(QtMessageService::createMessageBox(request));
        box->show();
        QCOMPARE(box->windowTitle(), title);
        QCOMPARE(box->text(), request.text);
        // The Confirmation icon is shown as a question.
        QCOMPARE(box->icon(), QMessageBox::Question);
        QStringList captions;
        for (QAbstractButton *b : box->buttons())
            captions << b->text();
        // Both lists are sorted, so the button order on screen does not matter.
        captions.sort();
        QStringList expected{yes, no};
        expected.sort();
        QCOMPARE(captions, expected);
        QCOMPARE(box->defaultButton()->text(), no);
        // Escape is the No button as well as its default.
        QCOMPARE(QtMessageService::buttonOf(box.get(), box->escapeButton()), mbNo);

        // The picture is saved only in Portuguese and only when the font can draw its letters.
        if (language == kPortugues && fontHasPortugueseLetters())
            QVERIFY(box->grab().save("/tmp/LanguageApplyTest-messagebox.png"));
    }

    void showReturnsThePressedButtonAndTitlesEmptyCaptionsByIcon()
    {
        setActiveLanguage(kEspanhol);
        QtMessageService service;
        QString seenTitle;
        QStringList seenLines;
        // The modal box is answered by a timer from inside its own event loop.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            seenTitle = box->windowTitle();
            seenLines = box->text().split('\n');
            for (QAbstractButton *b : box->buttons())
                if (b->text() == "OK")
                    b->click();
        });
        const MsgButton answer = service.show({catalogue("TfrConfiguracao").text("STR_02"), QString(),
                                               MsgIcon::Information, mbOK | mbCancel, mbCancel});
        QCOMPARE(answer, mbOK);
        QCOMPARE(seenTitle, QString::fromUtf8("Información"));
        QCOMPARE(seenLines.size(), 2);
        // The catalogue text spans two lines; the second one is checked.
        QCOMPARE(seenLines.at(1), QString::fromUtf8("¡Reinicie el Solvane e intente nuevamente!"));

        // Closing with Escape answers Cancel.
        QTimer::singleShot(0, [] {
            if (QWidget *box = QApplication::activeModalWidget())
                QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(service.show({"Texto", "Atenção", MsgIcon::Warning, mbOK | mbCancel, mbOK}), mbCancel);
    }
};

QTEST_MAIN(LanguageApplyTest)
#include "LanguageApplyTest.moc"
