/*
 * Binds a combo box, a check box and an option group to one field of a cursor, gives bound edits
 * their edit-mask entry rule, and decides whether a window with a record tool bar may close. Each
 * control owns a DataSource whose notifications all lead to showField, which reads the field
 * through boundField and sets the widget from it. A user's choice goes the other way through
 * store, which puts the cursor in edit and writes the field inside runCursorAction. When store
 * fails, the control calls showField again, so the widget goes back to what the record holds. The
 * showing_ flag keeps showField from running inside itself while it changes the widget.
 */
#include "registry/ui/BoundControls.h"
#include "engine/Cursor.h"
#include "platform/MessageService.h"
#include "platform/CursorAction.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "registry/PendingChanges.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Binds a control's data source and runs `show` on every change of the cursor.
void observe(DataSource &source, const std::function<void()> &show)
{
    source.onDataChange = show;
    source.onScroll = show;
    source.onStateChange = show;
    // The changed field is ignored, so a change to any field of the record redraws the control.
    source.onFieldChange = [show](Field *) { show(); };
}

// Writes a value chosen in a control into the field, as a typed text would be.
bool store(Cursor *c, const QString &fieldName, const QVariant &value)
{
    // False when there is no cursor, when the cursor is not active, or when runCursorAction
    // reports that the edit or the write failed; every caller then redraws the field.
    return c && c->active() && runCursorAction([&] {
               c->edit();
               c->fieldByName(fieldName).setValue(value);
           });
}

Field *boundField(const DataSource &source, const QString &name)
{
    // Null when the control is unbound or its cursor is not active; otherwise whatever findField
    // gives for the name.
    Cursor *c = source.dataSet();
    return c && c->active() ? c->findField(name) : nullptr;
}

} // namespace

void applyEditMask(DbLineEdit *edit, const QString &mask, std::function<QString(const QString &)> check)
{
    // The lambda keeps its own copy of the parsed mask and of the check, so they stay valid after
    // this call returns.
    const EditMask m = parseEditMask(mask);
    edit->setInputMask(m.inputMask);
    edit->onTextTyped = [m, check](Field &f, const QString &typed) {
        // The check and the field both see the value as the mask defines it, not the raw text with
        // the mask's literals.
        const QString value = m.valueOf(typed);
        if (check) {
            const QString problem = check(value);
            // A non-empty message from the check is shown, and Abort() is called before the write
            // below is reached.
            if (!problem.isEmpty()) {
                showMessage(problem, QString::fromUtf8("Atenção"), MsgIcon::Information);
                Abort();
            }
        }
        // An empty value is stored as a null QVariant, so clearing the edit leaves the field null
        // rather than an empty string.
        f.setValue(value.isEmpty() ? QVariant() : QVariant(value));
    };
}

// ---------------------------------------------------------------- combo

DbComboBox::DbComboBox(QWidget *parent) : QComboBox(parent)
{
    observe(source_, [this] { showField(); });
    // The item's text is what gets stored, so the list texts must be the exact values the field
    // holds.
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (!store(source_.dataSet(), fieldName_, itemText(i)))
            showField();
    });
}

void DbComboBox::bind(Cursor *cursor, const QString &fieldName)
{
    fieldName_ = fieldName;
    source_.setDataSet(cursor);
    showField();
}

Field *DbComboBox::field() const { return boundField(source_, fieldName_); }

void DbComboBox::showField()
{
    if (showing_)
        return;
    showing_ = true;
    Field *f = field();
    setEnabled(f != nullptr);
    // A stored "SP" selects the "SP" item; a value missing from the list makes findText return -1,
    // and the combo then shows no item.
    setCurrentIndex(f ? findText(f->asString()) : -1);
    showing_ = false;
}

// ---------------------------------------------------------------- check box

DbCheckBox::DbCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    observe(source_, [this] { showField(); });
    // clicked is only emitted by a user action, not by setChecked, so showField cannot start a
    // write through this connection.
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        if (!store(source_.dataSet(), fieldName_, checked))
            showField();
    });
}

void DbCheckBox::bind(Cursor *cursor, const QString &fieldName)
{
    fieldName_ = fieldName;
    source_.setDataSet(cursor);
    showField();
}

Field *DbCheckBox::field() const { return boundField(source_, fieldName_); }

void DbCheckBox::showField()
{
    if (showing_)
        return;
    showing_ = true;
    Field *f = field();
    setEnabled(f != nullptr);
    // A missing field shows the box unchecked, and it is also disabled by the line above.
    setChecked(f && f->asBoolean());
    showing_ = false;
}

// ---------------------------------------------------------------- option group

DbRadioGroup::DbRadioGroup(const QString &title, const QStringList &captions, const QStringList &values,
                           QWidget *parent)
    : QGroupBox(title, parent), values_(values)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QRadioButton(captions.at(i), this);
        layout->addWidget(b);
        buttons_.append(b);
        // Each button captures its own position; QList::value gives an empty string when there are
        // fewer values than captions.
        connect(b, &QRadioButton::clicked, this, [this, i] {
            if (!store(source_.dataSet(), fieldName_, values_.value(i)))
                showField();
        });
    }
    // The buttons exist by this point, so the first showField can set them.
    observe(source_, [this] { showField(); });
}

void DbRadioGroup::bind(Cursor *cursor, const QString &fieldName)
{
    fieldName_ = fieldName;
    source_.setDataSet(cursor);
    showField();
}

Field *DbRadioGroup::field() const { return boundField(source_, fieldName_); }

int DbRadioGroup::itemIndex() const
{
    Field *f = field();
    // With the values of kComputaValues and a stored "Horas faltosas", the result is 1; a null
    // field or an unknown text gives -1 and no button is checked.
    return f ? int(values_.indexOf(f->asString())) : -1;
}

void DbRadioGroup::showField()
{
    if (showing_)
        return;
    showing_ = true;
    setEnabled(field() != nullptr);
    const int index = itemIndex();
    for (int i = 0; i < buttons_.size(); ++i) {
        // Exclusive buttons cannot all be unchecked: switch it off for a moment.
        buttons_[i]->setAutoExclusive(false);
        buttons_[i]->setChecked(i == index);
        buttons_[i]->setAutoExclusive(true);
    }
    showing_ = false;
}

void CheckOnlyDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class fills in the check state and the text; removing both the text and HasDisplay
    // leaves only the check box to be drawn.
    QStyledItemDelegate::initStyleOption(option, index);
    option->text.clear();
    option->features &= ~QStyleOptionViewItem::HasDisplay;
}

bool mayCloseWithPendingChanges(DbNavigator &navigator)
{
    Cursor *c = navigator.cursor();
    // Without a cursor there is nothing to save, and the window may close.
    if (!c)
        return true;
    // A refused text has said why; the question still lets the user discard.
    DbLineEdit::commitFocused();
    // Saving goes through press(DbNavigator::Post), so the tool bar's beforeAction checks run just
    // as they do for its save button, and what press returns is what ResolvePendingChanges
    // receives.
    return ResolvePendingChanges(*c, [&navigator] { return navigator.press(DbNavigator::Post); });
}
