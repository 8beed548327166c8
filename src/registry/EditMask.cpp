/*
 * Converts a field edit mask of the form "body;save;blank" into a Qt input mask, and a shown text
 * back into the value to store. parseEditMask splits off the optional save flag and blank
 * character, then walks the body once, mapping each position character to its Qt counterpart and
 * collecting each literal once. EditMask::valueOf uses those literals and the blank to strip the
 * text.
 */
#include "registry/EditMask.h"

#include <QStringList>

namespace {

// Characters that Qt reads as mask characters and must be escaped when the
// field's mask means them literally.
bool qtSpecial(QChar c) { return QStringLiteral("AaNnXx9D0dHhBb#><!\\[]{}").contains(c); }

} // namespace

QString EditMask::valueOf(const QString &shown) const
{
    // With "!\(99\)9999-9999;0;_" the literals are "()-" and the blank is "_", so "(11)2345-6789"
    // gives "1123456789". When literals are saved, the text is only trimmed.
    QString v = shown;
    if (!saveLiterals) {
        QString kept;
        for (QChar c : v)
            if (!literals.contains(c) && c != blank)
                kept += c;
        v = kept;
    }
    return v.trimmed();
}

EditMask parseEditMask(const QString &mask)
{
    EditMask m;
    if (mask.isEmpty())
        return m;
    // "body;save;blank": the last two parts are optional.
    QString body = mask;
    const QStringList parts = mask.split(';');
    // Three or more parts count as "body;save;blank" only when the last part is at most one
    // character. The earlier parts are joined back, so a body holding ';' survives. Only a save
    // part of "0" turns off storing literals.
    if (parts.size() >= 3 && parts[parts.size() - 1].size() <= 1) {
        body = parts.mid(0, parts.size() - 2).join(';');
        m.saveLiterals = parts[parts.size() - 2] != QLatin1String("0");
        if (!parts.last().isEmpty())
            m.blank = parts.last()[0];
    } else if (parts.size() == 2) {
        body = parts[0];
        m.saveLiterals = parts[1] != QLatin1String("0");
    }

    QString qt;
    bool onlyDigits = true;
    for (int i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        switch (c.unicode()) {
        case '!':                       // leading blanks trimmed: no Qt counterpart
            continue;
        case '>':
            onlyDigits = false;
            // A '>' directly followed by '<' becomes Qt's '!', and both characters are consumed.
            // "!>c<cccccc" gives ">x<xxxxxx" because a 'c' follows its '>'.
            if (i + 1 < body.size() && body[i + 1] == QLatin1Char('<')) {
                qt += QLatin1Char('!');  // "<>": case conversion off
                ++i;
            } else
                qt += c;
            continue;
        case '<':
            onlyDigits = false;
            qt += c;
            continue;
        case '0': qt += QLatin1Char('9'); continue;   // required digit
        case '9': qt += QLatin1Char('0'); continue;   // optional digit
        case '#': qt += QLatin1Char('#'); continue;
        case 'L': qt += QLatin1Char('A'); onlyDigits = false; continue;
        case 'l': qt += QLatin1Char('a'); onlyDigits = false; continue;
        case 'A': qt += QLatin1Char('N'); onlyDigits = false; continue;
        case 'a': qt += QLatin1Char('n'); onlyDigits = false; continue;
        case 'C': qt += QLatin1Char('X'); onlyDigits = false; continue;
        case 'c': qt += QLatin1Char('x'); onlyDigits = false; continue;
        case '_':                       // a blank position shown as a space
            onlyDigits = false;
            if (!m.literals.contains(QLatin1Char(' ')))
                m.literals += QLatin1Char(' ');
            qt += QStringLiteral("\\ ");
            continue;
        default:
            break;
        }
        // Any other character is a literal. A backslash makes the next character literal, and a
        // backslash at the end of the body stays as itself.
        QChar lit = c;
        if (c == QLatin1Char('\\') && i + 1 < body.size())
            lit = body[++i];
        onlyDigits = false;
        if (!m.literals.contains(lit))
            m.literals += lit;
        if (qtSpecial(lit))
            qt += QLatin1Char('\\');
        qt += lit;
    }
    // Only '0', '9', '#' and '!' keep onlyDigits true. The result then has no input mask and no
    // literals, and keeps only the save flag and blank.
    if (onlyDigits)
        return EditMask{QString(), m.saveLiterals, m.blank, QString()};
    m.inputMask = qt + QLatin1Char(';') + m.blank;
    return m;
}
