#pragma once
// Small data controls of the registry windows, bound to one field of a cursor
// the way DbLineEdit is: they follow the cursor through their own data source
// and put it in edit when the user changes them.
//  - DbComboBox: a fixed list of texts (the states of "UF"); a value outside
//    the list shows no item.
//  - DbCheckBox: a boolean field ("Desconta DSR").
//  - DbRadioGroup: a group of options that store given values ("Computa"),
//    independent of the captions a language gives the buttons.
#include "engine/DataSource.h"
#include "registry/EditMask.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QStringList>
#include <QStyledItemDelegate>

class Cursor;
class Field;
class DbLineEdit;
class DbNavigator;
class QRadioButton;

// A window (or the program) whose record tool bar works on a record is
// closing: the focused edit's text goes to the record first, then the
// unsaved changes are resolved (ResolvePendingChanges), Sim saving as the
// tool bar's save button does. True when the window may close.
bool mayCloseWithPendingChanges(DbNavigator &navigator);

// Gives a bound edit the field's edit mask (parseEditMask): the Qt input mask
// and an entry rule that stores the value without the literals when the mask
// says so. `check` may refuse a typed value by returning a message.
void applyEditMask(DbLineEdit *edit, const QString &mask,
                   std::function<QString(const QString &value)> check = {});

class DbComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DbComboBox(QWidget *parent = nullptr);
    void bind(Cursor *cursor, const QString &fieldName);
    Field *field() const;

private:
    void showField();
    DataSource source_;
    QString fieldName_;
    bool showing_ = false;
};

class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(const QString &text, QWidget *parent = nullptr);
    void bind(Cursor *cursor, const QString &fieldName);
    Field *field() const;

private:
    void showField();
    DataSource source_;
    QString fieldName_;
    bool showing_ = false;
};

class DbRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    // One option button per caption, storing the value at the same position.
    DbRadioGroup(const QString &title, const QStringList &captions, const QStringList &values,
                 QWidget *parent = nullptr);
    void bind(Cursor *cursor, const QString &fieldName);
    Field *field() const;
    QRadioButton *button(int i) const { return buttons_.value(i); }
    // The position of the stored value, -1 when none matches.
    int itemIndex() const;

private:
    void showField();
    DataSource source_;
    QString fieldName_;
    QStringList values_;
    QList<QRadioButton *> buttons_;
    bool showing_ = false;
};

// Draws a boolean grid column as its check box only, without the field's
// display text (the DSR mark of the reasons).
class CheckOnlyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
