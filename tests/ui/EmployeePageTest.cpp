// The employee page of the main window driven as a user would: the record
// tool bar, the fields and lists, the badge check on leaving the field, the
// search box and the list lock. Set VYMAR_RENDER_DIR to get pictures of the
// page in both languages.
#include "app/TfrPrincipalSolvane.h"
#include "data/TDmPonto.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/FieldHighlight.h"
#include "platform/ui/TabOrder.h"
#include "registry/ui/DbLookupCombo.h"
#include "registry/ui/PaCadastroFuncionario.h"
#include "registry/ui/TfrCadastro.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"


#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {



} // namespace

// Every test starts from a fresh fixture and opens the main window only after adding its own rows,
// so each runs on known data.
class EmployeePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DataFixture> data;
    // Data module over the fixture's cadastro, with its Ponto tables opened in init.
    std::unique_ptr<TDmPonto> ponto;
    // Scripted message service; tests read its shown list and lastText instead of real dialogs.
    std::unique_ptr<ScriptedMessageService> messages;
    std::unique_ptr<TfrPrincipalSolvane> main;

    // Shortcut to the cadastro data module that the page edits.
    TDmCadastro &dm() { return data->dm(); }
    // The employee page of the open main window; valid only after open().
    PaCadastroFuncionario &page() { return *main->paginaFuncionario; }

    // Writes one company through a separate Cursor, before open(), so the page's lists find it
    // once refreshed.
    void addEmpresa(int codigo, const QString &razao)
    {
        Cursor w(dm().dbCadastro, "wEmpresa", "Empresa");
        w.open();
        w.append();
        w["CodEmpresa"].setAsInteger(codigo);
        w["RazaoSocial"].setAsString(razao);
        // Fills the required text fields with the field name and code, for example "Rua 2" for
        // company 2.
        for (const char *f : {"NomeFantasia", "Rua", "Numero", "Bairro", "Cidade", "Contato"})
            w[f].setAsString(QString("%1 %2").arg(f).arg(codigo));
        w["UF"].setAsString("SP");
        w["CEP"].setAsString("01001-000");
        w["Telefone"].setAsString("1133334444");
        // The code is appended to the CNPJ so two companies never share one.
        w["CNPJ"].setAsString(QString("1122233300018%1").arg(codigo));
        w.post();
    }

    // refreshAll comes first so the window reads the rows added by the test; the menu action then
    // shows the employee page.
    void open()
    {
        data->refreshAll();
        main = std::make_unique<TfrPrincipalSolvane>();
        // A normal window state and a fixed 1366 by 768 size keep the rendered pictures the same
        // from run to run.
        main->setWindowState(Qt::WindowNoState);
        main->resize(1366, 768);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        main->findChild<QAction *>("miCadFuncionario")->trigger();
        QVERIFY(page().isVisible());
    }

    // Presses a record tool bar button as a user click would.
    void press(DbNavigator::Button b) { page().dbnFuncionario->press(b); }

