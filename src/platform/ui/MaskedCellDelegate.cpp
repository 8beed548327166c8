/*
 * Edits grid cells through a masked, frameless line edit. setModelData compares the edited text
 * with what the same mask makes of the model's current value, and it writes to the model only when
 * the two differ.
 */
#include "platform/ui/MaskedCellDelegate.h"

#include <QLineEdit>

MaskedCellDelegate::MaskedCellDelegate(const QString &inputMask, QObject *parent)
    : QStyledItemDelegate(parent), mask_(inputMask)
{
}

QWidget *MaskedCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    edit->setInputMask(mask_);
    edit->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    edit->setFrame(false);
    return edit;
}

void MaskedCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = static_cast<QLineEdit *>(editor);
    edit->setText(index.data(Qt::EditRole).toString());
    // Typing starts at the first mask position.
    edit->setCursorPosition(0);
}

void MaskedCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QString text = static_cast<QLineEdit *>(editor)->text();
    // Leaving a cell without changing it is no edit.
    QLineEdit shown;
    shown.setInputMask(mask_);
    shown.setText(index.data(Qt::EditRole).toString());
    // With mask "99:99" and an empty cell, both texts are ":", so leaving the cell writes nothing.
    if (text == shown.text())
        return;
    model->setData(index, text, Qt::EditRole);
}
