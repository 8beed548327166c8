// Schedule tables, their week rows and their assignment to employees: the
// data-module rules, the resolution of the schedule of a day, and the rules
// the schedule windows run (copy, save checks, time and date entry).
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"
#include "time/ScheduleTables.h"

#include <gtest/gtest.h>

namespace {

// This caption is shared by the warnings and notices checked below.
const QString kAtencao = QString::fromUtf8("Atenção");

// Each test gets its own DataFixture and a recording message service. dm is declared after data
// because its initializer calls data.dm(), and members are built in declaration order.
class ScheduleTest : public ::testing::Test {
protected:
    DataFixture data;
    ScriptedMessageService messages;
    TDmCadastro &dm = data.dm();

    // A new table through the data module, as the insert and save buttons make it.
    int createTable(const QString &descricao)
    {
        // The code is read between insert and post because insert fills CodTabHor with the next
        // free code. The post then makes the week rows.
        dm.tbTabelaHorario.insert();
        dm.tbTabelaHorario["Descricao"].setAsString(descricao);
        const int code = dm.tbTabelaHorario["CodTabHor"].asInteger();
        dm.tbTabelaHorario.post();
        return code;
    }

    QString weekTime(int dia, const char *field)
    {
        // findKey also leaves tbTabelaSemana on that row, so a test can read DSR or DUNT right
        // after. A null time comes back as an empty string.
        EXPECT_TRUE(dm.tbTabelaSemana.findKey({dm.tbTabelaHorario["CodTabHor"].asInteger(), dia}));
        const Field &f = dm.tbTabelaSemana[field];
        return f.isNull() ? QString() : ClockText(f.asFloat());
    }

