/*
 * Builds the non-modal progress window of the batch calculation and implements the
 * CalculationProgress calls. The calculation makes them in order: start once with the employee
 * count, then employee and step for each employee, then finish. Each call updates the labels or
 * the bar and repaints directly. "Fechar" is disabled by start and enabled only by finish.
 */
#include "calc/ui/TfrProgressoCalculo.h"
#include "platform/ui/TitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrProgressoCalculo::TfrProgressoCalculo(QWidget *parent) : QDialog(parent)
{
    setObjectName("frProgressoCalculo");
    setWindowTitle(QString::fromUtf8("Cálculo automático de Apontamentos"));
    setModal(false);
    lbFuncionarioAtual = new QLabel(QString::fromUtf8("Funcionário Atual:"), this);
    lbFuncionarioAtual->setObjectName("lbFuncionarioAtual");
    lbCracha = new QLabel(this);
    lbCracha->setObjectName("lbCracha");
    QFont bold = lbCracha->font();
    bold.setBold(true);
    lbCracha->setFont(bold);
    lbStatus = new QLabel(this);
    lbStatus->setObjectName("lbStatus");
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName("pbProgresso");
    pbProgresso->setMinimumWidth(320);
    // A 0..0 range shows a busy indicator until start sets the real range.
    pbProgresso->setRange(0, 0);
    pbProgresso->setValue(0);
    btFechar = new QPushButton("Fechar", this);
    btFechar->setObjectName("btFechar");
    connect(btFechar, &QPushButton::clicked, this, &QDialog::close);

    auto *who = new QHBoxLayout;
    who->addWidget(lbFuncionarioAtual);
    who->addWidget(lbCracha);
    who->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btFechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(who);
    layout->addWidget(lbStatus);
    layout->addWidget(pbProgresso);
    layout->addLayout(buttons);
    // Wide enough for the caption to show whole in the title bar.
    setFixedSize(sizeHint().expandedTo(QSize(windowTitleRoom(this), 0)));
}

void TfrProgressoCalculo::start(int employeeCount)
{
    btFechar->setEnabled(false);
    lbStatus->setText("Calculando...");
    lbCracha->clear();
    // An empty range would make the bar a busy indicator.
    pbProgresso->setRange(0, std::max(employeeCount, 1));
    pbProgresso->setValue(0);
    show();
    raise();
    repaint();
}

void TfrProgressoCalculo::employee(double cracha)
{
    // The badge is cut to an integer and padded with zeros to 10 digits: 1234.0 shows as
    // "0000001234".
    lbCracha->setText(QString("%1").arg(qint64(cracha), 10, 10, QChar('0')));
    // Window messages do not run during the calculation: paint now.
    repaint();
}

// Counts up from the 0 that start set; one call per employee finished.
void TfrProgressoCalculo::step() { pbProgresso->setValue(pbProgresso->value() + 1); }

void TfrProgressoCalculo::finish(bool complete)
{
    lbStatus->setText(complete ? QString::fromUtf8("Cálculo completo") : QString::fromUtf8("Cálculo interrompido"));
    // Only here can "Fechar" be pressed again, so the button cannot close the window during a run.
    btFechar->setEnabled(true);
    repaint();
}
