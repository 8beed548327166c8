/*
 * Wires the company cursor and the five registry cursors of TDmCadastro. Company rules reach the
 * open company window through the CompanyWindowLink in openCompanyWindow. While that pointer is
 * null, the checks that need the window are skipped and post errors are reported more briefly.
 * Registry deletions first count the rows that name the code and refuse while any exist. Every
 * deletion needs confirmation, and every post error is shown and the post aborted.
 */
#include "registry/RegistryHandlers.h"
#include "data/TDmCadastro.h"
#include "platform/MessageService.h"
#include "registry/RegistryRules.h"
#include "settings/Catalogue.h"

namespace {

CompanyWindowLink *openCompanyWindow = nullptr;

// Duplicate keys are recognised by the lowercased engine message containing "duplicate key".
bool isDuplicateKey(const QString &error) { return error.toLower().contains(QLatin1String("duplicate key")); }

void deleteWithConfirmation(Cursor &)
{
    if (!confirmRecordDeletion())
        Abort();
}

// A row that employees (or, for a reason, day records) still name is kept:
// deleting it would leave them pointing at a code that no longer exists.
void deleteUnusedWithConfirmation(Cursor &dataSet)
{
    // The first field of the cursor is taken as the code. Tables without an entry in kRegistryUses
    // always count 0 users.
    const int users = registryRowUsers(dataSet.database(), dataSet.tableName(), dataSet.fields().front()->value());
    if (users > 0) {
        showMessage(registryInUseMessage(dataSet.tableName(), users), atencao(), MsgIcon::Information);
        Abort();
    }
    deleteWithConfirmation(dataSet);
}

} // namespace

CompanyWindowLink *companyWindow() { return openCompanyWindow; }
void setCompanyWindow(CompanyWindowLink *link) { openCompanyWindow = link; }

bool confirmRecordDeletion()
{
    // Cancel is the default button, so only an explicit OK confirms.
    return showMessage(QString::fromUtf8("Confirma a exclusão do registro?"), atencao(), MsgIcon::Warning,
                       mbOK | mbCancel, mbCancel) == mbOK;
}

// A new company gets the generic CNPJ mask, since no stored length exists yet. Its code is the
// stored maximum plus one: 7 gives 8, and an empty table's null maximum gives 1. The parameters
// are cleared first so the shared query keeps none from an earlier use.
void tbEmpresaAfterInsert(TDmCadastro &dm, Cursor &dataSet)
{
    dataSet["CNPJ"].editMask = kCnpjEditMask;
    dm.qrAux.close();
    dm.qrAux.clearParams();
    dm.qrAux.setSql(QStringLiteral("select max(CodEmpresa) from Empresa"));
    dm.qrAux.open();
    const QVariant maior = dm.qrAux.fieldCount() > 0 ? dm.qrAux.fields().front()->value() : QVariant();
    dm.qrAux.close();
    dataSet["CodEmpresa"].setAsInteger(nextCompanyCode(maior));
}

void tbEmpresaBeforePost(Cursor &)
{
    CompanyWindowLink *window = companyWindow();
    if (!window || !window->cnpjText)
        return;
    // The window's field text is checked, not the cursor field. An empty text stops the post after
    // the message and the focus move.
    if (window->cnpjText().isEmpty()) {
        showMessage(catalogue(QStringLiteral("TfrPrincipalSolvane")).text(QStringLiteral("STR_13")), QString(),
                    MsgIcon::Warning, mbOK);
        if (window->focusCnpj)
            window->focusCnpj();
        Abort();
    }
}

// With the window open, a duplicate key moves the focus to CNPJ and any other error gets a generic
// message. Without the window, only duplicate keys are reported.
void tbEmpresaPostError(Cursor &, const QString &error)
{
    if (CompanyWindowLink *window = companyWindow()) {
        if (isDuplicateKey(error)) {
            showMessage(QString::fromUtf8("Já existe uma empresa com este Código cadastrado."), atencao(),
                        MsgIcon::Warning);
            if (window->focusCnpj)
                window->focusCnpj();
        } else
            showMessage(QStringLiteral("Erro ao salvar Registro."), atencao(), MsgIcon::Warning);
    } else if (isDuplicateKey(error))
        showMessage(QString::fromUtf8("Já existe um Registro com este Código cadastrado."), atencao(),
                    MsgIcon::Warning);
}

void cadastroPostError(const QString &error)
{
    if (isDuplicateKey(error))
        showMessage(QString::fromUtf8("Já existe um Registro com este Código cadastrado."), atencao(),
                    MsgIcon::Warning);
    else
        showMessage(QStringLiteral("Erro ao Salvar Registro."), atencao(), MsgIcon::Information);
}

void installRegistryHandlers(TDmCadastro &dm)
{
    Cursor &e = dm.tbEmpresa;
    e.AfterInsert = [&dm](Cursor &c) { tbEmpresaAfterInsert(dm, c); };
    // Editing switches to the generic mask so either document can be typed. After a post, scroll
    // or open, the mask follows the stored length again.
    e.AfterEdit = [](Cursor &c) { c["CNPJ"].editMask = kCnpjEditMask; };
    e.BeforePost = [](Cursor &c) { tbEmpresaBeforePost(c); };
    // Posts are committed when they return: nothing is left to flush.
    e.AfterPost = [](Cursor &c) { chooseCnpjMask(c); };
    // Cursor::refresh ends in AfterScroll, so this covers the refresh too.
    e.AfterScroll = [](Cursor &c) { chooseCnpjMask(c); };
    e.AfterOpen = [](Cursor &c) { chooseCnpjMask(c); };
    e.BeforeDelete = deleteWithConfirmation;
    e.OnPostError = [](Cursor &c, const EngineError &err, DataAction &action) {
        tbEmpresaPostError(c, err.message());
        action = DataAction::Abort;
    };

    for (Cursor *c : {&dm.tbCargo, &dm.tbSetor, &dm.tbDepartamento, &dm.tbCentroCusto, &dm.tbMotivoAbono}) {
        c->BeforeDelete = deleteUnusedWithConfirmation;
        c->OnPostError = [](Cursor &, const EngineError &err, DataAction &action) {
            cadastroPostError(err.message());
            action = DataAction::Abort;
        };
    }
    // New absence reasons start with DSR off and the first of kComputaValues.
    dm.tbMotivoAbono.OnNewRecord = [](Cursor &c) {
        c["DSR"].setAsBoolean(false);
        c["Computa"].setAsString(kComputaValues.front());
    };
}