    std::vector<QString> shownTexts() const
    {
        // These are the texts of all dialogs in the order shown, for comparing whole sequences.
        std::vector<QString> out;
        for (const auto &m : messages.shown)
            out.push_back(m.text);
        return out;
    }
};

// --- resolution --------------------------------------------------------------

TEST_F(ScheduleTest, GetTabelaTakesTheLatestStartOnOrBeforeTheDate)
{
    // Badge 7 has table 1 from 01/01/2024 and table 2 from 01/03/2024; badge 8 has only table 2
    // from 10/06/2024. GetTabela gives the code of the latest start not after the date, or 0 when
    // there is none.
    data.addTabela(1, "Janeiro");
    data.addTabela(2, "Março");
    data.addAgendamento(7, 1, QDate(2024, 1, 1));
    data.addAgendamento(7, 2, QDate(2024, 3, 1));
    data.addAgendamento(8, 2, QDate(2024, 6, 10));
    data.refreshAll();

    const struct {
        double badge;
        QDate date;
        int code;
    } cases[] = {
        {7, QDate(2023, 12, 31), 0},  // before the first assignment
        {7, QDate(2024, 1, 1), 1},    // the start date itself counts
        {7, QDate(2024, 2, 28), 1},
        {7, QDate(2024, 2, 29), 1},
        {7, QDate(2024, 3, 1), 2},
        {7, QDate(2030, 1, 1), 2},
        {8, QDate(2024, 6, 9), 0},
        {8, QDate(2024, 6, 10), 2},
        {9, QDate(2024, 6, 10), 0},   // no assignment at all
    };
    for (const auto &c : cases)
        EXPECT_EQ(dm.GetTabela(c.badge, c.date), c.code) << c.badge << " " << c.date.toString().toStdString();
}

TEST_F(ScheduleTest, GetHorarioPositionsHeaderAndWeekdayRow)
{
    // Each row lists the day, the six times, then DSR and DUNT, and the last argument sets
    // TolApoEnt. Days run from 1 for Sunday to 7 for Saturday.
    data.addTabela(1, "Comercial",
                   {{1, "", "", "", "", "", "", true, false},
                    {2, "08:00", "12:00", "13:00", "17:00"},
                    {7, "08:00", "12:00", "", "", "", "", false, true}},
                   "00:05");
    data.addTabela(2, "Noturno", {{2, "22:00", "05:00"}});
    // Badge 5 moves from table 1 to table 2 on 01/03/2024.
    data.addAgendamento(5, 1, QDate(2024, 1, 1));
    data.addAgendamento(5, 2, QDate(2024, 3, 1));
    data.refreshAll();

    // 2024-02-04 is a Sunday, 2024-02-05 a Monday, 2024-02-10 a Saturday.
    ASSERT_TRUE(dm.GetHorario(QDate(2024, 2, 4), 5));
    // GetHorario positions both the header cursor and the week cursor, and the week row also
    // carries a day name.
    EXPECT_EQ(dm.tbTabelaHorario["CodTabHor"].asInteger(), 1);
    EXPECT_EQ(dm.tbTabelaHorario["Descricao"].asString(), "Comercial");
    EXPECT_EQ(ClockText(dm.tbTabelaHorario["TolApoEnt"].asFloat()), "00:05");
    EXPECT_EQ(dm.tbTabelaSemana["DiaSemana"].asInteger(), 1);
    EXPECT_TRUE(dm.tbTabelaSemana["DSR"].asBoolean());
    EXPECT_EQ(dm.tbTabelaSemana["DescricaoSemana"].asString(), "Domingo");

    ASSERT_TRUE(dm.GetHorario(QDate(2024, 2, 5), 5));
    EXPECT_EQ(dm.tbTabelaSemana["DiaSemana"].asInteger(), 2);
    // Monday's row of table 1 holds both shifts; Saida2 is the second exit.
    EXPECT_EQ(ClockText(dm.tbTabelaSemana["Saida2"].asFloat()), "17:00");

    ASSERT_TRUE(dm.GetHorario(QDate(2024, 2, 10), 5));
    EXPECT_EQ(dm.tbTabelaSemana["DiaSemana"].asInteger(), 7);
    EXPECT_TRUE(dm.tbTabelaSemana["DUNT"].asBoolean());
    EXPECT_EQ(dm.tbTabelaSemana["DescricaoSemana"].asString(), QString::fromUtf8("Sábado"));

    // 2024-03-04 is a Monday under the second table.
    ASSERT_TRUE(dm.GetHorario(QDate(2024, 3, 4), 5));
    // The Noturno table has only a Monday row, and it is found once the switch on 01/03 applies.
    EXPECT_EQ(dm.tbTabelaHorario["CodTabHor"].asInteger(), 2);
    EXPECT_EQ(dm.tbTabelaSemana["CodTabHor"].asInteger(), 2);
    EXPECT_EQ(ClockText(dm.tbTabelaSemana["Entrada1"].asFloat()), "22:00");
}

TEST_F(ScheduleTest, GetHorarioWithoutScheduleMovesNoCursor)
{
    data.addTabela(1, "Um");
    data.addTabela(2, "Dois");
    data.addAgendamento(5, 1, QDate(2024, 6, 1));
    data.refreshAll();
    dm.tbTabelaHorario.last();
    dm.tbTabelaSemana.last();

    // A false result must leave both cursors where last() put them.
    EXPECT_FALSE(dm.GetHorario(QDate(2024, 5, 31), 5));  // first assignment starts later
    EXPECT_FALSE(dm.GetHorario(QDate(2024, 6, 1), 6));   // no assignment
    EXPECT_EQ(dm.tbTabelaHorario["CodTabHor"].asInteger(), 2);
    EXPECT_EQ(dm.tbTabelaSemana["DiaSemana"].asInteger(), 7);
}

TEST_F(ScheduleTest, EveryWriteIsSeenByTheNextResolution)
{
    data.addTabela(1, "Um", {{2, "08:00", "12:00"}});
    data.addTabela(2, "Dois", {{2, "09:00", "13:00"}});
    data.addAgendamento(5, 1, QDate(2024, 1, 1));
    data.refreshAll();
    const QDate monday(2024, 3, 4);
    ASSERT_EQ(dm.GetTabela(5, monday), 1);
    ASSERT_TRUE(dm.GetHorario(monday, 5));

    // Insert of an assignment.
    data.addAgendamento(5, 2, QDate(2024, 3, 1));
    // The new assignment is seen by the next call without the test refreshing anything first.
    EXPECT_EQ(dm.GetTabela(5, monday), 2);
    // Edit of an assignment (through the data module's cursor).
    dm.tbAgendamentoTabela.refresh();
    // Locating on badge and start date finds the assignment just added.
    ASSERT_TRUE(dm.tbAgendamentoTabela.locate("Cracha;DataInicial", {5.0, QDate(2024, 3, 1)}));
    dm.tbAgendamentoTabela.edit();
    dm.tbAgendamentoTabela["DataInicial"].setAsDate(QDate(2024, 3, 5));
    dm.tbAgendamentoTabela.post();
    // Moving the start to 05/03 puts Monday 04/03 back under table 1.
    EXPECT_EQ(dm.GetTabela(5, monday), 1);
    // Delete of an assignment.
    dm.tbAgendamentoTabela.del();
    EXPECT_EQ(dm.GetTabela(5, QDate(2024, 9, 1)), 1);

    // Edit of a week row through another cursor than the one GetHorario moves.
    ASSERT_TRUE(dm.GetHorario(monday, 5));
    ASSERT_EQ(ClockText(dm.tbTabelaSemana["Entrada1"].asFloat()), "08:00");
    // The row is changed through tbTabelaSemanaProcura, yet GetHorario must still reposition
    // tbTabelaSemana and show 07:30.
    dm.tbTabelaSemanaProcura.refresh();
    ASSERT_TRUE(dm.tbTabelaSemanaProcura.findKey({1, 2}));
    dm.tbTabelaSemanaProcura.edit();
    dm.tbTabelaSemanaProcura["Entrada1"].setAsFloat(ParseClock("07:30"));
    dm.tbTabelaSemanaProcura.post();
    ASSERT_TRUE(dm.GetHorario(monday, 5));
    EXPECT_EQ(ClockText(dm.tbTabelaSemana["Entrada1"].asFloat()), "07:30");

    // Edit of a header through another cursor.
    dm.tbTabelaHorarioProcura.refresh();
    ASSERT_TRUE(dm.tbTabelaHorarioProcura.findKey({1}));
    dm.tbTabelaHorarioProcura.edit();
    dm.tbTabelaHorarioProcura["TolApoEnt"].setAsFloat(ParseClock("00:03"));
    dm.tbTabelaHorarioProcura.post();
    ASSERT_TRUE(dm.GetHorario(monday, 5));
    EXPECT_EQ(ClockText(dm.tbTabelaHorario["TolApoEnt"].asFloat()), "00:03");

    // A week row deleted by a statement: the week cursor no longer finds it.
    dm.qrAux.setSql("delete from ConfiguracaoSemana where CodTabHor = 1 and DiaSemana = 2");
    dm.qrAux.execSql();
    ASSERT_TRUE(dm.GetHorario(monday, 5));
    // GetHorario still succeeds because the header is found, but the week cursor must not rest on
    // table 1, day 2.
    EXPECT_FALSE(dm.tbTabelaSemana["DiaSemana"].asInteger() == 2 && dm.tbTabelaSemana["CodTabHor"].asInteger() == 1);
}

TEST_F(ScheduleTest, QrTabelaSemanaNamesTheDays)
{
    data.addTabela(3, "Três");
    dm.qrTabelaSemana.close();
    dm.qrTabelaSemana.setParam("ptabela", 3);
    dm.qrTabelaSemana.open();
    // There are seven rows, one per day. They are compared sorted, so row order is not relied on.
    ASSERT_EQ(dm.qrTabelaSemana.recordCount(), 7);
    QStringList dias;
    for (dm.qrTabelaSemana.first(); !dm.qrTabelaSemana.eof(); dm.qrTabelaSemana.next())
        dias << dm.qrTabelaSemana["Dia"].asString();
    dias.sort();
    QStringList expected;
    for (int d = 1; d <= 7; ++d)
        expected << weekdayName(d);
    expected.sort();
    EXPECT_EQ(dias, expected);
}

// --- a new table ------------------------------------------------------------

TEST_F(ScheduleTest, NewTableDefaultsAndSevenEmptyWeekRows)
{
    int notices = 0;
    // This counts the notice a new table raises on its first post.
    dm.showAvisoTabela = [&] { ++notices; };
    dm.tbTabelaHorario.insert();
    Cursor &h = dm.tbTabelaHorario;
    // In an empty folder the first code is 1.
    EXPECT_EQ(h["CodTabHor"].asInteger(), 1);  // first table of an empty folder
    // The creation stamp is a fixed day at midnight, the same day addAssignment uses as the start
    // date below.
    EXPECT_EQ(h["DataCriacao"].asDateTime(), QDateTime(QDate(2024, 5, 15), QTime(0, 0)));
    EXPECT_FALSE(h["Automatico_Almoco"].isNull());
    EXPECT_FALSE(h["Automatico_Almoco"].asBoolean());
    EXPECT_FALSE(h["Automatico_Extra"].asBoolean());
    EXPECT_EQ(ClockText(h["TolAntEnt"].asFloat()), "00:10");
    EXPECT_EQ(ClockText(h["TolApoEnt"].asFloat()), "00:10");
    // TolAntSai alone starts null; the other three tolerances start at 00:10.
    EXPECT_TRUE(h["TolAntSai"].isNull());
    EXPECT_EQ(ClockText(h["TolApoSai"].asFloat()), "00:10");
    h["Descricao"].setAsString("Comercial");
    h.post();

    // Posting the insert raised the notice once and made seven week rows, days 1 to 7 in cursor
    // order, with no times and both flags false.
    EXPECT_EQ(notices, 1);
    ASSERT_EQ(dm.tbTabelaSemana.recordCount(), 7);
    int dia = 1;
    for (dm.tbTabelaSemana.first(); !dm.tbTabelaSemana.eof(); dm.tbTabelaSemana.next(), ++dia) {
        EXPECT_EQ(dm.tbTabelaSemana["CodTabHor"].asInteger(), 1);
        EXPECT_EQ(dm.tbTabelaSemana["DiaSemana"].asInteger(), dia);
        EXPECT_FALSE(dm.tbTabelaSemana["DSR"].asBoolean());
        EXPECT_FALSE(dm.tbTabelaSemana["DUNT"].asBoolean());
        for (const char *f : {"Entrada1", "Saida1", "Entrada2", "Saida2", "Entrada3", "Saida3"})
            EXPECT_TRUE(dm.tbTabelaSemana[f].isNull()) << f;
    }
    // Editing the table again does not make rows or show the notice.
    h.edit();
    h["Descricao"].setAsString("Comercial 2");
    h.post();
    EXPECT_EQ(notices, 1);
}

TEST_F(ScheduleTest, NextCodeIsHighestPlusOne)
{
    data.addTabela(1, "Um");
    data.addTabela(2, "Dois");
    data.addTabela(7, "Sete");
    data.refreshAll();
    dm.tbTabelaHorario.insert();
    // Gaps are not filled: with codes 1, 2 and 7 the next code is 8.
    EXPECT_EQ(dm.tbTabelaHorario["CodTabHor"].asInteger(), 8);
    dm.tbTabelaHorario.cancel();
    // After the insert and cancel, the shared qrAux is left with no statement.
    EXPECT_TRUE(dm.qrAux.sql().isEmpty());
}

TEST_F(ScheduleTest, ExistingWeekRowEndsTheCreationQuietly)
{
    // A stray week row of code 1, day 3, left by an earlier table.
    Cursor stray(dm.dbCadastro, "stray", "ConfiguracaoSemana");
    stray.open();
    stray.append();
    stray["CodTabHor"].setAsInteger(1);
    stray["DiaSemana"].setAsInteger(3);
    stray.post();

    // Creation stops quietly at the first week row that already exists. Days 1 and 2 are added,
    // the stray day 3 stays, days 4 to 7 are never made, and the header is kept.
    createTable("Comercial");
    EXPECT_TRUE(messages.shown.empty());
    dm.tbTabelaHorarioProcura.refresh();
    EXPECT_TRUE(dm.tbTabelaHorarioProcura.findKey({1}));  // header saved
    dm.tbTabelaSemana.refresh();
    EXPECT_EQ(dm.tbTabelaSemana.recordCount(), 3);        // days 1, 2 and the stray 3
}

// --- save checks -------------------------------------------------------------

TEST_F(ScheduleTest, SaveChecksInOrder)
{
    data.addTabela(1, "Comercial");
    data.refreshAll();

    // Existing code: STR_03, warning, the code edit selected.
    dm.tbTabelaHorario.insert();
    dm.tbTabelaHorario["CodTabHor"].setAsInteger(1);
    dm.tbTabelaHorario["Descricao"].setAsString("Comercial");
    // checkScheduleTableSave takes the edit texts and reports where focus goes and whether that
    // edit's text is selected. The duplicate code is checked first.
    ScheduleSaveCheck r = checkScheduleTableSave(dm, "1", "Comercial");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.focus, ScheduleSaveCheck::Code);
    EXPECT_TRUE(r.select);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("Já existe uma Tabela de Horário cadastrada com este Código."));
    EXPECT_EQ(messages.shown[0].caption, kAtencao);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);

    // Existing description, answered No: the description edit selected.
    messages.clear();
    // A free code moves on to the description check, which asks Yes or No.
    dm.tbTabelaHorario["CodTabHor"].setAsInteger(2);
    messages.answer(mbNo);
    r = checkScheduleTableSave(dm, "2", "Comercial");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.focus, ScheduleSaveCheck::Description);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("Já existe uma Tabela de Horário com esta Descrição.\n"
                                                        "Deseja salvar a Tabela com a Mesma Descrição?"));
    EXPECT_EQ(messages.shown[0].buttons, mbYes | mbNo);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Confirmation);

    // A description differing only in case is not the same one.
    messages.clear();
    dm.tbTabelaHorario["Descricao"].setAsString("COMERCIAL");
    // The description comparison is case-sensitive.
    EXPECT_TRUE(checkScheduleTableSave(dm, "2", "COMERCIAL").ok);
    EXPECT_TRUE(messages.shown.empty());

    // Answered Yes: saved with the same description.
    dm.tbTabelaHorario["Descricao"].setAsString("Comercial");
    messages.answer(mbYes);
    EXPECT_TRUE(checkScheduleTableSave(dm, "2", "Comercial").ok);

    // Empty code, then empty description.
    messages.clear();
    dm.tbTabelaHorario["CodTabHor"].clear();
    dm.tbTabelaHorario["Descricao"].clear();
    // Blank-only texts count as empty. Each call stops at its first failing check, so the code is
    // reported first and then the description.
    r = checkScheduleTableSave(dm, "  ", "");
    EXPECT_EQ(r.focus, ScheduleSaveCheck::Code);
    r = checkScheduleTableSave(dm, "3", " ");
    EXPECT_EQ(r.focus, ScheduleSaveCheck::Description);
    EXPECT_EQ(shownTexts(), (std::vector<QString>{QString::fromUtf8("Informe o Código do Horário."),
                                                  QString::fromUtf8("Informe a Descrição do Horário.")}));
    dm.tbTabelaHorario.cancel();

    // Editing an existing table skips the duplicate checks.
    messages.clear();
    // In Edit state the duplicate code and description checks are skipped, so the table's own
    // values pass.
    dm.tbTabelaHorario.edit();
    EXPECT_TRUE(checkScheduleTableSave(dm, "1", "Comercial").ok);
    EXPECT_TRUE(messages.shown.empty());
}

