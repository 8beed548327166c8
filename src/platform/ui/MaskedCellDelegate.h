#pragma once
// A grid cell editor with an input mask ("99:99" for clock times,
// "99/99/9999" for dates), aligned like the cell. The text it hands to the
// model is the line edit's text: unfilled mask positions are left out, so a
// time cell left untouched arrives as ":".
#include <QStyledItemDelegate>

class MaskedCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    MaskedCellDelegate(const QString &inputMask, QObject *parent = nullptr);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QString mask_;
};
