/*
 * Event handlers of the employee cursor, wired once by installEmployeeHandlers, which also adds
 * the seven day-off fields read by the calculated DescFolga. The main window's part comes through
 * the EmployeePageLink held in openPage, and each handler checks that pointer and the function it
 * calls for null. Saving runs the ordered checks, then the duplicate CPF lookup, shows the first
 * failure, focuses its control and aborts. Scrolls and posts update the attendance period or
 * reload the week rows of qrTabelaSemana.
 */
#include "registry/EmployeeHandlers.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "registry/RegistryHandlers.h"
#include "settings/Catalogue.h"
#include "settings/Configuracao.h"
#include "time/clocktime.h"

namespace {

// Not owned here; stays null until setEmployeePage is called, and every use tests it.
EmployeePageLink *openPage = nullptr;

// The first day of the attendance period.
QDate periodStart()
{
    // Without the attendance module this is an invalid date, and employeeVisible then applies no
    // dismissal restriction.
    const TDmPonto *ponto = DmPonto();
    return ponto ? ponto->period.start : QDate();
}

} // namespace

EmployeePageLink *employeePage() { return openPage; }
void setEmployeePage(EmployeePageLink *link) { openPage = link; }

// Orders the list by the name index, and opens qrTabelaSemana with schedule 0 when no parameter
// was ever set. The employee page then has an open, empty week before any employee is chosen.
void tbFuncionarioAfterOpen(TDmCadastro &dm, Cursor &dataSet)
{
    dataSet.setIndexName(QStringLiteral("inNome"));
    if (!dm.qrTabelaSemana.active()) {
        if (!dm.qrTabelaSemana.param(QStringLiteral("ptabela")).isValid())
            dm.qrTabelaSemana.setParam(QStringLiteral("ptabela"), 0);
        dm.qrTabelaSemana.open();
    }
}

void tbFuncionarioNewRecord(Cursor &dataSet)
{
    // defaultCompany may give null, so only a valid, non-null value is written into the new
    // record.
    const QVariant company = openPage && openPage->defaultCompany ? openPage->defaultCompany() : QVariant();
    if (!company.isNull() && company.isValid())
        dataSet["CodEmpresa"].setValue(company);
}

void tbFuncionarioBeforePost(Cursor &dataSet)
{
    const EmployeeSaveValues values = employeeSaveValuesOf(dataSet);
    auto failure = checkEmployeeSave(values);
    // The CPF lookup opens a cursor of its own, so it runs only after all other checks pass.
    if (!failure && cpfTakenByOther(dataSet, values.cpf, values.cracha))
        failure = EmployeeCheckFailure{EmployeeField::Cpf,
                                       catalogue(QStringLiteral("PaCadastroFuncionario")).text(QStringLiteral("STR_02")),
                                       false};
    if (!failure)
        return;
    // Only the badge failure sets warningDialog; it gets a warning without caption, and the others
    // get an information box with the atencao() caption.
    if (failure->warningDialog)
        showMessage(failure->message, QString(), MsgIcon::Warning, mbOK);
    else
        showMessage(failure->message, atencao(), MsgIcon::Information);
    // The focus moves before Abort, so the user lands on the control of the failed check.
    if (openPage && openPage->focus)
        openPage->focus(failure->field);
    Abort();
}

void tbFuncionarioAfterPost(TDmCadastro &dm, Cursor &)
{
    // Posts are committed when they return: nothing is left to flush.
    if (TDmPonto *ponto = DmPonto())
        ponto->AtualizaPeriodo();
    // A new employee has no schedule until saved: the page shows the one
    // now in force (no scroll follows a post).
    if (openPage && openPage->pageVisible && openPage->pageVisible())
        refreshScheduledWeek(dm);
}

void tbFuncionarioBeforeDelete(Cursor &)
{
    // Only the employee's row goes: the day records and schedule assignments stay.
    if (!confirmRecordDeletion())
        Abort();
}

// Setting the action to Abort ends the post after the message.
void tbFuncionarioPostError(Cursor &, const EngineError &, DataAction &action)
{
    showMessage(QStringLiteral("Erro ao Salvar Registro."), atencao(), MsgIcon::Information);
    action = DataAction::Abort;
}

