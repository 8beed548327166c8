/*
 * Builds the monthly time-sheet report: for each employee month delivered by ForEachEmployeeMonth,
 * collect gathers the employer, the schedule tables in force and the day records into an
 * EspelhoEmployee, LayoutEspelho spreads the days over A4 pages, and BuildEspelho passes each page
 * to the sink. One EspelhoSources is made per run and shared by every employee, so its cursors are
 * opened once and each schedule table is read once and cached by code. Layout is two-pass: heading
 * heights are measured on throwaway pages to count the pages, then each page is drawn with the
 * real page count. The end block of totals, legend and signatures goes only on the last page.
 */
#include "reports/Espelho.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/Clock.h"
#include "registry/RegistryRules.h"
#include "reports/RegistryListings.h"
#include "settings/Catalogue.h"
#include "time/clocktime.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Page geometry in mm (A4 portrait).
constexpr double kPageW = 210, kPageH = 297;
// The printable band is 186 mm wide; dayColumns uses 14 + 27 + 6×10 + 9×9.4 = 185.6 mm of it.
constexpr double kLeft = 12, kRight = 198, kTop = 10, kBottom = 287;
constexpr double kRow = 4.3;          // one day line
// Height kept free on the last page for endBlock, which uses 0.5 + 0.5 + 4.5 + 1 + 17 + 8.5 = 32
// mm below the last day line.
constexpr double kEndBlock = 34;      // totals, legend and signatures

const ReportFont kTitle{14, true, kReportNavy};
const ReportFont kSubtitle{9, true, kReportBlack};
const ReportFont kSmall{7, false, kReportBlack};
const ReportFont kCaption{7, true, kReportBlack};
const ReportFont kValue{7.5, false, kReportBlack};
const ReportFont kNavyValue{7.5, true, kReportNavy};
const ReportFont kGridHead{5.5, true, kReportBlack};
const ReportFont kColumnHead{5, true, kReportBlack};
const ReportFont kGrid{6.5, false, kReportBlack};
const ReportFont kGridSchedule{6, false, kReportBlack};
const ReportFont kGridBold{6.5, true, kReportBlack};
// 0xRRGGBB colours for the date cell; dayLine applies green after red, so a day flagged both
// absent and green prints green.
constexpr quint32 kRed = 0xFF0000, kGreen = 0x008000;

struct Column {
    double x, width;
    Qt::Alignment align;
};

// Data, Horário, six punches, nine hours.
std::array<Column, 17> dayColumns()
{
    // Columns are laid end to end from kLeft: the punches start at 12 + 14 + 27 = 53 mm and the
    // hours at 113 mm, and the last column ends at 197.6 mm.
    std::array<Column, 17> c{};
    double x = kLeft;
    auto put = [&](int i, double w, Qt::Alignment a) {
        c[size_t(i)] = {x, w, a};
        x += w;
    };
    put(0, 14, Qt::AlignLeft);
    put(1, 27, Qt::AlignLeft);
    for (int i = 2; i < 8; ++i)
        put(i, 10, Qt::AlignHCenter);
    for (int i = 8; i < 17; ++i)
        put(i, 9.4, Qt::AlignRight);
    return c;
}

// A missing time prints as an empty cell, not as a zero time.
QString timeText(const OptTime &t) { return t ? ClockText(*t) : QString(); }
// A null hours field prints blank, so a day with no value differs from one whose value is zero.
QString hoursText(const Field &f) { return f.isNull() ? QString() : ClockText(f.asFloat()); }

// A period is shown when at least one of its ends is set, so an entry without an exit prints as
// the entry text followed by a bare dash; the two periods are separated by a space.
QString scheduleText(const OptTime &e1, const OptTime &s1, const OptTime &e2, const OptTime &s2)
{
    QStringList parts;
    if (e1 || s1)
        parts << timeText(e1) + "-" + timeText(s1);
    if (e2 || s2)
        parts << timeText(e2) + "-" + timeText(s2);
    return parts.join(' ');
}

