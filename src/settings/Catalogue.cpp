/*
 * Loads the text catalogues compiled in as resources, parses them into sections of keyed entries,
 * and answers text lookups that fall back to the first (Portuguese) text. catalogue() loads a name
 * the first time it is asked for and keeps the result in a static map for the rest of the run;
 * parse feeds each valid line to set. Each section keeps its entries in the order they were first
 * stored, plus a hash from key to position, and every read goes through that hash. Message boxes
 * first push this catalogue's dialog captions for the active language into the message service,
 * then show the message.
 */
#include "settings/Catalogue.h"

#include "settings/Language.h"

#include <QDir>
#include <QFile>
#include <QtDebug>
#include <map>

// The catalogues live in a static library: the resource must be registered by
// hand, or the linker drops it since nothing refers to it by name.
static void registerCatalogueResources()
{
    // The static local's initializer runs only once, so Q_INIT_RESOURCE is called once however
    // many lookups come in.
    static const bool done = [] {
        Q_INIT_RESOURCE(catalogues);
        return true;
    }();
    (void)done;
}

namespace {

const QString kResourceFolder = QStringLiteral(":/catalogues");
const QString kFileSuffix = QStringLiteral(".txt");
// A line naming the languages a catalogue carries, when not both.
const QString kLanguagesLine = QStringLiteral("languages");

struct SectionName {
    CatalogueSection section;
    const char *name;
};
// This table is the single mapping between enum values and names: sectionName, sectionFromName and
// allSections all walk it, so allSections lists the sections in this order.
constexpr SectionName kSectionNames[] = {
    {CatalogueSection::stCaptions, "stCaptions"},
    {CatalogueSection::stHints, "stHints"},
    {CatalogueSection::stDisplayLabels, "stDisplayLabels"},
    {CatalogueSection::stFonts, "stFonts"},
    {CatalogueSection::stMultiLines, "stMultiLines"},
    {CatalogueSection::stDlgsCaptions, "stDlgsCaptions"},
    {CatalogueSection::stStrings, "stStrings"},
    {CatalogueSection::stOtherStrings, "stOtherStrings"},
    {CatalogueSection::stLocales, "stLocales"},
    {CatalogueSection::stCollections, "stCollections"},
    {CatalogueSection::stCharSets, "stCharSets"},
};

// The dialog elements every catalogue carries, with the keys of MessageService.
constexpr const char *kDialogElements[] = {
    "Warning", "Error", "Information", "Confirm", "Yes", "No", "OK", "Cancel",
    "Abort", "Retry", "Ignore", "All", "No To All", "Yes To All", "Help",
};

} // namespace

QString sectionName(CatalogueSection section)
{
    for (const auto &s : kSectionNames)
        if (s.section == section)
            return QString::fromLatin1(s.name);
    // A value missing from the table yields an empty name.
    return {};
}

std::optional<CatalogueSection> sectionFromName(const QString &name)
{
    for (const auto &s : kSectionNames)
        if (name == QLatin1String(s.name))
            return s.section;
    return std::nullopt;
}

const QList<CatalogueSection> &allSections()
{
    static const QList<CatalogueSection> sections = [] {
        QList<CatalogueSection> list;
        for (const auto &s : kSectionNames)
            list.append(s.section);
        return list;
    }();
    return sections;
}

