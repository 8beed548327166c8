#pragma once
// The selection dialog of the redefinition of days off: the current
// employee or the employees of the filter frame, and whether the markings
// of the weekly-rest and DUNT days are overwritten. The redefinition sets
// its captions from the main window's catalogue before showing it.
#include "calc/Redefinition.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TDmPonto;
class TfrFiltroFuncionarioProcura;

class TfrImprimir : public QDialog, public RedefinitionDialog {
    Q_OBJECT
public:
    explicit TfrImprimir(TDmPonto &ponto, QWidget *parent = nullptr);

    QGroupBox *rbImprimir;
    QRadioButton *rbFuncionarioAtual;
    QRadioButton *rbSelecionados;
    TfrFiltroFuncionarioProcura *frFiltroFuncionarioProcura;
    QGroupBox *gbOpcoes;
    QCheckBox *chkAtraso;
    QLabel *lbApagar;
    QPushButton *btImprimir;
    QPushButton *btCancelar;

    // RedefinitionDialog.
    void prepare() override;
    bool choose() override;
    bool overwrite() const override;

    // The OK button: restricts the employee list and closes with OK.
    void btImprimirClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TDmPonto &ponto_;
};
