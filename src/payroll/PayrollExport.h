#pragma once
// The payroll file ("Exportar Dados para Folha de Pagamento") and the CSV of
// the totals list: the figures of each employee's month (MonthFigures) as
// lines a payroll program or a spreadsheet reads. The choices of the payroll
// file live in their own section of the settings file.
#include "payroll/MonthFigures.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class IniFile;

// The quantities the program computes, in the order of the window's table.
enum class PayrollQuantity {
    HorasTrabalhadas,
    HorasExtras,
    HorasExtrasFolga,
    HorasExtrasNoturnas,
    HorasExtrasFolgaNoturnas,
    HorasNoturnas,
    HorasFaltosas,
    Atrasos,
    HorasAbonadas,
    DiasFaltosos,
    DSRDescontados,
};
inline constexpr int kPayrollQuantities = 11;

// The settings key of a quantity ("HorasTrabalhadas") and its caption ("Horas trabalhadas").
QString PayrollQuantityKey(PayrollQuantity q);
QString PayrollQuantityCaption(PayrollQuantity q, const QString &language);
// Days are counted, everything else is a duration.
bool IsDayCount(PayrollQuantity q);
// A quantity of a month's totals: minutes for durations (as the totals row
// shows them), days for the two counts.
int PayrollAmount(PayrollQuantity q, const PeriodTotals &totals);

// The whole minutes a duration of the totals row shows ("37:30" is 2250).
int ShownMinutes(double duration);

inline constexpr int kEventCodeMaxLength = 10;

struct PayrollEvent {
    QString code;          // the payroll program's event code, up to 10 characters
    bool enabled = false;
};

// A field of the fixed-width layout.
struct PayrollField {
    enum class Kind { Funcionario, Competencia, Evento, Quantidade };
    Kind kind = Kind::Funcionario;
    int width = 10;
    bool alignRight = false;
    QChar fill = QLatin1Char(' ');
};

struct PayrollSettings {
    enum class Identifier { Registro, Cracha };
    enum class Layout { Csv, FixedWidth };
    enum class QuantityFormat { HHHMM, HHH_MM, Decimal };
    enum class Encoding { Latin1, Utf8 };

    std::array<PayrollEvent, kPayrollQuantities> events;
    Identifier identifier = Identifier::Registro;
    Layout layout = Layout::Csv;
    std::vector<PayrollField> fields = DefaultFields();   // the fixed-width template, in line order
    QuantityFormat quantityFormat = QuantityFormat::Decimal;
    Encoding encoding = Encoding::Latin1;
    QString lastFile;      // the file of the last export

    static std::vector<PayrollField> DefaultFields();
    PayrollEvent &event(PayrollQuantity q) { return events[size_t(q)]; }
    const PayrollEvent &event(PayrollQuantity q) const { return events[size_t(q)]; }
};

// Section of the settings file holding the choices.
inline const QString kPayrollSection = QStringLiteral("FolhaPagamento");

PayrollSettings ReadPayrollSettings(const IniFile &ini);
void WritePayrollSettings(IniFile &ini, const PayrollSettings &settings);
// The choices saved in the program's settings file, and saving them there
// (false with `error` when the file cannot be written).
PayrollSettings LoadPayrollSettings();
bool SavePayrollSettings(const PayrollSettings &settings, QString *error = nullptr);

// Field names of the template in the settings file and on the window.
QString PayrollFieldKey(PayrollField::Kind kind);
QString PayrollFieldCaption(PayrollField::Kind kind, const QString &language);

// What is wrong with the choices for an export, in the active language;
// empty when they can be used: no event enabled, an enabled event without a
// code, a code longer than 10 characters or than the template's event-code
// field, a field of width 0, a template without the quantity, ...
QString PayrollSettingsProblem(const PayrollSettings &settings);

// A quantity as the file writes it: days as a whole number; durations as
// HHHMM, HHH:MM or decimal hours with two decimals ("8,50").
QString PayrollQuantityText(PayrollQuantity q, int amount, PayrollSettings::QuantityFormat format);

// The competence of a period: the year and month of its end, "AAAAMM".
QString PayrollCompetence(const QDate &periodEnd);

struct PayrollFile {
    QByteArray bytes;
    int lines = 0;
    int employees = 0;     // employees with at least one line
    QString problem;       // not empty: nothing may be written
};

// One line per employee and enabled event with a quantity other than zero,
// each ended by CR LF, in the chosen encoding.
PayrollFile BuildPayrollFile(const std::vector<EmployeeFigures> &figures, const PayrollSettings &settings,
                             const QDate &periodEnd);

// "Exportados %1 linhas de %2 funcionários para %3." in the active language.
QString PayrollDoneText(const PayrollFile &file, const QString &path);

// The totals list as CSV: UTF-8 with a byte-order mark, ";" between fields,
// a header line, the hours as "h:mm", CR LF line ends; one line per employee
// and a last line of column totals.
QByteArray TotalsCsv(const std::vector<EmployeeFigures> &figures, const QStringList &header, const QString &totalsCaption);
// The column totals of the totals list.
PeriodTotals SumTotals(const std::vector<EmployeeFigures> &figures);

// Writes a whole file or nothing: the bytes go to a temporary file beside
// the target that replaces it only when complete. False with a message in
// the active language when the file cannot be written.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error);