// Contributes nothing unless both ends of the period are set.
double periodLength(const OptTime &from, const OptTime &to)
{
    return from && to ? DiferencaHoras(*from, *to) : 0;
}

// Keeps only the digit characters, so "ab1-2" becomes "12"; the document and PIS lengths are
// checked on this result.
QString digitsOf(const QString &text)
{
    QString d;
    for (QChar c : text)
        if (c.isDigit())
            d += c;
    return d;
}

void text(ReportPage &page, double x, double y, double w, double h, const QString &t, const ReportFont &f,
          Qt::Alignment a = Qt::AlignLeft, const QString &name = {})
{
    // Every text item is centred vertically in its box; the name identifies the item in the page.
    page.items.push_back(ReportText(QRectF(x, y, w, h), t, f, a | Qt::AlignVCenter, name));
}

// "Caption value" with the value just after the caption.
double pair(ReportPage &page, double x, double y, double captionW, double valueW, const QString &caption,
            const QString &value, const QString &name = {}, const ReportFont &valueFont = kValue)
{
    text(page, x, y, captionW, 4, caption, kCaption);
    text(page, x + captionW, y, valueW, 4, value, valueFont, Qt::AlignLeft, name);
    // Returns the right edge of the value box so callers can chain pairs: a pair at 12 with widths
    // 20 and 70 ends at 102.
    return x + captionW + valueW;
}

// ---------------------------------------------------------------- sources

// What a run reads besides the day records, each read once: the companies
// and the schedule tables with their week rows.
class EspelhoSources {
public:
    explicit EspelhoSources(TDmCadastro &dm)
        : companies_(dm.dbCadastro, "tbEspelhoEmpresa", "Empresa"),
          assignments_(dm.dbCadastro, "tbEspelhoAgendamento", "AgendamentoTabela"),
          tables_(dm.dbCadastro, "tbEspelhoTabela", "TabelaHorario"),
          weeks_(dm.dbCadastro, "tbEspelhoSemana", "ConfiguracaoSemana")
    {
        // All four cursors are opened once here and reused for every employee of the run.
        for (Cursor *c : {&companies_, &assignments_, &tables_, &weeks_})
            c->open();
    }

    void employer(Cursor &employee, const EspelhoTexts &t, EspelhoEmployee &out)
    {
        // With no company code, or none found, every employer field stays empty; the heading then
        // falls back to the CNPJ caption.
        if (employee["CodEmpresa"].isNull())
            return;
        const int code = employee["CodEmpresa"].asInteger();
        if (!companies_.locate("CodEmpresa", {code}))
            return;
        out.razaoSocial = companies_["RazaoSocial"].asString();
        const QString stored = companies_["CNPJ"].asString();
        const QString digits = digitsOf(stored);
        // Eleven digits are treated as a CPF and take the CPF caption; any other length takes the
        // CNPJ caption.
        out.documentCaption = digits.size() == 11 ? t.documentoCpf : t.documentoCnpj;
        // Only 11 or 14 digits are reformatted with the mask; any other stored text is shown
        // exactly as stored.
        out.document = digits.size() == 11 || digits.size() == 14 ? FormatMaskText(cnpjMaskForStored(digits), digits)
                                                                  : stored;
        QString street = companies_["Rua"].asString().trimmed();
        const QString number = companies_["Numero"].asString().trimmed();
        if (!number.isEmpty())
            street += ", " + number;
        QStringList parts;
        for (const QString &p : {street, companies_["Bairro"].asString().trimmed()})
            if (!p.isEmpty())
                parts << p;
        QString city = companies_["Cidade"].asString().trimmed();
        const QString uf = companies_["UF"].asString().trimmed();
        // The slash is added only when there is a city before the UF, so a lone UF prints by
        // itself.
        if (!uf.isEmpty())
            city += (city.isEmpty() ? "" : "/") + uf;
        if (!city.isEmpty())
            parts << city;
        out.endereco = parts.join(QString::fromUtf8(" – "));
    }