QString decodeCatalogueText(const QString &stored)
{
    QString out;
    out.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        // At the end of the text, next is a null QChar, so a trailing backslash or a lone 0x19 is
        // copied unchanged.
        const QChar next = i + 1 < stored.size() ? stored.at(i + 1) : QChar();
        if (c == QChar(0x19) && next == QChar(0x1A)) {
            out.append(QLatin1Char('\n'));
            ++i;
        } else if (c == QLatin1Char('\\') && next == QLatin1Char('n')) {
            out.append(QLatin1Char('\n'));
            ++i;
        } else if (c == QLatin1Char('\\') && next == QLatin1Char('t')) {
            out.append(QLatin1Char('\t'));
            ++i;
        } else if (c == QLatin1Char('\\') && next == QLatin1Char('\\')) {
            out.append(QLatin1Char('\\'));
            ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

Catalogue Catalogue::parse(const QString &name, const QString &content, QStringList *errors)
{
    Catalogue cat(name);
    auto fail = [&](int lineNo, const QString &why) {
        if (errors)
            errors->append(QStringLiteral("%1 line %2: %3").arg(name).arg(lineNo).arg(why));
    };

    // Splitting on LF and then chopping a trailing CR accepts files with either line-ending style.
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Blanks are significant inside texts, so only wholly blank lines and
        // comment lines are skipped.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A languages line must list names that match languageNames() position by position,
        // starting at the first. The first name alone is accepted; the second name alone, or an
        // empty list, is rejected, and languages_ then keeps its default of all languages.
        if (fields.first() == kLanguagesLine) {
            QStringList langs = fields.mid(1);
            bool ok = !langs.isEmpty();
            for (int l = 0; l < langs.size(); ++l)
                ok = ok && langs.at(l) == languageNames().value(l);
            if (!ok) {
                fail(i + 1, QStringLiteral("languages must be a prefix of \"%1\"")
                                .arg(languageNames().join(QLatin1String(", "))));
                continue;
            }
            cat.languages_ = langs;
            continue;
        }
        // The section name is checked before the field count, so a line with an unknown first
        // field is reported as an unknown section whatever its length.
        const auto section = sectionFromName(fields.first());
        if (!section) {
            fail(i + 1, QStringLiteral("unknown section \"%1\"").arg(fields.first()));
            continue;
        }
        // Three fields mean there is no Spanish text: fields.value(3) is then empty. Because
        // fields are split on real tabs, a text can hold a tab only in its escaped "\t" form.
        if (fields.size() < 3 || fields.size() > 4) {
            fail(i + 1, QStringLiteral("expected section, key, Portuguese and Spanish text separated by tabs"));
            continue;
        }
        if (fields.at(1).isEmpty()) {
            fail(i + 1, QStringLiteral("empty key"));
            continue;
        }
        // A duplicate is reported but still stored, so the later line replaces the earlier text
        // while keeping the earlier position.
        if (cat.contains(*section, fields.at(1)))
            fail(i + 1, QStringLiteral("duplicate key \"%1\"").arg(fields.at(1)));
        cat.set(*section, fields.at(1), decodeCatalogueText(fields.at(2)),
                decodeCatalogueText(fields.value(3)));
    }
    return cat;
}

bool Catalogue::isEmpty() const
{
    for (const auto &s : sections_)
        if (!s.entries.isEmpty())
            return false;
    return true;
}

void Catalogue::set(CatalogueSection section, const QString &key, const QString &portugues,
                    const QString &espanhol)
{
    // operator[] creates the section on first use; find and entries use constFind, so reading a
    // section never creates it.
    Section &s = sections_[int(section)];
    Entry entry{key, {portugues, espanhol}};
    auto it = s.index.constFind(key);
    if (it != s.index.constEnd()) {
        // Replacing in place keeps the index positions valid and the entry order equal to first
        // insertion.
        s.entries[*it] = entry;
    } else {
        s.index.insert(key, s.entries.size());
        s.entries.append(entry);
    }
}

const Catalogue::Entry *Catalogue::find(CatalogueSection section, const QString &key) const
{
    auto s = sections_.constFind(int(section));
    if (s == sections_.constEnd())
        return nullptr;
    auto it = s->index.constFind(key);
    // The returned pointer points into the entries list, and the callers here use it only within
    // the same call.
    return it == s->index.constEnd() ? nullptr : &s->entries.at(*it);
}

bool Catalogue::contains(CatalogueSection section, const QString &key) const
{
    return find(section, key) != nullptr;
}

const QList<Catalogue::Entry> &Catalogue::entries(CatalogueSection section) const
{
    static const QList<Entry> none;
    auto s = sections_.constFind(int(section));
    return s == sections_.constEnd() ? none : s->entries;
}

QString Catalogue::rawText(CatalogueSection section, const QString &key, const QString &language) const
{
    const Entry *e = find(section, key);
    // A language this catalogue does not carry gives "" even when a text is stored for it; text()
    // then falls back to the Portuguese text.
    if (!e || !languages_.contains(language))
        return {};
    return e->texts.value(languageIndex(language));
}

QString Catalogue::text(CatalogueSection section, const QString &key, const QString &language) const
{
    const Entry *e = find(section, key);
    // A missing entry is told apart from a present one with an empty text: only the missing entry
    // is warned about, and only the present one falls back.
    if (!e) {
        qWarning("Catalogue %s has no %s entry \"%s\"", qPrintable(name_),
                 qPrintable(sectionName(section)), qPrintable(key));
        return {};
    }
    const QString own = rawText(section, key, language);
    // For example, an entry stored with Portuguese "A" and Spanish "" returns "A" when asked in
    // Spanish.
    return own.isEmpty() ? e->texts.value(0) : own;
}

QString Catalogue::text(const QString &key) const
{
    return text(CatalogueSection::stStrings, key, activeLanguage());
}

QString Catalogue::text(const QString &key, const QString &language) const
{
    return text(CatalogueSection::stStrings, key, language);
}

DialogCaptions Catalogue::dialogCaptions(const QString &language) const
{
    DialogCaptions captions;
    // Only the elements this catalogue holds go into the map; the others are left out of it.
    for (const char *element : kDialogElements) {
        const QString key = QString::fromLatin1(element);
        if (contains(CatalogueSection::stDlgsCaptions, key))
            captions[key] = text(CatalogueSection::stDlgsCaptions, key, language);
    }
    return captions;
}

void Catalogue::applyDialogCaptions(const QString &language) const
{
    setDialogCaptions(dialogCaptions(language));
}

MsgButton Catalogue::messageBox(const QString &text, const QString &caption, MsgIcon icon, int buttons,
                                MsgButton defaultButton) const
{
    // The captions are applied again on each call because they are global to every message box,
    // and the active language or the last catalogue that set them may have changed since.
    applyDialogCaptions(activeLanguage());
    return showMessage(text, caption, icon, buttons, defaultButton);
}

const Catalogue &catalogue(const QString &name)
{
    // std::map nodes do not move when others are inserted, so the references handed out earlier
    // stay valid as more catalogues load.
    static std::map<QString, Catalogue> loaded;
    auto it = loaded.find(name);
    if (it != loaded.end())
        return it->second;

    registerCatalogueResources();
    QFile file(kResourceFolder + QLatin1Char('/') + name + kFileSuffix);
    // When the file cannot be opened, an empty catalogue is cached under that name, so the warning
    // appears once per name and later lookups get the empty catalogue.
    Catalogue cat(name);
    if (file.open(QIODevice::ReadOnly)) {
        QStringList errors;
        cat = Catalogue::parse(name, QString::fromUtf8(file.readAll()), &errors);
        for (const QString &e : errors)
            qWarning("%s", qPrintable(e));
    } else {
        qWarning("No catalogue named %s", qPrintable(name));
    }
    return loaded.emplace(name, std::move(cat)).first->second;
}

QStringList catalogueNames()
{
    registerCatalogueResources();
    QStringList names;
    // The names come back sorted, with the ".txt" suffix removed.
    const QStringList files = QDir(kResourceFolder).entryList({QLatin1Char('*') + kFileSuffix}, QDir::Files,
                                                             QDir::Name);
    for (const QString &f : files)
        names.append(f.chopped(kFileSuffix.size()));
    return names;
}
