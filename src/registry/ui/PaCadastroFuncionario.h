#pragma once
// The employee page of the main window: the record tool bar and the employee
// fields with their lists and "add" buttons, the week of the schedule in
// force today with "Agendar Horários", and on the right the employee list
// with its search box and lock button. Everything is bound to tbFuncionario;
// the rules are the cursor's (registry/EmployeeHandlers.h). While the page
// exists it is the main window's side of those rules.
#include "platform/ui/DbNavigator.h"
#include "registry/EmployeeHandlers.h"

#include <QWidget>
#include <functional>
#include <memory>

class TDmCadastro;
class CursorTableModel;
class DbLineEdit;
class DbCheckBox;
class DbLookupCombo;
class TfrCadastro;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

class PaCadastroFuncionario : public QWidget {
    Q_OBJECT
public:
    explicit PaCadastroFuncionario(TDmCadastro &dm, QWidget *parent = nullptr);
    ~PaCadastroFuncionario() override;

    DbNavigator *dbnFuncionario;
    DbLineEdit *dbeCracha, *dbeNome, *dbeRegistro, *dbeCTPS, *dbeSerie, *dbdeAdmissao, *dbdeRescisao, *DBEditPis,
        *DBEditCpf;
    DbLookupCombo *dblcbRazaoSocial, *dblcbCargo, *dblcbSetor, *dblcbDepartamento, *dblcbCentroCusto;
    QToolButton *sbAddEmpresa, *sbAddCargo, *sbAddSetor, *sbAddDepartamento, *sbAddCentroCusto;
    DbCheckBox *dbcbHabHorTab;
    QTableView *dbgHorarioAgendado;
    QPushButton *btAgendarHorarios;
    QToolButton *rxsbBloqEdLista;
    QLineEdit *edLocaliza;
    QTableView *dbgFuncionario;

    // The default company of new employees (null: none), set by the main window.
    QVariant defaultCompany;

    // Binds the controls to the cursors (after the tables were opened).
    void bindAll();
    // Texts of the active language.
    void applyLanguage();

    // Handlers.
    void edLocalizaChange(const QString &text);
    void dbgFuncionarioTitleClick(int column);
    void rxsbBloqEdListaClick();
    void setListLocked(bool locked);
    void dbeCrachaExit();
    void dbsbSalvaBeforeAction();
    void addRegistryClick(const QString &registry);  // "Cargo", "Departamento", "Setor", "CentroCusto"
    void sbAddEmpresaClick();
    void btAgendarHorariosClick();

    // Windows opened from the page (tests replace them to answer at once).
    std::function<void(TfrCadastro &)> showRegistryWindow;
    std::function<void(QDialog &)> showDialog;

private:
    void focusField(EmployeeField field);
    TDmCadastro &dm_;
    EmployeePageLink link_;
    std::unique_ptr<CursorTableModel> listModel_;
    std::unique_ptr<CursorTableModel> weekModel_;
    TfrCadastro *cadastro_ = nullptr;
};
