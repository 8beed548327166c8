#pragma once
// The label options window "Etiqueta de identif. do cartão de ponto": the
// month and year printed on the labels, the sheet's left and top margins
// (kept per user between runs), the employee filter by company, job title,
// sector, cost centre and department, "Padrão", "Imprimir" and "Cancelar".
// Created once and reused; "Imprimir" closes it and prints through the
// report container.
#include "reports/EmployeeLabels.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TDmCadastro;
class TfrRelatorio;

class TfrEtiqueta : public QDialog {
    Q_OBJECT
public:
    TfrEtiqueta(TDmCadastro &cadastro, TfrRelatorio &relatorio, QWidget *parent = nullptr);

    QGroupBox *gbMesAno;
    QLabel *lbMes;
    QComboBox *cbMes;
    QLabel *lbAno;
    QComboBox *cbAno;
    QGroupBox *gbMargens;
    QLabel *lbEsquerda;
    QDoubleSpinBox *seEsquerda;
    QLabel *lbMmEsquerda;
    QLabel *lbSuperior;
    QDoubleSpinBox *seSuperior;
    QLabel *lbMmSuperior;
    QPushButton *btPadrao;
    QLabel *lbFormulario;
    QGroupBox *gbFiltro;
    QLabel *lbEmpresa;
    QComboBox *cbEmpresa;
    QLabel *lbCargo;
    QComboBox *cbCargo;
    QLabel *lbSetor;
    QComboBox *cbSetor;
    QLabel *lbCentroCusto;
    QComboBox *cbCentroCusto;
    QLabel *lbDepartamento;
    QComboBox *cbDepartamento;
    QPushButton *btImprimir;
    QPushButton *btCancelar;

    // Activation: the current month and year selected (no year past 2020).
    void FormActivate();
    // "Padrão": the report's default geometry and the default margins.
    void btPadraoClick();
    // "Imprimir": closes the window and prints the labels.
    void btImprimirClick();
    // What the window's controls ask for.
    LabelFilterChoice filterChoice() const;
    LabelRunOptions runOptions() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fillFilterLists();
    TDmCadastro &cadastro_;
    TfrRelatorio &relatorio_;
};

class TDmPonto;
// The menu item "Etiqueta de Identificação do Funcionário": shows the window
// modally with the positions of the employee list and the day records kept
// and restored when it closes.
int ExecutaEtiquetaFuncionario(TfrEtiqueta &window, TDmPonto &ponto);
