// Rules of the company, simple registry and reason cursors of TDmCadastro,
// and the employee filter on tbFuncionarioProcura.
#include "registry/PendingChanges.h"
#include "registry/RegistryHandlers.h"
#include "registry/RegistryRules.h"
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"

#include <gtest/gtest.h>

namespace {

// Fixture for the data module's event handlers. DataFixture owns the TDmCadastro under test, and
// ScriptedMessageService collects every message in shown and gives the reply set by answer() to
// the next question. When no reply is set, a deletion ends in SilentAbort, as
// DeletionAsksAndCancelKeepsTheRecord shows.
class RegistryHandlersTest : public ::testing::Test {
protected:
    DataFixture data;
    ScriptedMessageService messages;
    // Members are built in the order they are declared, so data exists before this reference binds
    // to data.dm(). Moving dm above data would bind it to an unbuilt fixture.
    TDmCadastro &dm = data.dm();

    // A company written without the data module's rules.
    void addEmpresa(int codigo, const QString &cnpj)
    {
        // A separate cursor on the Empresa table, so none of tbEmpresa's handlers run for this
        // row. Tests that read it through dm's cursors call data.refreshAll() first.
        Cursor w(dm.dbCadastro, "wEmpresa", "Empresa");
        w.open();
        w.append();
        w["CodEmpresa"].setAsInteger(codigo);
        w["CNPJ"].setAsString(cnpj);
        w["RazaoSocial"].setAsString(QString("Empresa %1").arg(codigo));
        w.post();
    }

    // A zero for cargo, setor or dpto, or an empty cpf, leaves that column null. This is how an
    // employee with no sector is written.
    void addFuncionario(double cracha, int empresa, int cargo = 0, int setor = 0, int dpto = 0,
                        const QString &cpf = {})
    {
        Cursor w(dm.dbCadastro, "wFuncionario", "Funcionario");
        w.open();
        w.append();
        w["Cracha"].setAsFloat(cracha);
        w["Nome"].setAsString(QString("Funcionário %1").arg(cracha));
        w["CodEmpresa"].setAsInteger(empresa);
        if (cargo)
            w["CodCargo"].setAsFloat(cargo);
        if (setor)
            w["CodSetor"].setAsFloat(setor);
        if (dpto)
            w["CodDpto"].setAsFloat(dpto);
        if (!cpf.isEmpty())
            w["CPF"].setAsString(cpf);
        w.post();
    }

