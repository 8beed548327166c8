/*
 * Keeps the file as a list of lines and classifies each line again on every lookup, so no index
 * has to be kept in step. setValue changes the lines at once and also records the change as
 * pending. save re-reads the file from disk, replays the pending changes on that fresh copy and
 * writes it through QSaveFile. Only after a successful write does the object take the written
 * lines as its own and drop the pending changes.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// What a line of the file is.
struct LineKind {
    enum { Other, Section, Key } kind = Other;
    QString name;  // section or key name, blanks trimmed
    QString value; // for keys, blanks trimmed
};

// A line starting with "[" is a section only when a "]" follows. Otherwise it is Other, never a
// key. Lines starting with ";" or "#" are comments. Example: "  Nome = Ana " gives key "Nome" with
// value "Ana", while "=x" has no name and stays Other.
LineKind classify(const QString &line)
{
    LineKind k;
    const QString t = line.trimmed();
    if (t.startsWith('[')) {
        const int close = t.indexOf(']');
        if (close > 0) {
            k.kind = LineKind::Section;
            k.name = t.mid(1, close - 1).trimmed();
        }
        return k;
    }
    if (t.startsWith(';') || t.startsWith('#'))
        return k;
    const int eq = t.indexOf('=');
    if (eq > 0) {
        const QString name = t.left(eq).trimmed();
        if (!name.isEmpty()) {
            k.kind = LineKind::Key;
            k.name = name;
            k.value = t.mid(eq + 1).trimmed();
        }
    }
    return k;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Older copies of the file were written in the Windows code page; text that is
// not valid UTF-8 is read as Latin-1 so that its accents survive.
QString decode(const QByteArray &bytes)
{
    // A stateless decoder reports an error for any invalid sequence in the whole buffer. The
    // Latin-1 fallback then applies to the entire text, not only the bad bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

enum class ReadResult { Read, Missing, Failed };

ReadResult readFile(const QString &path, QByteArray &bytes, QString *error)
{
    bytes.clear();
    // A missing file is kept apart from an unreadable one. save treats a missing file as empty and
    // creates it, but refuses to write over a file it could not read.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return ReadResult::Missing;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return ReadResult::Failed;
    }
    bytes = f.readAll();
    return ReadResult::Read;
}

} // namespace

bool IniFile::load(const QString &path)
{
    path_ = path;
    // Changes pending from an earlier file are dropped. Both a missing and an unreadable file
    // parse as empty, and load returns false for either.
    pending_.clear();
    QByteArray bytes;
    const bool ok = readFile(path, bytes, nullptr) == ReadResult::Read;
    // The byte-order mark is remembered and stripped so it does not become part of the first line.
    // save puts it back.
    bom_ = bytes.startsWith("\xEF\xBB\xBF");
    if (bom_)
        bytes.remove(0, 3);
    parse(decode(bytes));
    return ok;
}

void IniFile::parse(const QString &text)
{
    // A single CRLF anywhere makes every line be written with CRLF.
    lineEnd_ = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    lines_.clear();
    if (text.isEmpty())
        return;
    lines_ = text.split('\n');
    // Splitting "a\nb\n" gives "a", "b" and "". The trailing empty piece is dropped, and each
    // remaining line loses its carriage return.
    if (lines_.last().isEmpty())  // the final line end
        lines_.removeLast();
    for (QString &line : lines_)
        if (line.endsWith('\r'))
            line.chop(1);
}

int IniFile::sectionLine(const QString &section) const
{
    for (int i = 0; i < lines_.size(); ++i) {
        const LineKind k = classify(lines_[i]);
        if (k.kind == LineKind::Section && sameName(k.name, section))
            return i;
    }
    return -1;
}

int IniFile::keyLine(const QString &section, const QString &key) const
{
    const int start = sectionLine(section);
    if (start < 0)
        return -1;
    // The scan stops at the next section header. If a section name appears twice, only the first
    // block is searched.
    for (int i = start + 1; i < lines_.size(); ++i) {
        const LineKind k = classify(lines_[i]);
        if (k.kind == LineKind::Section)
            break;
        if (k.kind == LineKind::Key && sameName(k.name, key))
            return i;
    }
    return -1;
}

bool IniFile::contains(const QString &section, const QString &key) const { return keyLine(section, key) >= 0; }

QString IniFile::value(const QString &section, const QString &key, const QString &defaultValue) const
{
    const int i = keyLine(section, key);
    return i < 0 ? defaultValue : classify(lines_[i]).value;
}

QStringList IniFile::sections() const
{
    QStringList result;
    // A repeated section name is listed once, with the spelling of its first occurrence.
    for (const QString &line : lines_) {
        const LineKind k = classify(line);
        if (k.kind == LineKind::Section
            && !result.contains(k.name, Qt::CaseInsensitive))
            result << k.name;
    }
    return result;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList result;
    const int start = sectionLine(section);
    if (start < 0)
        return result;
    for (int i = start + 1; i < lines_.size(); ++i) {
        const LineKind k = classify(lines_[i]);
        if (k.kind == LineKind::Section)
            break;
        if (k.kind == LineKind::Key && !result.contains(k.name, Qt::CaseInsensitive))
            result << k.name;
    }
    return result;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    QString v = value;
    // CRLF is replaced first, so "a\r\nb" becomes "a b" with one blank, not two.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace('\r', ' ');
    v.replace('\n', ' ');
    applySet(section, key, v);
    // The cleaned value is what save replays, so the disk gets exactly what memory holds.
    pending_.push_back({section, key, v});
}

void IniFile::applySet(const QString &section, const QString &key, const QString &value)
{
    const int existing = keyLine(section, key);
    if (existing >= 0) {
        // Keep the key as spelled in the file.
        lines_[existing] = classify(lines_[existing]).name + '=' + value;
        return;
    }
    const QString line = key + '=' + value;
    const int start = sectionLine(section);
    if (start < 0) {
        // A blank line separates the new section unless the list is empty or already ends in a
        // blank line.
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_ << QString();
        lines_ << '[' + section + ']' << line;
        return;
    }
    // After the last non-blank line of the section, so that a blank line
    // separating it from the next section stays where it is.
    int insertAt = start + 1;
    // With lines "[A]", "x=1", "" and "[B]", insertAt ends at index 2. The new key follows "x=1",
    // and the blank line stays before "[B]".
    for (int i = start + 1; i < lines_.size(); ++i) {
        if (classify(lines_[i]).kind == LineKind::Section)
            break;
        if (!lines_[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    lines_.insert(insertAt, line);
}

QString IniFile::text() const
{
    QString t;
    // Every line, the last included, is followed by the line end, so a written file always ends
    // with one.
    for (const QString &line : lines_)
        t += line + lineEnd_;
    return t;
}

bool IniFile::save(QString *error)
{
    if (path_.isEmpty()) {
        if (error)
            *error = QStringLiteral("No file name");
        return false;
    }

    // Start from the file as it is now, so that keys written by someone else
    // since our load are kept.
    IniFile current;
    QByteArray bytes;
    QString readError;
    // A missing file gives empty bytes here, so the new file holds only the pending keys.
    if (readFile(path_, bytes, &readError) == ReadResult::Failed) {
        // Writing now would replace contents we could not see.
        if (error)
            *error = QStringLiteral("Cannot read %1: %2").arg(path_, readError);
        return false;
    }
    current.bom_ = bytes.startsWith("\xEF\xBB\xBF");
    if (current.bom_)
        bytes.remove(0, 3);
    current.parse(decode(bytes));
    // The changes are replayed in the order they were set, so the last value set for a key is the
    // one written.
    for (const PendingSet &p : pending_)
        current.applySet(p.section, p.key, p.value);

    QSaveFile out(path_);
    QByteArray data = current.text().toUtf8();
    if (current.bom_)
        data.prepend("\xEF\xBB\xBF");
    // QSaveFile replaces the target only on commit. A failed open, a short write or a failed
    // commit leaves the old file in place.
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path_, out.errorString());
        return false;
    }
    // The object takes the disk state only after success. On failure the changes stay pending, so
    // a later save writes them again.
    lines_ = current.lines_;
    lineEnd_ = current.lineEnd_;
    bom_ = current.bom_;
    pending_.clear();
    return true;
}
