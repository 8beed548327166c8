/*
 * Lays out employee identification labels in two columns on a letter sheet and keeps their margins
 * in the user settings. It turns registry descriptions into a filter on tbFuncionario, collects
 * one label per employee and places them onto report pages. CollectEmployeeLabels applies the
 * margins to the geometry it is given. LayoutEmployeeLabels must then receive that same geometry
 * so that the positions agree. Filter building moves the registry cursors, and label collection
 * reads tbEmpresa's row afterwards.
 */
#include "reports/EmployeeLabels.h"
#include "platform/UserSettings.h"
#include "data/TDmCadastro.h"
#include "platform/Clock.h"
#include "reports/RegistryListings.h"
#include "time/clocktime.h"


#include <algorithm>
#include <cmath>
#include <memory>

// ---------------------------------------------------------------- geometry

void LabelGeometry::padrao()
{
    // Default positions, in the units of the paper size constants.
    top = 23.3;
    column1 = 27.2;
    column2 = 111;
}

void LabelGeometry::applyMargins(double left, double superior)
{
    column1 = left;
    // The second column always sits a fixed gap to the right of the first.
    column2 = left + kColumnGap;
    top = superior;
}

int LabelGeometry::rowsPerPage() const
{
    // The bottom margin is 0: a row fits while its label ends on the sheet.
    const int rows = int(std::floor((kPaperHeight - top) / kHeight + 1e-9));
    // The 1e-9 keeps an exact fit like 4.9999999999 from losing a row. A top past the sheet still
    // gives one row.
    return rows < 1 ? 1 : rows;
}

// ---------------------------------------------------------------- margins store

namespace {

const QString kMarginsSection = QString::fromUtf8("Etiqueta de Identificação");

double clampMargin(double v)
{
    // Non-finite or negative values become 0.
    if (!std::isfinite(v) || v < 0)
        return 0;
    // The value is capped at kMaximum and rounded to one decimal, so 7.26 gives 7.3.
    return std::round(std::min(v, LabelMargins::kMaximum) * 10) / 10;
}

} // namespace

void LabelMargins::setStoreFileOverride(const QString &iniFile) { setUserSettingsFile(iniFile); }

LabelMargins LabelMargins::load()
{
    LabelMargins m;
    auto store = userSettings();
    store->beginGroup(kMarginsSection);
    bool ok = false;
    const double esquerda = store->value("Esquerda").toDouble(&ok);
    if (ok)
        m.esquerda = clampMargin(esquerda);
    const double superior = store->value("Superior").toDouble(&ok);
    if (ok)
        m.superior = clampMargin(superior);
    store->endGroup();
    return m;
}

void LabelMargins::save() const
{
    auto store = userSettings();
    store->beginGroup(kMarginsSection);
    // Written as one-decimal text, matching the rounding load applies.
    store->setValue("Esquerda", QString::number(esquerda, 'f', 1));
    store->setValue("Superior", QString::number(superior, 'f', 1));
    store->endGroup();
    // Sync writes the settings now rather than when the store is released.
    store->sync();
}

// ---------------------------------------------------------------- filter

QString LabelFilterText(TDmCadastro &dm, const LabelFilterChoice &choice)
{
    QStringList parts;
    // The code of the record the locate lands on, as the list's registry shows it.
    auto add = [&](const QString &chosen, Cursor &registry, const char *descField, const char *codeField,
                   const char *opening) {
        if (chosen.isEmpty())
            return;
        // Each non-empty choice is a description. locate moves the registry cursor to it, and the
        // code read there becomes one condition, e.g. a chosen job title with code 4 gives
        // "CodCargo=4".
        registry.locate(descField, {chosen});
        parts << QString::fromLatin1(opening) + registry[codeField].asString();
    };
    add(choice.empresa, dm.tbEmpresa, "RazaoSocial", "CodEmpresa", "CodEmpresa= ");
    add(choice.cargo, dm.tbCargo, "DescCargo", "CodCargo", "CodCargo=");
    add(choice.departamento, dm.tbDepartamento, "DescDpto", "CodDpto", "CodDpto=");
    add(choice.setor, dm.tbSetor, "DescSetor", "CodSetor", "CodSetor=");
    add(choice.centroCusto, dm.tbCentroCusto, "DescCC", "CodCC", "CodCC=");
    // Conditions join with " and ". With no choices the result is "", which leaves the list
    // unfiltered.
    return parts.join(" and ");
}

// ---------------------------------------------------------------- label texts

QStringList LabelYears(const QDate &today)
{
    QStringList years;
    // From 2000 up to the year after today's, inclusive.
    for (int year = 2000; year <= today.year() + 1; ++year)
        years << QString::number(year);
    return years;
}