    // Fills every company field the save checks require, with a well-formed CEP and phone. A post
    // can then only fail on the code or the CNPJ the test sets.
    void fillCompany(Cursor &e, const QString &cnpj)
    {
        for (const char *f : {"NomeFantasia", "RazaoSocial", "Rua", "Numero", "Bairro", "Cidade", "UF", "Contato"})
            e[f].setAsString("x");
        e["CEP"].setAsString("01001-000");
        e["Telefone"].setAsString("1133334444");
        e["CNPJ"].setAsString(cnpj);
    }
};

// The proposed code is the highest stored code plus one, not the row count plus one. With codes 1,
// 2 and 7 that gives 8, where a count would give 4. An empty table gives 1.
TEST_F(RegistryHandlersTest, NewCompanyIsProposedTheHighestCodePlusOne)
{
    dm.tbEmpresa.append();
    EXPECT_EQ(dm.tbEmpresa["CodEmpresa"].asInteger(), 1);
    EXPECT_EQ(dm.tbEmpresa["CNPJ"].editMask, kCnpjEditMask);
    dm.tbEmpresa.cancel();

    // arg() appends the code as the last digit, so each company gets a distinct 14-digit CNPJ
    // ending in 1, 2 or 7.
    for (int code : {1, 2, 7})
        addEmpresa(code, QString("1234567800019%1").arg(code));
    data.refreshAll();
    dm.tbEmpresa.append();
    EXPECT_EQ(dm.tbEmpresa["CodEmpresa"].asInteger(), 8);
    dm.tbEmpresa.cancel();
}

// The display mask is chosen from the stored length: 11 digits get the CPF mask and 14 get the
// CNPJ mask. While editing, the plain edit mask applies. After the post the mask follows the new
// 11-digit value.
TEST_F(RegistryHandlersTest, CnpjMaskFollowsTheStoredLengthAndIsPlainWhileEditing)
{
    addEmpresa(1, "12345678901");
    addEmpresa(2, "12345678000199");
    data.refreshAll();
    Cursor &e = dm.tbEmpresa;
    e.first();
    EXPECT_EQ(e["CNPJ"].editMask, kCpfMask);
    e.next();
    EXPECT_EQ(e["CNPJ"].editMask, kCnpjMask);
    e.edit();
    EXPECT_EQ(e["CNPJ"].editMask, kCnpjEditMask);
    fillCompany(e, "98765432100");
    e.post();
    EXPECT_EQ(e["CNPJ"].editMask, kCpfMask);
}

TEST_F(RegistryHandlersTest, CompanyPostErrorsOutsideAndInsideTheWindow)
{
    addEmpresa(1, "12345678000199");
    data.refreshAll();
    Cursor &e = dm.tbEmpresa;
    e.append();
    fillCompany(e, "11111111000111");
    e["CodEmpresa"].setAsInteger(1);
    // The post throws SilentAbort, and the row stays in Insert so the user can correct it.
    EXPECT_THROW(e.post(), SilentAbort);
    EXPECT_EQ(e.state(), DataSetState::Insert);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Já existe um Registro com este Código cadastrado."));
    EXPECT_EQ(messages.shown.back().icon, MsgIcon::Warning);

    // Inside the window: the window's message and the focus on the CNPJ field.
    int focused = 0;
    // The first callable returns the CNPJ text typed in the window, and the second moves the
    // focus. Here it counts how often the focus is moved.
    CompanyWindowLink link{[] { return QString("11111111000111"); }, [&focused] { ++focused; }};
    setCompanyWindow(&link);
    EXPECT_THROW(e.post(), SilentAbort);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Já existe uma empresa com este Código cadastrado."));
    EXPECT_EQ(focused, 1);

    // A missing required field is another error: outside the window nothing is shown.
    e["CodEmpresa"].setAsInteger(2);
    // Code 2 is free, so the only fault left is the missing Contato. Inside the window it gets the
    // generic "Erro ao salvar Registro." text.
    e["Contato"].clear();
    EXPECT_THROW(e.post(), SilentAbort);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Erro ao salvar Registro."));
    // link lives on this test's stack. Unregistering it keeps later posts from reaching it and
    // makes the next post run outside the window.
    setCompanyWindow(nullptr);
    messages.clear();
    EXPECT_THROW(e.post(), SilentAbort);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(e.state(), DataSetState::Insert);
    e.cancel();
}

TEST_F(RegistryHandlersTest, EmptyCnpjInTheWindowIsRefusedBeforePosting)
{
    int focused = 0;
    // The window reports an empty CNPJ even though the cursor's CNPJ field is filled. The window's
    // text is what gets checked.
    CompanyWindowLink link{[] { return QString(); }, [&focused] { ++focused; }};
    setCompanyWindow(&link);
    Cursor &e = dm.tbEmpresa;
    e.append();
    fillCompany(e, "12345678000199");
    EXPECT_THROW(e.post(), SilentAbort);
    setCompanyWindow(nullptr);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("O preenchimento do campo CNPJ é obrigatório."));
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(e.state(), DataSetState::Insert);
    e.post();   // outside the window the same record saves
    EXPECT_EQ(e.recordCount(), 1);
}

