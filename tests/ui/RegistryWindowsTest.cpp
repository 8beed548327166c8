// The registry window over the simple registries, the absence reasons window
// and the employee filter frame, driven as a user would. Set VYMAR_RENDER_DIR
// to get a picture of each in both languages.
#include "platform/ui/CursorTableModel.h"
#include "platform/ui/DbLineEdit.h"
#include "registry/RegistryRules.h"
#include "registry/ui/BoundControls.h"
#include "registry/ui/TfrCadastro.h"
#include "registry/ui/TfrFiltroFuncionarioProcura.h"
#include "registry/ui/TfrMotivoAbono.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

namespace {



// Shows a window as the active one, so that the focused edit commits its
// text when a tool bar button is pressed.
void showActive(QWidget &w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// In the registry windows Enter in an edit posts the row and starts the next insertion.
void pressEnter(DbLineEdit *e) { QTest::keyClick(e, Qt::Key_Return); }


} // namespace

// Drives TfrCadastro, TfrMotivoAbono and TfrFiltroFuncionarioProcura over a fresh fixture and a
// scripted message service, which init creates and cleanup destroys around each test.
class RegistryWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DataFixture> data;
    // Records each message box shown and gives the answers the tests queue with answer().
    std::unique_ptr<ScriptedMessageService> messages;

    TDmCadastro &dm() { return data->dm(); }

    // Counts rows through a cursor of its own, so a row still being inserted in the window is not
    // counted until it is posted.
    int stored(const QString &table)
    {
        Cursor c(dm().dbCadastro, "count" + table, table);
        c.open();
        return c.recordCount();
    }

    // Writes the code into the first field and the description into the second one and posts at
    // once; the tests then call data->refreshAll() before opening a window on the table.
    void add(const QString &table, double code, const QString &desc)
    {
        Cursor w(dm().dbCadastro, "w" + table, table);
        w.open();
        w.append();
        w.fields()[0]->setAsFloat(code);
        w.fields()[1]->setAsString(desc);
        w.post();
    }

    // The name is built from the badge, as "Funcionário 3" for badge 3.
    void addFuncionario(double cracha, int empresa, int cargo, int dpto)
    {
        Cursor w(dm().dbCadastro, "wFuncionario", "Funcionario");
        w.open();
        w.append();
        w["Cracha"].setAsFloat(cracha);
        w["Nome"].setAsString(QString("Funcionário %1").arg(cracha));
        w["CodEmpresa"].setAsInteger(empresa);
        w["CodCargo"].setAsFloat(cargo);
        w["CodDpto"].setAsFloat(dpto);
        w.post();
    }

    // Texts of one model column, top row first, so that an order can be compared as a list.
    QStringList column(const QAbstractItemModel &m, int col)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.data(m.index(r, col)).toString();
        return out;
    }

