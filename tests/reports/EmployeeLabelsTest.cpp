// The employee card labels: working hours, the employee filter of a run,
// the sheet geometry, the month and the kept margins.
#include "data/TDmPonto.h"
#include "reports/EmployeeLabels.h"
#include "reports/ReportData.h"
#include "settings/Language.h"
#include "support/DataFixture.h"
#include "support/TotalsRow.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Row = DataFixture::WeekRow;

// Tests for the employee card labels, over a DataFixture whose standard rows SetUp loads and
// refreshes before a TDmPonto is made over the same data, pointed at a TotalsRow view for May
// 2024. LabelTimes gives a card's four times from the schedule in force on a reference date.
// LabelFilterText turns the chosen lists into a filter text. CollectEmployeeLabels walks the
// employee list with that filter and returns the labels and the text, leaving the list's own
// filter as it was. LabelGeometry places the cards for LayoutEmployeeLabels, and LabelMargins
// keeps the margins in a settings file between runs.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rows.standard();
        data.refreshAll();
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->view = &labels;
        ponto->period = {QDate(2024, 5, 1), QDate(2024, 5, 31)};
    }

    // Copies the four slots of LabelTimes into a QStringList so a whole card's times compare in
    // one EXPECT_EQ, empty slots included.
    QStringList times(double cracha, const QDate &reference)
    {
        const auto t = LabelTimes(data.dm(), reference, cracha);
        return {t[0], t[1], t[2], t[3]};
    }

    // The names come in the order the run returned the labels, which is the order the tests check.
    QStringList names(const LabelRun &run)
    {
        QStringList out;
        for (const EmployeeLabel &l : run.labels)
            out << l.nome;
        return out;
    }

    // The fixture's date is 15 May 2024, which falls inside the May period set in SetUp.
    DataFixture data{QDate(2024, 5, 15)};
    ReportData rows{data};
    TotalsRow labels;
    std::unique_ptr<TDmPonto> ponto;
};

} // namespace

TEST_F(LabelTest, WorkingHoursComeFromTheFirstWorkingWeekRowOfTheScheduleInForce)
{
    struct Case {
        const char *what;
        std::vector<Row> week;
        QStringList expected;
    };
    // In each week row the first number is the day of the week, 1 being Sunday as the first case's
    // text shows; six times follow, then the flags, the first marking a DSR day and the second a
    // DUNT day. Only the first four times count as an entry: the last case's row has just the
    // fifth and sixth times and still yields no times.
    const std::vector<Case> cases = {
        {"Sunday a DSR day, Monday with times: Monday's times",
         {{1, "07:00", "11:00", "", "", "", "", true},
          {2, "08:00", "12:00", "13:00", "17:48", "", ""},
          {3, "09:00", "12:00", "13:00", "18:00", "", ""}},
         {"08:00", "12:00", "13:00", "17:48"}},
        {"a DUNT day is passed over as well",
         {{1, "06:00", "10:00", "", "", "", "", false, true}, {2, "", "", "", "", "", ""}, {3, "22:00", "02:00", "", "", "", ""}},
         {"22:00", "02:00", "", ""}},
        {"a row with only the second period counts, its empty times stay empty",
         {{4, "", "", "14:00", "22:00", "", ""}},
         {"", "", "14:00", "22:00"}},
        {"no row with an entry: no times",
         {{1, "", "", "", "", "", "", true}, {2, "", "", "", "", "19:00", "23:00"}},
         {"", "", "", ""}},
    };
    // Each case gets its own table code, 10 to 13, and its own badge, 510 to 513, so no case's
    // schedule is in force for another case's employee.
    int code = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const double cracha = 500 + code;
        data.addTabela(code, c.what, c.week);
        data.addAgendamento(cracha, code, QDate(2024, 1, 1));
        // The new table and schedule are only seen by LabelTimes after this refresh.
        data.refreshAll();
        EXPECT_EQ(times(cracha, QDate(2024, 5, 1)), c.expected);
        ++code;
    }
}

TEST_F(LabelTest, AnEmployeeWithoutAScheduleInForcePrintsNoTimes)
{
    data.addTabela(1, "Comercial", {{2, "08:00", "12:00", "13:00", "18:00", "", ""}});
    data.addAgendamento(42, 1, QDate(2024, 6, 1));   // starts after the reference date
    data.refreshAll();
    // On 1 May the schedule starting 1 June is not yet in force, so all four slots are empty; on 1
    // June, its start date itself, it is in force.
    EXPECT_EQ(times(42, QDate(2024, 5, 1)), QStringList({"", "", "", ""}));
    EXPECT_EQ(times(42, QDate(2024, 6, 1)), QStringList({"08:00", "12:00", "13:00", "18:00"}));
    // Badge 7 has no schedule at all and also gets four empty slots, not an error.
    EXPECT_EQ(times(7, QDate(2024, 6, 1)), QStringList({"", "", "", ""}));
}

