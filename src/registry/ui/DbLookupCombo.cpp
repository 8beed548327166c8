/*
 * Shows, in a combo box, the rows of one cursor by a text field, selects the row whose key equals
 * a field of another cursor, and writes the picked row's key into that field. listSource_ follows
 * the listed cursor and rebuilds the items through fillList; source_ follows the bound cursor and
 * reselects the item through showField. fillList always ends by calling showField, so the
 * selection is correct after every rebuild. A pick goes through the activated signal, which writes
 * the item's key data in edit mode and redraws the field if the write fails.
 */
#include "registry/ui/DbLookupCombo.h"
#include "engine/Cursor.h"
#include "platform/CursorAction.h"

DbLookupCombo::DbLookupCombo(QWidget *parent) : QComboBox(parent)
{
    auto show = [this] { showField(); };
    source_.onDataChange = show;
    source_.onScroll = show;
    source_.onStateChange = show;
    // Only a change to the key field reselects the item, so typing in other fields of the record
    // leaves the list alone.
    source_.onFieldChange = [this](Field *f) {
        if (f == field())
            showField();
    };
    // Moving through the listed cursor does not change its rows, so only data and state changes
    // rebuild the list.
    listSource_.onDataChange = [this] { fillList(); };
    listSource_.onStateChange = [this] { fillList(); };
    connect(this, &QComboBox::activated, this, [this](int i) {
        Cursor *c = source_.dataSet();
        // The item data is the listKeyField value that fillList attached to the row.
        const QVariant key = itemData(i);
        const bool stored = c && c->active() && runCursorAction([&] {
                                c->edit();
                                c->fieldByName(keyField_).setValue(key);
                            });
        if (!stored)
            showField();
    });
}

void DbLookupCombo::bind(Cursor *cursor, const QString &keyField, Cursor *listCursor, const QString &listKeyField,
                         const QString &listField)
{
    keyField_ = keyField;
    listKeyField_ = listKeyField;
    listField_ = listField;
    listSource_.setDataSet(listCursor);
    source_.setDataSet(cursor);
    fillList();
}

Field *DbLookupCombo::field() const
{
    Cursor *c = source_.dataSet();
    return c && c->active() ? c->findField(keyField_) : nullptr;
}

bool DbLookupCombo::choose(const QString &text)
{
    const int i = findText(text);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    // Emitting activated makes a programmatic pick take the same store path as a user's click.
    emit activated(i);
    return true;
}

void DbLookupCombo::fillList()
{
    // showing_ holds showField off while the items are cleared and added again; the one call at
    // the end selects the item.
    showing_ = true;
    clear();
    Cursor *list = listSource_.dataSet();
    if (list && list->active()) {
        Field *key = list->findField(listKeyField_);
        Field *text = list->findField(listField_);
        if (key && text) {
            // Rows are read by position with rowValues, and the key and text are taken from the
            // value vector at each field's index().
            for (int row = 0; row < list->recordCount(); ++row) {
                const std::vector<QVariant> values = list->rowValues(row);
                addItem(values[size_t(text->index())].toString(), values[size_t(key->index())]);
            }
        }
    }
    showing_ = false;
    showField();
}

void DbLookupCombo::showField()
{
    if (showing_)
        return;
    showing_ = true;
    Field *f = field();
    setEnabled(f != nullptr);
    int index = -1;
    if (f && !f->isNull()) {
        // Both sides are compared as doubles, so a stored integer 3 matches item data 3 of any
        // numeric type. A null field, or no match, gives -1 and shows no item; when several items
        // match, the first one is selected.
        const double key = f->value().toDouble();
        for (int i = 0; i < count() && index < 0; ++i)
            if (itemData(i).toDouble() == key)
                index = i;
    }
    setCurrentIndex(index);
    showing_ = false;
}
