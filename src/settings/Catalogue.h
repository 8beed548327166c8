#pragma once
// Two-language text catalogues of the windows and data modules.
//
// Each window or data module has one catalogue, named after its class
// ("TfrPrincipalSolvane", "TfrCalculo", ...), compiled into the program from
// resources/catalogues/<name>.txt (format described in the README of that
// folder). A catalogue holds sections of entries; each entry has a key and one
// text per language of languageNames(). Code that shows a message looks its
// text up by key (text("STR_01")) instead of holding it.
//
// Empty texts: an entry whose text for a language is empty means "keep what the
// window was designed with". Where no window is involved (text() of a message
// key, dialog captions, locale items) the Portuguese text of the entry stands in
// for it, since the Portuguese text is the design text of every window; so the
// messages without a Spanish text show in Portuguese while Spanish is active.
#include "platform/MessageService.h"
#include "settings/Language.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

enum class CatalogueSection {
    stCaptions,       // component name -> caption of a window, label, button, menu item or panel
    stHints,          // component name -> tool tip
    stDisplayLabels,  // field component name -> display label of a data field
    stFonts,          // component name -> font name
    stMultiLines,     // Component.Property -> lines of a list (combo items, option groups)
    stDlgsCaptions,   // dialog element ("Yes", "Warning", ...) -> caption of standard dialogs
    stStrings,        // STR_nn -> message or run-time text
    stOtherStrings,   // Component.Property -> other string properties (titles, masks, folders)
    stLocales,        // locale item ("Decimal Separator", ...) -> number and date conventions
    stCollections,    // Grid.Columns[i].Property -> grid column titles and field names
    stCharSets,       // component name -> character set name
};

// "stCaptions" ... "stCharSets".
QString sectionName(CatalogueSection section);
std::optional<CatalogueSection> sectionFromName(const QString &name);
const QList<CatalogueSection> &allSections();

// Turns the stored line-break forms ("\n" written as backslash + n, and the
// bytes 0x19 0x1A of older catalogues) into real line breaks, "\t" into a tab
// and "\\" into one backslash; any other backslash stays as it is.
QString decodeCatalogueText(const QString &stored);

class Catalogue {
public:
    struct Entry {
        QString key;
        QStringList texts;  // one per language of the catalogue, decoded; may be empty
    };

    Catalogue() = default;
    explicit Catalogue(const QString &name) : name_(name) {}

    // Parses the text form of a catalogue. On a malformed line the line is
    // skipped and a description of it is appended to *errors (when given).
    static Catalogue parse(const QString &name, const QString &content, QStringList *errors = nullptr);

    const QString &name() const { return name_; }
    // The languages this catalogue carries, in the order of languageNames();
    // a single-language catalogue carries only "Português".
    const QStringList &languages() const { return languages_; }
    bool isEmpty() const;

    // Adds or replaces an entry; texts given in language order, "" for none.
    void set(CatalogueSection section, const QString &key, const QString &portugues,
             const QString &espanhol = QString());

    bool contains(CatalogueSection section, const QString &key) const;
    // The entries of a section in the order they were stored.
    const QList<Entry> &entries(CatalogueSection section) const;

    // The text of an entry for a language exactly as stored (decoded): empty
    // when the entry has none for that language, the language is not carried
    // by this catalogue, or the entry is missing.
    QString rawText(CatalogueSection section, const QString &key, const QString &language) const;
    // The text of an entry for a language, the Portuguese text when that one
    // is empty. A missing entry yields "" and a warning on the console.
    QString text(CatalogueSection section, const QString &key, const QString &language) const;

    // Message texts (section stStrings) in the active language or a given one.
    QString text(const QString &key) const;
    QString text(const QString &key, const QString &language) const;

    // The standard dialog captions (section stDlgsCaptions) of a language,
    // keyed as platform/MessageService.h expects.
    DialogCaptions dialogCaptions(const QString &language) const;
    // Puts the dialog captions of a language in force for every message box.
    void applyDialogCaptions(const QString &language) const;

    // Shows a text in a standard message box whose title and button captions
    // come from this catalogue's dialog captions in the active language, and
    // returns the button pressed. An empty caption gives the dialog caption of
    // the icon ("Informação", "Advertência", ...).
    MsgButton messageBox(const QString &text, const QString &caption, MsgIcon icon,
                         int buttons = mbOK, MsgButton defaultButton = mbNone) const;

private:
    struct Section {
        QList<Entry> entries;
        QHash<QString, qsizetype> index;  // key -> position in entries
    };
    const Entry *find(CatalogueSection section, const QString &key) const;

    QString name_;
    QStringList languages_ = languageNames();
    QHash<int, Section> sections_;
};

// The compiled-in catalogue of a window or data module, loaded once. An
// unknown name yields an empty catalogue (and a warning on the console).
const Catalogue &catalogue(const QString &name);
// Names of every compiled-in catalogue.
QStringList catalogueNames();
