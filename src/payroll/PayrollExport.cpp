/*
 * Turns the employees' month totals into the payroll file and the totals list, and keeps the
 * export settings in one section of the settings file. BuildPayrollFile first asks
 * PayrollSettingsProblem for the first unusable setting, then writes one line per enabled event
 * with a nonzero amount, taking hour amounts from the text the totals row shows. Any problem stops
 * the build with a message instead of bytes. WriteFileAtomically then stores the bytes whole or
 * leaves the target as it was.
 */
#include "payroll/PayrollExport.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "settings/Catalogue.h"
#include "time/clocktime.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const Catalogue &folhaCatalogue() { return catalogue(QStringLiteral("TfrExportaFolha")); }
QString folhaText(const char *key) { return folhaCatalogue().text(QString::fromLatin1(key)); }

// Indexed by PayrollQuantity's value, and the settings loops take each position as a quantity, so
// this order must follow the enum's.
const char *const kQuantityKeys[kPayrollQuantities] = {
    "HorasTrabalhadas", "HorasExtras",   "HorasExtrasFolga", "HorasExtrasNoturnas", "HorasExtrasFolgaNoturnas",
    "HorasNoturnas",    "HorasFaltosas", "Atrasos",          "HorasAbonadas",       "DiasFaltosos",
    "DSRDescontados"};

// Same order as PayrollField::Kind, as is the list ReadPayrollSettings searches, since a position
// in either becomes the kind.
const char *const kFieldKeys[4] = {"Funcionario", "Competencia", "Evento", "Quantidade"};

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Pads or refuses: a value longer than its field is never cut.
std::optional<QString> fitted(const QString &value, const PayrollField &f)
{
    // Width 10 with fill '0' aligned right turns "1234" into "0000001234"; an eleventh character
    // gives nullopt, which BuildPayrollFile reports.
    if (value.size() > f.width)
        return std::nullopt;
    return f.alignRight ? value.rightJustified(f.width, f.fill) : value.leftJustified(f.width, f.fill);
}

QString csvValue(const QString &text)
{
    // Only values holding a separator, a quote or a line break are quoted, with inner quotes
    // doubled: a"b becomes "a""b".
    if (!text.contains(';') && !text.contains('"') && !text.contains('\n'))
        return text;
    return '"' + QString(text).replace("\"", "\"\"") + '"';
}

} // namespace

QString PayrollQuantityKey(PayrollQuantity q) { return QString::fromLatin1(kQuantityKeys[int(q)]); }

QString PayrollQuantityCaption(PayrollQuantity q, const QString &language)
{
    return folhaCatalogue().text(CatalogueSection::stCaptions, "ev" + PayrollQuantityKey(q), language);
}

bool IsDayCount(PayrollQuantity q) { return q == PayrollQuantity::DiasFaltosos || q == PayrollQuantity::DSRDescontados; }

int ShownMinutes(double duration)
{
    // Read back from the text the totals row shows, so that the file can never differ from the screen.
    const QString text = FormataTotalHoras(duration);
    // For a text of "-12:30" the sign is taken off, the parts give 12*60+30 = 750 and the result
    // is -750; a missing part counts as 0.
    const bool negative = text.startsWith('-');
    const QStringList parts = text.mid(negative ? 1 : 0).split(':');
    const int minutes = parts.value(0).toInt() * 60 + parts.value(1).toInt();
    return negative ? -minutes : minutes;
}

