/*
 * Builds the registry listings. Each Build* function orders its registry through an OrderedFor
 * scope, or sets the index directly for employees. walk() then turns each record into a
 * ListingBand, either a row of columns or a block of captioned values, and the bands go to
 * LayoutListing. LayoutListing packs the bands onto A4 pages and only then adds each page's header
 * and footer, since these need the page count. The employee listing also holds an
 * EmployeeWalkScope around its walk to keep the list and day-record positions.
 */
#include "reports/RegistryListings.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "engine/DataSource.h"
#include "platform/Clock.h"
#include "settings/Catalogue.h"

#include <cfenv>
#include <cmath>
#include <optional>

using namespace ListingPage;

namespace {

// Fonts of the page frame and the bands: point size, bold, and colour as 0xRRGGBB.
const ReportFont kTitleFont{16, true, kReportNavy};
const ReportFont kSubtitleFont{11, true, kReportNavy};
const ReportFont kSmallFont{8, false, kReportBlack};
const ReportFont kCaptionFont{8, true, kReportBlack};
const ReportFont kValueFont{8, false, kReportBlack};
const ReportFont kNavyValueFont{8, true, kReportNavy};

constexpr double kLineHeight = 4.6;   // one line of a detail block
constexpr double kRowHeight = 5.0;    // one row of a column listing

// Restores a cursor's order (the index it had) however the run ends.
class OrderedFor {
public:
    // Both the index name and the index field names are remembered before switching, because the
    // cursor may be ordered either way; the destructor uses the field names when they were set.
    OrderedFor(Cursor &c, const QString &index) : c_(c), index_(c.indexName()), fields_(c.indexFieldNames())
    {
        c_.setIndexName(index);
    }
    ~OrderedFor()
    {
        // A destructor must not throw, since it may run while an exception is already unwinding;
        // if restoring fails, the cursor keeps the run's order.
        try {
            if (!fields_.isEmpty())
                c_.setIndexFieldNames(fields_);
            else
                c_.setIndexName(index_);
        } catch (...) {
        }
    }

private:
    Cursor &c_;
    QString index_, fields_;
};

// Walks a cursor from its first record with its display frozen, and puts it
// back on the record it was on.
template <typename Fn>
void walk(Cursor &c, Fn &&fn)
{
    // An inactive cursor makes no bands, so the listing is one page holding only its header and
    // footer.
    if (!c.active())
        return;
    const Bookmark here = c.getBookmark();
    c.disableControls();
    // On an exception the display is unfrozen and the error rethrown without going back to the
    // bookmark, so the cursor stays on the record that failed.
    try {
        for (c.first(); !c.eof(); c.next())
            fn(c);
    } catch (...) {
        c.enableControls();
        throw;
    }
    // The remembered record may have been deleted or the bookmark may be invalid; in that case, or
    // when there was none, the cursor goes to its first record.
    if (here != kNoBookmark && c.bookmarkValid(here))
        c.gotoBookmark(here);
    else
        c.first();
    c.enableControls();
}

// The value with no decimals, so a stored 7.0 shows as "7"; a null field gives an empty text.
QString wholeNumber(const Field &f)
{
    return f.isNull() ? QString() : QString::number(f.asFloat(), 'f', 0);
}

QString dateText(const Field &f)
{
    return f.isNull() ? QString() : f.asDate().toString("dd/MM/yyyy");
}

// Rounded to the nearest integer and zero-padded to ten digits: 1234 becomes "0000001234".
QString crachaText(const Field &f)
{
    return f.isNull() ? QString() : QString("%1").arg(qint64(std::llround(f.asFloat())), 10, 10, QChar('0'));
}

// A stored document (CNPJ or CPF) as its field shows it: the mask chosen by
// the stored length.
QString documentText(const QString &digits)
{
    // Eleven characters takes the CPF mask: "12345678901" becomes "123.456.789-01"; any length
    // other than 11 or 14 is shown as stored.
    if (digits.size() == 11)
        return FormatMaskText("999.999.999-99;0;_", digits);
    if (digits.size() == 14)
        return FormatMaskText("99.999.999/9999-99;0;_", digits);
    return digits;
}

// A caption and its value on one line of a block.
void pair(std::vector<ReportItem> &items, double y, double x, double captionWidth, double valueWidth,
          const QString &caption, const QString &value, const ReportFont &valueFont = kValueFont,
          const QString &name = {})
{
    // The caption is drawn in the bold caption font and the value starts right after it; only the
    // value carries the component name, so a page search finds the value.
    items.push_back(ReportText(QRectF(x, y, captionWidth, kLineHeight), caption, kCaptionFont));
    items.push_back(ReportText(QRectF(x + captionWidth, y, valueWidth, kLineHeight), value, valueFont,
                               Qt::AlignLeft | Qt::AlignTop, name));
}

// One text per column at the column's x and width, matched to the values by index. A missing value
// shows as empty, since QStringList::value returns an empty string. Items are named "col0", "col1"
// and so on, and sit 0.5 mm below the band top.
ListingBand columnRow(const std::vector<ListingColumn> &columns, const QStringList &values)
{
    ListingBand band;
    band.height = kRowHeight;
    for (size_t i = 0; i < columns.size(); ++i) {
        const ListingColumn &c = columns[i];
        band.items.push_back(ReportText(QRectF(c.x, 0.5, c.width, kRowHeight - 0.5), values.value(int(i)), kValueFont,
                                        c.alignment | Qt::AlignTop, QString("col%1").arg(i)));
    }
    return band;
}

} // namespace