// --- delete ------------------------------------------------------------------

TEST_F(ScheduleTest, TableNamedByAnyAssignmentCannotBeDeleted)
{
    data.addTabela(1, "Antiga");
    data.addAgendamento(5, 1, QDate(2001, 1, 1));  // long past
    data.refreshAll();
    // Any assignment naming the table blocks the delete, however old, with no confirmation asked.
    // The SilentAbort leaves the header and its seven week rows in place.
    EXPECT_THROW(dm.tbTabelaHorario.del(), SilentAbort);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("Existem funcionários utilizando esta tabela.\r\n"
                                                        "Portanto a Tabela não pode ser excluida."));
    EXPECT_EQ(messages.shown[0].caption, kAtencao);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(dm.tbTabelaHorario.recordCount(), 1);
    EXPECT_EQ(dm.tbTabelaSemana.recordCount(), 7);
}

TEST_F(ScheduleTest, DeleteAsksAndTakesTheWeekRowsAlong)
{
    data.addTabela(1, "Um");
    data.addTabela(2, "Dois");
    data.refreshAll();

    messages.answer(mbNo);
    // Answering No throws SilentAbort and deletes nothing.
    EXPECT_THROW(dm.tbTabelaHorario.del(), SilentAbort);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Deseja realmente excluir a Tabela de Horários?"));
    EXPECT_EQ(dm.tbTabelaHorario.recordCount(), 2);

    messages.answer(mbYes);
    // Answering Yes deletes table 1. The query then sees only table 2's seven rows, so table 1's
    // week rows went with it.
    dm.tbTabelaHorario.del();
    EXPECT_EQ(dm.tbTabelaHorario.recordCount(), 1);
    dm.qrAux.setSql("select * from ConfiguracaoSemana");
    dm.qrAux.open();
    EXPECT_EQ(dm.qrAux.recordCount(), 7);
    for (dm.qrAux.first(); !dm.qrAux.eof(); dm.qrAux.next())
        EXPECT_EQ(dm.qrAux["CodTabHor"].asInteger(), 2);
    dm.qrAux.close();
}