int PayrollAmount(PayrollQuantity q, const PeriodTotals &t)
{
    // Hour quantities come back as shown minutes; the two day counts pass through unchanged.
    switch (q) {
    case PayrollQuantity::HorasTrabalhadas: return ShownMinutes(t.HoraTrabalhada);
    case PayrollQuantity::HorasExtras: return ShownMinutes(t.HoraExtra);
    case PayrollQuantity::HorasExtrasFolga: return ShownMinutes(t.HoraExtraFolga);
    case PayrollQuantity::HorasExtrasNoturnas: return ShownMinutes(t.HoraExtraNoturna);
    case PayrollQuantity::HorasExtrasFolgaNoturnas: return ShownMinutes(t.HoraExtraFolgaNoturna);
    case PayrollQuantity::HorasNoturnas: return ShownMinutes(t.HoraNoturna);
    case PayrollQuantity::HorasFaltosas: return ShownMinutes(t.HoraFaltosa);
    case PayrollQuantity::Atrasos: return ShownMinutes(t.Atraso);
    case PayrollQuantity::HorasAbonadas: return ShownMinutes(t.HoraAbonada);
    case PayrollQuantity::DiasFaltosos: return t.diasFaltosos;
    case PayrollQuantity::DSRDescontados: return t.ddsr;
    }
    // Reached only for a value outside the enum.
    return 0;
}

std::vector<PayrollField> PayrollSettings::DefaultFields()
{
    using K = PayrollField::Kind;
    // The competence field is six wide, exactly what PayrollSettingsProblem requires for the year
    // and month.
    return {{K::Funcionario, 10, true, QLatin1Char('0')},
            {K::Competencia, 6, false, QLatin1Char(' ')},
            {K::Evento, 10, false, QLatin1Char(' ')},
            {K::Quantidade, 9, true, QLatin1Char('0')}};
}

QString PayrollFieldKey(PayrollField::Kind kind) { return QString::fromLatin1(kFieldKeys[int(kind)]); }

QString PayrollFieldCaption(PayrollField::Kind kind, const QString &language)
{
    return folhaCatalogue().text(CatalogueSection::stCaptions, "campo" + PayrollFieldKey(kind), language);
}

// ---------------------------------------------------------------- settings

PayrollSettings ReadPayrollSettings(const IniFile &ini)
{
    const QString &s = kPayrollSection;
    PayrollSettings out;
    for (int i = 0; i < kPayrollQuantities; ++i) {
        const QString key = QString::fromLatin1(kQuantityKeys[i]);
        // Codes longer than the maximum are cut on reading; a switch is on only for "True" in any
        // letter case, so missing keys give empty codes and switches off.
        out.events[size_t(i)].code = ini.value(s, key + "_Codigo").left(kEventCodeMaxLength);
        out.events[size_t(i)].enabled = ini.value(s, key + "_Ativo").compare("True", Qt::CaseInsensitive) == 0;
    }
    // Any value other than the one named falls back to the other choice: Registro, CSV, decimal
    // hours, Latin-1.
    out.identifier = ini.value(s, "Identificador") == "Cracha" ? PayrollSettings::Identifier::Cracha
                                                                : PayrollSettings::Identifier::Registro;
    out.layout = ini.value(s, "Layout") == "Fixo" ? PayrollSettings::Layout::FixedWidth : PayrollSettings::Layout::Csv;
    const QString quantity = ini.value(s, "Quantidade");
    out.quantityFormat = quantity == "HHHMM"    ? PayrollSettings::QuantityFormat::HHHMM
                         : quantity == "HHH:MM" ? PayrollSettings::QuantityFormat::HHH_MM
                                                : PayrollSettings::QuantityFormat::Decimal;
    out.encoding = ini.value(s, "Codificacao") == "UTF-8" ? PayrollSettings::Encoding::Utf8
                                                          : PayrollSettings::Encoding::Latin1;
    out.lastFile = ini.value(s, "Arquivo");
    // The template: "Campo1=Funcionario", "Campo1_Largura=10", "Campo1_Alinhamento=Direita",
    // "Campo1_Preenchimento="0"" (quoted, since a blank is a fill character too).
    if (ini.contains(s, "Campos")) {
        // Without a "Campos" key the template keeps PayrollSettings' own; with one it is rebuilt
        // from at most eight fields.
        out.fields.clear();
        const int count = qBound(0, ini.value(s, "Campos").toInt(), 8);
        for (int n = 1; n <= count; ++n) {
            const QString base = QString("Campo%1").arg(n);
            PayrollField f;
            const int kind = QStringList{"Funcionario", "Competencia", "Evento", "Quantidade"}.indexOf(ini.value(s, base));
            // An unknown kind drops that field, so the template can end up shorter than the count.
            if (kind < 0)
                continue;
            f.kind = PayrollField::Kind(kind);
            // A missing or non-numeric width reads as 0, which PayrollSettingsProblem then
            // refuses.
            f.width = ini.value(s, base + "_Largura").toInt();
            f.alignRight = ini.value(s, base + "_Alinhamento") == "Direita";
            QString fill = ini.value(s, base + "_Preenchimento");
            if (fill.size() >= 2 && fill.startsWith('"') && fill.endsWith('"'))
                fill = fill.mid(1, fill.size() - 2);
            // Only the first character of the fill counts; an empty one means a blank.
            f.fill = fill.isEmpty() ? QLatin1Char(' ') : fill[0];
            out.fields.push_back(f);
        }
    }
    return out;
}