// With columns: 15 + 20 + 7 + 1 = 43 mm, just under the column-title rule at kTop + 26 = 41.
// Without columns it is 36 mm.
double ListingPage::bodyTop(const ListingSpec &listing)
{
    double y = kTop + 20;             // title block
    if (!listing.columns.empty())
        y += 7;                       // column titles
    return y + 1;
}

ReportDocument LayoutListing(const ListingSpec &listing, const std::vector<ListingBand> &bands, const ListingTexts &texts,
                             const QDateTime &printed)
{
    ReportDocument doc;
    doc.name = listing.name;
    doc.title = listing.title;
    doc.paper = QSizeF(kWidth, kHeight);
    doc.paperName = "A4";
    // One band is made per walked record, so this is the number of records listed.
    doc.recordCount = int(bands.size());

    // Bands onto pages.
    const double top = bodyTop(listing);
    const double bottom = bodyBottom();
    std::vector<int> countAtPageEnd;
    // The first page exists before the loop, so an empty listing still gets one framed page.
    doc.pages.emplace_back();
    double y = top;
    int count = 0;
    for (const ListingBand &band : bands) {
        // A new page starts only when the band would cross the bottom and the current page already
        // holds something. A band taller than the whole body is therefore still placed, on its own
        // page. With columns, 5 mm rows from 43 to 265 mm fit 44 per page: after 44 rows y is 263,
        // and 263 + 5 > 265.
        if (y + band.height > bottom && y > top) {
            // The running count at the break, so each footer shows the records listed up to the
            // end of its page.
            countAtPageEnd.push_back(count);
            doc.pages.emplace_back();
            y = top;
        }
        // The bands are const and were made at y = 0, so a copy is moved down to y; x is already
        // absolute.
        std::vector<ReportItem> items = band.items;
        OffsetItems(items, 0, y);
        auto &page = doc.pages.back().items;
        page.insert(page.end(), items.begin(), items.end());
        y += band.height;
        ++count;
    }
    // The last page's count is the total.
    countAtPageEnd.push_back(count);

    // Header and footer of every page, now that the page count is known.
    const int total = int(doc.pages.size());
    const double width = kContentRight - kContentLeft;
    for (int p = 0; p < total; ++p) {
        std::vector<ReportItem> frame;
        frame.push_back(ReportLine(kContentLeft, kTop, kContentRight, kTop, 0.5));
        frame.push_back(ReportFrame(QRectF(kContentLeft, kTop + 2, 24, 15), 0.1));   // image frame, left empty
        frame.push_back(ReportText(QRectF(kContentLeft + 26, kTop + 4, width - 52, 8), listing.title, kTitleFont,
                                   Qt::AlignHCenter | Qt::AlignVCenter, "pplbTitulo"));
        if (!listing.subtitle.isEmpty())
            frame.push_back(ReportText(QRectF(kContentLeft + 26, kTop + 12, width - 52, 6), listing.subtitle,
                                       kSubtitleFont, Qt::AlignHCenter | Qt::AlignVCenter, "pplbSubtitulo"));
        // Page numbers are 1-based: the second of three pages gets "Página 2 de 3" from the
        // default text.
        frame.push_back(ReportText(QRectF(kContentRight - 45, kTop + 2, 45, 4.5), texts.pageOf.arg(p + 1).arg(total),
                                   kSmallFont, Qt::AlignRight | Qt::AlignTop, "ppsvPagina"));
        frame.push_back(ReportText(QRectF(kContentRight - 45, kTop + 7, 45, 4.5),
                                   printed.toString("dd/MM/yyyy - hh:mm"), kSmallFont, Qt::AlignRight | Qt::AlignTop,
                                   "ppsvData"));
        frame.push_back(ReportLine(kContentLeft, kTop + 19, kContentRight, kTop + 19, 0.5));
        if (!listing.columns.empty()) {
            for (const ListingColumn &c : listing.columns)
                frame.push_back(ReportText(QRectF(c.x, kTop + 20.5, c.width, 5), c.caption, kCaptionFont,
                                           c.alignment | Qt::AlignVCenter, "pplbColuna"));
            frame.push_back(ReportLine(kContentLeft, kTop + 26, kContentRight, kTop + 26, 0.3));
        }
        // 297 − 20 − 12 + 2 = 267 mm, 2 mm below the body's bottom at 265; a double rule is drawn
        // at 267 and 267.9.
        const double footer = kHeight - kBottom - kFooterHeight + 2;
        frame.push_back(ReportLine(kContentLeft, footer, kContentRight, footer, 0.5));
        frame.push_back(ReportLine(kContentLeft, footer + 0.9, kContentRight, footer + 0.9, 0.2));
        frame.push_back(ReportText(QRectF(kContentRight - 80, footer + 2, 80, 5),
                                   texts.registrosListados + QString::number(countAtPageEnd[size_t(p)]), kCaptionFont,
                                   Qt::AlignRight | Qt::AlignTop, "ppDBCalcRegistros"));
        auto &items = doc.pages[size_t(p)].items;
        // The frame goes in front of the bands, so texts() lists the title first and find() meets
        // frame items before band items.
        items.insert(items.begin(), frame.begin(), frame.end());
    }
    return doc;
}

