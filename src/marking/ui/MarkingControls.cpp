/*
 * Builds and sizes the controls a marking dialog shares. makeMarkingControls creates the widgets
 * as children of the dialog and hands back the reason row and the OK/Cancelar row;
 * layOutMarkingDialog then stacks them under the caller's type group in a fixed left column named
 * "paApontamento", beside the employee filter frame, which starts hidden. setWidth finds that
 * column by its name to widen it and fixes the dialog's size, so it needs the layout built first.
 * listReasons fills the reason combo's two-column model, and diasEscolhidos reads the three day
 * buttons.
 */
#include "marking/ui/MarkingControls.h"
#include "data/TDmCadastro.h"
#include "platform/ui/TitleBar.h"
#include "registry/ui/TfrFiltroFuncionarioProcura.h"
#include "registry/ui/TfrMotivoAbono.h"
#include "settings/Catalogue.h"

#include <QComboBox>
#include <QDialog>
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

#include <algorithm>
#include <cmath>

namespace {
// Width of the left column, where the dialog's own controls sit, designed
// for the narrow 202-pixel dialog.
constexpr int kColumnWidth = 188;
}

void MarkingControls::makeMarkingControls(QWidget *dialog, QHBoxLayout *&abono, QHBoxLayout *&okCancel)
{
    lbFuncionarioDia = new QLabel(dialog);
    lbFuncionarioDia->setObjectName("lbFuncionarioDia");
    lbFuncionarioDia->setWordWrap(true);
    QFont bold = lbFuncionarioDia->font();
    bold.setBold(true);
    lbFuncionarioDia->setFont(bold);
    // "Abono" and the button that adds a reason.
    lbAbono = new QLabel("Abono", dialog);
    lbAbono->setObjectName("lbAbono");
    rxdblcAbono = new QComboBox(dialog);
    rxdblcAbono->setObjectName("rxdblcAbono");
    // Two columns: the description, carrying CodAbono as its UserRole data, and the code itself;
    // the combo shows column 0.
    auto *reasons = new QStandardItemModel(0, 2, rxdblcAbono);
    rxdblcAbono->setModel(reasons);
    // A table view replaces the default popup so the code column shows beside the description in
    // the open list.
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
    // The row is handed back through the reference rather than placed here, so layOutMarkingDialog
    // decides where it goes.
    abono = new QHBoxLayout;
    abono->setSpacing(2);
    abono->addWidget(rxdblcAbono, 1);
    abono->addWidget(sbIncluiAbono);

    // " Apontar/Abonar ": texts set on every showing.
    RGApontar = new QGroupBox(" Apontar/Abonar ", dialog);
    RGApontar->setObjectName("RGApontar");
    auto *dias = new QVBoxLayout(RGApontar);
    dias->setSpacing(2);
    // The order is this day, every day, same weekday; diasEscolhidos depends on indexes 1 and 2
    // meaning the last two.
    for (int i = 0; i < 3; ++i) {
        rbApontar[size_t(i)] = new QRadioButton(RGApontar);
        rbApontar[size_t(i)]->setObjectName(QString("rbApontar%1").arg(i));
        dias->addWidget(rbApontar[size_t(i)]);
    }

    btOK = new QPushButton("OK", dialog);
    btOK->setObjectName("btOK");
    // Enter in the dialog triggers OK.
    btOK->setDefault(true);
    btCancelar = new QPushButton("Cancelar", dialog);
    btCancelar->setObjectName("btCancelar");
    // No text yet: setWidth gives it the catalogue text for the current width.
    btApontamentoColetivo = new QPushButton(dialog);
    btApontamentoColetivo->setObjectName("btApontamentoColetivo");
    // btApontamentoColetivo stays out of this row; the layout puts it on its own line below.
    okCancel = new QHBoxLayout;
    okCancel->setSpacing(4);
    okCancel->addWidget(btOK);
    okCancel->addWidget(btCancelar);
}

void MarkingControls::layOutMarkingDialog(QWidget *dialog, QWidget *typeGroup, QHBoxLayout *abono,
                                          QHBoxLayout *okCancel, TDmCadastro &cadastro)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(lbFuncionarioDia);
    column->addWidget(typeGroup);
    column->addWidget(lbAbono);
    column->addLayout(abono);
    column->addWidget(RGApontar);
    column->addStretch(1);
    column->addLayout(okCancel);
    column->addWidget(btApontamentoColetivo);
    auto *left = new QWidget(dialog);
    left->setObjectName("paApontamento");
    left->setLayout(column);
    // Zero margins make the fixed width all content.
    column->setContentsMargins(0, 0, 0, 0);
    left->setFixedWidth(kColumnWidth);

    frFiltroFuncionarioProcura = new TfrFiltroFuncionarioProcura(cadastro, dialog);
    // The filter has five selectors, each given a minimum width of 150.
    for (int i = 0; i < 5; ++i)
        frFiltroFuncionarioProcura->selector(i)->setMinimumWidth(150);

    auto *layout = new QHBoxLayout(dialog);
    layout->setContentsMargins(7, 7, 7, 7);
    layout->setSpacing(8);
    layout->addWidget(left);
    layout->addWidget(frFiltroFuncionarioProcura, 1);
    // Narrow until shown (the toggle's text comes from the dialog's catalogue then).
    frFiltroFuncionarioProcura->setVisible(false);
}

