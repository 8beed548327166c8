#pragma once
// Small tools of the window tests: typing into a bound edit as a user would,
// and saving a picture of a window for review.
#include "platform/ui/DbLineEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

// Saves a picture of the window as <name>.png in the folder named by
// VYMAR_RENDER_DIR, when set (pictures are looked at, not compared).
inline void render(QWidget &w, const QString &name)
{
    const QString dir = qEnvironmentVariable("VYMAR_RENDER_DIR");
    QApplication::processEvents();   // pending layout changes
    if (!dir.isEmpty())
        w.grab().save(dir + '/' + name + ".png");
}

// Replaces the edit's text by typing `text` key by key (QTest::keyClicks
// takes ASCII only), without leaving the edit.
inline void typeKeys(DbLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    e->del();
    e->home(false);
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(e, &press);
    }
}

// Leaves the edit, as Tab would: the typed text goes to the field.
inline void leave(DbLineEdit *e)
{
    e->commit();
    emit e->editingFinished();
}

// Types a text into a bound edit and leaves it.
inline void type(DbLineEdit *e, const QString &text)
{
    typeKeys(e, text);
    leave(e);
}