TEST_F(RegistryHandlersTest, DeletionAsksAndCancelKeepsTheRecord)
{
    addEmpresa(1, "12345678000199");
    data.refreshAll();
    dm.tbEmpresa.first();
    // No reply is scripted, so the question takes its Cancel default and the row stays.
    EXPECT_THROW(dm.tbEmpresa.del(), SilentAbort);   // Cancel is the default answer
    ASSERT_EQ(messages.shown.size(), 1u);
    const MessageRequest &ask = messages.shown.back();
    EXPECT_EQ(ask.text, QString::fromUtf8("Confirma a exclusão do registro?"));
    EXPECT_EQ(ask.caption, QString::fromUtf8("Atenção"));
    EXPECT_EQ(ask.buttons, mbOK | mbCancel);
    EXPECT_EQ(ask.defaultButton, mbCancel);
    EXPECT_EQ(dm.tbEmpresa.recordCount(), 1);
    // The scripted OK lets the next deletion through.
    messages.answer(mbOK);
    dm.tbEmpresa.del();
    EXPECT_EQ(dm.tbEmpresa.recordCount(), 0);

    dm.tbCargo.append();
    dm.tbCargo["CodCargo"].setAsFloat(1);
    dm.tbCargo["DescCargo"].setAsString("Gerente");
    dm.tbCargo.post();
    // A simple registry row asks the same question before it is deleted.
    EXPECT_THROW(dm.tbCargo.del(), SilentAbort);
    messages.answer(mbOK);
    dm.tbCargo.del();
    EXPECT_TRUE(dm.tbCargo.isEmpty());
}

TEST_F(RegistryHandlersTest, RegistryRowInUseIsNotDeletedAndTheMessageSaysHowManyUseIt)
{
    // Job title 10 held by two employees, sector 4 by one, department 7 by
    // one (another department by the second); cost centre 3 by nobody.
    addFuncionario(1, 1, 10, 4, 7);
    addFuncionario(2, 1, 10, 0, 8);
    {
        Cursor w(dm.dbCadastro, "wPonto", "Ponto");
        w.open();
        // Each pair is a day of May and the CodAbono slot that holds reason 2. The three rows use
        // slots 2, 4 and 4, so the refusal counts three days across different slot columns.
        const std::pair<int, int> reasonSlots[] = {{1, 2}, {2, 4}, {3, 4}};   // day, slot naming reason 2
        for (const auto &[day, slot] : reasonSlots) {
            w.append();
            w["Cracha"].setAsFloat(1);
            w["DtPonto"].setAsDate(QDate(2024, 5, day));
            w[QString("CodAbono%1").arg(slot)].setAsInteger(2);
            w.post();
        }
    }
    struct Case {
        Cursor *cursor;
        double code;
        const char *refusal;   // nullptr: unused, the deletion asks for confirmation
    };
    // The texts switch between plural and singular with the count: "2 funcionários vinculados"
    // against "1 funcionário vinculado". Cost centre 3, reason 5 and job title 11 are unused and
    // go to the confirmation.
    const Case cases[] = {
        {&dm.tbCargo, 10, "O cargo atual não pode ser excluído pois possui 2 funcionários vinculados."},
        {&dm.tbSetor, 4, "O setor atual não pode ser excluído pois possui 1 funcionário vinculado."},
        {&dm.tbDepartamento, 7, "O departamento atual não pode ser excluído pois possui 1 funcionário vinculado."},
        {&dm.tbCentroCusto, 3, nullptr},
        {&dm.tbMotivoAbono, 2, "O motivo de abono atual não pode ser excluído pois é usado em 3 dias de ponto."},
        {&dm.tbMotivoAbono, 5, nullptr},
        {&dm.tbCargo, 11, nullptr},
    };
    for (const Case &c : cases) {
        Cursor &r = *c.cursor;
        r.append();
        // Field 0 is each table's code and field 1 its description. The loop relies on that column
        // order in all five tables.
        r.fields().at(0)->setAsFloat(c.code);
        r.fields().at(1)->setAsString("Em uso?");
        r.post();
        messages.clear();
        messages.answer(mbOK);
        if (c.refusal) {
            EXPECT_THROW(r.del(), SilentAbort) << c.refusal;
            // A refusal is the only message shown; the scripted OK is never asked for.
            ASSERT_EQ(messages.shown.size(), 1u) << c.refusal;   // refused without asking
            EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.refusal));
            EXPECT_EQ(messages.shown.back().caption, QString::fromUtf8("Atenção"));
            // locate() by the code field proves the refused row is still in the table.
            EXPECT_TRUE(r.locate(r.fields().at(0)->name(), {c.code})) << c.refusal;
        } else {
            r.del();
            ASSERT_EQ(messages.shown.size(), 1u) << r.tableName().toStdString();
            EXPECT_EQ(messages.lastText(), QString::fromUtf8("Confirma a exclusão do registro?"));
            EXPECT_FALSE(r.locate(r.fields().at(0)->name(), {c.code})) << r.tableName().toStdString();
        }
    }
    // The counting helpers called directly: sector 4 has one employee and sector 5 has none.
    EXPECT_EQ(registryRowUsers(dm.dbCadastro, "Setor", 4), 1);
    EXPECT_EQ(registryRowUsers(dm.dbCadastro, "Setor", 5), 0);
    EXPECT_EQ(registryInUseMessage("Cargo", 1),
              QString::fromUtf8("O cargo atual não pode ser excluído pois possui 1 funcionário vinculado."));
}

