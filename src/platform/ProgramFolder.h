#pragma once
// The folder of the program file: where "VymarII.ini" lives and where the
// default data folder "Tabelas" is made. Tests point it at a temporary folder.
#include <QString>

// Absolute path ending in "/".
QString programFolder();
// Overrides the program folder (tests, the command-line companion's --ini); empty restores it.
void setProgramFolderOverride(const QString &folder);
// The settings file "VymarII.ini" in the program folder, unless overridden.
QString settingsFilePath();
void setSettingsFileOverride(const QString &file);