// --- copy --------------------------------------------------------------------

TEST_F(ScheduleTest, CopyPlans)
{
    // There are three choices. Choice 0 copies Monday to Tuesday through Friday, choice 1 copies
    // Monday to Tuesday through Saturday, and choice 2 copies Sunday to every other day. Indexes
    // outside 0 to 2 have no plan.
    EXPECT_EQ(copyChoices().size(), 3);
    const struct {
        int item;
        int source;
        QList<int> targets;
    } cases[] = {{0, 2, {3, 4, 5, 6}}, {1, 2, {3, 4, 5, 6, 7}}, {2, 1, {2, 3, 4, 5, 6, 7}}};
    for (const auto &c : cases) {
        const auto plan = weekCopyPlan(c.item);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->sourceDay, c.source);
        EXPECT_EQ(plan->targetDays, c.targets);
    }
    EXPECT_FALSE(weekCopyPlan(-1));
    EXPECT_FALSE(weekCopyPlan(3));
}

TEST_F(ScheduleTest, CopyMondayToFridayOverwritesTimesAndFlags)
{
    data.addTabela(1, "Comercial",
                   {{1, "", "", "", "", "", "", true, false},
                    {2, "08:00", "12:00", "", "", "18:00", "20:00", false, true},
                    {3, "07:00", "11:00", "12:00", "16:00"},
                    {7, "08:00", "12:00"}});
    data.refreshAll();

    messages.answer(mbYes);
    // After a Yes, the source row's times, empty ones included, and both flags overwrite each
    // target row.
    ASSERT_TRUE(copyWeekRows(dm, 0));
    EXPECT_EQ(messages.shown[0].text,
              QString::fromUtf8("Todas a faixas serão sobreescritas.\r\nDeseja realizar a copia das faixas?"));
    EXPECT_EQ(messages.shown[0].buttons, mbYes | mbNo);
    // Days 3 to 6 are Tuesday to Friday.
    for (int dia = 3; dia <= 6; ++dia) {
        EXPECT_EQ(weekTime(dia, "Entrada1"), "08:00") << dia;
        EXPECT_EQ(weekTime(dia, "Saida1"), "12:00");
        EXPECT_EQ(weekTime(dia, "Entrada2"), "");  // empty source empties the target
        EXPECT_EQ(weekTime(dia, "Saida2"), "");
        EXPECT_EQ(weekTime(dia, "Entrada3"), "18:00");
        EXPECT_TRUE(dm.tbTabelaSemana["DUNT"].asBoolean());
        EXPECT_FALSE(dm.tbTabelaSemana["DSR"].asBoolean());
    }
    // Saturday and Sunday unchanged.
    EXPECT_EQ(weekTime(7, "Entrada1"), "08:00");
    EXPECT_EQ(weekTime(7, "Entrada3"), "");
    EXPECT_FALSE(dm.tbTabelaSemana["DUNT"].asBoolean());
    // weekTime moves the cursor, so each flag check reads the row fetched just before it.
    EXPECT_EQ(weekTime(1, "Entrada1"), "");
    EXPECT_TRUE(dm.tbTabelaSemana["DSR"].asBoolean());
}

