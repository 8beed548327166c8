// The timesheet ("Espelho de Ponto"): what each employee's pages hold, read
// through the same month load as the attendance page.
#include "reports/Espelho.h"
#include "data/TDmCadastro.h"
#include "settings/Language.h"
#include "support/MonthWorld.h"
#include "support/ScriptedMessageService.h"

#include <gtest/gtest.h>
#include <map>

namespace {

QString textOf(const ReportPage &page, const QString &name)
{
    const ReportItem *item = page.find(name);
    return item ? item->text : QStringLiteral("<none>");
}

// The pages of one employee's timesheet.
struct Sheet {
    std::vector<const ReportPage *> pages;
    const ReportPage &first() const { return *pages.front(); }
    const ReportPage &last() const { return *pages.back(); }
    // The day line of a date: its cells, "|"-joined.
    std::string day(const QDate &d) const
    {
        // Dates print as a weekday prefix and dd/MM, such as "Seg 01/04", so matching the end of
        // the text finds the day in any language.
        const QString wanted = d.toString("dd/MM");
        for (const ReportPage *p : pages) {
            // Each column's findAll list holds one item per day line in the same order, so index i
            // picks the same line's cell in every column; a line gives 17 cells: date, schedule,
            // six punches and nine hour columns.
            const auto dates = p->findAll("ppEspData");
            for (size_t i = 0; i < dates.size(); ++i)
                if (dates[i]->text.endsWith(wanted)) {
                    QStringList cells = {dates[i]->text, p->findAll("ppEspHorario")[i]->text};
                    for (int n = 1; n <= 6; ++n)
                        cells << p->findAll(QString("ppEspPonto%1").arg(n))[i]->text;
                    for (int h = 0; h < 9; ++h)
                        cells << p->findAll(QString("ppEspHoras%1").arg(h))[i]->text;
                    return cells.join('|').toStdString();
                }
        }
        // A date on none of the pages gives "missing", so a wrong date shows up in the failure
        // message.
        return "missing";
    }
};

class EspelhoTest : public ::testing::Test {
protected:
    void run(const EmployeeSelection &selection, const QDate &start, const QDate &end,
             const QString &language = kPortugues)
    {
        // Each run starts a new document and collector, so no page of an earlier run is mixed in.
        doc = EspelhoFrame(language);
        ReportPageCollector collector(doc);
        EspelhoOptions options{start, end, selection, language};
        result = BuildEspelho(*world.ponto, options, collector);
        // sheets holds pointers into doc, which has just been replaced, so it is rebuilt from
        // scratch.
        sheets.clear();
        for (const ReportPage &page : doc.pages) {
            const QString badge = textOf(page, "ppEspCracha");
            sheets[badge.toInt()].pages.push_back(&page);
        }
    }
    // The one-argument form uses the world's own period.
    void run(const EmployeeSelection &selection) { run(selection, world.start, world.end); }