TEST_F(LabelTest, FilterTextJoinsTheChosenListsInItsOwnOrder)
{
    struct Case {
        LabelFilterChoice choice;
        QString expected;
    };
    // The choice's fields are given in its own order, while the text lists the codes as empresa,
    // cargo, departamento, setor, centro de custo, joined by " and ". Names are looked up as
    // codes, "Loja" becoming CodCC=3, and an empty choice gives an empty text.
    const std::vector<Case> cases = {
        {{}, ""},
        {{QString::fromUtf8("Açougue Boi Bravo"), {}, {}, "Loja", {}}, "CodEmpresa= 2 and CodCC=3"},
        {{QString::fromUtf8("Padaria Pão Dourado Ltda."), "Balconista", "Vendas", QString::fromUtf8("Fábrica"),
          "Administrativo"},
         "CodEmpresa= 1 and CodCargo=2 and CodDpto=2 and CodSetor=2 and CodCC=1"},
        {{{}, {}, {}, {}, "Operacional"}, "CodDpto=1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LabelFilterText(data.dm(), c.choice), c.expected) << c.expected.toStdString();
}

TEST_F(LabelTest, WithoutAFilterEveryEmployeeGetsALabelAndTheListsFilterIsPutBack)
{
    // The main window's name search narrows the list to one employee; the run must ignore it and
    // afterwards leave it in place.
    Cursor &list = data.dm().tbFuncionario;
    data.dm().nomeProcura = "Bru";   // the name search of the main window
    list.refresh();
    ASSERT_EQ(list.recordCount(), 1);

    LabelGeometry geometry;
    LabelRunOptions options;
    options.mes = "Maio/2024";
    options.reference = QDate(2024, 5, 1);
    const LabelRun run = CollectEmployeeLabels(data.dm(), geometry, options);

    EXPECT_EQ(run.filterText, "");
    // Neither the name search nor the dismissal hides anyone from the labels.
    EXPECT_EQ(names(run), QStringList({QString::fromUtf8("Ângela Araújo"), QString::fromUtf8("Bruno Simões"),
                                       QString::fromUtf8("Cláudia Müller"), QString::fromUtf8("João Conceição"),
                                       QString::fromUtf8("Zé Demitido")}));
    // After the run the list is filtered again with an empty filter text and still shows its one
    // match, so its state is as before.
    EXPECT_TRUE(list.filtered());
    EXPECT_EQ(list.filter(), "");
    EXPECT_EQ(list.recordCount(), 1);
}

TEST_F(LabelTest, ChosenListsRestrictTheLabelsAndTheListsOwnFilterReturns)
{
    Cursor &list = data.dm().tbFuncionario;
    // A filter text that is set but switched off must come back unchanged in both respects after a
    // run with its own filter.
    list.setFilter("Cracha=42");
    list.setFiltered(false);
    LabelGeometry geometry;
    LabelRunOptions options;
    options.filter.empresa = QString::fromUtf8("Padaria Pão Dourado Ltda.");
    options.filter.centroCusto = "Loja";
    const LabelRun run = CollectEmployeeLabels(data.dm(), geometry, options);

    // Only the two chosen lists take part, the company first as in the fixed order.
    EXPECT_EQ(run.filterText, "CodEmpresa= 1 and CodCC=3");
    EXPECT_EQ(names(run), QStringList({QString::fromUtf8("Ângela Araújo"), QString::fromUtf8("Cláudia Müller")}));
    EXPECT_EQ(list.filter(), "Cracha=42");
    EXPECT_FALSE(list.filtered());
}

TEST_F(LabelTest, LabelCarriesTheEmployeesDataTheMonthAndTheCurrentCompanysActivity)
{
    // Day 1 is a DSR day and is passed over, so the card takes day 2's times.
    data.addTabela(1, "Comercial", {{1, "", "", "", "", "", "", true}, {2, "08:00", "12:00", "13:00", "18:00", "", ""}});
    data.addAgendamento(42, 1, QDate(2024, 1, 1));
    data.refreshAll();
    LabelGeometry geometry;
    LabelRunOptions options;
    // LabelMonthText gives "Fevereiro/2024" and LabelReferenceDate gives 1 February 2024, on which
    // the schedule started 1 January is in force.
    options.mes = LabelMonthText("Fevereiro", "2024");
    options.reference = LabelReferenceDate(2, "2024");
    options.filter.empresa = QString::fromUtf8("Padaria Pão Dourado Ltda.");
    options.filter.cargo = "Padeiro";
    options.filter.departamento = "Operacional";
    options.filter.setor = QString::fromUtf8("Produção");
    options.filter.centroCusto = QString::fromUtf8("Fábrica");
    const LabelRun run = CollectEmployeeLabels(data.dm(), geometry, options);
    // With a filter on, the list's own visibility rule applies too: the
    // dismissed Zé, of the same company and lookups, gets no label.
    ASSERT_EQ(run.labels.size(), 1u);
    const EmployeeLabel &l = run.labels[0];
    EXPECT_EQ(l.nome, QString::fromUtf8("João Conceição"));
    EXPECT_EQ(l.razaoSocial, QString::fromUtf8("Padaria Pão Dourado Ltda."));
    EXPECT_EQ(l.cnpj, "12.345.678/0001-95");
    EXPECT_EQ(l.atividade, QString::fromUtf8("Panificação"));
    // The badge is printed padded with zeros to ten digits, 42 becoming "0000000042".
    EXPECT_EQ(l.cracha, "0000000042");
    EXPECT_EQ(l.cargo, "Padeiro");
    EXPECT_EQ(l.registro, "R-1");
    EXPECT_EQ(l.admissao, "02/03/2020");
    EXPECT_EQ(l.ctps, "12345");
    EXPECT_EQ(l.serie, "001");
    EXPECT_EQ(l.mes, "Fevereiro/2024");
    EXPECT_EQ(l.horario, (std::array<QString, 4>{"08:00", "12:00", "13:00", "18:00"}));
}

TEST(LabelTextTest, YearListRunsFrom2000ToTheYearAfterToday)
{
    const struct {
        QDate today;
        const char *last;
        int count;
    } cases[] = {
        {QDate(2026, 12, 13), "2027", 28},
        {QDate(2027, 1, 1), "2028", 29},
        {QDate(2019, 3, 10), "2020", 21},
        {QDate(2000, 6, 1), "2001", 2},
    };
    // The list has one entry per year from 2000 to the year after today's, so its size is that
    // year minus 1998: in 2026 it runs 2000 to 2027, 28 years; on 1 January 2027 it ends at 2028,
    // 29 years.
    for (const auto &c : cases) {
        const QStringList years = LabelYears(c.today);
        ASSERT_EQ(years.size(), c.count) << c.last;
        EXPECT_EQ(years.first(), "2000");
        EXPECT_EQ(years.last(), c.last);
        EXPECT_TRUE(years.contains(QString::number(c.today.year())));
    }
}

TEST(LabelTextTest, ReferenceDateIsTheFirstOfTheMonthOrTodayWhenThereIsNoYear)
{
    // A fixed clock makes "today" 12 December 2026 for the fallback cases.
    FixedClock clock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    setClock(&clock);
    EXPECT_EQ(LabelReferenceDate(3, "2019"), QDate(2019, 3, 1));
    EXPECT_EQ(LabelReferenceDate(12, "2020"), QDate(2020, 12, 1));
    EXPECT_EQ(LabelReferenceDate(3, ""), QDate(2026, 12, 12));    // a year past the list leaves it empty
    // Month 0 falls back to today just like an empty year.
    EXPECT_EQ(LabelReferenceDate(0, "2019"), QDate(2026, 12, 12));
    EXPECT_EQ(LabelMonthText(QString::fromUtf8("Março"), "2019"), QString::fromUtf8("Março/2019"));
    // Clears the fixed clock so later tests do not run with it.
    setClock(nullptr);
}

TEST(LabelGeometryTest, MarginsPlaceTheColumnsAndPadraoRestoresTheDefaults)
{
    LabelGeometry g;
    EXPECT_DOUBLE_EQ(g.top, 23.368);
    // applyMargins takes the left margin as column1 and the top as top; column2 stays 83.8 mm to
    // the right, 30 + 83.8 = 113.8, the same gap padrao gives with 27.2 and 111.
    g.applyMargins(30, 25);
    EXPECT_DOUBLE_EQ(g.column1, 30);
    EXPECT_DOUBLE_EQ(g.column2, 113.8);
    EXPECT_DOUBLE_EQ(g.top, 25);
    g.padrao();
    // padrao's top, 23.3, differs from the 23.368 a newly made geometry starts with.
    EXPECT_DOUBLE_EQ(g.top, 23.3);
    EXPECT_DOUBLE_EQ(g.column1, 27.2);
    EXPECT_DOUBLE_EQ(g.column2, 111);
    // With top 23.3 the sheet has 279.4 − 23.3 = 256.1 mm left, five whole rows of 45.5 mm (5.6
    // rounded down).
    EXPECT_EQ(g.rowsPerPage(), 5);
    g.top = 70;
    EXPECT_EQ(g.rowsPerPage(), 4);   // 209.4 mm left: four whole rows of 45.5
}

TEST(LabelGeometryTest, LabelsFillTheSheetLeftToRightAndThenDown)
{
    std::vector<EmployeeLabel> labels(11);
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i].nome = QString("Pessoa %1").arg(i + 1);
    LabelGeometry g;
    // With top 20, 259.4 mm leaves room for five rows of two cards, so ten cards fill page one and
    // the eleventh goes to page two.
    g.applyMargins(30, 20);
    const ReportDocument doc = LayoutEmployeeLabels(labels, g, LabelCaptions::of(kPortugues));
    EXPECT_EQ(doc.paperName, "Carta");
    EXPECT_DOUBLE_EQ(doc.paper.width(), 215.9);
    EXPECT_DOUBLE_EQ(doc.paper.height(), 279.4);
    EXPECT_EQ(doc.name, QString::fromUtf8("Relatório Etiqueta Funcionario"));
    ASSERT_EQ(doc.pages.size(), 2u);
    const auto first = doc.pages[0].findAll("Nome");
    ASSERT_EQ(first.size(), 10u);
    // The name sits 2 mm into the label and 18.6 mm down.
    EXPECT_NEAR(first[0]->rect.left(), 32, 1e-9);
    // Cards go left to right: the second sits in column2 at 113.8 + 2, the third back in column1
    // one row of 45.5 mm lower.
    EXPECT_NEAR(first[1]->rect.left(), 115.8, 1e-9);
    EXPECT_NEAR(first[2]->rect.left(), 32, 1e-9);
    EXPECT_NEAR(first[2]->rect.top() - first[0]->rect.top(), 45.5, 1e-9);
    EXPECT_NEAR(first[0]->rect.top(), 20 + 18.6, 1e-9);
    EXPECT_EQ(doc.pages[1].findAll("Nome").size(), 1u);
    // Every item of a label inside the label and on the paper.
    for (const ReportPage &page : doc.pages)
        for (const ReportItem &item : page.items) {
            // Only the paper's right and bottom edges are checked here.
            EXPECT_LE(item.rect.right(), 215.9);
            EXPECT_LE(item.rect.bottom(), 279.4);
        }
    const ReportItem *nome = first[0];
    EXPECT_EQ(nome->font.pointSize, 10);
    EXPECT_TRUE(nome->font.bold);
    EXPECT_EQ(nome->font.color, kReportNavy);
    EXPECT_EQ(doc.pages[0].find("Cracha")->font.pointSize, 9);
    const QStringList texts = doc.pages[0].texts();
    for (const char *caption : {"Empresa", "CNPJ", "Atividade", "Nome", "Crachá", "Cargo", "Registro", "Admissão",
                                "CTPS", "Série", "Mês", "Horário"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(caption))) << caption;
    // An empty label list still yields one page, and the Spanish captions replace the Portuguese
    // ones.
    EXPECT_TRUE(LayoutEmployeeLabels({}, g, LabelCaptions::of(kEspanhol)).pages.size() == 1);
    EXPECT_EQ(LabelCaptions::of(kEspanhol).mes, "Mes");
}

TEST(LabelMarginsTest, MarginsAreKeptFromOneRunToTheNext)
{
    TempFolder folder;
    // Points the margin store at a file in a temporary folder, so the user's own settings are
    // neither read nor changed; the override is cleared at the end.
    LabelMargins::setStoreFileOverride(folder.path() + "user.ini");
    // With no stored file yet, load gives the same values padrao sets.
    const LabelMargins defaults = LabelMargins::load();
    EXPECT_DOUBLE_EQ(defaults.esquerda, 27.2);
    EXPECT_DOUBLE_EQ(defaults.superior, 23.3);
    LabelMargins changed;
    changed.esquerda = 30.4;
    changed.superior = 12;
    // save writes to the overridden file, and the next load reads the changed values back from it.
    changed.save();
    const LabelMargins read = LabelMargins::load();
    EXPECT_DOUBLE_EQ(read.esquerda, 30.4);
    EXPECT_DOUBLE_EQ(read.superior, 12);
    LabelMargins::setStoreFileOverride({});
}