    // The tables in force during the period: the one in force at its start
    // and each one assigned from a later day of it.
    std::vector<EspelhoSchedule> schedules(double badge, const QDate &start, const QDate &end)
    {
        std::vector<std::pair<int, QDate>> inForce;
        // Every assignment of the badge that starts up to the period's end, from 1900 on.
        assignments_.setRange({badge, QDate(1900, 1, 1)}, {badge, end});
        for (assignments_.first(); !assignments_.eof(); assignments_.next()) {
            const QDate from = assignments_["DataInicial"].asDate();
            const int code = assignments_["CodTabHor"].asInteger();
            // Each assignment starting on or before the period's start replaces the ones before
            // it. With rows in start order, assignments from 01/01, 10/03 and 15/03 for the period
            // 01/03–31/03 give 01/01 as the table in force, followed by 10/03 and 15/03.
            if (from <= start)
                inForce.clear();
            inForce.emplace_back(code, from);
        }
        std::vector<EspelhoSchedule> out;
        for (const auto &[code, from] : inForce)
            out.push_back(table(code, from));
        return out;
    }

private:
    EspelhoSchedule table(int code, const QDate &from)
    {
        // Tables are cached by code, so a table assigned several times is read once.
        auto it = tableCache_.find(code);
        if (it == tableCache_.end()) {
            EspelhoSchedule s;
            s.codigo = code;
            // An unknown table still yields an entry, with an empty description and empty week
            // rows.
            if (tables_.locate("CodTabHor", {code}))
                s.descricao = tables_["Descricao"].asString();
            // Day numbers 1..7 are stored at week[dia-1]; a day without a week row keeps only its
            // number and default values.
            for (int dia = 1; dia <= 7; ++dia) {
                EspelhoWeekday &w = s.week[size_t(dia - 1)];
                w.diaSemana = dia;
                if (!weeks_.locate("CodTabHor;DiaSemana", {code, dia}))
                    continue;
                auto time = [&](const char *name) {
                    const Field &f = weeks_[name];
                    return f.isNull() ? OptTime() : OptTime(f.asFloat());
                };
                w.entrada1 = time("Entrada1");
                w.saida1 = time("Saida1");
                w.entrada2 = time("Entrada2");
                w.saida2 = time("Saida2");
                w.dsr = weeks_["DSR"].asBoolean();
                w.dunt = weeks_["DUNT"].asBoolean();
                w.workload = periodLength(w.entrada1, w.saida1) + periodLength(w.entrada2, w.saida2);
                // DSR and DUNT days are left out of the weekly workload, although their own
                // workload is still computed.
                if (!w.dsr && !w.dunt)
                    s.weeklyWorkload += w.workload;
            }
            it = tableCache_.emplace(code, s).first;
        }
        // A copy is returned so that setting desde for this assignment leaves the cached table
        // unchanged.
        EspelhoSchedule s = it->second;
        s.desde = from;
        return s;
    }

    Cursor companies_, assignments_, tables_, weeks_;
    std::map<int, EspelhoSchedule> tableCache_;
};

QString dateText(const Field &f) { return f.isNull() ? QString() : DateText(f.asDate()); }

