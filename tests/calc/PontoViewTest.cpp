// The main view of Ponto evaluates every fetched day with the reasons and the
// schedule as they are now: a write to either, through any cursor, shows in
// the next fetch even though both are kept in memory between days.
#include "data/TDmPonto.h"
#include "support/DataFixture.h"
#include "support/TotalsRow.h"
#include "time/clocktime.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const QDate kMonday(2024, 3, 4);

class PontoViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<DataFixture::WeekRow> week;
        for (int dia = 1; dia <= 7; ++dia)
            week.push_back({dia, "08:00", "12:00", "13:00", "17:00", "", "", false, false});
        data.addTabela(1, QString::fromUtf8("Comercial"), week);
        // A second table, Monday its weekly rest, assigned by some tests.
        data.addTabela(2, QString::fromUtf8("Plantão"), {{2, "", "", "", "", "", "", true, false}});
        data.addFuncionario(5, QString::fromUtf8("João da Silva"));
        data.addAgendamento(5, 1, QDate(2024, 3, 1));
        data.refreshAll();
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->tbPonto.open();
        ponto->view = &labels;
        ASSERT_TRUE(data.dm().tbFuncionario.locate("Cracha", {5}));
        ponto->period = {kMonday, kMonday};
        ponto->AtualizaPeriodo();
        ASSERT_EQ(ponto->tbPonto.recordCount(), 1);
    }

    // Changes a row of a table through a cursor of the test's own.
    void change(const QString &table, const QString &keys, const QVariantList &values,
                const std::function<void(Cursor &)> &edit)
    {
        Cursor c(data.dm().dbCadastro, "tbTeste" + table, table);
        c.open();
        ASSERT_TRUE(c.locate(keys, values)) << table.toStdString();
        c.edit();
        edit(c);
        c.post();
    }

    void changeDay(const std::function<void(Cursor &)> &edit) { change("Ponto", "Cracha;DtPonto", {5, kMonday}, edit); }

    void addReason(int code, const char *abbreviation, const char *computa, bool dsr = false)
    {
        Cursor c(data.dm().dbCadastro, "tbTesteMotivo", "MotivoAbono");
        c.open();
        c.append();
        c["CodAbono"].setAsFloat(code);
        c["DescAbono"].setAsString(QString::fromUtf8(abbreviation));
        c["Abreviatura"].setAsString(QString::fromUtf8(abbreviation));
        c["DSR"].setAsBoolean(dsr);
        c["Computa"].setAsString(QString::fromUtf8(computa));
        c.post();
    }

    // The day as the main view shows it after a fresh fetch.
    Cursor &shown()
    {
        ponto->tbPonto.refresh();
        return ponto->tbPonto;
    }

    static QString time(Cursor &c, const char *field)
    {
        return c[field].isNull() ? QStringLiteral("-") : FormataTotalHoras(c[field].asFloat());
    }

    DataFixture data;
    TotalsRow labels;
    std::unique_ptr<TDmPonto> ponto;
};

} // namespace

TEST_F(PontoViewTest, ReasonWritesShowInTheNextFetch)
{
    addReason(7, "Medico", "Horas trabalhadas");
    changeDay([](Cursor &c) {
        TDmPonto::CodAbono(c, 1).setAsInteger(7);
        TDmPonto::CodAbono(c, 2).setAsInteger(7);
        TDmPonto::HoraPonto(c, 3).setAsFloat(ParseClock("13:00"));
        TDmPonto::HoraPonto(c, 4).setAsFloat(ParseClock("17:00"));
    });
    Cursor &p = shown();
    EXPECT_EQ(p["ValorPonto1"].asString(), "Medico");
    EXPECT_EQ(time(p, "HoraTrabalhada"), "8:00");
    EXPECT_EQ(time(p, "HoraAbonada"), "4:00");

    change("MotivoAbono", "CodAbono", {7}, [](Cursor &c) {
        c["Computa"].setAsString(QString::fromUtf8("Não computa"));
        c["Abreviatura"].setAsString("Curso");
    });
    shown();
    EXPECT_EQ(p["ValorPonto1"].asString(), "Curso");
    EXPECT_EQ(time(p, "HoraTrabalhada"), "4:00");
    EXPECT_EQ(time(p, "HoraAbonada"), "4:00");

    change("MotivoAbono", "CodAbono", {7},
           [](Cursor &c) { c["Computa"].setAsString(QString::fromUtf8("Horas faltosas")); });
    shown();
    EXPECT_EQ(time(p, "HoraTrabalhada"), "4:00");
    EXPECT_EQ(time(p, "HoraFaltosa"), "4:00");
    EXPECT_EQ(time(p, "HoraAbonada"), "-");

    // A statement of the connection counts as a write too; without its row
    // the code shows "ABONO" and the scheduled period counts as worked.
    data.dm().dbCadastro.execSql("delete from MotivoAbono where CodAbono = 7");
    shown();
    EXPECT_EQ(p["ValorPonto1"].asString(), "ABONO");
    EXPECT_EQ(time(p, "HoraTrabalhada"), "8:00");
    EXPECT_EQ(time(p, "HoraFaltosa"), "-");
}