void WritePayrollSettings(IniFile &ini, const PayrollSettings &p)
{
    const QString &s = kPayrollSection;
    for (int i = 0; i < kPayrollQuantities; ++i) {
        const QString key = QString::fromLatin1(kQuantityKeys[i]);
        ini.setValue(s, key + "_Codigo", p.events[size_t(i)].code);
        ini.setValue(s, key + "_Ativo", boolText(p.events[size_t(i)].enabled));
    }
    ini.setValue(s, "Identificador", p.identifier == PayrollSettings::Identifier::Cracha ? "Cracha" : "Registro");
    ini.setValue(s, "Layout", p.layout == PayrollSettings::Layout::FixedWidth ? "Fixo" : "CSV");
    ini.setValue(s, "Quantidade", p.quantityFormat == PayrollSettings::QuantityFormat::HHHMM    ? "HHHMM"
                                  : p.quantityFormat == PayrollSettings::QuantityFormat::HHH_MM ? "HHH:MM"
                                                                                                : "Decimal");
    ini.setValue(s, "Codificacao", p.encoding == PayrollSettings::Encoding::Utf8 ? "UTF-8" : "ISO-8859-1");
    ini.setValue(s, "Arquivo", p.lastFile);
    // Every field is written, though reading keeps at most eight.
    ini.setValue(s, "Campos", QString::number(p.fields.size()));
    for (size_t i = 0; i < p.fields.size(); ++i) {
        const PayrollField &f = p.fields[i];
        const QString base = QString("Campo%1").arg(i + 1);
        ini.setValue(s, base, PayrollFieldKey(f.kind));
        ini.setValue(s, base + "_Largura", QString::number(f.width));
        ini.setValue(s, base + "_Alinhamento", f.alignRight ? "Direita" : "Esquerda");
        // Quoted so that a blank fill survives being read back.
        ini.setValue(s, base + "_Preenchimento", QString("\"%1\"").arg(f.fill));
    }
}

PayrollSettings LoadPayrollSettings() { return ReadPayrollSettings(IniFile(settingsFilePath())); }

bool SavePayrollSettings(const PayrollSettings &settings, QString *error)
{
    IniFile ini(settingsFilePath());
    WritePayrollSettings(ini, settings);
    return ini.save(error);
}

// ---------------------------------------------------------------- the file

