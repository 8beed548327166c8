/*
 * Keeps the interface language in two places: the process-wide active name, held in a
 * function-local static, and the name the user chose, kept in the per-user settings under
 * "Idioma". Setting the active language also puts in force the dialog captions and Qt's own
 * translations. The chosen name becomes the active one only when a caller passes it to
 * setActiveLanguage.
 */
#include "settings/Language.h"

#include "platform/UserSettings.h"
#include "settings/Catalogue.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {

QString &activeName()
{
    static QString name = kPortugues;
    return name;
}

const char *const kLanguageKey = "Idioma";

// Qt's texts (standard buttons, file, print and colour dialogs) in the language in force.
void installQtTranslations(const QString &language)
{
    // Owns the one Qt translator this code installs; the previous one is removed first, so
    // translators never pile up across switches.
    static std::unique_ptr<QTranslator> translator;
    if (!QCoreApplication::instance())
        return;
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    // Any name other than "Espanhol" loads Brazilian Portuguese. When the file fails to load, no
    // translator stays installed and Qt shows its untranslated texts.
    const QString locale = language == kEspanhol ? QStringLiteral("es") : QStringLiteral("pt_BR");
    auto next = std::make_unique<QTranslator>();
    if (next->load(QStringLiteral("qt_") + locale, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(next.get());
        translator = std::move(next);
    }
}

} // namespace

const QStringList &languageNames()
{
    static const QStringList names = {kPortugues, kEspanhol};
    return names;
}

int languageIndex(const QString &language) { return languageNames().indexOf(language); }

QString activeLanguage() { return activeName(); }

void setActiveLanguage(const QString &language)
{
    activeName() = language;
    // Every catalogue carries the same dialog captions; the main window's
    // serves for the whole program.
    catalogue(QStringLiteral("TfrPrincipalSolvane")).applyDialogCaptions(language);
    installQtTranslations(language);
}

bool isSpanishActive() { return activeName() == kEspanhol; }

QString chosenLanguage()
{
    const QString stored = userSettings()->value(QLatin1String(kLanguageKey)).toString();
    // A missing or unknown stored name gives Portuguese.
    return languageIndex(stored) >= 0 ? stored : kPortugues;
}

void setChosenLanguage(const QString &language)
{
    if (languageIndex(language) < 0)
        return;
    const auto settings = userSettings();
    settings->setValue(QLatin1String(kLanguageKey), language);
    settings->sync();
}

QString languageOwnName(const QString &language)
{
    return language == kEspanhol ? QStringLiteral("Español") : kPortugues;
}
