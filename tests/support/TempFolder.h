#pragma once
// Every test gets its own temporary folder for tables and settings.
#include <QTemporaryDir>
#include <QString>

class TempFolder {
public:
    TempFolder() { dir_.setAutoRemove(true); }
    // Absolute path ending in "/".
    QString path() const { return dir_.path() + "/"; }
    QString file(const QString &name) const { return path() + name; }
private:
    QTemporaryDir dir_;
};