DaySelection MarkingControls::diasEscolhidos() const
{
    // Index 1 is every day and 2 the same weekday; with neither checked the answer is this day
    // only.
    if (rbApontar[1]->isChecked())
        return DaySelection::TodosOsDias;
    if (rbApontar[2]->isChecked())
        return DaySelection::MesmoDiaDaSemana;
    return DaySelection::SomenteEsteDia;
}

void MarkingControls::listReasons(Cursor &motivos)
{
    auto *model = static_cast<QStandardItemModel *>(rxdblcAbono->model());
    // Emptying the model first keeps repeated calls from duplicating rows. The "Sem Abono" row
    // carries no UserRole data, which is how the dialog reads "no reason".
    model->removeRows(0, model->rowCount());
    model->appendRow({new QStandardItem("Sem Abono"), new QStandardItem()});
    if (motivos.active()) {
        const Field *desc = motivos.findField("DescAbono");
        const Field *code = motivos.findField("CodAbono");
        // If either field is missing the loop never runs and only "Sem Abono" is listed; each row
        // is read by index through rowValues.
        for (int row = 0; desc && code && row < motivos.recordCount(); ++row) {
            const std::vector<QVariant> values = motivos.rowValues(row);
            const QVariant key = values[size_t(code->index())];
            // Rows without a code are skipped, since the code is the item's data.
            if (key.isNull())
                continue;
            // Rounded from its double value, so 12.0 becomes 12 and 11.6 also 12.
            const int codAbono = int(std::lround(key.toDouble()));
            auto *item = new QStandardItem(values[size_t(desc->index())].toString());
            item->setData(codAbono, Qt::UserRole);
            auto *codeItem = new QStandardItem(QString::number(codAbono));
            codeItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model->appendRow({item, codeItem});
        }
    }
    // Only the code column is sized to its contents; the description column stretches to fill the
    // rest.
    if (auto *view = qobject_cast<QTableView *>(rxdblcAbono->view()))
        view->resizeColumnToContents(1);
}

void MarkingControls::addReason(QWidget *dialog, TDmCadastro &cadastro)
{
    // When the main window set the hook it runs alone, and the dialog's own reasons window is
    // never made.
    if (IncluiMotivoAbono) {
        IncluiMotivoAbono();
        return;
    }
    // Made once as a child of the dialog and reused on later clicks.
    if (!ownReasons_)
        ownReasons_ = new TfrMotivoAbono(cadastro, dialog);
    ownReasons_->DataSource_ = &cadastro.dsMotivoAbono;
    ownReasons_->Modo = QStringLiteral("Inserir");
    ownReasons_->setWindowTitle(catalogue("TfrPrincipalSolvane").text("STR_29"));
    ownReasons_->exec();
}

void MarkingControls::setWidth(QDialog *dialog, bool wide, const QString &catalogueName)
{
    wide_ = wide;
    frFiltroFuncionarioProcura->setVisible(wide);
    btApontamentoColetivo->setText(catalogue(catalogueName).text(wide ? "STR_11" : "STR_01"));
    // Falls back to 96 dpi when the dialog reports none.
    const double dpi = dialog->logicalDpiX() > 0 ? dialog->logicalDpiX() : 96.0;
    int width = MarkingDialogWidth(wide, dpi);
    // The caption shows whole in the title bar: the column widens for it.
    const int columnWidth = std::max(kColumnWidth, windowTitleRoom(dialog) - 14);
    if (auto *column = dialog->findChild<QWidget *>(QStringLiteral("paApontamento")))
        column->setFixedWidth(columnWidth);
    // The employee's name wraps: its lines count in the dialog's height.
    if (lbFuncionarioDia)
        lbFuncionarioDia->setFixedHeight(lbFuncionarioDia->heightForWidth(columnWidth));
    // The narrow width holds the left column; the filter frame may need more
    // than the designed width with the platform's fonts, and is never cut.
    dialog->layout()->activate();
    // A designed width of 500 with a layout minimum of 540 gives 540.
    width = std::max(width, dialog->layout()->minimumSize().width());
    dialog->setFixedWidth(width);
    // The height is the layout's minimum, so the dialog shrinks when the filter frame hides.
    dialog->setFixedHeight(dialog->layout()->minimumSize().height());
}
