#include "settings/Language.h"

#include "settings/Catalogue.h"

namespace {

QString &activeName()
{
    static QString name = kPortugues;
    return name;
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
}

bool isSpanishActive() { return activeName() == kEspanhol; }
