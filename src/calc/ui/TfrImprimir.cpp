/*
 * Builds the selection dialog of the redefinition and implements RedefinitionDialog for it.
 * prepare sets the captions from the "TfrPrincipalSolvane" catalogue and resets the options.
 * choose runs the dialog modally and reports OK. overwrite reports the "chkAtraso" box. On OK,
 * btImprimirClick restricts the employees through ApplyRedefinitionChoice before closing, so by
 * the time choose returns true the list is already narrowed. The filter frame follows
 * rbSelecionados, and each showing clears it.
 */
#include "calc/ui/TfrImprimir.h"
#include "data/TDmPonto.h"
#include "registry/ui/TfrFiltroFuncionarioProcura.h"
#include "settings/Catalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

TfrImprimir::TfrImprimir(TDmPonto &ponto, QWidget *parent) : QDialog(parent), ponto_(ponto)
{
    setObjectName("frImprimir");
    setModal(true);

    rbImprimir = new QGroupBox(this);
    rbImprimir->setObjectName("rbImprimir");
    rbFuncionarioAtual = new QRadioButton(QString::fromUtf8("Somente o funcionário atual"), rbImprimir);
    rbSelecionados = new QRadioButton(QString::fromUtf8("Funcionários selecionados pelo filtro"), rbImprimir);
    auto *choice = new QVBoxLayout(rbImprimir);
    choice->addWidget(rbFuncionarioAtual);
    choice->addWidget(rbSelecionados);
    rbFuncionarioAtual->setChecked(true);

    frFiltroFuncionarioProcura = new TfrFiltroFuncionarioProcura(ponto.cadastro, this);
    // The frame is enabled only while rbSelecionados is checked, so no toggled slot is needed
    // here.
    frFiltroFuncionarioProcura->enableWhenChecked(rbSelecionados);

    gbOpcoes = new QGroupBox(this);
    gbOpcoes->setObjectName("gbOpcoes");
    chkAtraso = new QCheckBox(gbOpcoes);
    chkAtraso->setObjectName("chkAtraso");
    lbApagar = new QLabel(QString::fromUtf8("Apagar os apontamentos nos dias de Folgas e DUNT´S"), gbOpcoes);
    lbApagar->setObjectName("lbApagar");
    lbApagar->setWordWrap(true);
    // The box has no text of its own. The wrapping label carries it, and as the buddy it sends its
    // mnemonic focus to the box.
    lbApagar->setBuddy(chkAtraso);
    auto *option = new QHBoxLayout(gbOpcoes);
    // Top alignment keeps the box level with the first line of the wrapped label text.
    option->addWidget(chkAtraso, 0, Qt::AlignTop);
    option->addWidget(lbApagar, 1);

    btImprimir = new QPushButton(this);
    btImprimir->setObjectName("btImprimir");
    btImprimir->setDefault(true);
    btCancelar = new QPushButton("Cancelar", this);
    btCancelar->setObjectName("btCancelar");
    connect(btImprimir, &QPushButton::clicked, this, [this] { btImprimirClick(); });
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btImprimir);
    buttons->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rbImprimir);
    layout->addWidget(frFiltroFuncionarioProcura);
    layout->addWidget(gbOpcoes);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Called before sizing, so the size hint already counts the catalogue captions and
    // "Redefinir".
    prepare();
    // Fixed at 230 x 479, or wider where the filter frame and the option
    // texts need it: nothing may be cut off, in either language.
    const QSize hint = sizeHint();
    // For example, a hint of 260 x 450 gives a fixed size of 260 x 479.
    setFixedSize(std::max(230, hint.width()), std::max(479, hint.height()));
}

void TfrImprimir::prepare()
{
    const Catalogue &principal = catalogue("TfrPrincipalSolvane");
    setWindowTitle(principal.text("STR_18"));
    rbImprimir->setTitle(principal.text("STR_19"));
    btImprimir->setText("Redefinir");
    rbFuncionarioAtual->setChecked(true);
    chkAtraso->setChecked(false);
}

// exec blocks until accept or reject; "Cancelar" or closing the window gives false.
bool TfrImprimir::choose() { return exec() == QDialog::Accepted; }

bool TfrImprimir::overwrite() const { return chkAtraso->isChecked(); }

void TfrImprimir::showEvent(QShowEvent *event)
{
    frFiltroFuncionarioProcura->LimpaFiltro();
    // The filter is always cleared. It is disabled only under the current-employee option, so it
    // stays enabled when rbSelecionados is still checked.
    if (!rbSelecionados->isChecked())
        frFiltroFuncionarioProcura->DesabilitaFiltro();
    QDialog::showEvent(event);
}

void TfrImprimir::btImprimirClick()
{
    // Applied before accept(), so a cancelled dialog never narrows the employee list.
    ApplyRedefinitionChoice(ponto_, rbSelecionados->isChecked(), frFiltroFuncionarioProcura->filterText());
    accept();
}