// The employee, the days and the totals of the month just loaded.
EspelhoEmployee collect(const EmployeeMonth &m, EspelhoSources &sources, const QDate &start, const QDate &end,
                        const EspelhoTexts &t)
{
    // Must be called while m's cursors are on the employee just loaded; the day cursor is walked
    // from its first row to eof.
    EspelhoEmployee e;
    Cursor &f = m.employee;
    sources.employer(f, t, e);
    e.nome = f["Nome"].asString();
    const double badge = f["Cracha"].asFloat();
    e.cracha = BadgeText(badge);
    // CPF is read only when the employee cursor has that field; otherwise the CPF stays empty.
    if (const Field *cpf = f.findField("CPF")) {
        const QString digits = digitsOf(cpf->asString());
        e.cpf = digits.size() == 11 ? FormatMaskText(kCpfMask, digits) : cpf->asString();
    }
    const QString pis = digitsOf(f["PIS"].asString());
    // An 11-digit PIS is masked; any other value is shown as stored.
    e.pis = pis.size() == 11 ? FormatMaskText("999.99999.99-9;0; ", pis) : f["PIS"].asString();
    e.admissao = dateText(f["DtAdmissao"]);
    e.cargo = f["DescCargo"].asString();
    e.departamento = f["DescDpto"].asString();
    e.setor = f["DescSetor"].asString();
    e.schedules = sources.schedules(badge, start, end);
    e.totals = m.totals;

    // This flag is the first condition PunchSourceOf needs before it marks a punch as filled by
    // exception.
    const bool byException = f["Hab_HorTab"].asBoolean();
    const QDate today = currentClock().today();
    Cursor &d = m.days;
    const char *hourFields[9] = {"HoraTrabalhada", "HoraFaltosa", "Atraso", "HoraAbonada", "HoraExtra",
                                 "HoraExtraFolga", "HoraExtraNoturna", "HoraExtraFolgaNoturna", "HoraNoturna"};
    for (d.first(); !d.eof(); d.next()) {
        EspelhoDay day;
        day.date = d["DtPonto"].asDate();
        day.absent = d["DiaFaltoso"].asBoolean();
        day.green = d["Verde"].asBoolean();
        auto opt = [&](const char *name) {
            const Field &x = d[name];
            return x.isNull() ? OptTime() : OptTime(x.asFloat());
        };
        // The day's scheduled times line up with punch slots 1–4, and PunchSourceOf compares each
        // of those punches with its scheduled time.
        const std::array<OptTime, 4> scheduled = {opt("EntManha"), opt("SaiManha"), opt("EntTarde"), opt("SaiTarde")};
        day.schedule = scheduleText(scheduled[0], scheduled[1], scheduled[2], scheduled[3]);
        const bool restOrDunt = d["EDSR"].asBoolean() || d["EDUNT"].asBoolean();
        for (int n = 1; n <= 6; ++n) {
            // The cell keeps the stored punch text; the source letter is appended only when that
            // text equals the punch's own time.
            QString cell = TDmPonto::ValorPonto(d, n).asString();
            const Field &punch = TDmPonto::HoraPonto(d, n);
            // A punch the cell shows gets its source letter.
            if (!punch.isNull() && cell == ClockText(punch.asFloat())) {
                const OptTime at(punch.asFloat());
                // Slots 5 and 6 pass no scheduled time, so they always get the Incluida letter.
                cell += ' ' + PunchSourceLetter(PunchSourceOf(byException, n, at,
                                                              n <= 4 ? scheduled[size_t(n - 1)] : OptTime(),
                                                              restOrDunt, day.date, today));
            }
            day.punches[size_t(n - 1)] = cell;
        }
        // The hours go, in hourFields order, to day columns 8 to 16.
        for (int i = 0; i < 9; ++i)
            day.hours[size_t(i)] = hoursText(d[hourFields[i]]);
        e.days.push_back(std::move(day));
    }
    return e;
}

// ---------------------------------------------------------------- layout