TEST_F(PontoViewTest, ScheduleWritesShowInTheNextFetch)
{
    changeDay([](Cursor &c) {
        int n = 1;
        for (const char *t : {"08:00", "12:00", "13:00"})
            TDmPonto::HoraPonto(c, n++).setAsFloat(ParseClock(t));
    });
    Cursor &p = shown();
    EXPECT_EQ(p["TabelaUsada"].asString(), QString::fromUtf8("1 - Comercial"));
    EXPECT_EQ(time(p, "SaiTarde"), "17:00");
    EXPECT_EQ(time(p, "HoraFaltosa"), "4:00");

    // Monday's second exit moved to 18:00: the missing afternoon grows.
    change("ConfiguracaoSemana", "CodTabHor;DiaSemana", {1, 2},
           [](Cursor &c) { c["Saida2"].setAsFloat(ParseClock("18:00")); });
    shown();
    EXPECT_EQ(time(p, "SaiTarde"), "18:00");
    EXPECT_EQ(time(p, "HoraFaltosa"), "5:00");
    EXPECT_EQ(time(p, "HoraTrabalhada"), "4:00");

    change("TabelaHorario", "CodTabHor", {1}, [](Cursor &c) { c["Descricao"].setAsString("Escritório"); });
    EXPECT_EQ(shown()["TabelaUsada"].asString(), QString::fromUtf8("1 - Escritório"));

    // The other table assigned from the next day leaves Monday alone;
    // assigned from Monday itself it takes over: Monday is its weekly rest.
    data.addAgendamento(5, 2, kMonday.addDays(1));
    EXPECT_EQ(shown()["TabelaUsada"].asString(), QString::fromUtf8("1 - Escritório"));
    data.addAgendamento(5, 2, kMonday);
    shown();
    EXPECT_EQ(p["TabelaUsada"].asString(), QString::fromUtf8("2 - Plantão"));
    EXPECT_TRUE(p["EDSR"].asBoolean());
    EXPECT_EQ(time(p, "SaiTarde"), "-");
    // The second period has no times now: no missing afternoon.
    EXPECT_EQ(time(p, "HoraFaltosa"), "-");

    // Removing that assignment brings the first table back.
    {
        Cursor a(data.dm().dbCadastro, "tbTesteAgenda", "AgendamentoTabela");
        a.open();
        ASSERT_TRUE(a.locate("Cracha;DataInicial", {5, kMonday}));
        a.del();
    }
    shown();
    EXPECT_EQ(p["TabelaUsada"].asString(), QString::fromUtf8("1 - Escritório"));
    EXPECT_EQ(time(p, "HoraFaltosa"), "5:00");
}

// The settings are read on every fetch; a threshold that is no clock time
// counts as "01:00".
TEST_F(PontoViewTest, SettingsShowInTheNextFetch)
{
    changeDay([](Cursor &c) {
        int n = 1;
        for (const char *t : {"22:00", "02:00", "13:00", "17:00"})
            TDmPonto::HoraPonto(c, n++).setAsFloat(ParseClock(t));
        TDmPonto::CodTotalizador(c, 3).setAsInteger(2);
        TDmPonto::ValorTotalizador(c, 3).setAsFloat(ParseClock("00:59"));
    });
    Cursor &p = shown();
    EXPECT_EQ(time(p, "HoraNoturna"), "4:34");
    EXPECT_FALSE(p["PedeDDSR"].asBoolean());

    Configuracao &cfg = configuracao();
    cfg.ckGeraNoturno_Checked = false;
    cfg.rgDDSR_ItemIndex = 1;
    struct Threshold {
        const char *text;
        bool asks;
    };
    for (const Threshold &t : {Threshold{"01:00", false}, Threshold{"00:59", true}, Threshold{"99:99", false},
                               Threshold{"", false}}) {
        cfg.meHoraFaltosaDDSR_Text = t.text;
        shown();
        EXPECT_EQ(p["PedeDDSR"].asBoolean(), t.asks) << t.text;
    }
    EXPECT_EQ(time(p, "HoraNoturna"), "-");
    // Night worked time joins the worked time: 4:00 + 4:00 + 0:59 - 0:59.
    EXPECT_EQ(time(p, "HoraTrabalhada"), "8:00");
}

// A schedule table made through another cursor after the shared ones were
// opened is found for the days it is assigned to, not the previous one.
TEST(PontoViewScheduleTest, TableMadeAfterTheCursorsOpenedIsUsed)
{
    DataFixture data;
    std::vector<DataFixture::WeekRow> week;
    for (int dia = 1; dia <= 7; ++dia)
        week.push_back({dia, "08:00", "12:00", "13:00", "17:00", "", "", false, false});
    data.addTabela(1, QString::fromUtf8("Comercial"), week);
    data.addFuncionario(5, QString::fromUtf8("João da Silva"));
    data.addAgendamento(5, 1, QDate(2024, 3, 1));
    data.refreshAll();
    TDmPonto ponto(data.dm());
    ponto.tbPonto.open();
    ASSERT_TRUE(data.dm().tbFuncionario.locate("Cracha", {5}));
    ASSERT_TRUE(data.dm().GetHorario(kMonday, 5));

    std::vector<DataFixture::WeekRow> late;
    for (int dia = 1; dia <= 7; ++dia)
        late.push_back({dia, "14:00", "18:00", "19:00", "23:00", "", "", false, false});
    data.addTabela(2, QString::fromUtf8("Tarde"), late);   // not in the shared cursors' views
    data.addAgendamento(5, 2, kMonday);
    ponto.tbPonto.setRange({5.0, kMonday}, {5.0, kMonday});
    ponto.tbPonto.append();
    ponto.tbPonto["Cracha"].setAsFloat(5);
    ponto.tbPonto["DtPonto"].setAsDate(kMonday);
    ponto.tbPonto.post();
    EXPECT_EQ(ponto.tbPonto["TabelaUsada"].asString(), QString::fromUtf8("2 - Tarde"));
    EXPECT_EQ(ClockText(ponto.tbPonto["EntManha"].asFloat()), "14:00");
}
