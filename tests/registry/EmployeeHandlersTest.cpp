// The rules of the employee cursor as the data module runs them: defaults of
// a new employee, the save checks and save errors, deletion, the list's
// filter and the attendance reload after a save.
#include "data/TDmPonto.h"
#include "registry/EmployeeHandlers.h"
#include "support/DataFixture.h"
#include "support/TotalsRow.h"
#include "support/ScriptedMessageService.h"

#include <gtest/gtest.h>

namespace {

class EmployeeHandlersTest : public ::testing::Test {
protected:
    // Builds the attendance module over the fixture's data with a fourteen-day period in May. It
    // also installs a page link whose default company, visibility and focus requests the tests
    // control.
    void SetUp() override
    {
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->view = &labels;
        ponto->period = {QDate(2024, 5, 1), QDate(2024, 5, 14)};
        ponto->tbPonto.open();
        // The callbacks capture this, so the link must be removed before the fixture is destroyed,
        // which TearDown does.
        link.defaultCompany = [this] { return defaultCompany; };
        link.pageVisible = [this] { return pageVisible; };
        link.focus = [this](EmployeeField f) { focused.push_back(f); };
        setEmployeePage(&link);
    }
    void TearDown() override { setEmployeePage(nullptr); }

    Cursor &f() { return data.dm().tbFuncionario; }

    // A null company leaves CodEmpresa unset so the missing-company rule can be reached. The
    // admission date is always filled.
    void fill(double cracha, const QString &nome, const QVariant &empresa, const QString &pis = {})
    {
        f()["Cracha"].setAsFloat(cracha);
        f()["Nome"].setAsString(nome);
        if (!empresa.isNull())
            f()["CodEmpresa"].setValue(empresa);
        f()["DtAdmissao"].setAsDate(QDate(2024, 1, 2));
        if (!pis.isEmpty())
            f()["PIS"].setAsString(pis);
    }

    // Posts the way a window does: a refusal leaves the record as it is.
    bool post()
    {
        // A refused save shows its message and throws SilentAbort. Returning false lets a test
        // check that the cursor stayed in insert or edit state.
        try {
            f().post();
            return true;
        } catch (const SilentAbort &) {
            return false;
        }
    }

    QStringList visibleNames()
    {
        QStringList names;
        // Walks the list as filtered, so dismissed or unmatched employees are absent.
        for (f().first(); !f().eof(); f().next())
            names << f()["Nome"].asString();
        return names;
    }

    DataFixture data;
    ScriptedMessageService messages;
    TotalsRow labels;
    std::unique_ptr<TDmPonto> ponto;
    EmployeePageLink link;
    QVariant defaultCompany;
    bool pageVisible = false;
    std::vector<EmployeeField> focused;
};

} // namespace

TEST_F(EmployeeHandlersTest, NewEmployeeTakesTheDefaultCompanyOnly)
{
    // With no default company, the new record's company stays null, and no other field gets a
    // default.
    f().insert();
    EXPECT_TRUE(f()["CodEmpresa"].isNull());
    f().cancel();
    defaultCompany = 3;
    f().insert();
    EXPECT_EQ(f()["CodEmpresa"].asInteger(), 3);
    EXPECT_TRUE(f()["Nome"].isNull());
    EXPECT_TRUE(f()["PIS"].isNull());
    f().cancel();
}

TEST_F(EmployeeHandlersTest, RefusedSavesShowTheirMessageFocusTheFieldAndStayInInsert)
{
    const struct {
        double cracha;
        QVariant empresa;
        QString pis;
        const char *message;
        EmployeeField field;
        QDate rescisao = {};
        QString cpf = {};
    } cases[] = {
        {0, 1, {}, "O funcionário", EmployeeField::Empresa},  // replaced below: no badge at all
        {7, QVariant(), {}, "Um funcionário não pode ser salvo sem uma empresa vinculada!", EmployeeField::Empresa},
        {7, 1, "120.54568.91-3", "O Número de PIS informado não é válido.", EmployeeField::Pis},
        {7, 1, "120.54568.91-_", "O Número de PIS informado não é válido.", EmployeeField::Pis},
        {7, 1, {}, "A data de rescisão não pode ser anterior à data de admissão.", EmployeeField::Rescisao,
         QDate(2023, 12, 31)},
        {7, 1, {}, "O Número de CPF informado não é válido.", EmployeeField::Cpf, {}, "12345678900"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        messages.clear();
        focused.clear();
        f().insert();
        fill(c.cracha, "Ana", c.empresa, c.pis);
        if (c.rescisao.isValid())
            f()["DtRescisao"].setAsDate(c.rescisao);
        if (!c.cpf.isEmpty())
            f()["CPF"].setAsString(c.cpf);
        // The first case clears the badge after filling, so the message for a missing badge is
        // checked instead of the case's placeholder text.
        if (i == 0)
            f()["Cracha"].clear();
        EXPECT_FALSE(post());
        EXPECT_EQ(f().state(), DataSetState::Insert);
        // Each refusal shows exactly one message and asks the page to focus exactly the field at
        // fault.
        ASSERT_EQ(messages.shown.size(), 1u);
        if (i == 0) {
            // The missing-badge message is checked for its warning icon, while the other refusals
            // are checked for their caption.
            EXPECT_EQ(messages.lastText(), QString::fromUtf8("O preenchimento do campo Crachá é obrigatório."));
            EXPECT_EQ(messages.shown.back().icon, MsgIcon::Warning);
            EXPECT_EQ(focused, std::vector<EmployeeField>{EmployeeField::Cracha});
        } else {
            EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message));
            EXPECT_EQ(messages.shown.back().caption, QString::fromUtf8("Atenção"));
            EXPECT_EQ(focused, std::vector<EmployeeField>{c.field});
        }
        f().cancel();
    }
    f().insert();
    fill(7, "Ana", 1);
    // The admission date is checked on its own, since fill always sets one.
    f()["DtAdmissao"].clear();
    messages.clear();
    EXPECT_FALSE(post());
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Um funcionário não pode ser salvo sem uma data de Admissão!"));
    f().cancel();
    // After all the refusals and cancels, nothing was saved.
    EXPECT_TRUE(f().isEmpty());
}

