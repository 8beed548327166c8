#pragma once
// The employee card labels: one identification label per employee on a
// Letter sheet of adhesive labels in two columns ("Pimaco 8099F"), with the
// employee's data, the chosen month and the working hours of the schedule in
// force in that month, for attaching to the paper time card.
#include "reports/ReportDocument.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TDmCadastro;

// Where the labels sit on the sheet (mm). The report keeps the values of the
// last print or of "Padrão" until changed again.
struct LabelGeometry {
    static constexpr double kPaperWidth = 215.9, kPaperHeight = 279.4;   // "Carta"
    static constexpr double kWidth = 77.8, kHeight = 45.5;
    static constexpr double kColumnGap = 83.8;   // from one column's left edge to the next one's
    double top = 23.368;                          // the template's top margin
    double column1 = 27.2;
    double column2 = 111;

    // "Padrão": top 23.3, columns 27.2 and 111.
    void padrao();
    // "Imprimir": the first column at the left margin, the second 83.8 mm to
    // its right, the top margin as given.
    void applyMargins(double left, double superior);
    // Labels on one sheet (two per row).
    int rowsPerPage() const;
};

// The two margins of the options window, kept per user from one run to the
// next under the section "Etiqueta de Identificação".
struct LabelMargins {
    static constexpr double kDefaultLeft = 27.2, kDefaultTop = 23.3, kMaximum = 50;
    double esquerda = kDefaultLeft;
    double superior = kDefaultTop;

    static LabelMargins load();
    void save() const;
    // Tests keep the per-user values in a file of their own; empty restores the user's store.
    static void setStoreFileOverride(const QString &iniFile);
};

// The five lists of " Filtrar funcionários por ": the text chosen in each, empty for none.
struct LabelFilterChoice {
    QString empresa, cargo, setor, centroCusto, departamento;
};

// The employee filter of a label run, from the chosen lists in the order
// company, job title, department, sector, cost centre, joined by " and ".
// Each chosen text is located in its registry by description (moving that
// registry's cursor) and contributes the code of the record it lands on.
QString LabelFilterText(TDmCadastro &dm, const LabelFilterChoice &choice);

// The years a label can be printed for: "2000" up to the year after today's,
// so that next January's cards can be labelled in December.
QStringList LabelYears(const QDate &today);

// The month label: the month's name, "/" and the year text.
QString LabelMonthText(const QString &monthName, const QString &yearText);
// The first day of the month (1..12) of the year text; today when that is not a date.
QDate LabelReferenceDate(int month, const QString &yearText);
// The working hours of a label: first-period entry and exit, second-period
// entry and exit of the first week row, from Sunday on, of the schedule in
// force on the reference date that is neither a DSR nor a DUNT day and has a
// first or second entry; all empty when there is no such row or no schedule.
std::array<QString, 4> LabelTimes(TDmCadastro &dm, const QDate &reference, double cracha);

struct EmployeeLabel {
    QString razaoSocial, cnpj, atividade;
    QString nome, cracha, cargo;
    QString registro, admissao, ctps, serie;
    QString mes;
    std::array<QString, 4> horario;
};

// Captions of a label in a language (the report container's catalogue).
struct LabelCaptions {
    QString empresa, cnpj, atividade, nome, cracha, cargo, registro, admissao, ctps, serie, mes, horario;
    static LabelCaptions of(const QString &language);
};

struct LabelRunOptions {
    QString mes;                 // pplbMes
    QDate reference;             // the first day of the chosen month
    double esquerda = LabelMargins::kDefaultLeft;
    double superior = LabelMargins::kDefaultTop;
    LabelFilterChoice filter;
};

struct LabelRun {
    QString filterText;          // the filter the employee list printed under
    std::vector<EmployeeLabel> labels;
};

// "Imprimir" once the options are read: places the columns and the top margin on
// `geometry`, orders the employee list by name, sets the chosen filter on it
// in place of its own (no filter at all when nothing is chosen), reads one
// label per employee, and puts the list's filter back as it was.
LabelRun CollectEmployeeLabels(TDmCadastro &dm, LabelGeometry &geometry, const LabelRunOptions &options);

// The labels laid out on Letter sheets, left to right and then down.
ReportDocument LayoutEmployeeLabels(const std::vector<EmployeeLabel> &labels, const LabelGeometry &geometry,
                                    const LabelCaptions &captions);

inline const QString kLabelDocumentName = QString::fromUtf8("Relatório Etiqueta Funcionario");
inline const QString kLabelStock = QString::fromUtf8("Pimaco 8099F - 46,56 mm x 77,79 mm - Formulário Carta");
