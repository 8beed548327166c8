#pragma once
// The main window's menu items for the registries, the schedule tables and
// the calculation, with the windows they open. The windows are made once and
// reused (the company window is made for each use); items missing from the
// designed menu are added to it under their component names, so that the
// main window's catalogue names them in both languages.
#include <QDate>
#include <QObject>
#include <memory>

class QAction;
class QMenu;
class TDmCadastro;
class TDmPonto;
class TfrCadastro;
class TfrCalculo;
class TfrImprimir;
class TfrMotivoAbono;
class TfrPrincipalSolvane;
class TfrProgressoCalculo;
class TfrApontarDia;
class TfrApontarRegistro;
class TfrApontarPeriodo;
class TfrProcessando;
class TfrRelatorio;
class TfrRelatorioSolvane;
class TfrEtiqueta;
class TfrEspelhoPonto;
class TfrExportaFolha;
class TfrTotaisFuncionario;
class Tfrmtabelahorario;

class MainMenuActions : public QObject {
public:
    MainMenuActions(TfrPrincipalSolvane &principal, TDmCadastro &cadastro, TDmPonto &ponto);
    ~MainMenuActions() override;

    // The handlers of the items.
    void miImportarAfdClick();
    void miCadEmpresaClick();
    void openSimpleRegistry(const char *dataSource, const char *captionKey, int helpContext);
    void miCadTabelaHorarioClick();
    // Tool button "Horários": the schedule window on the table of the current day, then the period again.
    void btHorariosClick();
    void miCadMotivoAbonoClick();
    void miCalculoClick();
    void miRedefinirFolgasClick();
    // The marking dialogs, with the positions of the employee list and the days kept.
    void miApontarDiaClick();
    void miApontarPeriodoClick(int pairHint);
    // "Apontar Registro" on one punch slot (1-4) of the current day.
    void miApontarRegistroClick(int slot);
    // "Incluir Ponto": the punch editing window over the loaded days.
    void btIncluirPontoClick();

    TfrCadastro &cadastroWindow() { return *frCadastro_; }
    TfrEspelhoPonto &espelhoWindow() { return *frEspelhoPonto_; }
    TfrTotaisFuncionario &totaisWindow() { return *frTotaisFuncionario_; }
    TfrExportaFolha &folhaWindow() { return *frExportaFolha_; }

private:
    QAction *item(QMenu *menu, const char *name, const QString &caption);

    TfrPrincipalSolvane &principal_;
    TDmCadastro &cadastro_;
    TDmPonto &ponto_;
    std::unique_ptr<TfrCadastro> frCadastro_;
    std::unique_ptr<TfrMotivoAbono> frMotivoAbono_;
    std::unique_ptr<Tfrmtabelahorario> frmTabelaHorario_;
    std::unique_ptr<TfrProgressoCalculo> frProgressoCalculo_;
    std::unique_ptr<TfrCalculo> frCalculo_;
    std::unique_ptr<TfrImprimir> frImprimir_;
    std::unique_ptr<TfrProcessando> frProcessando_;
    std::unique_ptr<TfrApontarDia> frApontarDia_;
    std::unique_ptr<TfrApontarPeriodo> frApontarPeriodo_;
    std::unique_ptr<TfrApontarRegistro> frApontarRegistro_;
    std::unique_ptr<TfrRelatorio> frRelatorio_;
    std::unique_ptr<TfrRelatorioSolvane> frRelatorioSolvane_;
    std::unique_ptr<TfrEtiqueta> frEtiqueta_;
    std::unique_ptr<TfrEspelhoPonto> frEspelhoPonto_;
    std::unique_ptr<TfrTotaisFuncionario> frTotaisFuncionario_;
    std::unique_ptr<TfrExportaFolha> frExportaFolha_;
    void addReportItems(QMenu *relatorios);
    // The recalculation of the current employee with the windows it borrows.
    bool recalculate(const QDate &keptDay = {});
};
