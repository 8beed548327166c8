/*
 * Parses a filter text into a flat list of field-equals-literal tests by recursive descent. parse
 * creates a Reader over the text, readConjunction reads terms separated by the word And, and
 * readTerm either recurses into a parenthesised conjunction or appends one test. Parentheses only
 * group, so the tests land in one list in the order they are written. Any error throws EngineError
 * naming what was expected and a position counted from 1.
 */
#include "engine/FilterExpression.h"

namespace {

class Reader {
public:
    explicit Reader(const QString &t) : text(t) {}

    void skipBlanks()
    {
        while (pos < text.size() && text[pos].isSpace())
            ++pos;
    }
    bool atEnd()
    {
        skipBlanks();
        return pos >= text.size();
    }
    bool accept(QChar c)
    {
        skipBlanks();
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool acceptWord(const QString &w)
    {
        skipBlanks();
        if (text.mid(pos, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const int after = pos + int(w.size());
        // The word must end here, so "andrade" is not read as And followed by "rade".
        if (after < text.size() && (text[after].isLetterOrNumber() || text[after] == '_'))
            return false;
        pos = after;
        return true;
    }
    QString identifier()
    {
        skipBlanks();
        const int start = pos;
        while (pos < text.size() && (text[pos].isLetterOrNumber() || text[pos] == '_'))
            ++pos;
        // A name must start with a letter or an underscore; an empty name or one like "5x" fails.
        if (start == pos || text[start].isDigit())
            fail("a field name");
        return text.mid(start, pos - start);
    }
    QVariant literal()
    {
        skipBlanks();
        if (accept('\'')) {
            QString s;
            while (pos < text.size()) {
                if (text[pos] == '\'') {
                    // Two quotes in a row stand for one quote inside the text, so 'it''s' reads as
                    // it's.
                    if (pos + 1 < text.size() && text[pos + 1] == '\'') {
                        s += '\'';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    return s;
                }
                s += text[pos++];
            }
            fail("a closing quote");
        }
        const int start = pos;
        if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
            ++pos;
        while (pos < text.size() && (text[pos].isDigit() || text[pos] == '.'))
            ++pos;
        bool ok = false;
        const double d = text.mid(start, pos - start).toDouble(&ok);
        if (!ok)
            fail("a number or a quoted text");
        // Numbers always come back as a double, so "Cracha=5" holds 5.0.
        return d;
    }
    // pos counts from 0, so the message adds 1 to show a position counted from 1.
    [[noreturn]] void fail(const char *expected)
    {
        throw EngineError(QString("Invalid filter expression \"%1\": %2 expected at position %3")
                              .arg(text, expected)
                              .arg(pos + 1));
    }

    const QString &text;
    int pos = 0;
};

// term := "(" conjunction ")" | field "=" literal
void readConjunction(Reader &r, FilterExpression &out);

void readTerm(Reader &r, FilterExpression &out)
{
    if (r.accept('(')) {
        readConjunction(r, out);
        if (!r.accept(')'))
            r.fail("\")\"");
        return;
    }
    FilterExpression::Test t;
    t.field = r.identifier();
    if (!r.accept('='))
        r.fail("\"=\"");
    t.value = r.literal();
    out.tests.push_back(t);
}

void readConjunction(Reader &r, FilterExpression &out)
{
    readTerm(r, out);
    while (r.acceptWord("and"))
        readTerm(r, out);
}

} // namespace

FilterExpression FilterExpression::parse(const QString &text)
{
    FilterExpression out;
    Reader r(text);
    // An empty or all-blank text gives an expression with no tests.
    if (r.atEnd())
        return out;
    readConjunction(r, out);
    // Leftover text that is neither And nor the end fails here, as in "A=1 B=2" or "A=1)".
    if (!r.atEnd())
        r.fail("\"And\" or the end");
    return out;
}
