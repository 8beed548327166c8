/*
 * Adds an "&" accelerator to menu captions that lack one. assignTo gathers the actions of a menu
 * or menu bar that are neither separators nor empty, has withAccelerators choose letters for all
 * their captions together, writes back the changed captions and recurses into submenus. Letters
 * are compared after folding, so the accented and plain forms of a letter clash.
 */
#include "platform/ui/MenuAccelerators.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace {

QChar folded(QChar c)
{
    // "Á" and "A" are the same key.
    const QString d = QString(c).normalized(QString::NormalizationForm_D);
    // Decomposition puts the base letter first, and its lower case is the key that gets compared.
    return d.isEmpty() ? c.toLower() : d.at(0).toLower();
}

bool hasAccelerator(const QString &caption)
{
    // A lone "&" at the very end is not counted, because no letter follows it.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] != QLatin1Char('&'))
            return true;
        ++i;   // "&&" is a literal ampersand
    }
    return false;
}

QChar acceleratorOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i)
        if (caption[i] == QLatin1Char('&')) {
            if (caption[i + 1] != QLatin1Char('&'))
                return folded(caption[i + 1]);
            ++i;
        }
    return {};
}

void assignTo(const QList<QAction *> &actions)
{
    QStringList captions;
    QList<QAction *> named;
    for (QAction *a : actions)
        if (!a->isSeparator() && !a->text().isEmpty()) {
            captions << a->text();
            named << a;
        }
    const QStringList marked = withAccelerators(captions);
    for (int i = 0; i < named.size(); ++i) {
        if (named[i]->text() != marked[i])
            named[i]->setText(marked[i]);
        if (QMenu *sub = named[i]->menu())
            assignAccelerators(sub);
    }
}

} // namespace

QStringList withAccelerators(const QStringList &captions)
{
    // Letters of captions that already carry an accelerator are reserved first, so new
    // accelerators avoid them.
    QSet<QChar> used;
    for (const QString &c : captions)
        if (hasAccelerator(c))
            used.insert(acceleratorOf(c));
    QStringList out = captions;
    for (QString &caption : out) {
        if (hasAccelerator(caption))
            continue;
        // The first letter of a word first, then any letter.
        qsizetype chosen = -1;
        // Example: with "File" then "Format", "File" takes f, so "Format" finds no free word start
        // and the second pass gives "F&ormat". A caption with no free letter stays unmarked.
        for (int pass = 0; pass < 2 && chosen < 0; ++pass)
            for (qsizetype i = 0; i < caption.size(); ++i) {
                const QChar c = caption[i];
                const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
                if (c.isLetterOrNumber() && (pass == 1 || wordStart) && !used.contains(folded(c))) {
                    chosen = i;
                    break;
                }
            }
        if (chosen < 0)
            continue;
        used.insert(folded(caption[chosen]));
        caption.insert(chosen, QLatin1Char('&'));
    }
    return out;
}

void assignAccelerators(QMenu *menu) { assignTo(menu->actions()); }

void assignAccelerators(QMenuBar *bar) { assignTo(bar->actions()); }