// Captions of the report container come from the "TfrRelatorio" catalogue, in its captions
// section.
QString RelatorioText(const QString &key, const QString &language)
{
    return catalogue("TfrRelatorio").text(CatalogueSection::stCaptions, key, language);
}

// Both frame texts are replaced by the catalogue's, overriding the struct's defaults.
ListingTexts ListingTextsOf(const QString &language)
{
    ListingTexts t;
    t.pageOf = RelatorioText("ppsvPagina", language);
    t.registrosListados = RelatorioText("pplbRegistrosListados", language);
    return t;
}

// Any other table name gives an empty key.
QString RelCadastroTitleKey(const QString &tableName)
{
    if (tableName == "Cargo")
        return "STR_06";
    if (tableName == "Setor")
        return "STR_07";
    if (tableName == "Departamento")
        return "STR_08";
    if (tableName == "CentroCusto")
        return "STR_09";
    return {};
}

// ---------------------------------------------------------------- listings

ReportDocument BuildRelCadastro(DataSource &source, const QString &title, const QString &language)
{
    Cursor &registry = *source.dataSet();
    ListingSpec listing;
    listing.name = "rpCadastro";
    listing.title = title;
    // The code column is right-aligned at 20–40 mm; the description runs from 46 mm to the
    // content's right edge (46 + 149 = 195).
    listing.columns = {{RelatorioText("pplbCodigo", language), kContentLeft, 20, Qt::AlignRight},
                    {RelatorioText("pplbDescricao", language), kContentLeft + 26, 149, Qt::AlignLeft}};
    std::vector<ListingBand> bands;
    {
        // The inner braces end the OrderedFor before layout, so the registry's index is restored
        // before the document is built.
        OrderedFor order(registry, "inDesc");
        walk(registry, [&](Cursor &c) {
            // The code column is the registry's first field, the description its second.
            Field &code = *c.fields().at(0);
            Field &desc = *c.fields().at(1);
            bands.push_back(columnRow(listing.columns, {wholeNumber(code), desc.asString()}));
        });
    }
    return LayoutListing(listing, bands, ListingTextsOf(language), currentClock().now());
}

