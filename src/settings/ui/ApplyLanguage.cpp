/*
 * Translates a window by turning each catalogue entry into a getter and setter pair (a Target) on
 * the object it names, chosen by the entry's section and the object's Qt type. ApplyLanguage
 * gathers every entry that resolves and remembers each target's value the first time it is seen,
 * in a map kept as a property on the window. It then writes the remembered value for entries that
 * have no text in the language, then the catalogue texts. Entries whose object or property cannot
 * be resolved are skipped without notice.
 */
#include "settings/ui/ApplyLanguage.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariantMap>
#include <functional>

namespace {

// Dynamic property of the window holding the design value of every target
// replaced so far, keyed "section<TAB>key".
constexpr const char *kDesignProperty = "vymarDesignTexts";

// A way to read and write one text of one object; the closures hold raw pointers and are used only
// within one ApplyLanguage call.
struct Target {
    std::function<QVariant()> get;
    std::function<void(const QVariant &)> set;
};

Target propertyTarget(QObject *o, const char *name)
{
    // The property name is captured as a pointer, so callers pass string literals.
    return {[o, name] { return o->property(name); },
            [o, name](const QVariant &v) { o->setProperty(name, v); }};
}

// A tab page's parent is the tab widget's internal stacked widget, so the tab widget is the
// grandparent; the result is null when the chain differs or the page is not one of its tabs.
QTabWidget *tabWidgetOf(QWidget *page, int *index)
{
    QWidget *stack = page->parentWidget();
    if (!stack || !qobject_cast<QStackedWidget *>(stack))
        return nullptr;
    auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget());
    if (!tabs)
        return nullptr;
    *index = tabs->indexOf(page);
    return *index >= 0 ? tabs : nullptr;
}

QObject *findByName(QWidget *window, const QString &name)
{
    // The window matches its own name first; otherwise the first descendant with that objectName,
    // searched recursively, is used.
    if (window->objectName() == name)
        return window;
    return window->findChild<QObject *>(name);
}

// The checks run in order and the first match wins: a tab page is renamed through its tab even
// when it is also, say, a group box.
std::optional<Target> captionTarget(QWidget *window, QObject *o)
{
    if (o == window)
        return propertyTarget(o, "windowTitle");
    if (auto *w = qobject_cast<QWidget *>(o)) {
        int index = -1;
        if (QTabWidget *tabs = tabWidgetOf(w, &index))
            return Target{[tabs, w] { return QVariant(tabs->tabText(tabs->indexOf(w))); },
                          [tabs, w](const QVariant &v) { tabs->setTabText(tabs->indexOf(w), v.toString()); }};
    }
    if (qobject_cast<QMenu *>(o) || qobject_cast<QGroupBox *>(o))
        return propertyTarget(o, "title");
    if (qobject_cast<QAction *>(o) || qobject_cast<QLabel *>(o) || qobject_cast<QAbstractButton *>(o))
        return propertyTarget(o, "text");
    // Other types fall back to a "text" property, then "title", then, for a widget, its window
    // title; a non-widget with none of these gives nothing.
    const QMetaObject *meta = o->metaObject();
    for (const char *name : {"text", "title"})
        if (meta->indexOfProperty(name) >= 0)
            return propertyTarget(o, name);
    if (qobject_cast<QWidget *>(o))
        return propertyTarget(o, "windowTitle");
    return std::nullopt;
}

std::optional<Target> linesTarget(QObject *o, const QString &property)
{
    if (property == QLatin1String("Items")) {
        if (auto *combo = qobject_cast<QComboBox *>(o))
            return Target{[combo] {
                              QStringList items;
                              for (int i = 0; i < combo->count(); ++i)
                                  items.append(combo->itemText(i));
                              return QVariant(items);
                          },
                          [combo](const QVariant &v) {
                              // The current index is taken before the rebuild so it can be
                              // restored: 3 items with index 2, replaced by 2 items, leave no
                              // selection (-1), since 2 is out of range.
                              const int current = combo->currentIndex();
                              const QStringList items = v.toStringList();
                              // Same count: rename in place, so item data and
                              // the selection stay as they are.
                              if (items.size() == combo->count()) {
                                  for (int i = 0; i < items.size(); ++i)
                                      combo->setItemText(i, items.at(i));
                              } else {
                                  // Signals are blocked so that clearing and refilling report no
                                  // selection changes.
                                  const QSignalBlocker block(combo);
                                  combo->clear();
                                  combo->addItems(items);
                                  combo->setCurrentIndex(current < items.size() ? current : -1);
                              }
                          }};
        if (auto *list = qobject_cast<QListWidget *>(o))
            return Target{[list] {
                              QStringList items;
                              for (int i = 0; i < list->count(); ++i)
                                  items.append(list->item(i)->text());
                              return QVariant(items);
                          },
                          [list](const QVariant &v) {
                              const QStringList items = v.toStringList();
                              if (items.size() == list->count()) {
                                  for (int i = 0; i < items.size(); ++i)
                                      list->item(i)->setText(items.at(i));
                              } else {
                                  list->clear();
                                  list->addItems(items);
                              }
                          }};
        if (auto *group = qobject_cast<QGroupBox *>(o)) {
            // An option group: its option buttons, in the order they were made.
            auto buttons = [group] { return group->findChildren<QRadioButton *>(); };
            return Target{[buttons] {
                              QStringList items;
                              for (auto *b : buttons())
                                  items.append(b->text());
                              return QVariant(items);
                          },
                          [buttons](const QVariant &v) {
                              const QStringList items = v.toStringList();
                              const auto list = buttons();
                              // Only as many as the shorter list are set: with three buttons and
                              // two texts, the third button keeps its text.
                              for (qsizetype i = 0; i < list.size() && i < items.size(); ++i)
                                  list.at(i)->setText(items.at(i));
                          }};
        }
    }
    if (property == QLatin1String("Lines")) {
        if (auto *edit = qobject_cast<QPlainTextEdit *>(o))
            return Target{[edit] { return QVariant(edit->toPlainText().split(QLatin1Char('\n'))); },
                          [edit](const QVariant &v) {
                              edit->setPlainText(v.toStringList().join(QLatin1Char('\n')));
                          }};
    }
    return std::nullopt;
}

