/*
 * Builds report items of each kind, setting only the fields that kind uses, and moves groups of
 * items by an offset. It also reads a page's items back by kind or by component name, and applies
 * an edit mask to stored text. Layout code calls the builders and OffsetItems; page readers call
 * texts(), find() and findAll().
 */
#include "reports/ReportDocument.h"

#include <QStringList>

// Only Text items, in item order; an image's picture name is left out even though it sits in text.
QStringList ReportPage::texts() const
{
    QStringList out;
    for (const ReportItem &item : items)
        if (item.kind == ReportItem::Kind::Text)
            out << item.text;
    return out;
}

// Returns the first match as a pointer into items, valid while the page's items are unchanged. An
// empty name matches the unnamed items, such as lines.
const ReportItem *ReportPage::find(const QString &name) const
{
    for (const ReportItem &item : items)
        if (item.name == name)
            return &item;
    return nullptr;
}

std::vector<const ReportItem *> ReportPage::findAll(const QString &name) const
{
    std::vector<const ReportItem *> out;
    for (const ReportItem &item : items)
        if (item.name == name)
            out.push_back(&item);
    return out;
}

ReportItem ReportText(const QRectF &rect, const QString &text, const ReportFont &font, Qt::Alignment alignment,
                      const QString &name)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Text;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.alignment = alignment;
    item.name = name;
    return item;
}

ReportItem ReportLine(double x1, double y1, double x2, double y2, double width)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Line;
    // The rect is built from the two points as given, so a line drawn right to left has a negative
    // width.
    item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    item.lineWidth = width;
    return item;
}

ReportItem ReportFrame(const QRectF &rect, double width)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Frame;
    item.rect = rect;
    item.lineWidth = width;
    return item;
}

ReportItem ReportCheckBox(const QRectF &rect, bool checked)
{
    ReportItem item;
    item.kind = ReportItem::Kind::CheckBox;
    item.rect = rect;
    item.checked = checked;
    return item;
}

ReportItem ReportImage(const QRectF &rect, const QString &picture, const QString &name)
{
    ReportItem item;
    item.kind = ReportItem::Kind::Image;
    item.rect = rect;
    item.text = picture;
    item.name = name;
    return item;
}

void OffsetItems(std::vector<ReportItem> &items, double dx, double dy)
{
    for (ReportItem &item : items)
        item.rect.translate(dx, dy);
}

// Example: "99.999.999/9999-99;0;_" with "12345678000195" gives "12.345.678/0001-95". Only the
// mask and its third part are read, and value characters beyond the last digit position are
// dropped.
QString FormatMaskText(const QString &editMask, const QString &value)
{
    const QStringList parts = editMask.split(';');
    const QString mask = parts.value(0);
    // The blank comes from the third part, or is a space when there is none; "123" under the CPF
    // mask gives "123.___.___-__".
    const QChar blank = parts.size() > 2 && !parts[2].isEmpty() ? parts[2][0] : QChar(' ');
    QString out;
    int next = 0;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar m = mask[i];
        // A backslash copies the next mask character literally, even a position character.
        if (m == '\\' && i + 1 < mask.size()) {
            out += mask[++i];
        } else if (m == '9' || m == '0' || m == '#' || m == 'a' || m == 'A' || m == 'c' || m == 'C' || m == 'l' ||
                   m == 'L') {
            out += next < value.size() ? value[next++] : blank;
        } else if (m != '!' && m != '>' && m != '<') {
            out += m;
        }
    }
    return out;
}