ReportDocument BuildRelEmpresa(TDmCadastro &dm, const QString &language)
{
    auto t = [&](const char *key) { return RelatorioText(key, language); };
    ListingSpec listing;
    listing.name = "rpEmpresa";
    listing.title = t("pplbTituloEmpresa");
    std::vector<ListingBand> bands;
    {
        OrderedFor order(dm.tbEmpresa, "inRazao");
        walk(dm.tbEmpresa, [&](Cursor &c) {
            ListingBand band;
            auto &items = band.items;
            // Two columns of pairs. The right one starts at 126 mm and ends at the content edge
            // (126 + 28 + 41 = 195).
            const double l = kContentLeft, r = 126;
            double y = 1;
            pair(items, y, l, 23, 84, t("pplbRazaoSocial"), c["RazaoSocial"].asString(), kNavyValueFont, "RazaoSocial");
            pair(items, y, r, 28, 41, t("pplbAtividade"), c["RamoAtividade"].asString());
            y += kLineHeight;
            pair(items, y, l, 23, 84, t("pplbCGC"), documentText(c["CNPJ"].asString()), kValueFont, "CNPJ");
            pair(items, y, r, 28, 41, t("pplbIE"), c["IE"].asString());
            y += kLineHeight;
            pair(items, y, l, 23, 84, t("pplbRua"), c["Rua"].asString());
            pair(items, y, r, 28, 41, t("pplbNumero"), c["Numero"].asString());
            y += kLineHeight;
            pair(items, y, l, 23, 84, t("pplbBairro"), c["Bairro"].asString());
            pair(items, y, r, 28, 41, t("pplbCEP"), c["CEP"].asString());
            y += kLineHeight;
            pair(items, y, l, 23, 84, t("pplbCidade"), c["Cidade"].asString());
            pair(items, y, r, 28, 41, t("pplbUF"), c["UF"].asString());
            // The block is five lines: y goes 1 → 19.4, then 1 mm more to 25, where the separator
            // sits, and the band is 26.5 mm high. From 36 to 265 mm that fits eight companies per
            // page.
            y += kLineHeight + 1;
            items.push_back(ReportLine(kContentLeft, y, kContentRight, y, 0.2));
            band.height = y + 1.5;
            bands.push_back(std::move(band));
        });
    }
    return LayoutListing(listing, bands, ListingTextsOf(language), currentClock().now());
}