// The heading of every page; returns where the page continues.
double heading(ReportPage &page, const EspelhoEmployee &e, const QDate &start, const QDate &end,
               const QDateTime &issued, const EspelhoTexts &t, int pageNo, int pages)
{
    double y = kTop;
    text(page, kLeft, y, 110, 7, t.titulo, kTitle, Qt::AlignLeft, "ppEspTitulo");
    // The page count here is the final one; the probe pass uses 1 because the count does not
    // change the heading's height.
    text(page, kRight - 60, y, 60, 4, t.pagina.arg(pageNo).arg(pages), kSmall, Qt::AlignRight, "ppEspPagina");
    text(page, kRight - 60, y + 4, 60, 4, t.emitido.arg(issued.toString("dd/MM/yyyy hh:mm")), kSmall,
         Qt::AlignRight, "ppEspEmitido");
    y += 7.5;
    text(page, kLeft, y, 120, 5, t.periodo.arg(DateText(start), DateText(end)), kSubtitle, Qt::AlignLeft,
         "ppEspPeriodo");
    y += 6;
    page.items.push_back(ReportLine(kLeft, y, kRight, y, 0.5));
    y += 1.5;
    // Later pages show only the employee's name and badge, which makes their heading shorter than
    // the first page's.
    if (pageNo > 1) {
        // Later pages name the employee only.
        double x = pair(page, kLeft, y, 20, 100, t.empregado, e.nome, "ppEspNome", kNavyValue);
        pair(page, x + 4, y, 14, 30, t.cracha, e.cracha, "ppEspCracha", kNavyValue);
        y += 5;
        page.items.push_back(ReportLine(kLeft, y, kRight, y, 0.3));
        return y + 1.5;
    }
    // Employer.
    double x = pair(page, kLeft, y, 20, 100, t.empregador, e.razaoSocial, "ppEspRazaoSocial", kNavyValue);
    // Falls back to the CNPJ caption when employer() found no company.
    pair(page, x + 4, y, 10, 50, e.documentCaption.isEmpty() ? t.documentoCnpj : e.documentCaption, e.document,
         "ppEspDocumento");
    y += 4.2;
    pair(page, kLeft, y, 20, 160, t.endereco, e.endereco, "ppEspEndereco");
    y += 5;
    page.items.push_back(ReportLine(kLeft, y, kRight, y, 0.2));
    y += 1;
    // Employee.
    x = pair(page, kLeft, y, 20, 70, t.empregado, e.nome, "ppEspNome", kNavyValue);
    x = pair(page, x + 1, y, 13, 18, t.cracha, e.cracha, "ppEspCracha", kNavyValue);
    x = pair(page, x + 1, y, 8, 23, t.cpf, e.cpf, "ppEspCPF");
    pair(page, x + 1, y, 8, 21, t.pis, e.pis, "ppEspPIS");
    y += 4.2;
    x = pair(page, kLeft, y, 20, 18, t.admissao, e.admissao, "ppEspAdmissao");
    x = pair(page, x + 2, y, 10, 40, t.cargo, e.cargo, "ppEspCargo");
    x = pair(page, x + 2, y, 24, 34, t.departamento, e.departamento, "ppEspDepartamento");
    pair(page, x + 2, y, 12, 22, t.setor, e.setor, "ppEspSetor");
    y += 5;
    page.items.push_back(ReportLine(kLeft, y, kRight, y, 0.2));
    y += 1;
    // Contractual schedule.
    text(page, kLeft, y, 100, 4, t.horarioContratual, kCaption, Qt::AlignLeft, "ppEspHorarioContratual");
    y += 4;
    // Each schedule block takes 3.8 mm for its title line and 13.4 mm for its grid, 17.2 mm in
    // all.
    for (const EspelhoSchedule &s : e.schedules) {
        text(page, kLeft, y, 150, 3.8,
             t.tabela.arg(s.codigo).arg(s.descricao) + "   " + t.desde.arg(DateText(s.desde)), kSmall, Qt::AlignLeft,
             "ppEspTabela");
        y += 3.8;
        const double colW = 22.5;
        for (int i = 0; i < 7; ++i) {
            const EspelhoWeekday &w = s.week[size_t(i)];
            const double cx = kLeft + i * colW;
            // Week column i is labelled with short day name i from the catalogue; a short list
            // leaves the label blank.
            text(page, cx, y, colW - 1, 3.2, t.diasCurtos.value(i), kGridHead, Qt::AlignLeft);
            const QString first = w.entrada1 || w.saida1 ? timeText(w.entrada1) + "-" + timeText(w.saida1) : QString();
            const QString second = w.entrada2 || w.saida2 ? timeText(w.entrada2) + "-" + timeText(w.saida2) : QString();
            text(page, cx, y + 3.2, colW - 1, 3.2, first, kGridSchedule);
            text(page, cx, y + 6.4, colW - 1, 3.2, second, kGridSchedule);
            // A rest or DUNT day shows its mark and, when it has working hours, the workload in
            // front of it; other days show the workload alone.
            QString mark = w.dsr ? t.dsr : w.dunt ? t.dunt : FormataTotalHoras(w.workload);
            if (w.workload > 0 && (w.dsr || w.dunt))
                mark = FormataTotalHoras(w.workload) + " " + mark;
            text(page, cx, y + 9.6, colW - 1, 3.2, mark, kGridBold, Qt::AlignLeft, "ppEspCargaDia");
        }
        // The weekly total sits to the right of the seven 22.5 mm columns, from 169.5 mm to the
        // right margin.
        const double wx = kLeft + 7 * colW;
        text(page, wx, y + 3.2, kRight - wx, 3.2, t.cargaSemanal, kGridHead, Qt::AlignRight);
        text(page, wx, y + 6.4, kRight - wx, 3.6, FormataTotalHoras(s.weeklyWorkload), kGridBold, Qt::AlignRight,
             "ppEspCargaSemanal");
        y += 13.4;
    }
    page.items.push_back(ReportLine(kLeft, y, kRight, y, 0.3));
    return y + 1;
}

