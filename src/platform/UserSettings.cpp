/*
 * Hands out a new QSettings on each call: an INI file when a test has set a path, else the
 * per-user native store.
 */
#include "platform/UserSettings.h"

namespace {

QString &fileOverride()
{
    static QString file;
    return file;
}

} // namespace

std::unique_ptr<QSettings> userSettings()
{
    if (!fileOverride().isEmpty())
        return std::make_unique<QSettings>(fileOverride(), QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Vymar", "VymarII");
}

void setUserSettingsFile(const QString &iniFile) { fileOverride() = iniFile; }