TEST_F(ScheduleTest, CopyNotConfirmedOrWithoutItemChangesNothing)
{
    data.addTabela(1, "Comercial", {{1, "06:00", "10:00"}, {2, "08:00", "12:00"}});
    data.refreshAll();
    messages.answer(mbNo);
    // Answering No leaves every row as it was.
    EXPECT_FALSE(copyWeekRows(dm, 2));
    messages.answer(mbYes);
    // An index with no plan returns false even with a Yes queued.
    EXPECT_FALSE(copyWeekRows(dm, -1));
    EXPECT_EQ(weekTime(2, "Entrada1"), "08:00");
    EXPECT_EQ(weekTime(3, "Entrada1"), "");
}

TEST_F(ScheduleTest, CopyPostsThePendingWeekEditFirst)
{
    data.addTabela(1, "Comercial");
    data.refreshAll();
    ASSERT_TRUE(dm.tbTabelaSemana.findKey({1, 1}));
    dm.tbTabelaSemana.edit();
    dm.tbTabelaSemana["Entrada1"].setAsFloat(ParseClock("05:00"));
    messages.answer(mbYes);
    // Sunday's edit is still pending, yet all seven days show 05:00, so the copy posts it before
    // reading the source.
    ASSERT_TRUE(copyWeekRows(dm, 2));
    for (int dia = 1; dia <= 7; ++dia)
        EXPECT_EQ(weekTime(dia, "Entrada1"), "05:00") << dia;
}

