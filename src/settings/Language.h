#pragma once
// The two languages of the user interface and the language in force.
//
// Every catalogue uses the same list in the same order: "Português" (index 0)
// and "Espanhol" (index 1). The active language is one process-wide name, kept
// for the registry data module TDmCadastro, which copies the main window's
// language at its creation; windows apply it when they are shown. It is not
// stored in the settings file VymarII.ini: the language a user chose is kept
// in that user's own settings, and until a user chooses Spanish every start
// is in Portuguese.
#include <QString>
#include <QStringList>

inline const QString kPortugues = QStringLiteral("Português");
inline const QString kEspanhol = QStringLiteral("Espanhol");

// "Português", "Espanhol".
const QStringList &languageNames();
// Index of a language name in languageNames(), -1 for an unknown name.
int languageIndex(const QString &language);

// The active language name ("Português" until someone sets another).
QString activeLanguage();
// Sets the active language and puts the standard dialog captions of that
// language in force, so that every message box shown from now on uses them;
// Qt's own dialogs and buttons (file, print, page set-up, colour) follow it
// through Qt's translations.
void setActiveLanguage(const QString &language);
// True when the active language is Spanish; code that depends on the
// language compares with "Espanhol" only.
bool isSpanishActive();

// The language the user chose in the settings window ("Português" until one
// is chosen), kept per user (the user's configuration, not VymarII.ini).
QString chosenLanguage();
void setChosenLanguage(const QString &language);

// The name of a language in that language, as the choice shows it
// ("Português", "Español").
QString languageOwnName(const QString &language);