QString LabelMonthText(const QString &monthName, const QString &yearText) { return monthName + "/" + yearText; }

QDate LabelReferenceDate(int month, const QString &yearText)
{
    // Month 3 gives "01/03/" followed by the year text.
    const QString text = QString("01/%1/%2").arg(month, 2, 10, QChar('0')).arg(yearText);
    const QDate date = QDate::fromString(text, "dd/MM/yyyy");
    // An unreadable year or month falls back to today from the application clock.
    return date.isValid() ? date : currentClock().today();
}

std::array<QString, 4> LabelTimes(TDmCadastro &dm, const QDate &reference, double cracha)
{
    std::array<QString, 4> times;
    // When no schedule is found, all four times stay empty.
    if (!dm.GetHorario(reference, cracha))
        return times;
    Cursor &week = dm.tbTabelaSemana;
    const Bookmark here = week.getBookmark();
    // The first weekday that is neither DSR nor DUNT and has an entry time supplies all four
    // times; later days are ignored.
    for (week.first(); !week.eof(); week.next()) {
        if (week["DSR"].asBoolean() || week["DUNT"].asBoolean())
            continue;
        if (week["Entrada1"].isNull() && week["Entrada2"].isNull())
            continue;
        const char *names[] = {"Entrada1", "Saida1", "Entrada2", "Saida2"};
        for (size_t i = 0; i < times.size(); ++i)
            if (!week[names[i]].isNull())
                times[i] = ClockText(week[names[i]].asFloat());
        break;
    }
    // The week cursor goes back to where it was, so calls made for each employee leave it unmoved.
    if (here != kNoBookmark && week.bookmarkValid(here))
        week.gotoBookmark(here);
    return times;
}

LabelCaptions LabelCaptions::of(const QString &language)
{
    // Each caption is looked up by its report key in the given language.
    auto t = [&](const char *key) { return RelatorioText(key, language); };
    LabelCaptions c;
    c.empresa = t("ppEtqEmpresa");
    c.cnpj = t("ppEtqCNPJ");
    c.atividade = t("ppEtqAtividade");
    c.nome = t("ppEtqNome");
    c.cracha = t("ppEtqCracha");
    c.cargo = t("ppEtqCargo");
    c.registro = t("ppEtqRegistro");
    c.admissao = t("ppEtqAdmissao");
    c.ctps = t("ppEtqCTPS");
    c.serie = t("ppEtqSerie");
    c.mes = t("ppEtqMes");
    c.horario = t("ppEtqHorario");
    return c;
}

// ---------------------------------------------------------------- the run

LabelRun CollectEmployeeLabels(TDmCadastro &dm, LabelGeometry &geometry, const LabelRunOptions &options)
{
    geometry.applyMargins(options.esquerda, options.superior);

    Cursor &list = dm.tbFuncionario;
    // Labels come out in name order; this index is not restored afterwards.
    list.setIndexName("inNome");
    const QString keptFilter = list.filter();
    const bool keptFiltered = list.filtered();
    // The kept filter and flag are saved, then cleared, so the filter text can be swapped with
    // filtering off.
    list.setFiltered(false);
    list.setFilter(QString());

    LabelRun run;
    run.filterText = LabelFilterText(dm, options.filter);
    auto restore = [&] {
        list.setFiltered(false);
        list.setFilter(keptFilter);
        list.setFiltered(keptFiltered);
    };
    try {
        // An empty filter text leaves filtering off, so every employee gets a label.
        list.setFilter(run.filterText);
        if (!run.filterText.isEmpty())
            list.setFiltered(true);
        list.refresh();
        // Controls stay disabled during the walk and are re-enabled on both the normal and the
        // failing path.
        list.disableControls();
        for (list.first(); !list.eof(); list.next()) {
            EmployeeLabel label;
            label.razaoSocial = list["RazaoSocial"].asString();
            // The raw CNPJ is shown through the CNPJ mask.
            label.cnpj = FormatMaskText("99.999.999/9999-99;0; ", list["CNPJ"].asString());
            // The activity comes from the company table's current row.
            label.atividade = dm.tbEmpresa.active() ? dm.tbEmpresa["RamoAtividade"].asString() : QString();
            label.nome = list["Nome"].asString();
            label.cracha = list["Cracha"].isNull()
                               ? QString()
                               : QString("%1").arg(qint64(std::llround(list["Cracha"].asFloat())), 10, 10, QChar('0'));
            label.cargo = list["DescCargo"].asString();
            label.registro = list["Registro"].asString();
            label.admissao = list["DtAdmissao"].isNull() ? QString() : list["DtAdmissao"].asDate().toString("dd/MM/yyyy");
            label.ctps = list["CTPS"].asString();
            label.serie = list["SERIE"].asString();
            label.mes = options.mes;
            label.horario = LabelTimes(dm, options.reference, list["Cracha"].asFloat());
            run.labels.push_back(std::move(label));
        }
        list.enableControls();
    } catch (...) {
        // On failure, controls are re-enabled only if still disabled, the kept filter is restored
        // and the exception is rethrown.
        if (list.controlsDisabled())
            list.enableControls();
        restore();
        throw;
    }
    restore();
    return run;
}