double columnTitles(ReportPage &page, double y, const EspelhoTexts &t)
{
    const auto cols = dayColumns();
    for (size_t i = 0; i < cols.size(); ++i)
        text(page, cols[i].x + 0.1, y, cols[i].width - 0.2, 4, t.colunas.value(int(i)), kColumnHead,
             i >= 8 ? Qt::AlignHCenter : cols[i].align, "ppEspColuna");
    y += 4;
    page.items.push_back(ReportLine(kLeft, y, kRight, y, 0.3));
    // The 4.3 mm that LayoutEspelho adds to the heading height: 4 for the titles plus 0.3 for the
    // rule.
    return y + 0.3;
}

void dayLine(ReportPage &page, double y, const EspelhoDay &d, const EspelhoTexts &t)
{
    const auto cols = dayColumns();
    ReportFont dateFont = kGrid;
    if (d.absent)
        dateFont.color = kRed;
    if (d.green)
        dateFont.color = kGreen;
    // Qt numbers Monday as 1 and Sunday as 7; the modulo maps Sunday to 0, so the catalogue's list
    // of short day names starts on Sunday.
    const QString weekday = t.diasCurtos.value(d.date.dayOfWeek() % 7);
    text(page, cols[0].x + 0.3, y, cols[0].width, kRow, weekday + " " + d.date.toString("dd/MM"), dateFont,
         Qt::AlignLeft, "ppEspData");
    text(page, cols[1].x + 0.3, y, cols[1].width, kRow, d.schedule, kGridSchedule, Qt::AlignLeft, "ppEspHorario");
    for (int i = 0; i < 6; ++i)
        text(page, cols[size_t(2 + i)].x, y, cols[size_t(2 + i)].width, kRow, d.punches[size_t(i)], kGrid,
             Qt::AlignHCenter, QString("ppEspPonto%1").arg(i + 1));
    for (int i = 0; i < 9; ++i)
        text(page, cols[size_t(8 + i)].x, y, cols[size_t(8 + i)].width - 0.6, kRow, d.hours[size_t(i)], kGrid,
             Qt::AlignRight, QString("ppEspHoras%1").arg(i));
    page.items.push_back(ReportLine(kLeft, y + kRow, kRight, y + kRow, 0.05));
}

