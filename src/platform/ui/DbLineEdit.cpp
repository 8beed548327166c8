/*
 * Keeps a line edit and one cursor field in step. Data-source notifications redraw the text.
 * Typing sets dirty_ and puts the cursor in edit. editingFinished, or leaving an unfinished masked
 * text, commits the text to the field. dirty_ keeps typed text from being overwritten by redraws
 * until it is committed or dropped.
 */
#include "platform/ui/DbLineEdit.h"
#include "engine/Cursor.h"
#include "platform/CursorAction.h"
#include "platform/ui/FieldText.h"

#include <QApplication>
#include <QFocusEvent>

DbLineEdit::DbLineEdit(QWidget *parent) : QLineEdit(parent)
{
    // A new record, reloaded data or the end of an edit drop what was typed.
    source_.onDataChange = [this] { dirty_ = false; showField(); };
    source_.onScroll = [this] { dirty_ = false; showField(); };
    // Typed text is dropped only when the cursor leaves edit and insert, as after a post or a
    // cancel. Changes that keep it editing leave the text alone.
    source_.onStateChange = [this] {
        const Cursor *c = cursor();
        if (!c || (c->state() != DataSetState::Edit && c->state() != DataSetState::Insert))
            dirty_ = false;
        showField();
    };
    source_.onFieldChange = [this](Field *f) {
        if (f == field())
            showField();
    };
    connect(this, &QLineEdit::textEdited, this, [this] { typed(); });
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
    showField();
}

DbLineEdit::~DbLineEdit() = default;

void DbLineEdit::bind(Cursor *cursor, const QString &fieldName)
{
    fieldName_ = fieldName;
    source_.setDataSet(cursor);
    showField();
}

Field *DbLineEdit::field() const
{
    Cursor *c = cursor();
    return c && c->active() ? c->findField(fieldName_) : nullptr;
}

void DbLineEdit::showField()
{
    // showing_ blocks re-entry while the widget's text, length and read-only state are being
    // updated.
    if (showing_)
        return;
    showing_ = true;
    Field *f = field();
    setReadOnly(!f || f->kind() != FieldKind::Data || f->readOnly);
    if (limitToFieldSize && f && f->type() == FieldType::String && f->size() > 0)
        setMaxLength(f->size());
    const QString text = f ? fieldEditText(*f, f->value()) : QString();
    // While dirty_, a redraw never replaces what the user is still typing.
    if (!dirty_ && QLineEdit::text() != text)
        QLineEdit::setText(text);
    if (!f)
        dirty_ = false;
    showing_ = false;
}

void DbLineEdit::typed()
{
    dirty_ = true;
    Cursor *c = cursor();
    if (!c || !c->active())
        return;
    const DataSetState s = c->state();
    // Typing into a browsing record puts it in edit. If a rule refuses, the typed text is dropped
    // and the field's value comes back.
    if (s != DataSetState::Edit && s != DataSetState::Insert && !runCursorAction([c] { c->edit(); })) {
        dirty_ = false;
        showField();
    }
}

bool DbLineEdit::commit()
{
    if (!dirty_)
        return true;
    // Cleared before writing, so a refused text is discarded and the showField call below restores
    // the field's value.
    dirty_ = false;
    Cursor *c = cursor();
    const QString typedText = text();
    const bool ok = c && c->active() && runCursorAction([&] {
        c->edit();
        Field &f = c->fieldByName(fieldName_);
        if (onTextTyped) {
            onTextTyped(f, typedText);
            return;
        }
        QVariant v;
        if (!parseFieldText(f, typedText, v))
            Abort();
        f.setValue(v);
    });
    showField();
    return ok;
}

// QLineEdit finishes editing on leaving only when the text fills its input
// mask; a masked field emptied or half typed ("  /  /    ", "123.4__.___-__")
// must reach the field too, or the edit shows one value and the record holds
// another.
void DbLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup, such as the context menu, takes focus without ending the edit, so the text stays
    // pending.
    if (dirty_ && event->reason() != Qt::PopupFocusReason && !hasAcceptableInput())
        commit();
}

bool DbLineEdit::commitFocused()
{
    // With no DbLineEdit focused there is nothing pending, so the answer is true.
    auto *edit = qobject_cast<DbLineEdit *>(QApplication::focusWidget());
    return edit ? edit->commit() : true;
}