std::optional<Target> columnTitleTarget(QObject *o, int column)
{
    auto *view = qobject_cast<QAbstractItemView *>(o);
    if (!view || !view->model() || column < 0)
        return std::nullopt;
    return Target{[view, column] { return view->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole); },
                  [view, column](const QVariant &v) {
                      QAbstractItemModel *model = view->model();
                      // The display role is tried first; a model that refuses it gets the edit
                      // role.
                      if (!model->setHeaderData(column, Qt::Horizontal, v, Qt::DisplayRole))
                          model->setHeaderData(column, Qt::Horizontal, v, Qt::EditRole);
                  }};
}

std::optional<Target> otherTarget(QObject *o, const QString &property)
{
    // Property names here follow the catalogue's keys. A name not listed, or a listed one on an
    // object of the wrong type, gives nothing and the entry is skipped.
    if (property == QLatin1String("Title") || property == QLatin1String("Caption")) {
        if (qobject_cast<QAction *>(o))
            return propertyTarget(o, "text");
        if (qobject_cast<QWidget *>(o))
            return propertyTarget(o, "windowTitle");
    }
    // Hint applies to any object, widget or not, through its toolTip property.
    if (property == QLatin1String("Hint"))
        return propertyTarget(o, "toolTip");
    if (property == QLatin1String("EditMask") && qobject_cast<QLineEdit *>(o))
        return propertyTarget(o, "inputMask");
    if (property == QLatin1String("InitialDir")) {
        if (auto *dialog = qobject_cast<QFileDialog *>(o))
            return Target{[dialog] { return QVariant(dialog->directory().path()); },
                          [dialog](const QVariant &v) { dialog->setDirectory(v.toString()); }};
    }
    if (property == QLatin1String("Text") && o->metaObject()->indexOfProperty("text") >= 0)
        return propertyTarget(o, "text");
    return std::nullopt;
}

std::optional<Target> targetOf(QWidget *window, CatalogueSection section, const QString &key)
{
    switch (section) {
    case CatalogueSection::stCaptions:
    case CatalogueSection::stHints: {
        QObject *o = findByName(window, key);
        if (!o)
            return std::nullopt;
        if (section == CatalogueSection::stHints)
            return propertyTarget(o, "toolTip");
        return captionTarget(window, o);
    }
    case CatalogueSection::stMultiLines:
    case CatalogueSection::stOtherStrings: {
        // The key is split at its first dot: "cbIdioma.Items" gives object "cbIdioma" and property
        // "Items". A key without a dot, or one starting with a dot, is skipped.
        const qsizetype dot = key.indexOf(QLatin1Char('.'));
        if (dot <= 0)
            return std::nullopt;
        QObject *o = findByName(window, key.left(dot));
        if (!o)
            return std::nullopt;
        const QString property = key.mid(dot + 1);
        return section == CatalogueSection::stMultiLines ? linesTarget(o, property) : otherTarget(o, property);
    }
    case CatalogueSection::stCollections: {
        // Only column titles carry text: "Grade.Columns[2].Title.Caption" gives object "Grade" and
        // column 2.
        static const QRegularExpression title(QStringLiteral(R"(^(\w+)\.Columns\[(\d+)\]\.Title\.Caption$)"));
        const auto m = title.match(key);
        if (!m.hasMatch())
            return std::nullopt;  // field names and other column properties carry no text
        QObject *o = findByName(window, m.captured(1));
        return o ? columnTitleTarget(o, m.captured(2).toInt()) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

void ApplyLanguage(QWidget *window, const Catalogue &catalogue, const QString &language)
{
    if (!window)
        return;
    // Design values stored by earlier calls; they stay as they are, so translated texts set since
    // then never replace them.
    QVariantMap design = window->property(kDesignProperty).toMap();
    struct Pending {
        Target target;
        QString memoKey;
        QString text;
        bool lines;
    };
    // Every design value is read before anything is set, since two entries
    // may reach the same property (a window title as caption and as title).
    QList<Pending> pending;
    for (CatalogueSection section : allSections()) {
        for (const Catalogue::Entry &entry : catalogue.entries(section)) {
            std::optional<Target> target = targetOf(window, section, entry.key);
            if (!target)
                continue;
            const QString memoKey = sectionName(section) + QLatin1Char('\t') + entry.key;
            // Only the first sighting is stored: on a later call the target already holds a
            // translated text, which must not become the design value.
            if (!design.contains(memoKey))
                design.insert(memoKey, target->get());
            pending.append({std::move(*target), memoKey, catalogue.rawText(section, entry.key, language),
                            section == CatalogueSection::stMultiLines});
        }
    }
    // Design texts first, so that an entry without a text never undoes
    // another entry's text for the same property.
    for (const Pending &p : pending)
        if (p.text.isEmpty())
            p.target.set(design.value(p.memoKey));
    for (const Pending &p : pending) {
        if (p.text.isEmpty())
            continue;
        // Multi-line texts are held with newline separators and are set as a string list, one
        // element per line.
        if (p.lines)
            p.target.set(p.text.split(QLatin1Char('\n')));
        else
            p.target.set(p.text);
    }
    // Written back so that the next call, in any language, can restore the design texts.
    window->setProperty(kDesignProperty, design);
    catalogue.applyDialogCaptions(language);
}