void endBlock(ReportPage &page, double y, const EspelhoEmployee &e, const EspelhoTexts &t)
{
    const auto cols = dayColumns();
    page.items.push_back(ReportLine(kLeft, y, kRight, y, 0.3));
    y += 0.5;
    // Cell 0 spans the six punch columns; the nine sums take cells 2–9, with the excused-hours
    // total formatted from the totals and placed fourth to follow the hourFields order.
    const QStringList cells = e.totals.cells();
    text(page, cols[0].x + 0.3, y, cols[1].x + cols[1].width - cols[0].x, 4.5, t.totais, kGridBold, Qt::AlignLeft,
         "ppEspTotais");
    text(page, cols[2].x, y, cols[7].x + cols[7].width - cols[2].x, 4.5, cells.value(0), kGridBold, Qt::AlignLeft,
         "ppEspFaltasDDSR");
    // The totals row's eight sums under their columns, the excused hours under theirs.
    const std::array<QString, 9> sums = {cells.value(2), cells.value(3), cells.value(4),
                                         FormataTotalHoras(e.totals.HoraAbonada), cells.value(5), cells.value(6),
                                         cells.value(7), cells.value(8), cells.value(9)};
    for (int i = 0; i < 9; ++i)
        text(page, cols[size_t(8 + i)].x, y, cols[size_t(8 + i)].width - 0.6, 4.5, sums[size_t(i)], kGridBold,
             Qt::AlignRight, QString("ppEspTotal%1").arg(i));
    y += 4.5;
    page.items.push_back(ReportLine(kLeft, y, kRight, y, 0.3));
    y += 1;
    text(page, kLeft, y, kRight - kLeft, 3.5, t.legenda, kGridSchedule, Qt::AlignLeft, "ppEspLegenda");
    // Leaves 17 mm for the signatures above their lines.
    y += 17;
    page.items.push_back(ReportLine(kLeft + 5, y, kLeft + 80, y, 0.3));
    page.items.push_back(ReportLine(kRight - 80, y, kRight - 5, y, 0.3));
    text(page, kLeft + 5, y + 0.5, 75, 4, t.assinaturaEmpregador, kSmall, Qt::AlignHCenter, "ppEspAssinaEmpregador");
    text(page, kRight - 80, y + 0.5, 75, 4, t.assinaturaEmpregado, kSmall, Qt::AlignHCenter, "ppEspAssinaEmpregado");
    text(page, kRight - 80, y + 4.5, 75, 4, e.nome, kCaption, Qt::AlignHCenter, "ppEspAssinaNome");
}

} // namespace

QString PunchSourceLetter(PunchSource source)
{
    switch (source) {
    case PunchSource::Original: return QStringLiteral("O");
    case PunchSource::Incluida: return QStringLiteral("I");
    case PunchSource::Excecao: return QStringLiteral("X");
    case PunchSource::Desconsiderada: return QStringLiteral("D");
    }
    // Reached only for a value outside the four listed cases, giving an empty letter.
    return {};
}

PunchSource PunchSourceOf(bool byException, int slot, const OptTime &punch, const OptTime &scheduled,
                          bool weeklyRestOrDunt, const QDate &day, const QDate &today)
{
    // Excecao is returned only when all of these hold: the employee is by exception, the slot is
    // 1–4, the punch equals its scheduled time, the day is not a rest or DUNT day, and the day is
    // not after today. Anything else gives Incluida.
    const bool filled = byException && slot >= 1 && slot <= 4 && punch && scheduled && *punch == *scheduled &&
                        !weeklyRestOrDunt && day <= today;
    return filled ? PunchSource::Excecao : PunchSource::Incluida;
}

EspelhoTexts EspelhoTexts::of(const QString &language)
{
    // Each text is looked up in the catalogue by its key in the given language.
    auto r = [&](const char *key) { return RelatorioText(QString::fromLatin1(key), language); };
    EspelhoTexts t;
    t.titulo = r("ppEspTitulo");
    t.periodo = r("ppEspPeriodo");
    t.emitido = r("ppEspEmitido");
    t.pagina = r("ppEspPagina");
    t.empregador = r("ppEspEmpregador");
    t.documentoCnpj = r("ppEspCNPJ");
    t.documentoCpf = r("ppEspCPFEmpregador");
    t.endereco = r("ppEspEndereco");
    t.empregado = r("ppEspEmpregado");
    t.cracha = r("ppEspCracha");
    t.cpf = r("ppEspCPF");
    t.pis = r("ppEspPIS");
    t.admissao = r("ppEspAdmissao");
    t.cargo = r("ppEspCargo");
    t.departamento = r("ppEspDepartamento");
    t.setor = r("ppEspSetor");
    t.horarioContratual = r("ppEspHorarioContratual");
    t.tabela = r("ppEspTabela");
    t.desde = r("ppEspDesde");
    t.cargaSemanal = r("ppEspCargaSemanal");
    t.dsr = r("ppEspDSR");
    t.dunt = r("ppEspDUNT");
    // The day names and the column titles are comma-separated lists; their users call value(), so
    // a missing entry prints blank.
    t.diasCurtos = r("ppEspDias").split(',');
    t.colunas = r("ppEspColunas").split(',');
    t.totais = r("ppEspTotais");
    t.legenda = r("ppEspLegenda");
    t.assinaturaEmpregador = r("ppEspAssinaEmpregador");
    t.assinaturaEmpregado = r("ppEspAssinaEmpregado");
    return t;
}