// --- entry rules -------------------------------------------------------------

TEST_F(ScheduleTest, ClockTimeEntry)
{
    data.addTabela(1, "Comercial", {{2, "08:00"}});
    data.refreshAll();
    ASSERT_TRUE(dm.tbTabelaSemana.findKey({1, 2}));
    Field &f = dm.tbTabelaSemana["Entrada1"];

    // Outside edit the text is ignored.
    setScheduleTimeText(f, "09:00");
    EXPECT_EQ(ClockText(f.asFloat()), "08:00");

    dm.tbTabelaSemana.edit();
    // In Edit state the text is parsed into the field.
    setScheduleTimeText(f, "07:45");
    EXPECT_EQ(f.asFloat(), ParseClock("07:45"));

    // Hour 25: STR_44 titled STR_43, refused, the old value kept.
    EXPECT_THROW(setScheduleTimeText(f, "25:00"), SilentAbort);
    EXPECT_EQ(ClockText(f.asFloat()), "07:45");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8("A Hora digitada não é Válida."));
    EXPECT_EQ(messages.shown[0].caption, kAtencao);
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Information);

    // Only the mask left, or nothing: cleared.
    for (const char *cleared : {":", " : ", ""}) {
        setScheduleTimeText(f, "07:45");
        setScheduleTimeText(f, cleared);
        EXPECT_TRUE(f.isNull()) << cleared;
    }
    dm.tbTabelaSemana.post();

    // Tolerances follow the header's own state.
    Field &tol = dm.tbTabelaHorario["TolAntSai"];
    setScheduleTimeText(tol, "00:15");
    // With the header in Browse the text is ignored and the 00:10 default is kept.
    EXPECT_EQ(ClockText(tol.asFloat()), "00:10");
    dm.tbTabelaHorario.edit();
    setScheduleTimeText(tol, "00:15");
    EXPECT_EQ(ClockText(tol.asFloat()), "00:15");
    dm.tbTabelaHorario.cancel();
}