QString PayrollSettingsProblem(const PayrollSettings &p)
{
    const QString language = activeLanguage();
    bool any = false;
    for (int i = 0; i < kPayrollQuantities; ++i) {
        const PayrollEvent &e = p.events[size_t(i)];
        const QString caption = PayrollQuantityCaption(PayrollQuantity(i), language);
        // The length is checked even for disabled events; checks run in event order and stop at
        // the first problem.
        if (e.code.size() > kEventCodeMaxLength)
            return folhaText("STR_03").arg(caption, e.code).arg(kEventCodeMaxLength);
        if (!e.enabled)
            continue;
        any = true;
        if (e.code.trimmed().isEmpty())
            return folhaText("STR_02").arg(caption);
        // CSV lines carry the code unquoted, so a separator or quote in it is refused.
        if (p.layout == PayrollSettings::Layout::Csv && (e.code.contains(';') || e.code.contains('"')))
            return folhaText("STR_04").arg(caption, e.code);
    }
    if (!any)
        return folhaText("STR_01");
    // The field template only matters for the fixed-width layout.
    if (p.layout != PayrollSettings::Layout::FixedWidth)
        return {};
    bool hasQuantity = false;
    for (const PayrollField &f : p.fields) {
        const QString caption = PayrollFieldCaption(f.kind, language);
        if (f.width <= 0)
            return folhaText("STR_05").arg(caption);
        if (f.kind == PayrollField::Kind::Quantidade)
            hasQuantity = true;
        // The competence is always six characters, so a narrower field could never hold it.
        if (f.kind == PayrollField::Kind::Competencia && f.width < 6)
            return folhaText("STR_06").arg(caption).arg(f.width);
        if (f.kind == PayrollField::Kind::Evento)
            for (int i = 0; i < kPayrollQuantities; ++i) {
                const PayrollEvent &e = p.events[size_t(i)];
                // Only enabled codes must fit the event field.
                if (e.enabled && e.code.size() > f.width)
                    return folhaText("STR_07")
                        .arg(PayrollQuantityCaption(PayrollQuantity(i), language), e.code)
                        .arg(e.code.size())
                        .arg(f.width);
            }
    }
    // Without a quantity field no amount would be written.
    if (!hasQuantity)
        return folhaText("STR_08");
    return {};
}

