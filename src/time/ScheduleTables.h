#pragma once
// The rules of the schedule-table and assignment windows that do not need a
// window: week row copy, save checks, the pending week edit before an insert
// and at closing, clock-time and start-date entry, and the assignment list
// buttons. The windows call these and keep focus, enabling and colours.
//
// The data-module side (defaults of a new table, its seven week rows, the
// delete rule, assignment checks, GetTabela/GetHorario) is in TDmCadastro.
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Field;
class TDmCadastro;

// 1 = Sunday ... 7 = Saturday.
int weekdayNumber(const QDate &date);
// "Domingo" ... "Sábado" for 1 to 7, "" for any other number.
QString weekdayName(int diaSemana);

// --- Schedule-table window ---------------------------------------------------

// The items of the copy list, in order.
QStringList copyChoices();  // "de Segunda até Sexta", "de Segunda até Sábado", "de Domingo até Sábado"

struct WeekCopyPlan {
    int sourceDay = 0;
    QList<int> targetDays;
};
// The plan of a copy-list item; none for any other index (no item, typed text).
std::optional<WeekCopyPlan> weekCopyPlan(int itemIndex);

// Button "Copiar": posts a pending week edit, asks for confirmation, then
// copies the source day's six times and two flags over each target day of
// the current table (an empty source value empties the target; missing rows
// are skipped). Returns true when the copy ran.
bool copyWeekRows(TDmCadastro &dm, int itemIndex);

// Posts a pending edit of the week row. True when the week cursor is in
// browse afterwards; a refused post leaves it editing (an engine error is
// shown with the engine's text).
bool postPendingWeekRow(TDmCadastro &dm);

// Before the insert button inserts a table: a week row that cannot be saved
// cancels its edit, shows "Verifique as Configurações da Tabela. O registro
// não pode ser salvo." and refuses the insert (false).
bool prepareNewScheduleTable(TDmCadastro &dm);

// Closing the schedule-table window: a week row that cannot be saved keeps
// the window open with the same message; then, in either case, a pending
// edit of the header is posted. False when the window must stay open.
bool prepareCloseScheduleWindow(TDmCadastro &dm);

// The checks of the save button, in order, before the header is posted.
struct ScheduleSaveCheck {
    enum Focus { None, Code, Description };
    bool ok = true;
    Focus focus = None;
    bool select = false;     // select the whole text of the focused edit
};
ScheduleSaveCheck checkScheduleTableSave(TDmCadastro &dm, const QString &codeText, const QString &descriptionText);

// Text typed into a week clock cell or a tolerance cell (the field's own
// cursor is ConfiguracaoSemana's or TabelaHorario's): empty or only the
// mask's ":" clears the field; outside edit or insert the text is ignored;
// a text that is not a clock time shows STR_44 titled STR_43 and is refused
// (SilentAbort), leaving the field as it was.
void setScheduleTimeText(Field &field, const QString &typed);

// --- Assignment window -------------------------------------------------------

// Text typed as an assignment's start date: stored while the cursor edits or
// inserts; a text that is not a date shows "A data digitada não é válida."
// and is refused (SilentAbort).
void setAssignmentDateText(Field &field, const QString &typed);

// Ends a pending assignment edit: posts it, and cancels it when the post was
// refused.
void settleAssignmentEdit(TDmCadastro &dm);

// Button "add": a new assignment of the table current in tbTabelaHorario to
// the employee current in tbFuncionario, starting today. True when saved.
bool addAssignment(TDmCadastro &dm);

// Button "remove": deletes the current assignment, without confirmation.
bool removeAssignment(TDmCadastro &dm);