// --- assignments -------------------------------------------------------------

TEST_F(ScheduleTest, AssignmentChecksBeforePost)
{
    Cursor &a = dm.tbAgendamentoTabela;
    // Each case leaves fields missing, but only one message shows. With all three missing it is
    // the start date, so that check comes first.
    const struct {
        double cracha;
        int codigo;
        QDate inicio;
        const char *message;
    } cases[] = {
        {5, 1, QDate(), "Informe a data Inicial do Agendamento."},
        {0, 1, QDate(2024, 1, 1), "Informe o Funcionário."},
        {5, 0, QDate(2024, 1, 1), "Informe a Tabela de Horários."},
        {0, 0, QDate(), "Informe a data Inicial do Agendamento."},
    };
    for (const auto &c : cases) {
        messages.clear();
        a.insert();
        a["Cracha"].setAsFloat(c.cracha);
        a["CodTabHor"].setAsInteger(c.codigo);
        if (c.inicio.isValid())
            a["DataInicial"].setAsDate(c.inicio);
        EXPECT_THROW(a.post(), SilentAbort);
        EXPECT_EQ(shownTexts(), std::vector<QString>{QString::fromUtf8(c.message)});
        EXPECT_EQ(a.state(), DataSetState::Insert);  // left for correction
        a.cancel();
    }
    // Every cancelled insert leaves the table empty.
    EXPECT_TRUE(a.isEmpty());
}

TEST_F(ScheduleTest, AddingTheSameTableTwiceOnOneDayLeavesOneRow)
{
    data.addFuncionario(42, "Ana");
    data.addTabela(3, "Comercial");
    data.refreshAll();
    // The employee cursor is on badge 42 and the assignments are filtered to it. addAssignment
    // then uses that employee and table 3, the only table.
    ASSERT_TRUE(dm.tbFuncionario.locate("Cracha", {42.0}));
    dm.tbAgendamentoTabela.setFilter("Cracha = 42");
    dm.tbAgendamentoTabela.setFiltered(true);

    ASSERT_TRUE(addAssignment(dm));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(dm.tbAgendamentoTabela["CodTabHor"].asInteger(), 3);
    EXPECT_EQ(dm.tbAgendamentoTabela["DataInicial"].asDate(), QDate(2024, 5, 15));
    EXPECT_EQ(dm.tbAgendamentoTabela["DescricaoTabela"].asString(), "Comercial");

    // A second add on the same day is refused with a notice, and its insert is cancelled, leaving
    // one row.
    EXPECT_FALSE(addAssignment(dm));
    EXPECT_EQ(shownTexts(), std::vector<QString>{QString::fromUtf8("Já existe uma Tabela agendada nesta data.")});
    EXPECT_EQ(dm.tbAgendamentoTabela.state(), DataSetState::Browse);
    EXPECT_EQ(dm.tbAgendamentoTabela.recordCount(), 1);
    EXPECT_EQ(dm.GetTabela(42, QDate(2024, 5, 15)), 3);

    // removeAssignment deletes the row, so the badge has no table on that day.
    ASSERT_TRUE(removeAssignment(dm));
    EXPECT_TRUE(dm.tbAgendamentoTabela.isEmpty());
    EXPECT_EQ(dm.GetTabela(42, QDate(2024, 5, 15)), 0);
}