private slots:
    void init()
    {
        setActiveLanguage(kPortugues);
        data = std::make_unique<DataFixture>();
        messages = std::make_unique<ScriptedMessageService>();
    }

    // The message service goes before the data fixture; the table-driven close test also calls
    // cleanup and init between its cases.
    void cleanup()
    {
        messages.reset();
        data.reset();
        setActiveLanguage(kPortugues);
    }

    void enterSavesTheRowAndStartsTheNext()
    {
        TfrCadastro w;
        w.DataSource_ = &dm().dsCargo;
        w.setWindowTitle(catalogue("TfrPrincipalSolvane").text("STR_01"));
        w.Modo = "Inserir";
        showActive(w);
        // Opening with Modo "Inserir" starts an insertion and switches Modo to "Editar".
        QCOMPARE(w.Modo, QString("Editar"));
        QCOMPARE(dm().tbCargo.state(), DataSetState::Insert);
        typeKeys(w.dbeCodigo, "1");
        // Leaving the code edit commits its text to the record before the description is typed.
        leave(w.dbeCodigo);
        typeKeys(w.dbeDescricao, "Gerente");
        pressEnter(w.dbeDescricao);
        QVERIFY2(messages->shown.empty(), qPrintable(messages->lastText()));
        QCOMPARE(stored("Cargo"), 1);
        // After Enter the first row is stored and a new insertion is already open, with focus back
        // on the code edit.
        QCOMPARE(dm().tbCargo.state(), DataSetState::Insert);
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.dbeCodigo));
        typeKeys(w.dbeCodigo, "2");
        leave(w.dbeCodigo);
        typeKeys(w.dbeDescricao, "Auxiliar");
        // The second row is posted through the navigator instead, which returns true on success.
        QVERIFY(w.dbnCadastro->press(DbNavigator::Post));
        QCOMPARE(stored("Cargo"), 2);
        QCOMPARE(w.model()->rowCount(), 2);
        render(w, "TfrCadastro-pt");
    }

    void refusedSavesLeaveTheRowForCorrection()
    {
        add("Setor", 1, "Produção");
        data->refreshAll();
        TfrCadastro w;
        w.DataSource_ = &dm().dsSetor;
        showActive(w);
        QVERIFY(w.dbnCadastro->press(DbNavigator::Insert));
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.dbeCodigo));
        // A used code: the primary index refuses it.
        typeKeys(w.dbeCodigo, "1");
        leave(w.dbeCodigo);
        typeKeys(w.dbeDescricao, "Expedição");
        QVERIFY(!w.dbnCadastro->press(DbNavigator::Post));
        // Code 1 already exists, so the post fails and the insertion stays open for correction.
        QCOMPARE(messages->lastText(), QString::fromUtf8("Já existe um Registro com este Código cadastrado."));
        QCOMPARE(dm().tbSetor.state(), DataSetState::Insert);
        // No description.
        typeKeys(w.dbeCodigo, "2");
        leave(w.dbeCodigo);
        // A description of spaces only counts as none.
        typeKeys(w.dbeDescricao, "   ");
        QVERIFY(!w.dbnCadastro->press(DbNavigator::Post));
        QCOMPARE(messages->lastText(), QString::fromUtf8("Informe a Descrição"));
        // On a missing description focus moves to the description edit.
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.dbeDescricao));
        // No code.
        typeKeys(w.dbeCodigo, "");
        leave(w.dbeCodigo);
        QVERIFY(!w.dbnCadastro->press(DbNavigator::Post));
        QCOMPARE(messages->lastText(), QString("Informe o Código"));
        // None of the three refused rows reached the table; only the row added before the window
        // was opened is there.
        QCOMPARE(stored("Setor"), 1);
        // Closing asks about the unsaved row; "Não" cancels the insertion.
        messages->answer(mbNo);
        w.close();
        QCOMPARE(messages->lastText(), QString::fromUtf8("Deseja salvar as alterações?"));
        QCOMPARE(dm().tbSetor.state(), DataSetState::Browse);
    }

    // A row typed and not saved when the window is closed (Esc or the
    // title-bar button): Sim saves it, Não drops it, Cancelar keeps the
    // window open on it; a row with nothing typed closes without a question.
    void closingWithAnUnsavedRowAsksToSaveIt()
    {
        const struct {
            const char *name;
            const char *typed;   // nullptr: nothing typed
            MsgButton answer;
            bool byEsc;
            bool closed;
            int stored;
        } cases[] = {{"Sim by Esc", "Gerente", mbYes, true, true, 1},
                     {"Não by the title bar", "Gerente", mbNo, false, true, 0},
                     {"Cancelar by Esc", "Gerente", mbCancel, true, false, 0},
                     {"Sim refused (no description)", "", mbYes, true, false, 0},
                     {"nothing typed", nullptr, mbNone, true, true, 0}};
        for (const auto &c : cases) {
            // Each case starts from a fresh database and message service.
            cleanup();
            init();
            TfrCadastro w;
            w.DataSource_ = &dm().dsCargo;
            w.Modo = "Inserir";
            showActive(w);
            if (c.typed) {
                typeKeys(w.dbeCodigo, "1");
                leave(w.dbeCodigo);
                typeKeys(w.dbeDescricao, QString::fromUtf8(c.typed));   // left in the edit, not yet committed
            }
            if (c.answer != mbNone)
                messages->answer(c.answer);
            if (c.byEsc)
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                w.close();
            // A question appears only when something was typed; otherwise no message is expected
            // at all.
            QCOMPARE(messages->shown.empty() ? QString() : messages->shown.front().text,
                     c.typed ? QString::fromUtf8("Deseja salvar as alterações?") : QString());
            if (c.typed) {
                QCOMPARE(messages->shown.front().buttons, int(mbYes | mbNo | mbCancel));
                QCOMPARE(messages->shown.front().defaultButton, mbYes);
            }
            QVERIFY2(w.isVisible() == !c.closed, c.name);
            QVERIFY2(stored("Cargo") == c.stored, c.name);
            // A closed window leaves the table browsing; an open one keeps the insertion with the
            // typed text still in the description edit.
            QCOMPARE(dm().tbCargo.state(), c.closed ? DataSetState::Browse : DataSetState::Insert);
            if (!c.closed)
                QCOMPARE(w.dbeDescricao->text(), QString::fromUtf8(c.typed));
            // Answers No and closes, so a case that left the window open ends before the next case
            // starts.
            messages->answer(mbNo);
            w.close();
        }
    }

    void badCodesAndLongDescriptionsGetAClearMessage()
    {
        TfrCadastro w;
        w.DataSource_ = &dm().dsDepartamento;
        w.Modo = "Inserir";
        showActive(w);
        typeKeys(w.dbeCodigo, "123456");
        leave(w.dbeCodigo);
        // Six digits are refused on leaving the edit, and the code field stays null.
        QCOMPARE(messages->lastText(), QString::fromUtf8("O Código deve ter no máximo 5 dígitos."));
        QVERIFY(dm().tbDepartamento["CodDpto"].isNull());
        typeKeys(w.dbeCodigo, "12a");
        leave(w.dbeCodigo);
        QCOMPARE(messages->lastText(), QString::fromUtf8("O Código deve conter apenas números."));

        // Values that reach the record another way are checked on saving.
        dm().tbDepartamento["CodDpto"].setAsFloat(123456);
        dm().tbDepartamento["DescDpto"].setAsString("Vendas");
        QVERIFY(!w.dbnCadastro->press(DbNavigator::Post));
        QCOMPARE(messages->lastText(), QString::fromUtf8("O Código deve ter no máximo 5 dígitos."));
        dm().tbDepartamento["CodDpto"].setAsFloat(3);
        // 31 characters are refused on leaving the edit, and the description keeps "Vendas".
        typeKeys(w.dbeDescricao, QString(31, 'y'));
        leave(w.dbeDescricao);
        QCOMPARE(messages->lastText(),
                 QString::fromUtf8("A Descrição deve ter no máximo 30 caracteres; foram informados 31."));
        QCOMPARE(dm().tbDepartamento["DescDpto"].asString(), QString("Vendas"));
        QCOMPARE(stored("Departamento"), 0);
        // Thirty fit.
        typeKeys(w.dbeDescricao, QString(30, 'y'));
        // The same edit with 30 characters is accepted by the post.
        QVERIFY(w.dbnCadastro->press(DbNavigator::Post));
        QCOMPARE(dm().tbDepartamento["DescDpto"].asString(), QString(30, 'y'));
    }

    void titleClickOrdersByDescriptionOrCode()
    {
        add("CentroCusto", 1, "beta");
        add("CentroCusto", 2, "Alfa");
        add("CentroCusto", 3, "Ágata");
        add("CentroCusto", 4, "gama");
        data->refreshAll();
        TfrCadastro w;
        w.DataSource_ = &dm().dsCentroCusto;
        showActive(w);
        w.rxdbgCadastro->horizontalHeader()->sectionClicked(1);
        QCOMPARE(dm().tbCentroCusto.indexName(), QString("inDesc"));
        // The description order puts "Ágata" before "Alfa" and the lower-case "beta" and "gama"
        // after them, which a plain character-code sort would not do.
        QCOMPARE(column(*w.model(), 1), QStringList({"Ágata", "Alfa", "beta", "gama"}));
        w.rxdbgCadastro->horizontalHeader()->sectionClicked(0);
        QCOMPARE(column(*w.model(), 0), QStringList({"1", "2", "3", "4"}));

        // Deleting asks first; Cancel (the default) keeps the row.
        QVERIFY(!w.dbnCadastro->press(DbNavigator::Delete));
        QCOMPARE(messages->lastText(), QString::fromUtf8("Confirma a exclusão do registro?"));
        QCOMPARE(stored("CentroCusto"), 4);
        // With OK queued the same delete succeeds, taking the count from 4 to 3.
        messages->answer(mbOK);
        QVERIFY(w.dbnCadastro->press(DbNavigator::Delete));
        QCOMPARE(stored("CentroCusto"), 3);
    }

    void reasonWindowStartsWithWorkedHoursAndSavesItsAttributes()
    {
        TfrMotivoAbono w(dm());
        w.setWindowTitle(catalogue("TfrPrincipalSolvane").text("STR_29"));
        w.Modo = "Inserir";
        showActive(w);
        QCOMPARE(dm().tbMotivoAbono.state(), DataSetState::Insert);
        QVERIFY(!w.dbchbDSR->isChecked());
        // A new reason starts with DSR off and Computa on item 0, worked hours.
        QCOMPARE(w.dbrgComputa->itemIndex(), 0);
        QVERIFY(w.dbrgComputa->button(0)->isChecked());
        typeKeys(w.dbeCodigo, "1");
        leave(w.dbeCodigo);
        typeKeys(w.dbeDescricao, "Atestado médico");
        leave(w.dbeDescricao);
        w.dbchbDSR->click();
        w.dbrgComputa->button(2)->click();
        // Typed as "aTEST", the abbreviation is stored as "Atest" once posted.
        typeKeys(w.dbeAbreviatura, "aTEST");
        pressEnter(w.dbeAbreviatura);   // Enter in the abbreviation posts and starts the next one
        QVERIFY2(messages->shown.empty(), qPrintable(messages->lastText()));
        QCOMPARE(stored("MotivoAbono"), 1);
        QCOMPARE(dm().tbMotivoAbono.state(), DataSetState::Insert);
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.dbeCodigo));
        // The next one is refused without a code.
        typeKeys(w.dbeDescricao, "Folga");
        QVERIFY(!w.dbnCadastro->press(DbNavigator::Post));
        QCOMPARE(messages->lastText(), QString("Informe o Código"));
        QCOMPARE(stored("MotivoAbono"), 1);
        // Cancels the refused insertion so the first row can be read back.
        QVERIFY(w.dbnCadastro->press(DbNavigator::Cancel));

        Cursor &m = dm().tbMotivoAbono;
        m.first();
        QCOMPARE(m["Abreviatura"].asString(), QString("Atest"));
        QVERIFY(m["DSR"].asBoolean());
        // Computa button 2 is stored as the text "Não computa".
        QCOMPARE(m["Computa"].asString(), QString::fromUtf8("Não computa"));
        QCOMPARE(w.model()->columnCount(), 5);
        w.rxdbgCadastro->horizontalHeader()->sectionClicked(4);
        QCOMPARE(m.indexName(), QString("inComputa"));
        // Sorting is expected to follow the "Computa" and "Abreviatura" columns, while clicking
        // the DSR column leaves the previous index in place.
        w.rxdbgCadastro->horizontalHeader()->sectionClicked(3);   // DSR keeps the order
        QCOMPARE(m.indexName(), QString("inComputa"));
        w.rxdbgCadastro->horizontalHeader()->sectionClicked(2);
        QCOMPARE(m.indexName(), QString("inAbreviatura"));
        render(w, "TfrMotivoAbono-pt");
    }

    void employeeFilterBuildsItsTextAndCounts()
    {
        add("Cargo", 10, "Vendedor");
        add("Cargo", 11, "Caixa");
        add("Departamento", 7, "Loja");
        add("Departamento", 8, "Escritório");
        Cursor e(dm().dbCadastro, "wEmpresa", "Empresa");
        e.open();
        for (int code : {1, 2}) {
            e.append();
            e["CodEmpresa"].setAsInteger(code);
            // Each company gets its own CNPJ, ending in its code.
            e["CNPJ"].setAsString(QString("1111111100011%1").arg(code));
            e["RazaoSocial"].setAsString(QString("Empresa %1").arg(code));
            e.post();
        }
        addFuncionario(1, 1, 10, 7);
        addFuncionario(2, 1, 11, 8);
        addFuncionario(3, 2, 10, 7);
        data->refreshAll();

        TfrFiltroFuncionarioProcura f(dm());
        showActive(f);
        // Clearing the filter counts all 3 employees and sets every combo back to its "all" item.
        f.LimpaFiltro();
        QCOMPARE(f.lbQtdFunc->text(), QString("3"));
        QCOMPARE(f.rxdblcFiltroEmpresa->currentText(), QString("Todas as Empresas"));
        // The "all" item plus the two companies.
        QCOMPARE(f.rxdblcFiltroEmpresa->count(), 3);
        QCOMPARE(f.rxdblcFiltroDpto->itemText(1), QString("Loja"));

        // Department 7 holds employees 1 and 3.
        f.choose(4, "7");
        QCOMPARE(dm().tbFuncionarioProcura.filter(), QString("(CodDpto=7)"));
        QVERIFY(dm().tbFuncionarioProcura.filtered());
        QCOMPARE(f.lbQtdFunc->text(), QString("2"));
        // An empty value removes that condition, and with it the whole filter.
        f.choose(4, "");
        QCOMPARE(dm().tbFuncionarioProcura.filter(), QString());
        QCOMPARE(f.lbQtdFunc->text(), QString("3"));

        f.choose(0, "2");
        f.choose(1, "11");
        // Each chosen condition is wrapped in parentheses and joined with "And"; company 2 with
        // role 11 matches no one, since employee 3 has role 10.
        QCOMPARE(f.filterText(), QString("(CodEmpresa=2)And(CodCargo=11)"));
        QCOMPARE(f.lbQtdFunc->text(), QString("0"));
        render(f, "TfrFiltroFuncionarioProcura-pt");

        // Disabling and enabling switch the filter combos off and back on.
        f.DesabilitaFiltro();
        QVERIFY(!f.rxdblcFiltroSetor->isEnabled());
        f.HabilitaFiltro();
        QVERIFY(f.rxdblcFiltroSetor->isEnabled());
        f.LimpaFiltro();
        QVERIFY(!dm().tbFuncionarioProcura.filtered());
        QCOMPARE(f.lbQtdFunc->text(), QString("3"));
    }

    void windowsShowSpanishTexts()
    {
        add("Cargo", 1, "Gerente");
        data->refreshAll();
        setActiveLanguage(kEspanhol);
        TfrCadastro w;
        w.DataSource_ = &dm().dsCargo;
        w.setWindowTitle(catalogue("TfrPrincipalSolvane").text("STR_01"));
        showActive(w);
        // The same catalogue entry gives the title in the active language.
        QCOMPARE(w.windowTitle(), QString("Catastro de Cargos"));
        QCOMPARE(w.lbDescricao->text(), QString::fromUtf8("Descripción"));
        QCOMPARE(w.model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Descripción"));
        render(w, "TfrCadastro-es");
        w.close();

        TfrMotivoAbono m(dm());
        showActive(m);
        QCOMPARE(m.dbchbDSR->text(), QString("Descuenta DSR"));
        QCOMPARE(m.dbrgComputa->button(1)->text(), QString("Horas faltantes"));
        render(m, "TfrMotivoAbono-es");
        m.close();

        TfrFiltroFuncionarioProcura f(dm());
        showActive(f);
        f.LimpaFiltro();
        QCOMPARE(f.gbFiltro->title(), QString::fromUtf8(" Selección del Filtro "));
        // Clearing the filter puts every combo on its "all" item in Spanish as well.
        QCOMPARE(f.rxdblcFiltroCentroCusto->currentText(), QString("Todos los Centros de Coste"));
        render(f, "TfrFiltroFuncionarioProcura-es");
    }
};

QTEST_MAIN(RegistryWindowsTest)
#include "RegistryWindowsTest.moc"
