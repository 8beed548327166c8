/*
 * Implements the schedule-table and assignment window rules on the cursors of TDmCadastro. A
 * cursor in Edit or Insert counts as having a pending edit. Most entry points first settle that
 * edit with postPendingWeekRow or settleAssignmentEdit, then do their writes inside
 * runCursorAction and pass on its boolean result. The typed-text setters show a message and call
 * Abort() to refuse a value, so the field keeps its old content.
 */
#include "time/ScheduleTables.h"
#include "platform/CursorAction.h"
#include "data/TDmCadastro.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "settings/Catalogue.h"
#include "time/clocktime.h"

namespace {

bool editing(const Cursor &c)
{
    return c.state() == DataSetState::Edit || c.state() == DataSetState::Insert;
}


void showWeekRowNotSaved()
{
    showMessage(QString::fromUtf8("Verifique as Configurações da Tabela. O registro não pode ser salvo."), atencao(),
                MsgIcon::Information);
}

} // namespace

// QDate::dayOfWeek counts Monday 1 to Sunday 7, and "% 7 + 1" shifts that to Sunday 1 to Saturday
// 7. For example, Sunday gives 7 % 7 + 1 = 1 and Saturday gives 6 % 7 + 1 = 7.
int weekdayNumber(const QDate &date) { return date.dayOfWeek() % 7 + 1; }

QString weekdayName(int diaSemana)
{
    // Made once: the week cursor names its day on every move.
    static const QString names[] = {QStringLiteral("Domingo"), QStringLiteral("Segunda"),
                                    QString::fromUtf8("Terça"), QStringLiteral("Quarta"),
                                    QStringLiteral("Quinta"),   QStringLiteral("Sexta"),
                                    QString::fromUtf8("Sábado")};
    // Any number outside 1..7 yields an empty string instead of indexing outside the array.
    return diaSemana >= 1 && diaSemana <= 7 ? names[diaSemana - 1] : QString();
}

QStringList copyChoices()
{
    return {QString::fromUtf8("de Segunda até Sexta"), QString::fromUtf8("de Segunda até Sábado"),
            QString::fromUtf8("de Domingo até Sábado")};
}

std::optional<WeekCopyPlan> weekCopyPlan(int itemIndex)
{
    // Day numbers follow weekdayNumber. Item 0 copies Monday (2) onto Tuesday to Friday (3..6),
    // and item 2 copies Sunday (1) onto Monday to Saturday (2..7).
    switch (itemIndex) {
    case 0: return WeekCopyPlan{2, {3, 4, 5, 6}};
    case 1: return WeekCopyPlan{2, {3, 4, 5, 6, 7}};
    case 2: return WeekCopyPlan{1, {2, 3, 4, 5, 6, 7}};
    default: return std::nullopt;
    }
}

bool postPendingWeekRow(TDmCadastro &dm)
{
    Cursor &semana = dm.tbTabelaSemana;
    // An inactive cursor, or one already in browse, is not posted.
    if (semana.active() && editing(semana))
        runCursorAction([&] { semana.post(); });
    // The result comes from the cursor state after the attempt, not from runCursorAction, so a
    // refused post that leaves the row editing reads as false.
    return !editing(semana);
}

bool copyWeekRows(TDmCadastro &dm, int itemIndex)
{
    if (!postPendingWeekRow(dm))
        return false;
    Cursor &procura = dm.tbTabelaSemanaProcura;
    // The pending row was just posted through tbTabelaSemana, and the search cursor sees it only
    // after a refresh.
    procura.refresh();
    if (showMessage(QString::fromUtf8("Todas a faixas serão sobreescritas.\r\nDeseja realizar a copia das faixas?"),
                    atencao(), MsgIcon::Confirmation, mbYes | mbNo) != mbYes)
        return false;
    // An index with no plan is only found out after the confirmation was answered Yes.
    const auto plan = weekCopyPlan(itemIndex);
    if (!plan)
        return false;
    const int codigo = dm.tbTabelaHorario["CodTabHor"].asInteger();
    // Positions the search cursor on the source day's row. With no such row, nothing is copied.
    if (!procura.findKey({codigo, plan->sourceDay}))
        return false;
    static const char *const copied[] = {"Entrada1", "Saida1", "Entrada2", "Saida2",
                                         "Entrada3", "Saida3", "DUNT",     "DSR"};
    Cursor &semana = dm.tbTabelaSemana;
    semana.disableControls();
    const bool ok = runCursorAction([&] {
        for (int dia : plan->targetDays) {
            if (!semana.findKey({codigo, dia}))
                continue;
            semana.edit();
            for (const char *name : copied)
                semana[name].setValue(procura[name].value());
            semana.post();
        }
    });
    // Controls are re-enabled whatever runCursorAction returned. Rows posted before a failure stay
    // posted.
    semana.enableControls();
    return ok;
}

bool prepareNewScheduleTable(TDmCadastro &dm)
{
    if (postPendingWeekRow(dm))
        return true;
    // The unsaveable week row is discarded before the message, so the cursor is in browse again.
    runCursorAction([&] { dm.tbTabelaSemana.cancel(); });
    showWeekRowNotSaved();
    return false;
}

