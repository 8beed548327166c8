#pragma once
// The per-user store of the platform (the user's registry or configuration
// folder), apart from the settings file VymarII.ini beside the program: what
// belongs to a user rather than to the installation (the label margins, the
// language chosen).
#include <QSettings>
#include <memory>

std::unique_ptr<QSettings> userSettings();
// Tests point the store at an INI file of their own ("" restores the user's).
void setUserSettingsFile(const QString &iniFile);