ReportDocument BuildRelFuncionario(TDmPonto &ponto, bool simplificado, const QString &language)
{
    auto t = [&](const char *key) { return RelatorioText(key, language); };
    TDmCadastro &dm = ponto.cadastro;
    ListingSpec listing;
    std::vector<ListingBand> bands;
    if (simplificado) {
        listing.name = "rpFuncionarioSimples";
        listing.title = t("pplbTituloSimples");
        listing.subtitle = t("pplbSubtitulo");
        listing.columns = {{t("pplbSNome"), kContentLeft, 100, Qt::AlignLeft},
                        {t("pplbSCracha"), kContentLeft + 102, 24, Qt::AlignLeft},
                        {t("pplbSCargo"), kContentLeft + 128, 47, Qt::AlignLeft}};
    } else {
        listing.name = "rpFuncionario";
        listing.title = t("pplbTituloFuncionario");
    }
    {
        // The default mode, ListingWalk, detaches the list's after-scroll handler for the walk and
        // restores the positions when the block ends.
        EmployeeWalkScope scope(ponto);
        // Only the simplified listing masks floating-point exceptions. When the block ends, the
        // default environment is set rather than the one found on entry.
        std::optional<FloatExceptionsMasked> masked;
        if (simplificado)
            masked.emplace();
        // Unlike the other listings, the order is set without an OrderedFor, so the employee list
        // stays in "inNome" order after the report.
        dm.tbFuncionario.setIndexName("inNome");
        walk(dm.tbFuncionario, [&](Cursor &c) {
            if (simplificado) {
                bands.push_back(
                    columnRow(listing.columns, {c["Nome"].asString(), crachaText(c["Cracha"]), c["DescCargo"].asString()}));
                // A simplified row is a single line of columns; the detail block below is only for
                // the complete listing.
                return;
            }
            ListingBand band;
            auto &items = band.items;
            const double l = kContentLeft;
            double y = 1;
            pair(items, y, l, 17, 72, t("pplbNome"), c["Nome"].asString(), kNavyValueFont, "Nome");
            pair(items, y, l + 90, 14, 20, t("pplbCracha"), crachaText(c["Cracha"]), kNavyValueFont, "Cracha");
            pair(items, y, l + 125, 12, 38, t("pplbCargo"), c["DescCargo"].asString());
            y += kLineHeight;
            pair(items, y, l, 17, 72, t("pplbEmpresa"), c["RazaoSocial"].asString());
            pair(items, y, l + 90, 28, 57, t("pplbDepartamento"), c["DescDpto"].asString());
            y += kLineHeight;
            pair(items, y, l, 17, 72, t("pplbSetor"), c["DescSetor"].asString());
            pair(items, y, l + 90, 28, 57, t("pplbCentroCusto"), c["DescCC"].asString());
            y += kLineHeight;
            // Null dates leave the value empty; otherwise they are shown as dd/MM/yyyy.
            pair(items, y, l, 17, 19, t("pplbAdmissao"), dateText(c["DtAdmissao"]));
            pair(items, y, l + 37, 17, 19, t("pplbRescisao"), dateText(c["DtRescisao"]));
            pair(items, y, l + 74, 16, 19, t("pplbRegistro"), c["Registro"].asString());
            pair(items, y, l + 110, 11, 22, t("pplbCTPS"), c["CTPS"].asString());
            pair(items, y, l + 144, 11, 20, t("pplbSerie"), c["SERIE"].asString());
            y += kLineHeight;
            pair(items, y, l, 17, 30, t("pplbCpf"), documentText(c["CPF"].asString()), kValueFont, "CPF");
            // Like the company block: five lines ending at y = 25 and a band height of 26.5 mm.
            y += kLineHeight + 1;
            items.push_back(ReportLine(kContentLeft, y, kContentRight, y, 0.2));
            band.height = y + 1.5;
            bands.push_back(std::move(band));
        });
    }
    return LayoutListing(listing, bands, ListingTextsOf(language), currentClock().now());
}