bool prepareCloseScheduleWindow(TDmCadastro &dm)
{
    // The header is still posted when the week row fails; only the combined result keeps the
    // window open.
    const bool weekSaved = postPendingWeekRow(dm);
    if (!weekSaved)
        showWeekRowNotSaved();
    Cursor &tabela = dm.tbTabelaHorario;
    // The header is posted only when it is active and editing. Otherwise it counts as saved.
    const bool headerSaved = !tabela.active() || !editing(tabela) || runCursorAction([&] { tabela.post(); });
    return weekSaved && headerSaved;
}

ScheduleSaveCheck checkScheduleTableSave(TDmCadastro &dm, const QString &codeText, const QString &descriptionText)
{
    const Catalogue &cat = catalogue(QStringLiteral("Tfrmtabelahorario"));
    Cursor &tabela = dm.tbTabelaHorario;
    Cursor &procura = dm.tbTabelaHorarioProcura;
    // The duplicate checks run only for a new table. A null code or description skips its lookup.
    if (tabela.state() == DataSetState::Insert) {
        // The search cursor sees tables saved since it was opened only after a refresh.
        procura.refresh();
        const Field &codigo = tabela["CodTabHor"];
        if (!codigo.isNull() && procura.findKey({codigo.value()})) {
            cat.messageBox(cat.text("STR_03"), cat.text("STR_01"), MsgIcon::Warning);
            return {false, ScheduleSaveCheck::Code, true};
        }
        const Field &descricao = tabela["Descricao"];
        // A duplicate description is only a question: answering Yes lets the save go on, while a
        // duplicate code always stops it.
        if (!descricao.isNull() && procura.locate("Descricao", {descricao.value()}) &&
            cat.messageBox(cat.text("STR_04"), cat.text("STR_01"), MsgIcon::Confirmation, mbYes | mbNo) != mbYes)
            return {false, ScheduleSaveCheck::Description, true};
    }
    // The empty-text checks come after the duplicate checks and focus the edit without selecting
    // its text.
    if (codeText.trimmed().isEmpty()) {
        showMessage(QString::fromUtf8("Informe o Código do Horário."), atencao(), MsgIcon::Information);
        return {false, ScheduleSaveCheck::Code, false};
    }
    if (descriptionText.trimmed().isEmpty()) {
        showMessage(QString::fromUtf8("Informe a Descrição do Horário."), atencao(), MsgIcon::Information);
        return {false, ScheduleSaveCheck::Description, false};
    }
    return {};
}

void setScheduleTimeText(Field &field, const QString &typed)
{
    const QString text = typed.trimmed();
    // Outside edit or insert the text is dropped without any message.
    if (!editing(field.dataSet()))
        return;
    if (text.isEmpty() || text == QLatin1String(":")) {
        field.clear();
        return;
    }
    const Catalogue &principal = catalogue(QStringLiteral("TfrPrincipalSolvane"));
    // No minute completion here. A parsed time is stored through setAsFloat as a fraction of a
    // day.
    const TypedTimeResult r = TypedTime(text, principal.text("STR_44"), principal.text("STR_43"),
                                        [&field](double value) { field.setAsFloat(value); });
    if (r.outcome == TypedTimeResult::Outcome::Rejected)
        Abort();
}

void setAssignmentDateText(Field &field, const QString &typed)
{
    if (!editing(field.dataSet()))
        return;
    // The parsed value is whole days since 1899-12-30, which ValueToDate turns back into a QDate.
    const auto value = TryParseDate(typed);
    if (!value) {
        showMessage(QString::fromUtf8("A data digitada não é válida."), atencao(), MsgIcon::Information);
        Abort();
    }
    field.setAsDate(ValueToDate(*value));
}

void settleAssignmentEdit(TDmCadastro &dm)
{
    Cursor &agenda = dm.tbAgendamentoTabela;
    if (!agenda.active() || !editing(agenda))
        return;
    runCursorAction([&] { agenda.post(); });
    // A refused post leaves the row editing, and cancel discards it so the next action starts from
    // browse.
    if (editing(agenda))
        agenda.cancel();
}

bool addAssignment(TDmCadastro &dm)
{
    // A pending assignment is saved or dropped before a new row is inserted.
    settleAssignmentEdit(dm);
    Cursor &agenda = dm.tbAgendamentoTabela;
    // An inactive employee or table cursor gives 0 as the badge or code.
    const double cracha = dm.tbFuncionario.active() ? dm.tbFuncionario["Cracha"].asFloat() : 0.0;
    const int codigo = dm.tbTabelaHorario.active() ? dm.tbTabelaHorario["CodTabHor"].asInteger() : 0;
    return runCursorAction([&] {
        agenda.insert();
        agenda["Cracha"].setAsFloat(cracha);
        agenda["CodTabHor"].setAsInteger(codigo);
        agenda["DataInicial"].setAsDate(currentClock().today());
        agenda.post();
    });
}

bool removeAssignment(TDmCadastro &dm)
{
    Cursor &agenda = dm.tbAgendamentoTabela;
    // A row being inserted into an empty list can still be removed.
    if (!agenda.active() || (agenda.isEmpty() && agenda.state() != DataSetState::Insert))
        return false;
    return runCursorAction([&] { agenda.del(); });
}