ReportDocument LayoutEmployeeLabels(const std::vector<EmployeeLabel> &labels, const LabelGeometry &geometry,
                                    const LabelCaptions &c)
{
    ReportDocument doc;
    doc.name = kLabelDocumentName;
    doc.title = kLabelDocumentName;
    doc.paper = QSizeF(LabelGeometry::kPaperWidth, LabelGeometry::kPaperHeight);
    doc.paperName = "Carta";
    doc.recordCount = int(labels.size());

    const ReportFont caption{7, true, kReportBlack};
    const ReportFont value{8, false, kReportBlack};
    const ReportFont nome{10, true, kReportNavy};
    const ReportFont cracha{9, true, kReportNavy};
    // Two labels per row. With five rows, perPage is 10 and label 13 lands on the second page at
    // place 3: right column, second row.
    const int perPage = geometry.rowsPerPage() * 2;

    for (size_t i = 0; i < labels.size(); ++i) {
        // A new page starts at every multiple of perPage.
        if (i % size_t(perPage) == 0)
            doc.pages.emplace_back();
        const EmployeeLabel &l = labels[i];
        const int onPage = int(i % size_t(perPage));
        const double x = onPage % 2 == 0 ? geometry.column1 : geometry.column2;
        const double y = geometry.top + (onPage / 2) * LabelGeometry::kHeight;

        std::vector<ReportItem> items;
        auto field = [&](double fx, double fy, double w, const QString &cap, const QString &text, const ReportFont &f,
                         const QString &name) {
            items.push_back(ReportText(QRectF(fx, fy, w, 3), cap, caption));
            // The value sits 2.8 below its caption, and fonts above 8 points (name and badge) get
            // the taller 4.4 box.
            items.push_back(ReportText(QRectF(fx, fy + 2.8, w, f.pointSize > 8 ? 4.4 : 3.8), text, f,
                                       Qt::AlignLeft | Qt::AlignTop, name));
        };
        field(2, 1.2, 62, c.empresa, l.razaoSocial, value, "RazaoSocial");
        items.push_back(ReportImage(QRectF(67, 1.2, 8.6, 8.6), "relogio", "ppImagem"));
        field(2, 8.0, 34, c.cnpj, l.cnpj, value, "CNPJ");
        field(38, 8.0, 37.8, c.atividade, l.atividade, value, "RamoAtividade");
        items.push_back(ReportLine(2, 15.2, 75.8, 15.2, 0.2));
        field(2, 15.8, 73.8, c.nome, l.nome, nome, "Nome");
        field(2, 23.4, 30, c.cracha, l.cracha, cracha, "Cracha");
        field(34, 23.4, 41.8, c.cargo, l.cargo, value, "DescCargo");
        field(2, 30.6, 17, c.registro, l.registro, value, "Registro");
        field(20, 30.6, 18, c.admissao, l.admissao, value, "DtAdmissao");
        field(39, 30.6, 19, c.ctps, l.ctps, value, "CTPS");
        field(59, 30.6, 16.8, c.serie, l.serie, value, "SERIE");
        items.push_back(ReportLine(2, 37.6, 75.8, 37.6, 0.2));
        field(2, 38.0, 27, c.mes, l.mes, value, "pplbMes");
        items.push_back(ReportText(QRectF(30, 38.0, 45.8, 3), c.horario, caption));
        const char *times[] = {"pplbEntrada1", "pplbSaida1", "pplbEntrada2", "pplbSaida2"};
        for (int t = 0; t < 4; ++t)
            items.push_back(ReportText(QRectF(30 + t * 11.2, 40.8, 11, 3.8), l.horario[size_t(t)], value,
                                       Qt::AlignLeft | Qt::AlignTop, times[t]));
        // Items are drawn at label-relative positions, then shifted to this label's place on the
        // page.
        OffsetItems(items, x, y);
        auto &page = doc.pages.back().items;
        page.insert(page.end(), items.begin(), items.end());
    }
    // An empty label list still yields one blank page.
    if (doc.pages.empty())
        doc.pages.emplace_back();
    return doc;
}