    MonthWorld world;
    ScriptedMessageService messages;
    ReportDocument doc;
    EspelhoRun result;
    std::map<int, Sheet> sheets;
};

TEST_F(EspelhoTest, EachTimesheetEndsWithTheAttendancePagesTotalsRow)
{
    // An empty filter selects every employee of the world, nine here.
    run(EmployeeSelection::filtered({}));
    ASSERT_EQ(result.employees, 9);
    ASSERT_EQ(sheets.size(), 9u);
    for (auto &[badge, sheet] : sheets) {
        SCOPED_TRACE(badge);
        const QStringList cells = world.pageTotals(badge).cells();
        const ReportPage &last = sheet.last();
        // cells[0] is compared with the DSR absences; cells[1] is not compared, and cells[2]
        // onward map onto the totals listed in columns.
        EXPECT_EQ(textOf(last, "ppEspFaltasDDSR"), cells[0]);
        const int columns[8] = {0, 1, 2, 4, 5, 6, 7, 8};   // the excused hours sit between lateness and extras
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(textOf(last, QString("ppEspTotal%1").arg(columns[i])), cells[i + 2]);
        // The signature line repeats the name from the first page.
        EXPECT_EQ(textOf(last, "ppEspAssinaNome"), textOf(sheet.first(), "ppEspNome"));
    }
}

TEST_F(EspelhoTest, DayLinesShowTheGridsCellsWithTheSourceOfEachPunch)
{
    run(EmployeeSelection::one(2));
    ASSERT_EQ(sheets.size(), 1u);
    const Sheet &two = sheets[2];
    // Monday 1 April, employee 2: an absent day ((2*7+3) % 11 = 6: the second pair missing).
    EXPECT_EQ(two.day(QDate(2024, 4, 1)),
              "Seg 01/04|08:00-12:00 13:00-18:00|08:00 I|12:00 I|Falta|Falta|||04:00|05:00|||||||");
    // A weekly rest, a worked holiday.
    EXPECT_EQ(two.day(QDate(2024, 4, 14)), "Dom 14/04||Folga|Folga|Folga|Folga|||||||||||");
    EXPECT_EQ(two.day(QDate(2024, 4, 19)),
              "Sex 19/04|08:00-12:00 13:00-18:00|08:00 I|12:00 I|Feriado|Feriado||||||||04:00|||");
    run(EmployeeSelection::one(6));
    const Sheet &six = sheets[6];
    // Employee 6 is calculated by exception: a punch at the scheduled time
    // was filled from the schedule, one at another time was typed.
    const std::string wednesday = "Qua 03/04|08:00-12:00 13:00-18:00|08:00 X|12:00 I|13:00 X|18:00 X|";
    EXPECT_EQ(six.day(QDate(2024, 4, 3)).substr(0, wednesday.size()), wednesday);
    const ReportPage &first = six.first();
    // With a single page the counter reads "página 1 de 1"; the emission time comes from the
    // world's clock.
    EXPECT_EQ(textOf(first, "ppEspPagina"), "página 1 de 1");
    EXPECT_EQ(textOf(first, "ppEspPeriodo"), "Período: de 01/04/2024 a 30/04/2024");
    EXPECT_EQ(textOf(first, "ppEspEmitido"), "Emitido em 15/05/2024 09:00");
    EXPECT_EQ(textOf(first, "ppEspRazaoSocial"), "Açougue Boi Bravo");
    EXPECT_EQ(textOf(first, "ppEspDocumento"), "529.982.247-25");
    EXPECT_EQ(textOf(first, "ppEspEndereco"), "Avenida Brasil, 45 – Centro – Curitiba/PR");
    EXPECT_EQ(textOf(first, "ppEspPIS"), "120.15550.12-3");
    EXPECT_EQ(textOf(first, "ppEspCPF"), "390.533.447-05");
    EXPECT_EQ(textOf(first, "ppEspCargo"), "Padeiro");
    EXPECT_EQ(textOf(first, "ppEspSetor"), "Produção");
    EXPECT_EQ(textOf(first, "ppEspDepartamento"), "Operacional");
    EXPECT_EQ(textOf(first, "ppEspAdmissao"), "02/03/2020");
    // The legend explaining the X letter is printed on the page itself.
    EXPECT_TRUE(first.texts().join(' ').contains("X = preenchida pelo horário"));
}

TEST_F(EspelhoTest, TheContractualScheduleListsEveryTableInForceWithItsWorkload)
{
    run(EmployeeSelection::one(3));
    const ReportPage &page = sheets[3].first();
    QStringList tables, weekly;
    for (const ReportItem *item : page.findAll("ppEspTabela"))
        tables << item->text;
    for (const ReportItem *item : page.findAll("ppEspCargaSemanal"))
        weekly << item->text;
    EXPECT_EQ(tables.join(" / ").toStdString(),
              "Tabela 1 – Comercial   a partir de 01/01/2024 / Tabela 2 – Noturno   a partir de 15/04/2024");
    // Each weekly load is the sum of that table's day loads: five 9:00 days and a 4:00 day give
    // 49:00, five 7:00 days give 35:00.
    EXPECT_EQ(weekly.join(" / ").toStdString(), "49:00 / 35:00");
    QStringList days;
    for (const ReportItem *item : page.findAll("ppEspCargaDia"))
        days << item->text;
    // Each table lists seven day entries, in table order, with DSR and DUNT days named instead of
    // a load.
    EXPECT_EQ(days.join(' ').toStdString(), "DSR 9:00 9:00 9:00 9:00 9:00 4:00 DSR 7:00 7:00 7:00 7:00 7:00 DUNT");
}

TEST_F(EspelhoTest, AnEmployeeWithoutCompanyJobTitleOrAdmissionStillGetsATimesheet)
{
    run(EmployeeSelection::one(7));
    ASSERT_EQ(result.employees, 1);
    const ReportPage &page = sheets[7].first();
    EXPECT_EQ(textOf(page, "ppEspRazaoSocial"), "");
    EXPECT_EQ(textOf(page, "ppEspCargo"), "");
    EXPECT_EQ(textOf(page, "ppEspAdmissao"), "");
    EXPECT_EQ(textOf(page, "ppEspCPF"), "");
    // Every one of April's 30 days gets a line.
    EXPECT_EQ(page.findAll("ppEspData").size(), 30u);
}

TEST_F(EspelhoTest, ALongPeriodRunsOverPagesCountedPerEmployee)
{
    // March and April together are 31 + 30 = 61 days, too many for one page, so each of company
    // 2's three employees runs to at least two pages.
    run(EmployeeSelection::filtered("CodEmpresa=2"), QDate(2024, 3, 1), QDate(2024, 4, 30));
    ASSERT_EQ(sheets.size(), 3u);
    for (auto &[badge, sheet] : sheets) {
        const int pages = int(sheet.pages.size());
        ASSERT_GE(pages, 2);
        int days = 0;
        for (int p = 0; p < pages; ++p) {
            // Page numbers count within each employee's sheet, not across the whole document.
            EXPECT_EQ(textOf(*sheet.pages[size_t(p)], "ppEspPagina"), QString("página %1 de %2").arg(p + 1).arg(pages));
            days += int(sheet.pages[size_t(p)]->findAll("ppEspData").size());
            // The totals block appears only on an employee's last page.
            EXPECT_EQ(sheet.pages[size_t(p)]->find("ppEspTotais") != nullptr, p == pages - 1);
        }
        EXPECT_EQ(days, 61);
    }
    // result.pages counts the pages of all employees together.
    EXPECT_EQ(result.pages, int(doc.pages.size()));
}

TEST_F(EspelhoTest, SpanishTimesheet)
{
    // The active language is set for the run and put back right after, so later tests keep
    // Portuguese; the frame's language is passed as well.
    setActiveLanguage(kEspanhol);
    run(EmployeeSelection::one(1), world.start, world.end, kEspanhol);
    setActiveLanguage(kPortugues);
    const ReportPage &page = sheets[1].first();
    EXPECT_EQ(textOf(page, "ppEspTitulo"), "Espejo de Marcaciones");
    EXPECT_EQ(page.findAll("ppEspData").front()->text, "Lun 01/04");
    // The page counter keeps the text "página" in Spanish too.
    EXPECT_EQ(textOf(page, "ppEspPagina"), "página 1 de 1");
    EXPECT_EQ(EspelhoFrame(kEspanhol).title, "Espejo de Marcaciones");
}

TEST(EspelhoSourceTest, APunchIsFilledFromTheScheduleOnlyForAnEmployeeCalculatedByException)
{
    const OptTime eight = ParseClock("08:00"), late = ParseClock("08:05");
    const QDate day(2024, 4, 2), today(2024, 5, 15);
    // Only the first case gives X: calculated by exception, slot 1, punch equal to the scheduled
    // time, not a rest day and a date not after today. Each other case changes one of these and
    // gets I: a 08:05 punch, not by exception, slot 5, a rest day, no scheduled time, or 16 May
    // after today's 15 May.
    const struct {
        bool byException;
        int slot;
        OptTime punch, scheduled;
        bool rest;
        QDate date;
        const char *letter;
    } cases[] = {
        {true, 1, eight, eight, false, day, "X"},
        {false, 1, eight, eight, false, day, "I"},
        {true, 1, late, eight, false, day, "I"},
        {true, 5, eight, eight, false, day, "I"},
        {true, 1, eight, eight, true, day, "I"},
        {true, 1, eight, OptTime(), false, day, "I"},
        {true, 1, eight, eight, false, QDate(2024, 5, 16), "I"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PunchSourceLetter(PunchSourceOf(c.byException, c.slot, c.punch, c.scheduled, c.rest, c.date, today))
                      .toStdString(),
                  c.letter);
}

} // namespace