TEST_F(EmployeeHandlersTest, SaveLoadsTheAttendanceAndDuplicateBadgeIsAPostError)
{
    f().insert();
    fill(5, QString::fromUtf8("João"), 1, "120.54568.91-2");
    ASSERT_TRUE(post());
    EXPECT_TRUE(messages.shown.empty());
    // The attendance of the saved employee was loaded: the days of the period exist.
    EXPECT_GE(labels.loads, 1);
    // The period from May 1 to 14 gives the saved employee 14 day records.
    EXPECT_EQ(ponto->tbPonto.recordCount(), 14);
    // The saved badge is also kept as text, padded with zeros to eleven digits.
    EXPECT_EQ(f()["CodigoCracha"].asString(), "00000000005");

    // badgeTaken finds a saved badge by its text.
    EXPECT_TRUE(badgeTaken(data.dm().tbFuncionarioProcura, "5"));
    EXPECT_FALSE(badgeTaken(data.dm().tbFuncionarioProcura, "6"));
    f().insert();
    fill(5, "Outro", 1);
    EXPECT_FALSE(post());
    // The duplicate badge is refused only at post, so the user sees the generic save error and the
    // record stays in insert.
    EXPECT_EQ(messages.lastText(), "Erro ao Salvar Registro.");
    EXPECT_EQ(f().state(), DataSetState::Insert);
    f().cancel();
    // Only the first João remains.
    EXPECT_EQ(f().recordCount(), 1);
}

TEST_F(EmployeeHandlersTest, CpfOfAnotherEmployeeIsRefusedAndEmptyCpfsNeverCollide)
{
    // Two employees without CPF, one with.
    for (double badge : {1, 2}) {
        // Two employees without a CPF must both save, since empty CPFs never count as duplicates.
        f().insert();
        fill(badge, QString("Sem CPF %1").arg(badge), 1);
        ASSERT_TRUE(post());
    }
    f().insert();
    fill(3, "Carla", 1);
    f()["CPF"].setAsString("12345678909");
    f()["DtRescisao"].setAsDate(QDate(2024, 2, 1));  // dismissed: the list no longer shows her
    ASSERT_TRUE(post());
    EXPECT_TRUE(messages.shown.empty());
    // Carla is hidden because she is dismissed, yet her CPF is still checked below.
    ASSERT_EQ(visibleNames(), QStringList({"Sem CPF 1", "Sem CPF 2"}));

    // A new employee, and one already saved, cannot take her CPF.
    f().insert();
    fill(4, "Diego", 1);
    f()["CPF"].setAsString("12345678909");
    focused.clear();
    // The new employee is refused with the CPF message, and focus goes to the CPF field.
    EXPECT_FALSE(post());
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Já existe um funcionário com este CPF."));
    EXPECT_EQ(focused, std::vector<EmployeeField>{EmployeeField::Cpf});
    EXPECT_EQ(f().state(), DataSetState::Insert);
    f().cancel();
    ASSERT_TRUE(f().locate("Cracha", {2}));
    f().edit();
    f()["CPF"].setAsString("12345678909");
    // The same rule holds when editing, and the record stays in edit so the value can be changed.
    EXPECT_FALSE(post());
    EXPECT_EQ(f().state(), DataSetState::Edit);
    f()["CPF"].setAsString("52998224725");
    EXPECT_TRUE(post());

    // Saving the holder again is no conflict with herself.
    configuracao().cbExibirDemitidos_Checked = true;
    // With dismissed employees shown and the list refreshed, Carla can be located again.
    f().refresh();
    ASSERT_TRUE(f().locate("Cracha", {3}));
    messages.clear();
    f().edit();
    f()["Nome"].setAsString("Carla Souza");
    // The CPF check leaves out the record being saved.
    EXPECT_TRUE(post());
    EXPECT_TRUE(messages.shown.empty());
    // Resets the global setting so it does not leak into later tests.
    configuracao().cbExibirDemitidos_Checked = false;
}

