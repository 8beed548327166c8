#include "marking/ui/MarkingControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

void MarkingControls::makeMarkingControls(QWidget *dialog, QHBoxLayout *&abono, QHBoxLayout *&okCancel)
{
    // "Abono" and the button that adds a reason.
    lbAbono = new QLabel("Abono", dialog);
    lbAbono->setObjectName("lbAbono");
    rxdblcAbono = new QComboBox(dialog);
    rxdblcAbono->setObjectName("rxdblcAbono");
    auto *reasons = new QStandardItemModel(0, 2, rxdblcAbono);
    rxdblcAbono->setModel(reasons);
    auto *list = new QTableView(rxdblcAbono);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->setShowGrid(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setMinimumWidth(260);
    list->horizontalHeader()->setStretchLastSection(true);
    rxdblcAbono->setView(list);
    lbAbono->setBuddy(rxdblcAbono);
    sbIncluiAbono = new QToolButton(dialog);
    sbIncluiAbono->setObjectName("sbIncluiAbono");
    sbIncluiAbono->setText("+");
    sbIncluiAbono->setToolTip("Inclui um novo motivo de abono");
    abono = new QHBoxLayout;
    abono->setSpacing(2);
    abono->addWidget(rxdblcAbono, 1);
    abono->addWidget(sbIncluiAbono);

    // " Apontar/Abonar ": texts set on every showing.
    RGApontar = new QGroupBox(" Apontar/Abonar ", dialog);
    RGApontar->setObjectName("RGApontar");
    auto *dias = new QVBoxLayout(RGApontar);
    dias->setSpacing(2);
    for (int i = 0; i < 3; ++i) {
        rbApontar[size_t(i)] = new QRadioButton(RGApontar);
        rbApontar[size_t(i)]->setObjectName(QString("rbApontar%1").arg(i));
        dias->addWidget(rbApontar[size_t(i)]);
    }

    btOK = new QPushButton("OK", dialog);
    btOK->setObjectName("btOK");
    btOK->setDefault(true);
    btCancelar = new QPushButton("Cancelar", dialog);
    btCancelar->setObjectName("btCancelar");
    btApontamentoColetivo = new QPushButton(dialog);
    btApontamentoColetivo->setObjectName("btApontamentoColetivo");
    okCancel = new QHBoxLayout;
    okCancel->setSpacing(4);
    okCancel->addWidget(btOK);
    okCancel->addWidget(btCancelar);
}
