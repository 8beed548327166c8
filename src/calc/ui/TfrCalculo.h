#pragma once
// The calculation window "Calcular Totalizadores ": who to calculate (the
// current employee or the employees of the embedded filter frame), whether
// to erase the absence reasons, and "Calcular...", which runs the batch
// calculation and closes the window with OK. The main window also borrows it
// hidden for the silent run of the current employee.
#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TDmPonto;
class TfrFiltroFuncionarioProcura;
class QLabel;
class TfrProgressoCalculo;

class TfrCalculo : public QDialog {
    Q_OBJECT
public:
    TfrCalculo(TDmPonto &ponto, TfrProgressoCalculo *progresso, QWidget *parent = nullptr);

    QLabel *lbFuncionario;   // the current employee, on top
    QGroupBox *rgCalcular;
    QRadioButton *rbFuncionarioAtual;
    QRadioButton *rbSelecionados;
    TfrFiltroFuncionarioProcura *frFiltroFuncionarioProcura;
    QCheckBox *ckApagarAbonos;
    QPushButton *btCalcular;
    QPushButton *btCancelar;

    // True from each showing; the silent run switches it off.
    bool interativo = true;
    // Run when the user presses "Calcular...", before the calculation (the
    // opener's preparation, which "Cancelar" must not have done).
    std::function<void()> beforeCalculation;

    // "Calcular...": runs the calculation with the options as they stand.
    void btCalcularClick();
    // The silent run of the current employee: hidden, option 0, no
    // questions, no progress window, "Apagar Abonos" unticked.
    void PrepararCalculoSilencioso();
    bool CalculaSilencioso();
    // Whether the last run went through.
    bool ultimoCalculoOk() const { return lastOk_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void optionChanged();

    TDmPonto &ponto_;
    TfrProgressoCalculo *progresso_;
    bool lastOk_ = false;
};
