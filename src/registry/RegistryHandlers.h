#pragma once
// The data-module rules of the company cursor, of the four simple registries
// and of the absence reasons, wired onto the cursors of TDmCadastro.
#include <QString>
#include <functional>

class TDmCadastro;
class Cursor;

// Installs the handlers of tbEmpresa, tbSetor, tbCargo, tbCentroCusto,
// tbDepartamento and tbMotivoAbono. Called once when the module is made.
void installRegistryHandlers(TDmCadastro &dm);

// The company window, while it is open: some rules of the company cursor
// read its CNPJ field and move the focus to it.
struct CompanyWindowLink {
    std::function<QString()> cnpjText;   // the text of the window's CNPJ field
    std::function<void()> focusCnpj;
};
// The open company window (nullptr while none is open).
CompanyWindowLink *companyWindow();
void setCompanyWindow(CompanyWindowLink *link);

// The deletion question shared by the registry cursors: false (Cancel, the
// default) when the user does not confirm.
bool confirmRecordDeletion();

// The handlers, by their cursor (public so that tests can name them).
void tbEmpresaAfterInsert(TDmCadastro &dm, Cursor &dataSet);
void tbEmpresaBeforePost(Cursor &dataSet);
void tbEmpresaPostError(Cursor &dataSet, const QString &error);
void cadastroPostError(const QString &error);
