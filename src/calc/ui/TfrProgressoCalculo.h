#pragma once
// The progress window of the batch calculation ("Cálculo automático de
// Apontamentos"): the employee being calculated, the status, a bar stepping
// once per employee, and "Fechar", enabled when the run ends. Not modal; it
// stays open after an interactive run until the user closes it.
#include "calc/BatchCalculation.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrProgressoCalculo : public QDialog, public CalculationProgress {
    Q_OBJECT
public:
    explicit TfrProgressoCalculo(QWidget *parent = nullptr);

    QLabel *lbFuncionarioAtual;
    QLabel *lbCracha;
    QLabel *lbStatus;
    QProgressBar *pbProgresso;
    QPushButton *btFechar;

    void start(int employeeCount) override;
    void employee(double cracha) override;
    void step() override;
    void finish(bool complete) override;
};