private slots:
    // Runs before each test: a new fixture and data module, the Ponto tables open, and Portuguese
    // captions.
    void init()
    {
        data = std::make_unique<DataFixture>();
        ponto = std::make_unique<TDmPonto>(data->dm());
        ponto->tbPonto.open();
        ponto->tbPontoEdita.open();
        messages = std::make_unique<ScriptedMessageService>();
        setActiveLanguage(kPortugues);
    }
    // The main window is released first and the data fixture last.
    void cleanup()
    {
        main.reset();
        ponto.reset();
        messages.reset();
        data.reset();
    }

    void saveRefusedThenAcceptedThenDuplicateBadge()
    {
        addEmpresa(1, QString::fromUtf8("Padaria Pão Quente Ltda"));
        addEmpresa(2, QString::fromUtf8("Açougue Boi Gordo"));
        open();
        Cursor &f = dm().tbFuncionario;
        // With two companies none is chosen for the user, so the first save must fail for lack of
        // one.
        QVERIFY(main->defaultCompany.isNull());   // two companies: no default

        press(DbNavigator::Insert);
        QCOMPARE(f.state(), DataSetState::Insert);
        type(page().dbeCracha, "5");
        type(page().dbeNome, QString::fromUtf8("João da Silva"));
        // Typed as eight digits, day first: "02012024" becomes 2 January 2024.
        type(page().dbdeAdmissao, "02012024");
        QCOMPARE(f["DtAdmissao"].asDate(), QDate(2024, 1, 2));
        press(DbNavigator::Post);
        QCOMPARE(messages->lastText(), QString::fromUtf8("O funcionário deve estar vinculado a uma empresa."));
        // A refused save keeps the record in insert mode, so the user can correct it.
        QCOMPARE(f.state(), DataSetState::Insert);

        QVERIFY(page().dblcbRazaoSocial->choose(QString::fromUtf8("Açougue Boi Gordo")));
        QCOMPARE(f["CodEmpresa"].asInteger(), 2);
        type(page().DBEditPis, "12054568913");
        // The field stores the PIS with its mask literals; 12054568913 is refused on save and
        // 12054568912 accepted.
        QCOMPARE(f["PIS"].asString(), QString("120.54568.91-3"));
        press(DbNavigator::Post);
        QCOMPARE(messages->lastText(), QString::fromUtf8("O Número de PIS informado não é válido."));
        QCOMPARE(f.state(), DataSetState::Insert);

        type(page().DBEditPis, "12054568912");
        messages->clear();
        press(DbNavigator::Post);
        QVERIFY(messages->shown.empty());
        QCOMPARE(f.state(), DataSetState::Browse);
        QCOMPARE(page().dbgFuncionario->model()->rowCount(), 1);
        // The list shows the badge padded with zeros to ten digits.
        QCOMPARE(page().dbgFuncionario->model()->index(0, 0).data().toString(), QString("0000000005"));

        // The same badge again: told when the field is left, refused when saved anyway.
        press(DbNavigator::Insert);
        type(page().dbeCracha, "5");
        QCOMPARE(messages->lastText(), QString::fromUtf8("Já existe um funcionário com este Código cadastrado."));
        QCOMPARE(messages->shown.back().icon, MsgIcon::Warning);
        type(page().dbeNome, "Outro");
        type(page().dbdeAdmissao, "03012024");
        QVERIFY(page().dblcbRazaoSocial->choose(QString::fromUtf8("Padaria Pão Quente Ltda")));
        press(DbNavigator::Post);
        // Saving the duplicate anyway gives only the general save error; Cancel then leaves the
        // one record.
        QCOMPARE(messages->lastText(), QString("Erro ao Salvar Registro."));
        QCOMPARE(f.state(), DataSetState::Insert);
        render(*main, "PaCadastroFuncionario-insert");
        press(DbNavigator::Cancel);
        QCOMPARE(f.recordCount(), 1);
    }

    void cpfBesidePisIsTypedWithItsMaskAndChecked()
    {
        addEmpresa(1, QString::fromUtf8("Padaria Pão Quente Ltda"));
        data->addFuncionario(8, "Carla");
        {
            // Gives employee 8 a CPF through a separate Cursor before open(), so the duplicate
            // check below has a CPF to match.
            Cursor w(dm().dbCadastro, "wFuncionario", "Funcionario");
            w.open();
            QVERIFY(w.locate("Cracha", {8}));
            w.edit();
            w["CPF"].setAsString("52998224725");
            w.post();
        }
        open();
        Cursor &f = dm().tbFuncionario;
        // "CPF" sits beside "PIS", on the same row, to its right.
        QGridLayout *grid = nullptr;
        // Looks for the grid holding the PIS field; if several do, the last one found is used.
        for (QGridLayout *g : page().findChildren<QGridLayout *>())
            if (g->indexOf(page().DBEditPis) >= 0)
                grid = g;
        QVERIFY(grid);
        int pisRow, pisCol, cpfRow, cpfCol, span;
        // One variable takes both spans, since only row and column are compared.
        grid->getItemPosition(grid->indexOf(page().DBEditPis), &pisRow, &pisCol, &span, &span);
        grid->getItemPosition(grid->indexOf(page().DBEditCpf), &cpfRow, &cpfCol, &span, &span);
        QCOMPARE(cpfRow, pisRow);
        QCOMPARE(cpfCol, pisCol + 1);
        QCOMPARE(page().findChild<QLabel *>("lbCpf")->text(), QString("CPF"));

        press(DbNavigator::Insert);
        type(page().dbeCracha, "5");
        type(page().dbeNome, QString::fromUtf8("João da Silva"));
        type(page().dbdeAdmissao, "02012024");
        QVERIFY(page().dblcbRazaoSocial->choose(QString::fromUtf8("Padaria Pão Quente Ltda")));
        // Dismissed before admitted.
        type(page().dbdeRescisao, "01012024");
        press(DbNavigator::Post);
        QCOMPARE(messages->lastText(),
                 QString::fromUtf8("A data de rescisão não pode ser anterior à data de admissão."));
        QCOMPARE(QApplication::focusWidget(), page().dbdeRescisao);
        QCOMPARE(f.state(), DataSetState::Insert);
        type(page().dbdeRescisao, "");
        // Clearing the date field stores null, not an empty date.
        QVERIFY(f["DtRescisao"].isNull());

        // The mask shows the literals and the field keeps the digits.
        type(page().DBEditCpf, "12345678900");
        // The edit shows the mask literals while the field keeps only the eleven digits.
        QCOMPARE(page().DBEditCpf->text(), QString("123.456.789-00"));
        QCOMPARE(f["CPF"].asString(), QString("12345678900"));
        press(DbNavigator::Post);
        QCOMPARE(messages->lastText(), QString::fromUtf8("O Número de CPF informado não é válido."));
        QCOMPARE(QApplication::focusWidget(), page().DBEditCpf);
        QCOMPARE(f.state(), DataSetState::Insert);
        // Half typed is not a CPF either.
        type(page().DBEditCpf, "1234567");
        // A half typed value is stored as typed and still fails the check on save.
        QCOMPARE(f["CPF"].asString(), QString("1234567"));
        press(DbNavigator::Post);
        QCOMPARE(messages->lastText(), QString::fromUtf8("O Número de CPF informado não é válido."));

        type(page().DBEditCpf, "52998224725");
        press(DbNavigator::Post);
        // 52998224725 is employee 8's CPF, so the save is refused as a duplicate and focus goes
        // back to the CPF field.
        QCOMPARE(messages->lastText(), QString::fromUtf8("Já existe um funcionário com este CPF."));
        QCOMPARE(QApplication::focusWidget(), page().DBEditCpf);
        QCOMPARE(f.state(), DataSetState::Insert);
        render(*main, "PaCadastroFuncionario-cpf");

        type(page().DBEditCpf, "12345678909");
        messages->clear();
        press(DbNavigator::Post);
        QVERIFY(messages->shown.empty());
        QCOMPARE(f.state(), DataSetState::Browse);
        QCOMPARE(page().DBEditCpf->text(), QString("123.456.789-09"));

        // Emptied again: an employee without CPF is allowed.
        f.edit();
        type(page().DBEditCpf, "");
        QVERIFY(f["CPF"].isNull());
        press(DbNavigator::Post);
        QVERIFY(messages->shown.empty());
        QCOMPARE(f.state(), DataSetState::Browse);
    }

    // The field that failed a save check keeps its label marked until it is
    // corrected; Tab follows the page top to bottom, left to right.
    void fieldInErrorIsMarkedAndTabFollowsThePage()
    {
        addEmpresa(1, QString::fromUtf8("Padaria Pão Quente Ltda"));
        open();
        press(DbNavigator::Insert);
        type(page().dbeCracha, "7");
        type(page().dbeNome, QString::fromUtf8("Rita Lopes"));
        type(page().dbdeAdmissao, "02012024");
        type(page().DBEditPis, "12054568913");
        press(DbNavigator::Post);
        QCOMPARE(messages->lastText(), QString::fromUtf8("O Número de PIS informado não é válido."));
        // The failing field's label stays marked while other labels are not.
        QVERIFY(fieldLabelHighlighted(page().DBEditPis));
        QVERIFY(!fieldLabelHighlighted(page().dbeNome));
        type(page().DBEditPis, "12054568912");
        // Correcting the value removes the mark at once, before any new save.
        QVERIFY(!fieldLabelHighlighted(page().DBEditPis));
        press(DbNavigator::Cancel);

        QStringList order;
        // Collects the named visible widgets of the page in reading order, top to bottom and left
        // to right.
        for (QWidget *w : widgetsInReadingOrder(page().layout()))
            if (!w->objectName().isEmpty() && w->isVisible())
                order << w->objectName();
        const QString chain = order.join(' ');
        const QStringList expected = {"dbeCracha", "dbeNome", "dbeRegistro", "dbeCTPS", "dbeSerie",
                                      "DBEditPis", "DBEditCpf",
                                      "dbdeAdmissao", "dbdeRescisao", "dbcbHabHorTab", "dblcbRazaoSocial",
                                      "sbAddEmpresa", "dblcbCargo", "sbAddCargo", "dblcbSetor", "sbAddSetor",
                                      "dblcbDepartamento", "sbAddDepartamento", "dblcbCentroCusto",
                                      "sbAddCentroCusto", "btAgendarHorarios", "edLocaliza", "dbgFuncionario"};
        // Each expected name must come after the one before it; other widgets may sit in between,
        // and a name not found gives -1 and fails.
        qsizetype at = -1;
        for (const QString &name : expected) {
            const qsizetype next = order.indexOf(name);
            QVERIFY2(next > at, qPrintable(name + " in " + chain));
            at = next;
        }
        // The focus chain is the same: Tab from the badge reaches the name.
        page().dbeCracha->setFocus();
        // Walks the focus chain past widgets that take no Tab focus, to find where Tab goes from
        // the badge.
        QWidget *next = page().dbeCracha->nextInFocusChain();
        while (next && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        QCOMPARE(next, static_cast<QWidget *>(page().dbeNome));
    }

    void onlyCompanyIsTheDefaultAndTheWeekIsShown()
    {
        addEmpresa(1, QString::fromUtf8("Padaria Pão Quente Ltda"));
        data->addTabela(1, "Comercial",
                        {{2, "08:00", "12:00", "13:00", "17:00"}, {7, "08:00", "12:00", "", "", "", "", false, true},
                         {1, "", "", "", "", "", "", true, false}});
        data->addFuncionario(7, QString::fromUtf8("Márcia Lima"));
        data->addAgendamento(7, 1, QDate(2024, 1, 1));
        open();
        // With one company only, it becomes the default.
        QCOMPARE(main->defaultCompany.toInt(), 1);
        // The schedule grid always has seven rows, one per weekday, and row 1 is Monday.
        QCOMPARE(page().dbgHorarioAgendado->model()->rowCount(), 7);
        QCOMPARE(page().dbgHorarioAgendado->model()->index(1, 0).data().toString(), QString("Segunda"));
        QCOMPARE(page().dbgHorarioAgendado->model()->index(1, 1).data().toString(), QString("08:00"));
        press(DbNavigator::Insert);
        // A new record gets the default company already chosen.
        QCOMPARE(dm().tbFuncionario["CodEmpresa"].asInteger(), 1);
        QCOMPARE(page().dblcbRazaoSocial->currentText(), QString::fromUtf8("Padaria Pão Quente Ltda"));
        press(DbNavigator::Cancel);
    }

    // A new employee's schedule shows on the page as soon as it is saved,
    // not the schedule of the employee shown before.
    void scheduledWeekFollowsANewEmployeeOnceSaved()
    {
        addEmpresa(1, QString::fromUtf8("Padaria Pão Quente Ltda"));
        data->addTabela(1, "Comercial", {{2, "08:00", "12:00", "13:00", "17:00"}});
        data->addTabela(2, "Noturno", {{2, "22:00", "02:00", "03:00", "06:00"}});
        data->addFuncionario(7, QString::fromUtf8("Márcia Lima"));
        data->addAgendamento(7, 1, QDate(2024, 1, 1));
        // A schedule can be assigned to badge 8 before that employee exists.
        data->addAgendamento(8, 2, QDate(2024, 1, 1));   // assigned before the employee is registered
        open();
        QAbstractItemModel *week = page().dbgHorarioAgendado->model();
        QCOMPARE(week->index(1, 1).data().toString(), QString("08:00"));
        press(DbNavigator::Insert);
        type(page().dbeCracha, "8");
        type(page().dbeNome, QString::fromUtf8("Otávio Reis"));
        type(page().dbdeAdmissao, "02012024");
        press(DbNavigator::Post);
        QCOMPARE(dm().tbFuncionario.state(), DataSetState::Browse);
        QCOMPARE(dm().tbFuncionario["Cracha"].asInteger(), 8);
        // The model is read again after the save rather than reusing the earlier pointer, and
        // shows badge 8's 22:00 start.
        week = page().dbgHorarioAgendado->model();
        QCOMPARE(week->rowCount(), 7);
        QCOMPARE(week->index(1, 1).data().toString(), QString("22:00"));
    }

    void addButtonCopiesTheNewJobTitle()
    {
        data->addFuncionario(7, "Ana");
        open();
        // The registry window opens on a new record; the user types it and saves.
        page().showRegistryWindow = [this](TfrCadastro &w) {
            w.show();
            QCOMPARE(dm().tbCargo.state(), DataSetState::Insert);
            dm().tbCargo["CodCargo"].setAsInteger(12);
            dm().tbCargo["DescCargo"].setAsString(QString::fromUtf8("Padeiro Confeiteiro"));
            dm().tbCargo.post();
            w.close();
        };
        page().sbAddCargo->click();
        QCOMPARE(page().findChild<TfrCadastro *>()->windowTitle(), QString("Cadastro de Cargos"));
        // Adding a job title puts the employee in edit mode with the new code chosen, so the user
        // only needs to save.
        QCOMPARE(dm().tbFuncionario.state(), DataSetState::Edit);
        QCOMPARE(dm().tbFuncionario["CodCargo"].asInteger(), 12);
        QCOMPARE(page().dblcbCargo->currentText(), QString::fromUtf8("Padeiro Confeiteiro"));
        page().dbnFuncionario->press(DbNavigator::Cancel);
    }

    void searchBoxOrdersAndFilters()
    {
        data->addFuncionario(30, "Ana Maria");
        data->addFuncionario(10, "Marcos");
        data->addFuncionario(20, "Bruno");
        open();
        QAbstractItemModel *list = page().dbgFuncionario->model();
        // Typing digits searches by badge with no index; no badge matches "5", so the list is
        // empty.
        QTest::keyClicks(page().edLocaliza, "5");
        QCOMPARE(dm().tbFuncionario.indexName(), QString());
        QCOMPARE(list->rowCount(), 0);
        page().edLocaliza->clear();
        QCOMPARE(list->rowCount(), 3);
        // Typing letters switches to the name index and keeps the names containing "mar" in any
        // case, "Ana Maria" as well as "Marcos".
        QTest::keyClicks(page().edLocaliza, "mar");
        QCOMPARE(dm().tbFuncionario.indexName(), QString("inNome"));
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(list->index(0, 1).data().toString(), QString("Ana Maria"));
        QCOMPARE(list->index(1, 1).data().toString(), QString("Marcos"));
        page().edLocaliza->clear();
        // A title click orders by that column: by badge, Marcos (10) comes first; by name, Ana
        // Maria does.
        page().dbgFuncionarioTitleClick(0);
        QCOMPARE(list->index(0, 1).data().toString(), QString("Marcos"));
        page().dbgFuncionarioTitleClick(1);
        QCOMPARE(list->index(0, 1).data().toString(), QString("Ana Maria"));
    }

    void lockButtonLocksTheListAndSavesTheSetting()
    {
        open();
        QVERIFY(!page().rxsbBloqEdLista->isChecked());
        page().rxsbBloqEdLista->click();
        QVERIFY(page().rxsbBloqEdLista->isChecked());
        // Locked, the list accepts no edits and the choice is written to the settings file at
        // once.
        QCOMPARE(page().dbgFuncionario->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(IniFile(settingsFilePath()).value("Configs", "cbBloqDadosFun_Checked"), QString("True"));
        page().rxsbBloqEdLista->click();
        // Each click writes the setting again, here back to "False".
        QCOMPARE(IniFile(settingsFilePath()).value("Configs", "cbBloqDadosFun_Checked"), QString("False"));
    }

    void pictures()
    {
        addEmpresa(1, QString::fromUtf8("Padaria Pão Quente Ltda"));
        data->addTabela(1, "Comercial", {{2, "08:00", "12:00", "13:00", "17:00"}, {1, "", "", "", "", "", "", true}});
        data->addFuncionario(7, QString::fromUtf8("Márcia Conceição"));
        data->addFuncionario(8, QString::fromUtf8("José Antônio"));
        data->addAgendamento(7, 1, QDate(2024, 1, 1));
        open();
        QVERIFY(QFontMetrics(page().font()).inFontUcs4(U'ç'));
        dm().tbFuncionario.last();
        render(*main, "PaCadastroFuncionario-pt");
        QCOMPARE(page().findChild<QLabel *>("lbAdmissao")->text(), QString::fromUtf8("Data Admissão"));
        // Spanish needs three steps: the active language, the window's own catalogue, then the
        // page's applyLanguage for its own texts.
        setActiveLanguage(kEspanhol);
        ApplyLanguage(main.get(), catalogue("TfrPrincipalSolvane"), kEspanhol);
        page().applyLanguage();
        QCOMPARE(page().findChild<QLabel *>("lbAdmissao")->text(), QString::fromUtf8("Fecha Admisión"));
        QCOMPARE(page().dbgHorarioAgendado->model()->headerData(2, Qt::Horizontal).toString(),
                 QString::fromUtf8("1º Período|Sal."));
        render(*main, "PaCadastroFuncionario-es");
        // Portuguese is restored so later tests see the usual captions.
        setActiveLanguage(kPortugues);
    }
};

QTEST_MAIN(EmployeePageTest)
#include "EmployeePageTest.moc"
