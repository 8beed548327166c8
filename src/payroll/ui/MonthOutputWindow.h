#pragma once
// What the three windows of the month's outputs share ("Espelho de Ponto",
// "Totais por Funcionário", "Exportar Dados para Folha de Pagamento"): the
// period (the attendance period when shown), the employee filter frame, the
// optional choice between the current employee and the filtered ones, a
// progress bar for the long runs, and the checks before a run.
#include "payroll/MonthFigures.h"

#include <QDialog>

#include <functional>
#include <optional>

class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QRadioButton;
class QVBoxLayout;
class TDmPonto;
class TfrFiltroFuncionarioProcura;

class MonthOutputWindow : public QDialog {
    Q_OBJECT
public:
    ~MonthOutputWindow() override;

    QGroupBox *gbPeriodo;
    QLabel *lbDe, *lbA;
    QDateEdit *dtInicio, *dtFinal;
    // Shown only by windows that offer the current employee alone.
    QGroupBox *rgSelecao = nullptr;
    QRadioButton *rbFuncionarioAtual = nullptr, *rbSelecionados = nullptr;
    TfrFiltroFuncionarioProcura *frFiltroFuncionarioProcura;
    QProgressBar *pbProgresso;

    QDate inicio() const;
    QDate final() const;
    void setPeriodo(const QDate &start, const QDate &end);
    // The employees chosen: the current one, or those of the filter frame.
    EmployeeSelection selecao() const;

    // Where a file is saved: a save dialog by default; tests answer for the user.
    std::function<QString(const QString &caption, const QString &suggested, const QString &filter)> escolheArquivo;

protected:
    MonthOutputWindow(TDmPonto &ponto, const QString &catalogueName, bool offersCurrentEmployee, QWidget *parent);

    // The period and whether it has day records; a clear message and false
    // when the run cannot go on.
    bool checkRun();
    // The progress of a run on the bar, letting the window repaint.
    MonthProgress progress();
    void endProgress();
    QString chooseFile(const QString &caption, const QString &suggested, const QString &filter);

    void showEvent(QShowEvent *event) override;

    // The layout: the window's own controls go into `content`, its buttons into `buttons`.
    QVBoxLayout *content;
    QHBoxLayout *buttons;
    TDmPonto &ponto_;
    QString catalogueName_;
};
