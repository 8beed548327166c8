/*
 * Builds the per-employee totals listing as a laid-out report document. Captions and titles come
 * from the window's catalogue by key. Columns are placed left to right with a fixed gap, and each
 * employee becomes one band of twelve text cells. A bold band of column totals, with a rule above
 * it, closes the list. After LayoutListing paginates the bands, the record count and the last
 * page's count label are set to the number of employees, and the column header labels are shrunk
 * on every page.
 */
#include "reports/TotaisFuncionario.h"
#include "payroll/PayrollExport.h"
#include "platform/Clock.h"
#include "reports/RegistryListings.h"
#include "settings/Catalogue.h"
#include "time/clocktime.h"

QString TotaisText(const QString &key, const QString &language)
{
    const Catalogue &cat = catalogue("TfrTotaisFuncionario");
    // Keys starting with "STR_" are read from the strings section; any other key, such as
    // "ppTitulo", is read from the captions section.
    const CatalogueSection section =
        key.startsWith("STR_") ? CatalogueSection::stStrings : CatalogueSection::stCaptions;
    return cat.text(section, key, language);
}

QStringList TotaisColumnTitles(const QString &language) { return TotaisText("STR_05", language).split(','); }

ReportDocument BuildRelTotais(const std::vector<EmployeeFigures> &figures, const QDate &start, const QDate &end,
                              const QString &language)
{
    // The short titles of the printed columns.
    const QStringList titles = TotaisText("STR_06", language).split(',');
    ListingSpec listing;
    listing.name = "rpTotaisFuncionario";
    listing.title = TotaisText("ppTitulo", language);
    listing.subtitle = TotaisText("ppPeriodo", language).arg(DateText(start), DateText(end));
    double x = ListingPage::kContentLeft;
    // Each column starts where the previous one ended plus a 0.6 mm gap. The widths 16 + 41 +
    // 8×11.6 + 10 + 8 = 167.8 mm plus eleven gaps of 0.6 mm give a span of 174.4 mm from
    // kContentLeft.
    auto column = [&](int i, double width, Qt::Alignment a) {
        // titles.value(i) yields an empty title when the catalogue text has fewer comma-separated
        // parts than columns.
        listing.columns.push_back({titles.value(i), x, width, a});
        x += width + 0.6;
    };
    column(0, 16, Qt::AlignLeft);
    column(1, 41, Qt::AlignLeft);
    for (int i = 2; i < 10; ++i)
        column(i, 11.6, Qt::AlignRight);
    column(10, 10, Qt::AlignRight);
    column(11, 8, Qt::AlignRight);

    auto band = [&](const QString &badge, const QString &name, const PeriodTotals &t, bool bold) {
        QStringList values = {badge, name};
        for (const TotalColumn &c : kTotalColumns)
            values << FormataTotalHoras(t.*c.sum);
        values << QString::number(t.diasFaltosos) << QString::number(t.ddsr);
        ListingBand b;
        b.height = 4.6;
        for (size_t i = 0; i < listing.columns.size(); ++i) {
            const ListingColumn &c = listing.columns[i];
            ReportFont font{7, bold, kReportBlack};
            // Cells sit 0.4 mm below the band's top in a 4.6 mm band, are centred vertically and
            // are named "col0", "col1" and so on.
            b.items.push_back(ReportText(QRectF(c.x, 0.4, c.width, 4.2), values.value(int(i)), font,
                                        c.alignment | Qt::AlignVCenter, QString("col%1").arg(i)));
        }
        return b;
    };
    std::vector<ListingBand> bands;
    for (const EmployeeFigures &e : figures)
        bands.push_back(band(BadgeText(e.cracha), e.nome, e.totals, false));
    // The totals band has an empty badge, takes the window's "ppTotais" caption as its name, and
    // sums every employee through SumTotals.
    ListingBand sum = band(QString(), TotaisText("ppTotais", language), SumTotals(figures), true);
    for (ReportItem &item : sum.items)
        item.rect.translate(0, 1);
    sum.items.push_back(ReportLine(ListingPage::kContentLeft, 0.5, ListingPage::kContentRight, 0.5, 0.3));
    sum.height += 1;
    bands.push_back(sum);
    const ListingTexts texts = ListingTextsOf(language);
    ReportDocument doc = LayoutListing(listing, bands, texts, currentClock().now());
    // The line of column totals is not an employee.
    doc.recordCount = int(figures.size());
    // Overwrites the count label on the last page so it shows only the number of employees,
    // without the totals band.
    for (ReportItem &item : doc.pages.back().items)
        if (item.name == "ppDBCalcRegistros")
            item.text = texts.registrosListados + QString::number(figures.size());
    // Every column header label, on each page, is set to 6.5 pt.
    for (ReportPage &page : doc.pages)
        for (ReportItem &item : page.items)
            if (item.name == "pplbColuna")
                item.font.pointSize = 6.5;
    return doc;
}