// All captions here are fixed Portuguese texts, and the frame uses ListingTexts' built-in defaults
// instead of the catalogue.
ReportDocument BuildRelMotivoAbono(TDmCadastro &dm)
{
    ListingSpec listing;
    listing.name = "rpMotivoAbono";
    listing.title = "Cadastro de Motivos de Abono";
    listing.columns = {{QString::fromUtf8("Código"), kContentLeft, 14, Qt::AlignRight},
                    {QString::fromUtf8("Descrição"), kContentLeft + 17, 62, Qt::AlignLeft},
                    {"Abreviatura", kContentLeft + 81, 20, Qt::AlignLeft},
                    {"Desconta DSR", kContentLeft + 103, 22, Qt::AlignHCenter},
                    {"Computa horas como...", kContentLeft + 127, 48, Qt::AlignLeft}};
    std::vector<ListingBand> bands;
    {
        OrderedFor order(dm.tbMotivoAbono, "inDesc");
        walk(dm.tbMotivoAbono, [&](Cursor &c) {
            // The "Desconta DSR" column gets an empty text; a check box stands in for its value.
            ListingBand band = columnRow(listing.columns, {wholeNumber(c["CodAbono"]), c["DescAbono"].asString(),
                                                        c["Abreviatura"].asString(), QString(),
                                                        c["Computa"].asString()});
            const ListingColumn &dsr = listing.columns[3];
            // The check box is centred in the column: 20 + 103 + 11 − 1.6 = 132.4 mm, a 3.2 mm
            // square 0.9 mm below the band top. ReportCheckBox takes no name, so the name is set
            // afterwards.
            band.items.push_back(ReportCheckBox(QRectF(dsr.x + dsr.width / 2 - 1.6, 0.9, 3.2, 3.2),
                                                c["DSR"].asBoolean()));
            band.items.back().name = "DSR";
            bands.push_back(std::move(band));
        });
    }
    return LayoutListing(listing, bands, ListingTexts{}, currentClock().now());
}

// ---------------------------------------------------------------- scopes

EmployeeWalkScope::EmployeeWalkScope(TDmPonto &ponto, Mode mode)
    : ponto_(ponto), detached_(mode == Mode::ListingWalk)
{
    Cursor &list = ponto_.cadastro.tbFuncionario;
    // An inactive cursor is remembered as kNoBookmark, so the destructor does not try to return
    // it.
    funcionario_ = list.active() ? list.getBookmark() : kNoBookmark;
    ponto_bookmark_ = ponto_.tbPonto.active() ? ponto_.tbPonto.getBookmark() : kNoBookmark;
    if (detached_) {
        // The handler is saved and cleared, so moving through the list during the walk does not
        // call it.
        afterScroll_ = list.AfterScroll;
        list.AfterScroll = nullptr;
    }
}

EmployeeWalkScope::~EmployeeWalkScope()
{
    Cursor &list = ponto_.cadastro.tbFuncionario;
    // The handler is attached again before the list is moved, so the first() and gotoBookmark()
    // calls below each call it.
    if (detached_)
        list.AfterScroll = afterScroll_;
    try {
        if (list.active()) {
            if (detached_)
                list.first();
            if (funcionario_ != kNoBookmark && list.bookmarkValid(funcionario_))
                list.gotoBookmark(funcionario_);
        }
        Cursor &days = ponto_.tbPonto;
        // The day records go back only to a bookmark that is still valid; otherwise they stay
        // where the walk left them.
        if (days.active() && ponto_bookmark_ != kNoBookmark && days.bookmarkValid(ponto_bookmark_))
            days.gotoBookmark(ponto_bookmark_);
    } catch (...) {
        // A record that went away while the report ran: the cursors stay where they are.
    }
}

FloatExceptionsMasked::FloatExceptionsMasked()
{
    // feholdexcept saves the current environment into env, clears the flags and sets non-stop
    // mode. env is not kept, and the destructor sets FE_DFL_ENV instead.
    fenv_t env;
    feholdexcept(&env);   // every exception masked (non-stop mode)
}

FloatExceptionsMasked::~FloatExceptionsMasked() { fesetenv(FE_DFL_ENV); }
