#pragma once
// Keyboard accelerators for menus whose captions come from the catalogues:
// every menu of a menu bar and every item of a menu gets an "&" on a letter
// that no sibling uses, preferring the first letter of a word, so that
// Alt+letter works in every language without the catalogues carrying "&".
class QMenu;
class QMenuBar;
class QString;
#include <QStringList>

// Marks the accelerators of the menu bar's menus and, recursively, of their
// items. Captions that already carry one keep it. Run again after a language
// is applied.
void assignAccelerators(QMenuBar *bar);
void assignAccelerators(QMenu *menu);

// The captions with an accelerator each, in order, letters unique among them
// (as far as their letters allow). Exposed for the tests.
QStringList withAccelerators(const QStringList &captions);