QString PayrollQuantityText(PayrollQuantity q, int amount, PayrollSettings::QuantityFormat format)
{
    if (IsDayCount(q))
        return QString::number(amount);
    // 500 minutes are 8 hours 20: HHHMM gives "00820" and HHH:MM gives "008:20".
    const int hours = amount / 60, minutes = amount % 60;
    switch (format) {
    case PayrollSettings::QuantityFormat::HHHMM:
        return QString("%1%2").arg(hours, 3, 10, QChar('0')).arg(minutes, 2, 10, QChar('0'));
    case PayrollSettings::QuantityFormat::HHH_MM:
        return QString("%1:%2").arg(hours, 3, 10, QChar('0')).arg(minutes, 2, 10, QChar('0'));
    case PayrollSettings::QuantityFormat::Decimal:
        // Hundredths of an hour, rounded half up: 8:20 is 8,33.
        const int hundredths = (amount * 100 + 30) / 60;
        return QString("%1,%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QChar('0'));
    }
    return {};
}

// Year then month, six digits.
QString PayrollCompetence(const QDate &periodEnd) { return periodEnd.toString("yyyyMM"); }

PayrollFile BuildPayrollFile(const std::vector<EmployeeFigures> &figures, const PayrollSettings &p,
                             const QDate &periodEnd)
{
    PayrollFile out;
    out.problem = PayrollSettingsProblem(p);
    // A settings problem is returned before any figure is read and before bytes are set.
    if (!out.problem.isEmpty())
        return out;
    const QString competence = PayrollCompetence(periodEnd);
    QString text;
    for (const EmployeeFigures &e : figures) {
        // The badge is cut to its whole part with no leading zeros; the register number is
        // trimmed, and an empty identifier stops the file with a message naming the employee.
        const QString id = p.identifier == PayrollSettings::Identifier::Cracha ? QString::number(qint64(e.cracha))
                                                                                : e.registro.trimmed();
        if (id.isEmpty()) {
            out.problem = folhaText("STR_09").arg(BadgeText(e.cracha), e.nome);
            return out;
        }
        bool counted = false;
        for (int i = 0; i < kPayrollQuantities; ++i) {
            const PayrollEvent &ev = p.events[size_t(i)];
            const auto q = PayrollQuantity(i);
            const int amount = PayrollAmount(q, e.totals);
            // Disabled events and zero amounts write no line, so an employee whose enabled amounts
            // are all zero is neither written nor counted.
            if (!ev.enabled || amount == 0)
                continue;
            const QString quantity = PayrollQuantityText(q, amount, p.quantityFormat);
            QString line;
            if (p.layout == PayrollSettings::Layout::Csv) {
                // Columns are identifier, name, competence, event code and quantity; only the
                // identifier and name can be quoted.
                line = QStringList{csvValue(id), csvValue(e.nome), competence, ev.code, quantity}.join(';');
            } else {
                // Fixed-width lines are the template's cells in order, with no separator.
                for (const PayrollField &f : p.fields) {
                    const QString value = f.kind == PayrollField::Kind::Funcionario   ? id
                                          : f.kind == PayrollField::Kind::Competencia ? competence
                                          : f.kind == PayrollField::Kind::Evento      ? ev.code
                                                                                      : quantity;
                    const std::optional<QString> cell = fitted(value, f);
                    if (!cell) {
                        // A value too wide for its cell stops the whole file before any bytes are
                        // set.
                        out.problem = folhaText("STR_10")
                                          .arg(value, PayrollFieldCaption(f.kind, activeLanguage()))
                                          .arg(f.width)
                                          .arg(BadgeText(e.cracha));
                        return out;
                    }
                    line += *cell;
                }
            }
            // Each line ends in CR LF.
            text += line + "\r\n";
            ++out.lines;
            counted = true;
        }
        if (counted)
            ++out.employees;
    }
    // Encoded once at the end, so a build that stops early never yields partial bytes.
    out.bytes = p.encoding == PayrollSettings::Encoding::Utf8 ? text.toUtf8() : text.toLatin1();
    return out;
}

QString PayrollDoneText(const PayrollFile &file, const QString &path)
{
    return folhaText("STR_11").arg(file.lines).arg(file.employees).arg(QDir::toNativeSeparators(path));
}

PeriodTotals SumTotals(const std::vector<EmployeeFigures> &figures)
{
    PeriodTotals sum;
    for (const EmployeeFigures &e : figures) {
        for (const TotalColumn &c : kTotalColumns)
            sum.*c.sum += e.totals.*c.sum;
        sum.HoraAbonada += e.totals.HoraAbonada;
        sum.diasFaltosos += e.totals.diasFaltosos;
        sum.ddsr += e.totals.ddsr;
    }
    return sum;
}

QByteArray TotalsCsv(const std::vector<EmployeeFigures> &figures, const QStringList &header,
                     const QString &totalsCaption)
{
    // One row: the badge, the name quoted only when needed, each total column as the totals row
    // formats it, then the two day counts.
    auto line = [](const QString &badge, const QString &name, const PeriodTotals &t) {
        QStringList cells = {badge, csvValue(name)};
        for (const TotalColumn &c : kTotalColumns)
            cells << FormataTotalHoras(t.*c.sum);
        cells << QString::number(t.diasFaltosos) << QString::number(t.ddsr);
        return cells.join(';') + "\r\n";
    };
    QString text = header.join(';') + "\r\n";
    for (const EmployeeFigures &e : figures)
        text += line(BadgeText(e.cracha), e.nome, e.totals);
    // The closing row has an empty badge, the caption in the name column and the sums of all
    // employees.
    text += line(QString(), totalsCaption, SumTotals(figures));
    // Always UTF-8, whatever the payroll encoding setting says.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any existing file as it was.
    QSaveFile file(path);
    auto fail = [&](const QString &detail) {
        // Each failure cancels the write and, when error is given, fills it with the path and Qt's
        // reason.
        if (error)
            *error = folhaText("STR_12").arg(QDir::toNativeSeparators(path), detail);
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // A short write counts as a failure too.
    if (file.write(bytes) != bytes.size())
        return fail(file.errorString());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
