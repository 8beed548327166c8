#pragma once
// The main window: menu, the two pages of the client area, the branding panel
// on the right and the status bar. It opens maximized.
#include "attendance/AttendancePeriod.h"
#include "calc/PeriodTotals.h"

#include <QDateTime>
#include <QMainWindow>
#include <QVariant>
#include <array>
#include <functional>

class BrandingPanel;
class PaPontoFuncionario;
class QGroupBox;
class TfrPeriodoPonto;
class QLabel;
class QTimer;
class QToolBar;
class QToolButton;
class PaCadastroFuncionario;
class ProgressBar;
class TfrConfiguracao;

namespace Ui {
class TfrPrincipalSolvane;
}

class TfrPrincipalSolvane : public QMainWindow, public AttendanceView {
    Q_OBJECT
public:
    explicit TfrPrincipalSolvane(QWidget *parent = nullptr);
    ~TfrPrincipalSolvane() override;

    // The designed controls, by their names (mmPrincipal, miSair, paImagens, Status, ...).
    Ui::TfrPrincipalSolvane *ui;

    // The four panels of the status bar, left to right (100, 200, 35 and 50 pixels).
    std::array<QLabel *, 4> statusPanels{};

    // The tool bar and its buttons, left to right.
    QToolBar *ToolBar1;
    QToolButton *btEmpresas, *btCartaoPonto, *btFuncionarios, *btHorarios, *btBancoHoras, *btIncluirPonto,
        *btCalcular, *btSair;
    // The pictures on the right and their menu.
    BrandingPanel *branding;
    // Started at the first show; its only tick recalculates the current employee.
    QTimer *Timer;
    // The date of the day record that was current when "Funcionários" was pressed.
    QDate returnDay;

    // Takes the language the user chose ("Português" until one is chosen) and
    // applies it to the window: at creation and after the settings window closes.
    void applyLanguage();

    // The settings window, made with this window and kept for the run.
    TfrConfiguracao *frConfiguracao;
    // The employee page inside paCadastroFuncionario (made at the first show,
    // once the data modules exist).
    PaCadastroFuncionario *paginaFuncionario = nullptr;

    // The period dialog, kept for the run.
    TfrPeriodoPonto *frPeriodoPonto;
    // The attendance page inside paPontoFuncionario (made at the first show).
    PaPontoFuncionario *paginaPonto = nullptr;
    // The attendance period, shown: the period itself is the attendance data module's.
    QGroupBox *gbPeriodo;
    QLabel *lbInicioPeriodo;
    QLabel *lbFinalPeriodo;
    // The date the default period is computed from.
    QDateTime referenceDate;
    // The code of the only company, or null: the company of new employees.
    QVariant defaultCompany;

    // AttendanceView.
    void showTotals(const PeriodTotals &totals, int dayCount) override;

    // The attendance period becomes `period`: the labels show it and the
    // employee list is refreshed (its filter reads the period start).
    void setPeriod(const AttendancePeriod &period);
    // The labels show the attendance period.
    void showPeriod();
    // The default period around the reference date.
    void CalculaPeriodoPadrao();
    // Reference now less one day, default period, end no later than yesterday.
    void defaultPeriodUntilYesterday();

    // Menu actions.
    void miConfiguracaoClick();
    void showEmployeePage();
    void showAttendancePage();
    // "Ponto do Funcionário": the employee posted, the list by name, the
    // attendance items enabled and the period loaded; the page shown stays.
    // False when the pending employee failed its checks (nothing else done).
    bool miPontoFuncionarioClick();
    // Posts the employee being edited or inserted on the employee page; a
    // failed check has shown its one message and the record stays as it is.
    bool postPendingEmployee();
    void miSobreSolvaneClick();
    // "Mês anterior" / "Próximo mês": the reference date moves by whole months.
    void moveMonth(int months);
    // The period dialog; its closing loads the period, then the employee is recalculated.
    void editPeriod();
    // The main menu's marking items follow the punch grid's selected column.
    void selectedColumnChanged(int column);
    // Tool buttons of the two pages.
    void btCartaoPontoClick();
    void btFuncionariosClick();
    // The start-up timer's tick.
    void TimerTimer();

    // Runs `action` (a dialog) and returns the employee list and the days to
    // the records they were on, when those still exist.
    void keepingPositions(const std::function<void()> &action);
    // The marking dialogs (set by the menu actions, which own them).
    std::function<void()> onMarkDay;
    std::function<void(int pairHint)> onMarkPeriod;
    std::function<void(int slot)> onMarkRegister;
    std::function<void()> onEditPunches;   // a double click on a punch

    // Run once, when the window is first shown (opening of the tables).
    std::function<void()> onFirstShow;
    // The bar of the repair progress window, for the settings window.
    void setRepairProgressBar(ProgressBar *bar);
    // Run when the window closes (closing of every table).
    std::function<void()> onClose;

    // An employee with unsaved changes asks whether to save them first;
    // false when the user chose to stay (or the employee was refused).
    bool mayClose();

public slots:
    // "Sair" of the menu ends the application at once (after mayClose).
    void miSairClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void firstShowSteps();
    // Enables or disables the attendance items of the menu that exist.
    void enableAttendanceItems(bool enabled);
    void fitToolCaptions();
    bool shown_ = false;
};
