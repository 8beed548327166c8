#pragma once
// A line edit bound to one field of a cursor. It shows the field of the
// current record (through FieldText), puts the cursor in edit when the user
// types, and writes the text into the field when editing finishes. It follows
// the cursor's moves, state and data through its own data source, and is
// read-only while the cursor is closed.
//
// onTextTyped handles what the user typed, as a window's entry rule for that
// field; by default the text is parsed by the field's type and a text that
// is not a value is refused (the edit shows the field again).
#include "engine/DataSource.h"

#include <QLineEdit>
#include <functional>

class Cursor;
class Field;

class DbLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbLineEdit(QWidget *parent = nullptr);
    ~DbLineEdit() override;

    void bind(Cursor *cursor, const QString &fieldName);
    Cursor *cursor() const { return source_.dataSet(); }
    const QString &fieldName() const { return fieldName_; }
    Field *field() const;

    // Writes a pending typed text into the field now; false when refused.
    bool commit();
    // The focused DbLineEdit of the application, when there is one, commits:
    // a tool bar button does this before acting, since buttons take no focus.
    static bool commitFocused();

    std::function<void(Field &, const QString &)> onTextTyped;
    // A text field's size limits what can be typed; a window whose entry
    // rule reports texts that are too long switches the limit off.
    bool limitToFieldSize = true;

    // Shows the field's value again, dropping what was typed.
    void showField();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void typed();

    DataSource source_;
    QString fieldName_;
    bool dirty_ = false;
    bool showing_ = false;
};
