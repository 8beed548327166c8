/*
 * Resolves the program folder from a caller's override, else the running application's directory,
 * else the current directory when no application object exists yet. The settings file defaults to
 * VymarII.ini in that folder.
 */
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString folderOverride;
QString settingsOverride;

// Converts native separators and appends a single trailing slash, so C:\Prog becomes C:/Prog/.
QString withSlash(QString path)
{
    path = QDir::fromNativeSeparators(path);
    if (!path.endsWith('/'))
        path += '/';
    return path;
}
} // namespace

QString programFolder()
{
    if (!folderOverride.isEmpty())
        return withSlash(folderOverride);
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

void setProgramFolderOverride(const QString &folder) { folderOverride = folder; }

QString settingsFilePath()
{
    return settingsOverride.isEmpty() ? programFolder() + "VymarII.ini" : settingsOverride;
}

void setSettingsFileOverride(const QString &file) { settingsOverride = file; }
