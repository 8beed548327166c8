#pragma once
// "Exportar Dados para Folha de Pagamento": the period (the attendance
// period when shown), the employee filter, the event code and on/off of
// each quantity the program computes, the employee's identifier, the layout
// (CSV or fixed width with its field template), the quantity format, the
// encoding and the file. The choices are kept in the settings file's own
// section; "Exportar" writes the whole file or nothing.
#include "payroll/PayrollExport.h"
#include "payroll/ui/MonthOutputWindow.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

class TfrExportaFolha : public MonthOutputWindow {
    Q_OBJECT
public:
    explicit TfrExportaFolha(TDmPonto &ponto, QWidget *parent = nullptr);

    QGroupBox *gbEventos;
    QTableWidget *tvEventos;      // Evento, Código, Exportar
    QGroupBox *rgIdentificador;
    QRadioButton *rbRegistro, *rbCracha;
    QGroupBox *rgLayout;
    QRadioButton *rbCsv, *rbFixo;
    QGroupBox *gbModelo;
    QTableWidget *tvModelo;       // Campo, Usar, Largura, Alinhamento, Preenchimento
    QPushButton *btSobe, *btDesce;
    QLabel *lbQuantidade, *lbCodificacao, *lbArquivo;
    QComboBox *cbQuantidade, *cbCodificacao;
    QLineEdit *edArquivo;
    QToolButton *btArquivo;
    QPushButton *btExportar, *btFechar;

    // The choices as the window shows them, and showing a set of choices.
    PayrollSettings choices() const;
    void showChoices(const PayrollSettings &settings);

    // Writes the file; true when it was written.
    bool btExportarClick();
    void btArquivoClick();
    void moveTemplateRow(int delta);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setTemplateRow(int row, const PayrollField &field, bool used);
    // The field of a row of the template and whether it is used.
    std::pair<PayrollField, bool> templateRow(int row) const;
    void layoutChanged();
};
