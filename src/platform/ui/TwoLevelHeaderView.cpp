/*
 * Draws a horizontal header whose section titles may split at the first "|" into an upper and a
 * lower title. sectionSizeFromContents sizes each section for the wider of its two titles and
 * doubles every height when any section has two levels. paintSection draws the lower title in the
 * bottom half and the upper title as a band shared with the neighbours that carry it.
 */
#include "platform/ui/TwoLevelHeaderView.h"

#include <QPainter>
#include <QStyleOptionHeader>

TwoLevelHeaderView::TwoLevelHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignCenter);
    setHighlightSections(false);
    setSectionsClickable(false);
}

QString TwoLevelHeaderView::title(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
}

QString TwoLevelHeaderView::upperTitle(int logicalIndex) const
{
    const QString t = title(logicalIndex);
    const int bar = t.indexOf('|');
    // "Day | In" gives the upper title "Day"; a title without "|" gives an empty upper title and
    // is returned whole, untrimmed, as the lower one.
    return bar < 0 ? QString() : t.left(bar).trimmed();
}

QString TwoLevelHeaderView::lowerTitle(int logicalIndex) const
{
    const QString t = title(logicalIndex);
    const int bar = t.indexOf('|');
    return bar < 0 ? t : t.mid(bar + 1).trimmed();
}

// Every section is scanned on each call, because a single two-level title doubles the height of
// the whole header.
bool TwoLevelHeaderView::anyTwoLevel() const
{
    for (int i = 0; i < count(); ++i)
        if (title(i).contains('|'))
            return true;
    return false;
}

QSize TwoLevelHeaderView::sectionSizeFromContents(int logicalIndex) const
{
    if (!model())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    QStyleOptionHeader opt;
    initStyleOptionForIndex(&opt, logicalIndex);
    const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
    const QFontMetrics fm(font.isValid() ? font.value<QFont>() : this->font());
    // The width fits the wider of the two titles in the section's FontRole font, or the header's
    // own font; the style then adds its margins.
    const int width = qMax(fm.horizontalAdvance(upperTitle(logicalIndex)),
                           fm.horizontalAdvance(lowerTitle(logicalIndex)));
    opt.text = lowerTitle(logicalIndex);
    QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &opt,
                                           QSize(width, fm.height()), this);
    if (anyTwoLevel())
        size.setHeight(size.height() * 2);
    return size;
}

void TwoLevelHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const QString upper = upperTitle(logicalIndex);
    QStyleOptionHeader opt;
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.textAlignment = Qt::AlignCenter;
    opt.text = lowerTitle(logicalIndex);
    const QVariant font = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
    const QVariant colour = model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole);
    if (colour.canConvert<QBrush>())
        opt.palette.setBrush(QPalette::ButtonText, colour.value<QBrush>());

    painter->save();
    if (font.isValid())
        painter->setFont(font.value<QFont>());
    if (upper.isEmpty()) {
        opt.rect = rect;
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
        painter->restore();
        return;
    }
    // The band of the upper title spans the visual neighbours that share it;
    // each section paints the whole band clipped to its own width.
    int first = visualIndex(logicalIndex), last = first;
    // The group is found in visual order, not logical order, so a moved section joins the
    // neighbours it is shown beside.
    while (first > 0 && upperTitle(this->logicalIndex(first - 1)) == upper)
        --first;
    while (last + 1 < count() && upperTitle(this->logicalIndex(last + 1)) == upper)
        ++last;
    // Viewport positions make the band cover the whole group even when part of it is scrolled off.
    // Each section draws the same band clipped to its own width, so the pieces line up.
    const int left = sectionViewportPosition(this->logicalIndex(first));
    const int right = sectionViewportPosition(this->logicalIndex(last)) + sectionSize(this->logicalIndex(last));
    const int half = rect.height() / 2;

    painter->setClipRect(rect);
    QStyleOptionHeader band = opt;
    band.rect = QRect(left, rect.top(), right - left, half);
    band.text = upper;
    // The band is drawn as a single section, whatever this section's place in the row.
    band.position = QStyleOptionHeader::OnlyOneSection;
    style()->drawControl(QStyle::CE_Header, &band, painter, this);
    // The lower part takes the rest of the height: a height of 41 gives a 20-pixel band and a
    // 21-pixel lower part.
    opt.rect = QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}