// The cached pointers are replaced whenever fieldSetId changes, so they always belong to the field
// set of the cursor being filtered.
void tbFuncionarioFilterRecord(TDmCadastro &dm, Cursor &dataSet, bool &accept)
{
    // Runs for every row of every listing of the list: its two fields are
    // found by name once per field set.
    static quint64 fieldSet = 0;
    static const Field *nome = nullptr, *rescisao = nullptr;
    if (dataSet.fieldSetId() != fieldSet) {
        nome = &dataSet[QStringLiteral("Nome")];
        rescisao = &dataSet[QStringLiteral("DtRescisao")];
        fieldSet = dataSet.fieldSetId();
    }
    accept = employeeVisible(nome->asString(), rescisao->asDate(), dm.nomeProcura,
                             configuracao().cbExibirDemitidos_Checked, periodStart());
}

// The schedule code stays 0 when the cursor is closed, empty or inserting, or when the badge is 0.
// Otherwise GetTabela picks the schedule in force today. The query is closed before the parameter
// changes and reopened to read it.
void refreshScheduledWeek(TDmCadastro &dm)
{
    Cursor &f = dm.tbFuncionario;
    int codigo = 0;
    if (f.active() && !f.isEmpty() && f.state() != DataSetState::Insert) {
        const double badge = f["Cracha"].asFloat();
        if (badge != 0)
            codigo = dm.GetTabela(badge, currentClock().today());
    }
    dm.qrTabelaSemana.close();
    dm.qrTabelaSemana.setParam(QStringLiteral("ptabela"), codigo);
    dm.qrTabelaSemana.open();
}

void tbFuncionarioAfterScroll(TDmCadastro &dm, Cursor &dataSet)
{
    if (!openPage)
        return;
    const bool pageVisible = openPage->pageVisible && openPage->pageVisible();
    // The period is updated only when the cursor is not inserting and the employee page is hidden.
    // When the page is shown, the week rows are reloaded instead.
    if (dataSet.state() != DataSetState::Insert && !pageVisible) {
        if (TDmPonto *ponto = DmPonto())
            ponto->AtualizaPeriodo();
    }
    if (pageVisible)
        refreshScheduledWeek(dm);
}

void tbFuncionarioCalcFields(Cursor &dataSet)
{
    // A badge of 123 gives "00000000123"; FolgaDom and FolgaSab set give "DS".
    dataSet["CodigoCracha"].setAsString(codigoCrachaText(dataSet["Cracha"].value()));
    std::array<bool, 7> folgas{};
    for (size_t i = 0; i < kFolgaFields.size(); ++i)
        folgas[i] = dataSet[kFolgaFields[i]].asBoolean();
    dataSet["DescFolga"].setAsString(descFolgaText(folgas));
}

void installEmployeeHandlers(TDmCadastro &dm)
{
    Cursor &f = dm.tbFuncionario;
    // The day-off fields are added before the handlers are set, so OnCalcFields can read them.
    for (const char *name : kFolgaFields)
        f.addField(QString::fromLatin1(name));
    f.AfterOpen = [&dm](Cursor &c) { tbFuncionarioAfterOpen(dm, c); };
    f.OnNewRecord = tbFuncionarioNewRecord;
    f.BeforePost = tbFuncionarioBeforePost;
    f.AfterPost = [&dm](Cursor &c) { tbFuncionarioAfterPost(dm, c); };
    f.BeforeDelete = tbFuncionarioBeforeDelete;
    f.OnPostError = tbFuncionarioPostError;
    f.OnFilterRecord = [&dm](Cursor &c, bool &accept) { tbFuncionarioFilterRecord(dm, c, accept); };
    f.setFilterFields(QStringLiteral("Nome;DtRescisao"));   // all that the visibility rule reads
    // Filtering on makes the engine call OnFilterRecord for each row.
    f.setFiltered(true);
    f.AfterScroll = [&dm](Cursor &c) { tbFuncionarioAfterScroll(dm, c); };
    f.OnCalcFields = tbFuncionarioCalcFields;
}
