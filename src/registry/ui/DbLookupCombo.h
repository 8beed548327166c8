#pragma once
// A lookup list bound to a key field: it lists the rows of another cursor by
// one of their fields, shows the row whose key equals the bound field, and
// stores the key of the row the user picks (the employee's company, job
// title, sector, department and cost centre lists). The list follows the
// listed cursor, so a row added meanwhile appears at once.
#include "engine/DataSource.h"

#include <QComboBox>

class Cursor;
class Field;

class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget *parent = nullptr);
    void bind(Cursor *cursor, const QString &keyField, Cursor *listCursor, const QString &listKeyField,
              const QString &listField);
    Field *field() const;
    // Picks the row with this list text as the user does; false when there is none.
    bool choose(const QString &text);

private:
    void fillList();
    void showField();
    DataSource source_;
    DataSource listSource_;
    QString keyField_, listKeyField_, listField_;
    bool showing_ = false;
};
