#pragma once
// The redefinition of days off: brings the codes 4 (day off, "Folga") and 5
// (DUNT) of the loaded days in line with the schedule's weekly-rest and DUNT
// weekdays; and the recalculation of the current employee that the main
// window runs after every change (redefinition, then the silent batch
// calculation).
#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class TDmPonto;

using SlotCodes = std::array<std::optional<int>, 4>;   // CodTotalizador1..4, empty possible

// The rule of one day. First pass with t = 4 on a DSR weekday (else 0), then
// a second pass with u = 5 on a DUNT weekday (else 0), each slot by itself:
// a code that differs from the pass's value takes it when overwriting with
// 4 (5); otherwise only 0, 2, empty and the pass's own code (4, 5) give way.
SlotCodes RedefineDayCodes(const SlotCodes &codes, bool edsr, bool edunt, bool overwrite);

// Runs the rule over the loaded days of every employee of the employee list
// as it is filtered, in list order; each employee's days are written and
// flushed together.
void RedefineFolgas(TDmPonto &ponto, bool overwrite);

// The selection dialog of the redefinition (TfrImprimir), as the rule sees it.
class RedefinitionDialog {
public:
    virtual ~RedefinitionDialog() = default;
    // Caption "Redefinir Folgas e DUNT's", group caption "Selecionar", OK
    // button "Redefinir"; the current employee chosen; overwrite unticked.
    virtual void prepare() = 0;
    // Shows the dialog modally; true when it closed with OK (the dialog has
    // then restricted the employee list, ApplyRedefinitionChoice).
    virtual bool choose() = 0;
    // The option "Apagar os apontamentos nos dias de Folgas e DUNT´S".
    virtual bool overwrite() const = 0;
};

// The OK button of the dialog: restricts the employee list to the filter of
// the employee filter panel (`selecionados`) or to the current employee,
// stops the panel's cursor filtering and loads the period.
void ApplyRedefinitionChoice(TDmPonto &ponto, bool selecionados, const QString &filterText);

// "Redefinir Folgas e DUNT's": with the dialog (interactive) or, for the
// current employee in keep mode, without it (before the calculation window).
// The positions of the employee list and of the days are kept.
void RedefinirFolgas(TDmPonto &ponto, RedefinitionDialog *dialog, bool interactive);

// What RecalculaFuncionarioAtual sets on the windows whose runs it borrows:
// the dialog is prepared (current employee, overwrite unticked) and the
// calculation window reset for its silent run (hidden, option 0, "Apagar
// Abonos" unticked, interactive flag off).
struct RecalculationWindows {
    RedefinitionDialog *imprimir = nullptr;
    std::function<void()> prepareSilentCalculation;
};

// The recalculation of the current employee: redefinition in keep mode, then
// the silent batch calculation. Whatever happens, the employee list ends
// unfiltered on the same employee and the days on their first record; an
// error is shown and false returned.
bool RecalculaFuncionarioAtual(TDmPonto &ponto, const RecalculationWindows &windows = {});

// The same for a caller that keeps a day (punch editing, "Cartão de Ponto",
// the employee navigation): afterwards the days are on `keptDay` of the
// current employee when it is loaded, otherwise on their first record.
bool RecalculaFuncionarioAtual(TDmPonto &ponto, const QDate &keptDay, const RecalculationWindows &windows = {});
