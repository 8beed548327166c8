/*
 * Builds the "Calcular Totalizadores " dialog and runs the batch calculation from it. The
 * constructor lays out the employee option, the embedded filter frame, "Apagar Abonos" and the
 * buttons. Each showing resets the filter and the option to the current employee, applies the
 * language catalogue and marks the run as interactive. "Calcular..." packs the options into a
 * CalculationRequest for CalculaTotalizadores and keeps its result in lastOk_. CalculaSilencioso
 * reuses that same click path while the dialog is hidden, after PrepararCalculoSilencioso has
 * forced the current-employee option, the non-interactive mode and an unticked "Apagar Abonos".
 */
#include "calc/ui/TfrCalculo.h"
#include "calc/BatchCalculation.h"
#include "calc/ui/TfrProgressoCalculo.h"
#include "data/TDmPonto.h"
#include "registry/ui/TfrFiltroFuncionarioProcura.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/WaitCursor.h"

#include "marking/DayMarking.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrCalculo::TfrCalculo(TDmPonto &ponto, TfrProgressoCalculo *progresso, QWidget *parent)
    : QDialog(parent), ponto_(ponto), progresso_(progresso)
{
    setObjectName("frCalculo");
    setWindowTitle("Calcular Totalizadores ");
    setModal(true);

    rgCalcular = new QGroupBox(" Calcular... ", this);
    rgCalcular->setObjectName("rgCalcular");
    rbFuncionarioAtual = new QRadioButton(QString::fromUtf8("Somente o funcionário atual"), rgCalcular);
    rbSelecionados = new QRadioButton(QString::fromUtf8("Funcionários selecionados pelo filtro"), rgCalcular);
    auto *options = new QVBoxLayout(rgCalcular);
    options->addWidget(rbFuncionarioAtual);
    options->addWidget(rbSelecionados);
    rbFuncionarioAtual->setChecked(true);
    // toggled fires both when rbSelecionados is checked and when it is unchecked, so this one
    // connection follows both buttons of the exclusive pair.
    connect(rbSelecionados, &QRadioButton::toggled, this, [this] { optionChanged(); });

    frFiltroFuncionarioProcura = new TfrFiltroFuncionarioProcura(ponto.cadastro, this);

    ckApagarAbonos = new QCheckBox("Apagar Abonos", this);
    ckApagarAbonos->setObjectName("ckApagarAbonos");

    btCalcular = new QPushButton("Calcular...", this);
    btCalcular->setObjectName("btCalcular");
    btCancelar = new QPushButton("Cancelar", this);
    btCancelar->setObjectName("btCancelar");
    connect(btCalcular, &QPushButton::clicked, this, [this] { btCalcularClick(); });
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ckApagarAbonos);
    buttons->addStretch(1);
    buttons->addWidget(btCalcular);
    buttons->addWidget(btCancelar);
    // The employee "Somente o funcionário atual" means.
    lbFuncionario = new QLabel(this);
    lbFuncionario->setObjectName("lbFuncionario");
    QFont bold = lbFuncionario->font();
    bold.setBold(true);
    lbFuncionario->setFont(bold);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbFuncionario);
    layout->addWidget(rgCalcular);
    layout->addWidget(frFiltroFuncionarioProcura);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrCalculo::showEvent(QShowEvent *event)
{
    // Each showing starts from an empty, disabled filter with the current-employee option,
    // whatever the previous run left behind.
    frFiltroFuncionarioProcura->LimpaFiltro();
    rbFuncionarioAtual->setChecked(true);
    frFiltroFuncionarioProcura->DesabilitaFiltro();
    ApplyLanguage(this, catalogue("TfrCalculo"), activeLanguage());
    lbFuncionario->setText(CurrentEmployee(ponto_));
    // The caption shows whole in the title bar (the layout fixes the size from its rows).
    lbFuncionario->setMinimumWidth(windowTitleRoom(this) - 2 * layout()->contentsMargins().left());
    // Set on every showing, so a silent run made earlier does not leave the visible dialog
    // non-interactive.
    interativo = true;
    QDialog::showEvent(event);
    // Set after the base showEvent, so the key focus starts on "Cancelar" rather than on
    // "Calcular...".
    btCancelar->setFocus();
}

void TfrCalculo::optionChanged()
{
    if (rbSelecionados->isChecked())
        frFiltroFuncionarioProcura->HabilitaFiltro();
    else
        frFiltroFuncionarioProcura->DesabilitaFiltro();
}

void TfrCalculo::btCalcularClick()
{
    // Only interactive runs call the opener's hook; the silent run skips it.
    if (interativo && beforeCalculation)
        beforeCalculation();
    CalculationRequest request;
    request.interactive = interativo;
    request.apagarAbonos = ckApagarAbonos->isChecked();
    request.selecionados = rbSelecionados->isChecked();
    request.employeeFilter = frFiltroFuncionarioProcura->filterText();
    {
        // The wait cursor lives only inside this block, so the normal cursor is back before the
        // dialog closes. A silent run passes no progress window.
        WaitCursor wait;
        lastOk_ = CalculaTotalizadores(ponto_, request, interativo ? progresso_ : nullptr);
    }
    // The box is set from the request after the run, so it shows the value the request holds at
    // that point.
    ckApagarAbonos->setChecked(request.apagarAbonos);
    // A hidden (silent) run only records Accepted as the result. accept() would also emit the
    // accepted and finished signals.
    if (isVisible())
        accept();
    else
        setResult(QDialog::Accepted);
}

void TfrCalculo::PrepararCalculoSilencioso()
{
    hide();
    rbFuncionarioAtual->setChecked(true);
    interativo = false;
    ckApagarAbonos->setChecked(false);
}

bool TfrCalculo::CalculaSilencioso()
{
    // The returned value is what the btCalcularClick call just stored in lastOk_.
    PrepararCalculoSilencioso();
    btCalcularClick();
    return lastOk_;
}
