#pragma once
// "Totais por Funcionário": the month's totals of the filtered employees
// over a period (the attendance period when shown), one line per employee
// with a line of column totals; previewed, printed or saved as PDF through
// the report layer, or exported as CSV for a spreadsheet.
#include "payroll/ui/MonthOutputWindow.h"

class QPushButton;
class QStandardItemModel;
class QTableView;

class TfrTotaisFuncionario : public MonthOutputWindow {
    Q_OBJECT
public:
    explicit TfrTotaisFuncionario(TDmPonto &ponto, QWidget *parent = nullptr);

    QTableView *tvTotais;
    QPushButton *btAtualizar, *btVisualizar, *btImprimir, *btPdf, *btExportarCsv, *btFechar;

    // Reads the figures of the period and filter into the table.
    bool btAtualizarClick();
    void btVisualizarClick();
    void btImprimirClick();
    void btPdfClick();
    void btExportarCsvClick();

    const std::vector<EmployeeFigures> &figures() const { return figures_; }
    std::function<bool(class QPrinter &)> escolheImpressora;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The figures of the current choices, read again when they changed.
    bool ensureFigures();
    void fillTable();
    QStandardItemModel *model_;
    std::vector<EmployeeFigures> figures_;
    QString shownFor_;   // the choices the figures were read for
};