TEST_F(ScheduleTest, StartDateEntry)
{
    data.addAgendamento(5, 1, QDate(2024, 1, 1));
    data.refreshAll();
    Cursor &a = dm.tbAgendamentoTabela;
    Field &f = a["DataInicial"];
    setAssignmentDateText(f, "02/02/2024");           // browse: ignored
    EXPECT_EQ(f.asDate(), QDate(2024, 1, 1));
    a.edit();
    setAssignmentDateText(f, "10/03/2024");
    EXPECT_EQ(f.asDate(), QDate(2024, 3, 10));
    // An impossible date, an empty mask and letters each throw SilentAbort with the same notice,
    // and 10/03/2024 is kept.
    for (const char *bad : {"31/02/2024", "  /  /    ", "abc"}) {
        messages.clear();
        EXPECT_THROW(setAssignmentDateText(f, bad), SilentAbort) << bad;
        EXPECT_EQ(messages.lastText(), QString::fromUtf8("A data digitada não é válida."));
        EXPECT_EQ(f.asDate(), QDate(2024, 3, 10));
    }
    a.post();
    // The posted start is 10/03, so 09/03 falls before any assignment, hence 0.
    EXPECT_EQ(dm.GetTabela(5, QDate(2024, 3, 9)), 0);
}

// --- window flow without a window -------------------------------------------

TEST_F(ScheduleTest, PendingWeekEditBeforeInsertAndAtClose)
{
    data.addTabela(1, "Comercial");
    data.refreshAll();

    // A week edit that posts lets the insert go on.
    ASSERT_TRUE(dm.tbTabelaSemana.findKey({1, 2}));
    dm.tbTabelaSemana.edit();
    dm.tbTabelaSemana["Entrada1"].setAsFloat(ParseClock("08:00"));
    // prepareNewScheduleTable posts the pending week edit and only then returns true.
    EXPECT_TRUE(prepareNewScheduleTable(dm));
    EXPECT_EQ(dm.tbTabelaSemana.state(), DataSetState::Browse);
    EXPECT_EQ(weekTime(2, "Entrada1"), "08:00");

    // A week edit that a rule refuses: insert refused, edit cancelled, message.
    dm.tbTabelaSemana.BeforePost = [](Cursor &) { Abort(); };
    dm.tbTabelaSemana.edit();
    dm.tbTabelaSemana["Entrada1"].setAsFloat(ParseClock("09:00"));
    EXPECT_FALSE(prepareNewScheduleTable(dm));
    EXPECT_EQ(messages.lastText(), QString::fromUtf8("Verifique as Configurações da Tabela. O registro não pode ser salvo."));
    EXPECT_EQ(dm.tbTabelaSemana.state(), DataSetState::Browse);
    // The stored value is still 08:00, so the refused 09:00 never reached the table.
    EXPECT_EQ(weekTime(2, "Entrada1"), "08:00");

    // At close the window stays open, but the header edit is posted all the same.
    messages.clear();
    dm.tbTabelaHorario.edit();
    dm.tbTabelaHorario["Descricao"].setAsString("Comercial novo");
    dm.tbTabelaSemana.edit();
    dm.tbTabelaSemana["Entrada1"].setAsFloat(ParseClock("09:00"));
    // The refused week post keeps the window open with one message, but the header edit is posted
    // anyway.
    EXPECT_FALSE(prepareCloseScheduleWindow(dm));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(dm.tbTabelaHorario.state(), DataSetState::Browse);
    EXPECT_EQ(dm.tbTabelaHorario["Descricao"].asString(), "Comercial novo");

    dm.tbTabelaSemana.BeforePost = nullptr;
    // With the rule removed, the pending week edit posts and closing may go on.
    EXPECT_TRUE(prepareCloseScheduleWindow(dm));
}

} // namespace
