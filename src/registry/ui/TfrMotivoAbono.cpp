/*
 * Builds the absence-reasons registry window on TfrCadastro, adding the abbreviation edit, the DSR
 * check box and the radio group for how hours are counted. Both the grid columns and the editors
 * use cursor fields 2, 3 and 4 by position, so the two always show the same fields. Clicking into
 * an empty abbreviation selects it for typing.
 */
#include "registry/ui/TfrMotivoAbono.h"
#include "data/TDmCadastro.h"
#include "platform/ui/CursorTableModel.h"
#include "platform/ui/DbLineEdit.h"
#include "registry/RegistryRules.h"
#include "registry/ui/BoundControls.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <algorithm>

TfrMotivoAbono::TfrMotivoAbono(TDmCadastro &dm, QWidget *parent) : TfrCadastro(parent)
{
    setObjectName("TfrMotivoAbono");
    setWindowTitle("Motivos de Abono");
    // The window always edits dsMotivoAbono of the given data module.
    DataSource_ = &dm.dsMotivoAbono;

    lbAbreviatura = new QLabel("Abreviatura", this);
    lbAbreviatura->setObjectName("lbAbreviatura");
    dbeAbreviatura = new DbLineEdit(this);
    dbeAbreviatura->setObjectName("dbeAbreviatura");
    dbeAbreviatura->setFixedWidth(90);
    // The filter lets eventFilter see this edit's mouse presses.
    dbeAbreviatura->installEventFilter(this);
    dbchbDSR = new DbCheckBox("Desconta DSR", this);
    dbchbDSR->setObjectName("dbchbDSR");
    // The same list serves as the shown items and the stored values, so the field holds exactly
    // the text of the chosen button.
    dbrgComputa = new DbRadioGroup("Computa horas como...", kComputaValues, kComputaValues, this);
    dbrgComputa->setObjectName("dbrgComputa");

    fieldsLayout->addWidget(lbAbreviatura, 2, 0);
    fieldsLayout->addWidget(dbeAbreviatura, 3, 0);
    fieldsLayout->addWidget(dbchbDSR, 3, 1);
    fieldsLayout->addWidget(dbrgComputa, 4, 0, 1, 2);
    resize(460, 440);
}

QLineEdit *TfrMotivoAbono::lastField() const { return dbeAbreviatura; }

void TfrMotivoAbono::addColumns()
{
    Cursor *c = cursor();
    // Positions 2 to 4 must match those bound in bindExtra; reordering the cursor's fields changes
    // both.
    model_->addColumn(c->fields().at(2)->name(), "Abreviatura");
    model_->addColumn(c->fields().at(3)->name(), "DSR", Qt::AlignCenter);
    model_->addColumn(c->fields().at(4)->name(), "Computa");
}

void TfrMotivoAbono::bindExtra()
{
    Cursor *c = cursor();
    dbeAbreviatura->bind(c, c->fields().at(2)->name());
    applyEditMask(dbeAbreviatura, c->fields().at(2)->editMask);
    dbchbDSR->bind(c, c->fields().at(3)->name());
    dbrgComputa->bind(c, c->fields().at(4)->name());
    // The DSR mark is the check box alone.
    rxdbgCadastro->setItemDelegateForColumn(3, new CheckOnlyDelegate(rxdbgCadastro));
    // Wider than the original 65 for the abbreviation: its title must fit this font.
    int widths[] = {50, 170, 80, 34, 100};
    // "Horas trabalhadas", the longest way of counting, shows whole.
    const QFontMetrics metrics(rxdbgCadastro->font());
    // Example: widths[4] starts at 100, and a value 120 pixels wide raises it to 132.
    for (const QString &computa : kComputaValues)
        widths[4] = std::max(widths[4], metrics.horizontalAdvance(computa) + 12);
    // One width for each of the five grid columns, code and description first.
    for (int i = 0; i < 5; ++i)
        rxdbgCadastro->setColumnWidth(i, widths[i]);
}

bool TfrMotivoAbono::eventFilter(QObject *watched, QEvent *event)
{
    // A click into an empty abbreviation selects it whole, so typing starts at
    // the first position of the mask.
    if (watched == dbeAbreviatura && event->type() == QEvent::MouseButtonPress &&
        dbeAbreviatura->text().trimmed().isEmpty())
        QTimer::singleShot(0, dbeAbreviatura, [this] { dbeAbreviatura->selectAll(); });
    // The press is passed on, not consumed. The zero-delay selectAll runs after the edit has
    // placed its cursor for the press, which would otherwise undo a selection made at once.
    return TfrCadastro::eventFilter(watched, event);
}