TEST_F(EmployeeHandlersTest, DeleteAsksAndKeepsTheDayRecords)
{
    f().insert();
    fill(5, QString::fromUtf8("João"), 1);
    ASSERT_TRUE(post());
    ASSERT_GT(ponto->tbPonto.recordCount(), 0);
    // Answering Cancel to the confirmation aborts the delete silently and keeps the record.
    messages.answer(mbCancel);
    EXPECT_THROW(f().del(), SilentAbort);
    EXPECT_EQ(f().recordCount(), 1);
    EXPECT_EQ(messages.shown.back().text, QString::fromUtf8("Confirma a exclusão do registro?"));
    // The confirmation defaults to Cancel.
    EXPECT_EQ(messages.shown.back().defaultButton, mbCancel);
    messages.answer(mbOK);
    f().del();
    EXPECT_TRUE(f().isEmpty());
    Cursor days(data.dm().dbCadastro, "tbDias", "Ponto");
    days.open();
    // The 14 day records created by the save stay in the day table after the employee is deleted.
    EXPECT_EQ(days.recordCount(), 14);
}

TEST_F(EmployeeHandlersTest, ListShowsBySearchTextAndDismissal)
{
    data.addFuncionario(1, QString::fromUtf8("Márcia Lima"));
    data.addFuncionario(2, QString::fromUtf8("Marcos Souza"));
    data.addFuncionario(3, QString::fromUtf8("Ana Ramos"));
    data.addFuncionario(4, QString::fromUtf8("Pedro Demitido"));
    data.addFuncionario(5, QString::fromUtf8("Paula Saiu No Início"));
    {
        Cursor w(data.dm().dbCadastro, "tbW", "Funcionario");
        w.open();
        ASSERT_TRUE(w.locate("Cracha", {4}));
        w.edit();
        // Pedro is dismissed on April 30, before the period starts on May 1. Paula, below, is
        // dismissed on May 1, inside the period.
        w["DtRescisao"].setAsDate(QDate(2024, 4, 30));
        w.post();
        ASSERT_TRUE(w.locate("Cracha", {5}));
        w.edit();
        w["DtRescisao"].setAsDate(QDate(2024, 5, 1));
        w.post();
    }
    data.refreshAll();
    EXPECT_EQ(visibleNames(), QStringList({"Ana Ramos", QString::fromUtf8("Márcia Lima"), "Marcos Souza",
                                           QString::fromUtf8("Paula Saiu No Início")}));
    // nomeProcura filters by part of the name, and the list must be refreshed for it to take
    // effect.
    data.dm().nomeProcura = "mar";
    f().refresh();
    // Letter case and accents ignored.
    EXPECT_EQ(visibleNames(), QStringList({QString::fromUtf8("Márcia Lima"), "Marcos Souza"}));
    data.dm().nomeProcura = QString::fromUtf8("MARCI");
    f().refresh();
    // "MARCI" matches only Márcia, across both letter case and the accent.
    EXPECT_EQ(visibleNames(), QStringList({QString::fromUtf8("Márcia Lima")}));
    data.dm().nomeProcura = "";
    configuracao().cbExibirDemitidos_Checked = true;
    f().refresh();
    // With dismissed employees shown, all five appear.
    EXPECT_EQ(f().recordCount(), 5);
    configuracao().cbExibirDemitidos_Checked = false;
    ponto->period.start = QDate(2024, 4, 1);  // a period that starts before both dismissals
    f().refresh();
    // A period starting on April 1 puts both dismissals inside it, so both employees show without
    // the setting.
    EXPECT_EQ(f().recordCount(), 5);
}

TEST_F(EmployeeHandlersTest, MovingToAnotherEmployeeLoadsAttendanceOrTheScheduledWeek)
{
    // Table 1 has one day with two shifts, and only Bia is scheduled on it.
    data.addTabela(1, "Comercial", {{2, "08:00", "12:00", "13:00", "17:00"}});
    data.addFuncionario(1, "Ana");
    data.addFuncionario(2, "Bia");
    data.addAgendamento(2, 1, QDate(2024, 1, 1));
    data.refreshAll();
    f().first();
    const int loads = labels.loads;
    f().next();
    // With the page hidden, moving to another employee reloads the attendance for that badge.
    EXPECT_EQ(labels.loads, loads + 1);
    EXPECT_EQ(ponto->tbPonto["Cracha"].asFloat(), 2);

    pageVisible = true;
    f().first();
    // With the page visible, moving does not reload the attendance. The week view is filled
    // instead, and it is empty for Ana, who has no schedule.
    EXPECT_EQ(labels.loads, loads + 1);  // the page shows the week instead
    EXPECT_TRUE(data.dm().qrTabelaSemana.isEmpty());
    f().next();
    // Bia's scheduled week has seven rows, starting on Sunday.
    EXPECT_EQ(data.dm().qrTabelaSemana.recordCount(), 7);
    EXPECT_EQ(data.dm().qrTabelaSemana["Dia"].asString(), "Domingo");
}
