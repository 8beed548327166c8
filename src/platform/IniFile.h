#pragma once
// A small sectioned text file ("[Section]" lines followed by "key=value"
// lines), read and written by hand rather than through QSettings, because the
// file's exact form matters: keys keep their case and order, booleans stay
// "True"/"False", accents are written as UTF-8, and lines we do not understand
// (comments, garbage, keys of other programs) survive every write.
//
// Section and key names compare case-insensitively. Blanks around a key or a
// value are ignored when reading. When a section or key appears twice, the
// first one counts.
//
// Writing re-reads the file and changes only the keys set through setValue()
// since the last load or save, so two writers of different keys of the same
// file do not undo each other. The new contents go to a temporary file that
// replaces the old one only when complete: a failed write leaves the old file
// as it was.
#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
    IniFile() = default;
    // Reads `path` at once; a missing or unreadable file reads as empty.
    explicit IniFile(const QString &path) { load(path); }

    // Reads `path`. Returns false when the file is missing or cannot be read,
    // in which case the contents are empty (and saving creates the file).
    bool load(const QString &path);
    const QString &path() const { return path_; }

    bool contains(const QString &section, const QString &key) const;
    // The value of the key; `defaultValue` when the section or key is absent.
    QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Sets the key in memory: replaces the value of an existing key in place,
    // or appends the key to its section (the section being appended to the
    // file when missing). Line breaks in the value become blanks, since the
    // file holds one key per line.
    void setValue(const QString &section, const QString &key, const QString &value);

    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Writes the keys set since the last load or save into the file at path(),
    // keeping every other line of the file as it now stands on disk. Returns
    // false and fills `error` when the file cannot be written; the old file is
    // then untouched.
    bool save(QString *error = nullptr);

    // The whole text as it would be written (lines joined by the file's line end).
    QString text() const;

private:
    void parse(const QString &text);
    int sectionLine(const QString &section) const;       // index of the "[...]" line, -1 when absent
    int keyLine(const QString &section, const QString &key) const;  // -1 when absent
    void applySet(const QString &section, const QString &key, const QString &value);

    QString path_;
    QStringList lines_;
    QString lineEnd_ = QStringLiteral("\n");
    bool bom_ = false;
    struct PendingSet {
        QString section, key, value;
    };
    std::vector<PendingSet> pending_;  // keys set since the last load or save, in order
};