// No refreshAll() here: the rules are checked on the Procura cursors right after writing with
// separate cursors.
TEST_F(RegistryHandlersTest, CompanyWithEmployeesIsFoundByTheDeletionRule)
{
    addEmpresa(1, "12345678000199");
    addEmpresa(2, "12345678000198");
    addFuncionario(5, 1);
    EXPECT_TRUE(companyHasEmployees(dm.tbFuncionarioProcura, 1));
    // The employee filter of the collective windows does not hide them from the rule.
    applyEmployeeFilter(dm.tbFuncionarioProcura, {"2", "", "", "", ""});
    // Company 1's employee is still found through the filtered cursor, so the rule does not depend
    // on that cursor's filter.
    EXPECT_TRUE(companyHasEmployees(dm.tbFuncionarioProcura, 1));
    EXPECT_FALSE(companyHasEmployees(dm.tbFuncionarioProcura, 2));
    EXPECT_TRUE(cnpjTakenByOther(dm.tbEmpresaProcura, "12345678000199", 2));
    // The CNPJ belongs to company 1 itself, so it is not counted as taken.
    EXPECT_FALSE(cnpjTakenByOther(dm.tbEmpresaProcura, "12345678000199", 1));   // its own
    EXPECT_TRUE(companyCodeTaken(dm.tbEmpresaProcura, 2));
    EXPECT_FALSE(companyCodeTaken(dm.tbEmpresaProcura, 3));
}

// Each simple registry has its own save error handling. A duplicate code gives the Warning text,
// and any other failure gives "Erro ao Salvar Registro." with an Information icon, capitalised
// differently from the company text.
TEST_F(RegistryHandlersTest, SimpleRegistryDuplicateCodeIsReportedAndKeptInInsertion)
{
    for (Cursor *c : {&dm.tbCargo, &dm.tbSetor, &dm.tbDepartamento, &dm.tbCentroCusto, &dm.tbMotivoAbono}) {
        messages.clear();
        c->append();
        c->fields()[0]->setAsFloat(1);
        c->fields()[1]->setAsString("Primeiro");
        c->post();
        c->append();
        c->fields()[0]->setAsFloat(1);
        c->fields()[1]->setAsString("Segundo");
        EXPECT_THROW(c->post(), SilentAbort) << c->name().toStdString();
        EXPECT_EQ(c->state(), DataSetState::Insert);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("Já existe um Registro com este Código cadastrado."));
        EXPECT_EQ(messages.shown.back().icon, MsgIcon::Warning);
        c->fields()[0]->clear();   // a required field: any other error
        EXPECT_THROW(c->post(), SilentAbort);
        EXPECT_EQ(messages.lastText(), QStringLiteral("Erro ao Salvar Registro."));
        EXPECT_EQ(messages.shown.back().icon, MsgIcon::Information);
        c->cancel();
        // cancel() drops only the second row; the first saved row remains.
        EXPECT_EQ(c->recordCount(), 1);
    }
}

TEST_F(RegistryHandlersTest, NewReasonCountsAsWorkedHoursWithoutWeeklyRestLoss)
{
    dm.tbMotivoAbono.append();
    // DSR starts as an explicit false, not null.
    EXPECT_FALSE(dm.tbMotivoAbono["DSR"].isNull());
    EXPECT_FALSE(dm.tbMotivoAbono["DSR"].asBoolean());
    EXPECT_EQ(dm.tbMotivoAbono["Computa"].asString(), QStringLiteral("Horas trabalhadas"));
    dm.tbMotivoAbono.cancel();
}

