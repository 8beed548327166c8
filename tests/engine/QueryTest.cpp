/*
 * Exercises Query against tables created in a temporary folder: aggregates, case-insensitive table
 * and field names, named parameters, and statements that change rows. The fixture creates every
 * table, points the Database at the folder and fills AgendamentoTabela with five rows. Each test
 * then builds its own Query or Cursor on that Database. The column helper walks every row, so a
 * later check of the current row has to move the cursor first.
 */
#include "data/Schema.h"
#include "engine/Cursor.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeAllTables(tmp.path(), false, false);
        db.setDirectory(tmp.path());
        Cursor a(db, "a", "AgendamentoTabela");
        a.open();
        // Cracha 5 has three rows with different tables and start dates, and 6 and 7 have one
        // each. Tab 3 belongs to Cracha 5 twice and to 6 once, so the filters below can split
        // them.
        const struct { double cracha; int tab; QDate start; } rows[] = {
            {5, 3, {2024, 1, 1}}, {5, 4, {2024, 6, 1}}, {5, 3, {2024, 9, 1}}, {6, 3, {2024, 2, 1}}, {7, 1, {2024, 3, 1}}};
        for (const auto &r : rows) {
            a.append();
            a["Cracha"].setAsFloat(r.cracha);
            a["CodTabHor"].setAsInteger(r.tab);
            a["DataInicial"].setAsDate(r.start);
            a.post();
        }
    }

    static QList<double> column(Cursor &c, const QString &field)
    {
        QList<double> out;
        // Starting at first() makes the result independent of where the cursor stood, and the loop
        // leaves the cursor at eof.
        for (c.first(); !c.eof(); c.next())
            out << c[field].asFloat();
        return out;
    }

    TempFolder tmp;
    Database db;
};

} // namespace

TEST_F(QueryTest, MaximumOfEmptyAndFilledTable)
{
    Query q(db, "qrMaior");
    q.setSql("select max(codtabhor) as \"maior\" from TabelaHorario");
    q.open();
    // An aggregate over an empty table still yields one row, and its maximum is null.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_TRUE(q["maior"].isNull());
    q.close();

    Cursor t(db, "t", "TabelaHorario");
    t.open();
    for (int code : {4, 11, 7}) {
        t.append();
        t["CodTabHor"].setAsInteger(code);
        t["Descricao"].setAsString("x");
        t.post();
    }
    q.open();
    EXPECT_EQ(q["maior"].asInteger(), 11);
    EXPECT_EQ(q.fieldByName("MAIOR").asInteger(), 11);
    q.close();

    Query e(db, "qrEmpresa");
    e.setSql("select max(CodEmpresa) from Empresa");
    e.open();
    EXPECT_EQ(e.fieldCount(), 1);
    // With no alias, the column is reached by position; the check relies on Empresa having no
    // rows.
    EXPECT_TRUE(e.fields()[0]->isNull());
}

TEST_F(QueryTest, SelectsNameTablesAndFieldsInAnyCase)
{
    Query q(db, "q");
    q.setSql("select Cracha from agendamentotabela where CodTabHor = 3");
    q.open();
    EXPECT_EQ(column(q, "Cracha"), QList<double>({5, 5, 6}));
    EXPECT_THROW(q.edit(), EngineError);   // read-only
    EXPECT_TRUE(q.locate("Cracha", {6}));
    q.close();
    q.setSql("SELECT CRACHA FROM AGENDAMENTOTABELA WHERE codtabhor = 1");
    q.open();
    EXPECT_EQ(column(q, "cracha"), QList<double>({7}));
}

TEST_F(QueryTest, ParametersWithDates)
{
    Query q(db, "qrRetornaTabela");
    q.setSql("select * from AgendamentoTabela where Cracha = :Cracha and DataInicial <= :Data"
             " order by DataInicial desc");
    // Traced against the fixture: Cracha 5 up to 2024-08-31 keeps the 2024-01-01 (tab 3) and
    // 2024-06-01 (tab 4) rows, and newest first gives {4, 3}. The bound is inclusive, so
    // 2024-09-01 adds the third row. 2023-12-31 precedes every row. The int 5 checks that an
    // integer parameter matches the float column.
    const std::tuple<QVariant, QDate, QList<double>> cases[] = {
        {5.0, {2024, 8, 31}, {4, 3}},
        {5, {2024, 9, 1}, {3, 4, 3}},
        {5.0, {2023, 12, 31}, {}},
        {6.0, {2030, 1, 1}, {3}},
    };
    for (const auto &[cracha, date, expected] : cases) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        q.close();
        q.setParam("Cracha", cracha);
        q.setParam("Data", date);
        q.open();
        EXPECT_EQ(column(q, "CodTabHor"), expected);
        if (!q.isEmpty()) {
            q.first();
            EXPECT_EQ(q["DataInicial"].asDate().isValid(), true);
            EXPECT_LE(q["DataInicial"].asDate(), date);
        }
    }
    // Refreshing re-runs the statement with the current values.
    q.clearParams();
    q.setParam(":Cracha", 5.0);   // as written in the SQL text
    q.setParam("Data", QDate(2024, 1, 1));
    q.refresh();
    EXPECT_EQ(column(q, "CodTabHor"), QList<double>({3}));
}

TEST_F(QueryTest, StatementsChangeRowsAndOpenCursorsCatchUp)
{
    Cursor c(db, "c", "ConfiguracaoSemana");
    c.open();
    for (int tab : {3, 3, 4})
        for (int dia = 1; dia <= 7; ++dia) {
            // The locate skips pairs that already exist, so the second pass over tab 3 adds
            // nothing: 7 rows for tab 3 and 7 for tab 4, 14 in all.
            if (tab == 3 && c.locate("CodTabHor;DiaSemana", {tab, dia}))
                continue;
            c.append();
            c["CodTabHor"].setAsInteger(tab);
            c["DiaSemana"].setAsInteger(dia);
            c.post();
        }
    EXPECT_EQ(c.recordCount(), 14);
    Query d(db, "d");
    d.setSql("delete from ConfiguracaoSemana where CodTabHor = 3");
    EXPECT_EQ(d.execSql(), 7);
    EXPECT_EQ(db.execSql("delete from ConfiguracaoSemana where CodTabHor = 99"), 0);
    // Refreshing lets the open Cursor count what the delete left: the 7 tab-4 rows.
    c.refresh();
    EXPECT_EQ(c.recordCount(), 7);
    c.first();
    EXPECT_EQ(c["CodTabHor"].asInteger(), 4);

    Query u(db, "u");
    u.setSql("update ConfiguracaoSemana set DSR = :dsr where DiaSemana = :dia");
    u.setParam("dsr", true);
    u.setParam("dia", 1);
    EXPECT_EQ(u.execSql(), 1);
    c.refresh();
    EXPECT_TRUE(c.locate("DiaSemana", {1}));
    EXPECT_TRUE(c["DSR"].asBoolean());

    Query bad(db, "bad");
    bad.setSql("select 1");
    EXPECT_THROW(bad.open(), EngineError);
    bad.setSql("select * from TabelaQueNaoExiste");
    EXPECT_THROW(bad.open(), EngineError);
}
