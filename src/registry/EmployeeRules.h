#pragma once
// The rules of the employee registry that need no window and no cursor event:
// which employees the list shows, the save checks in their order, the
// duplicate badge and CPF checks and the texts of the two calculated fields
// of the employee cursor.
#include "registry/DocumentNumbers.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

class Cursor;

// Whether the employee list shows an employee: the name contains the search
// text (ignoring letter case), and, unless dismissed employees are shown, the
// employee was not dismissed before the period start.
bool employeeVisible(const QString &nome, const QDate &dtRescisao, const QString &searchText,
                     bool showDismissed, const QDate &periodStart);

// The controls the save checks stop on, in the order of the checks.
enum class EmployeeField { Cracha, Empresa, Admissao, Rescisao, Pis, Cpf };
struct EmployeeCheckFailure {
    EmployeeField field;
    QString message;
    bool warningDialog;  // the badge message: a warning dialog without caption
};
// The values a save of an employee is checked on.
struct EmployeeSaveValues {
    QVariant cracha, codEmpresa, dtAdmissao;
    QString pis;
    QVariant dtRescisao;
    QString cpf;  // digits only; empty when the employee has none
};
EmployeeSaveValues employeeSaveValuesOf(const Cursor &tbFuncionario);
// The first failing check of a save, or nothing when the save may go on:
// badge, company, admission date, a dismissal not before the admission, PIS,
// CPF (empty, or eleven digits with their check digits).
std::optional<EmployeeCheckFailure> checkEmployeeSave(const EmployeeSaveValues &v);

// Another employee (any badge but `ownBadge`) holds the CPF; an empty CPF is
// never taken. Reads the stored table of the employee cursor given, whatever
// that cursor's filter or position.
bool cpfTakenByOther(const Cursor &employees, const QString &cpf, const QVariant &ownBadge);

// The badge typed while inserting belongs to a stored employee (looked up by
// the primary index of the second employee cursor, which is left on it).
bool badgeTaken(Cursor &tbFuncionarioProcura, const QString &typedBadge);

// CodigoCracha: the badge as 11 digits with leading zeros, the text printed on
// the card labels ("" without badge).
QString codigoCrachaText(const QVariant &cracha);
// DescFolga: the initials of the weekdays marked as day off in the employee's
// own flags (FolgaDom .. FolgaSab), Sunday first ("D", "S", "T", "Q", "Q",
// "S", "S"), at most six of them; "" when none is marked.
QString descFolgaText(const std::array<bool, 7> &folgas);
inline const std::array<const char *, 7> kFolgaFields = {"FolgaDom", "FolgaSeg", "FolgaTer", "FolgaQua",
                                                         "FolgaQui", "FolgaSex", "FolgaSab"};
