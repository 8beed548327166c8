#pragma once
// The company registry window "Cadastro de Empresas": the fields of the
// current company of tbEmpresa, its logo and the record tool bar. Opened
// modally from the main menu and destroyed when closed; while it exists the
// company cursor's rules read its CNPJ field (registry/RegistryHandlers.h).
#include "platform/ui/DbNavigator.h"
#include "registry/RegistryHandlers.h"
#include "registry/RegistryRules.h"

#include <QDialog>
#include <functional>
#include <memory>

class TDmCadastro;
class DbLineEdit;
class DbComboBox;
class DataSource;
class QLabel;
class QToolButton;

class TfrEmpresa : public QDialog {
    Q_OBJECT
public:
    explicit TfrEmpresa(TDmCadastro &dm, QWidget *parent = nullptr);
    ~TfrEmpresa() override;

    DbNavigator *dbnEmpresa;
    DbLineEdit *dbeCodEmpresa, *dbeNomeFantasia, *dbeRazaoSocial, *dbeCNPJ, *dbeRua, *dbeNumero, *dbeComplemento,
        *dbeBairro, *dbeCEP, *dbeCidade, *dbedtUF, *dbeIE, *dbeIM, *dbeRamoAtividade, *dbeTelefone, *dbeFax,
        *dbeRamal, *dbeContato, *dbeEmail;
    DbComboBox *dbcbUF;
    QLabel *lbCodEmpresa;
    QLabel *logo;
    QToolButton *spAbreImagem, *spLimpaImagem;

    // The picture dialog; returns the chosen file or "" (tests replace it).
    std::function<QString()> choosePicture;

    // Handlers.
    void dbsbSalvaBeforeAction();
    void dbsbExcluiBeforeAction();
    void spAbreImagemClick();
    void spLimpaImagemClick();

    // The UF states of the selector, in their order.
    static const QStringList &estados();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    DbLineEdit *addEdit(const char *name, const char *field);
    void setCodeEnabled(bool enabled);
    void followCnpjMask();
    void codeLeft();
    void cnpjLeft();
    void showLogo();
    void cancelPending();
    QWidget *widgetOf(CompanyField field) const;

    TDmCadastro &dm_;
    CompanyWindowLink link_;
    std::unique_ptr<DataSource> source_;
    int codeAtEdit_ = 0;   // the stored code of the company being edited
};