ReportDocument EspelhoFrame(const QString &language)
{
    ReportDocument doc;
    doc.name = "rpEspelhoPonto";
    doc.title = RelatorioText("ppEspTitulo", language);
    // Only the document frame is built here; the pages come from LayoutEspelho.
    doc.paper = QSizeF(kPageW, kPageH);
    doc.paperName = "A4";
    return doc;
}

std::vector<ReportPage> LayoutEspelho(const EspelhoEmployee &e, const QDate &start, const QDate &end,
                                      const QDateTime &issued, const EspelhoTexts &t)
{
    // Pages are counted first (the heading of the first page is taller), then drawn.
    const auto headingHeight = [&](int pageNo) {
        ReportPage probe;
        // The probe page is thrown away; adding 4.3 mm for the column titles gives the y of the
        // first day line.
        return heading(probe, e, start, end, issued, t, pageNo, 1) + 4.3;
    };
    const double firstTop = headingHeight(1), laterTop = headingHeight(2);
    std::vector<int> perPage;   // days on each page
    {
        size_t left = e.days.size();
        double top = firstTop;
        for (;;) {
            // With a top of 30 mm, 59 days fit on the page, or 51 when the 34 mm end block must
            // also fit.
            const int fit = int(std::floor((kBottom - top) / kRow));
            const int fitWithEnd = int(std::floor((kBottom - kEndBlock - top) / kRow));
            // The remaining days go on a final page together with the end block. With no days at
            // all this gives one page with the heading and the end block.
            if (int(left) <= fitWithEnd) {
                perPage.push_back(int(left));
                break;
            }
            // At least one day is taken per page, so the loop always advances even when the
            // heading leaves room for none.
            const int take = std::min<int>(int(left), std::max(fit, 1));
            perPage.push_back(take);
            left -= size_t(take);
            top = laterTop;
            // Days that fill a page but leave no room for the end block get a page of their own
            // for it: 35 days with fit 40 and fitWithEnd 32 give pages of 35 and 0 days.
            if (left == 0) {
                perPage.push_back(0);   // the totals and signatures on a page of their own
                break;
            }
        }
    }
    const int pages = int(perPage.size());
    std::vector<ReportPage> out(static_cast<size_t>(pages));
    size_t next = 0;
    for (int p = 0; p < pages; ++p) {
        ReportPage &page = out[size_t(p)];
        double y = heading(page, e, start, end, issued, t, p + 1, pages);
        y = columnTitles(page, y, t);
        for (int i = 0; i < perPage[size_t(p)]; ++i, ++next) {
            dayLine(page, y, e.days[next], t);
            y += kRow;
        }
        // Only the last page gets the totals, the legend and the signatures.
        if (p == pages - 1)
            endBlock(page, y + 0.5, e, t);
    }
    return out;
}

EspelhoRun BuildEspelho(TDmPonto &ponto, const EspelhoOptions &options, ReportPageSink &sink,
                        const MonthProgress &progress)
{
    // The texts, the issue time and the sources are set up once, so every page of the run shows
    // the same issue time and the table cache serves every employee.
    const EspelhoTexts texts = EspelhoTexts::of(options.language);
    const QDateTime issued = currentClock().now();
    EspelhoSources sources(ponto.cadastro);
    EspelhoRun run;
    ForEachEmployeeMonth(
        ponto, options.start, options.end, options.selection,
        [&](const EmployeeMonth &m) {
            const EspelhoEmployee e = collect(m, sources, options.start, options.end, texts);
            for (const ReportPage &page : LayoutEspelho(e, options.start, options.end, issued, texts)) {
                sink.addPage(page);
                ++run.pages;
            }
            ++run.employees;
        },
        progress);
    return run;
}