TEST_F(RegistryHandlersTest, EmployeeFilterCountsTheEmployeesOfEveryChosenCriterion)
{
    addFuncionario(1, 1, 10, 4, 7, "12345678909");
    addFuncionario(2, 1, 11, 4, 8);
    addFuncionario(3, 2, 10, 5, 7);
    Cursor &p = dm.tbFuncionarioProcura;
    // Department 7 holds employees 1 and 3, so the count is 2. Empresa 1 with setor 4 matches 1
    // and 2. Empresa 2 with cargo 11 matches nobody. Empty keys match all three.
    EXPECT_EQ(applyEmployeeFilter(p, {"", "", "", "", "7"}), 2);
    EXPECT_EQ(p.filter(), QString("(CodDpto=7)"));
    EXPECT_EQ(applyEmployeeFilter(p, {"1", "", "", "4", ""}), 2);
    EXPECT_EQ(applyEmployeeFilter(p, {"2", "11", "", "", ""}), 0);
    EXPECT_EQ(applyEmployeeFilter(p, {}), 3);
    // Only employee 1 is in company 1 and department 7, so first() lands on the row that carries a
    // CPF.
    EXPECT_EQ(applyEmployeeFilter(p, {"1", "", "", "", "7"}), 1);
    // The employees chosen carry their CPF.
    p.first();
    EXPECT_EQ(p["CPF"].asString(), "12345678909");
    // Clearing returns the unfiltered count and turns filtering off.
    EXPECT_EQ(clearEmployeeFilter(p), 3);
    EXPECT_FALSE(p.filtered());
}

} // namespace

// A registry row with unsaved changes when its window closes: the answer to
// "Deseja salvar as alterações?" decides, and the window closes only when
// nothing typed is left pending.
TEST_F(RegistryHandlersTest, UnsavedRowIsSavedDroppedOrKeptAsTheUserAnswers)
{
    // Each case has a label, whether anything was typed, the scripted reply, whether the save
    // callback succeeds, and the expected close permission, state and number of save calls.
    const struct {
        const char *name;
        bool typed;
        MsgButton answer;
        bool saveSucceeds;
        bool mayClose;
        DataSetState after;
        int saves;
    } cases[] = {{"Sim", true, mbYes, true, true, DataSetState::Browse, 1},
                 {"Sim refused", true, mbYes, false, false, DataSetState::Insert, 1},
                 {"Não", true, mbNo, true, true, DataSetState::Browse, 0},
                 {"Cancelar", true, mbCancel, true, false, DataSetState::Insert, 0},
                 {"nothing typed", false, mbNone, true, true, DataSetState::Browse, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        Cursor &cargo = dm.tbCargo;
        // Every case types code 7. The refused save never posts, so the only saved row with code 7
        // comes from "Sim".
        cargo.insert();
        if (c.typed) {
            cargo["CodCargo"].setAsFloat(7);
            cargo["DescCargo"].setAsString("Caixa");
        }
        // mbNone scripts nothing. With nothing typed no question is shown, and the untouched
        // insert still ends in Browse.
        if (c.answer != mbNone)
            messages.answer(c.answer);
        int saves = 0;
        // The callback counts calls and stands for the window's save. Returning false without
        // posting models a refused save, which leaves the row in Insert and forbids closing. "Não"
        // drops the typed row without calling it.
        const bool mayClose = ResolvePendingChanges(cargo, [&] {
            ++saves;
            if (!c.saveSucceeds)
                return false;
            cargo.post();
            return true;
        });
        EXPECT_EQ(mayClose, c.mayClose);
        EXPECT_EQ(cargo.state(), c.after);
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(messages.shown.size(), size_t(c.typed ? 1 : 0));
        if (c.typed) {
            EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("Deseja salvar as alterações?"));
            EXPECT_EQ(messages.shown[0].buttons, int(mbYes | mbNo | mbCancel));
        }
        // A leftover Insert from "Sim refused" or "Cancelar" is cancelled so the next case starts
        // in Browse.
        if (cargo.state() != DataSetState::Browse)
            cargo.cancel();
    }
}
