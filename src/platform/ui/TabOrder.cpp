/*
 * Lists the Tab-focusable widgets of a layout in reading order and chains their tab order. collect
 * walks layouts and sorts grid items by row and column. collectWidget stops at any widget that
 * takes Tab focus; otherwise it descends into the widget's own layout, or into its direct children
 * when it has none, so nested controls are reached wherever they sit.
 */
#include "platform/ui/TabOrder.h"

#include <QGridLayout>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

void collect(QLayout *layout, QList<QWidget *> &out);

void collectWidget(QWidget *w, QList<QWidget *> &out)
{
    if (!w)
        return;
    // A focusable widget ends the descent, so its children are never listed.
    if (w->focusPolicy() & Qt::TabFocus) {
        out << w;
        return;
    }
    if (w->layout()) {
        collect(w->layout(), out);
        return;
    }
    // A compound control (a record navigator): its own children, in their order.
    for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        collectWidget(child, out);
}

void collectItem(QLayoutItem *item, QList<QWidget *> &out)
{
    if (!item)
        return;
    if (QLayout *inner = item->layout())
        collect(inner, out);
    else
        collectWidget(item->widget(), out);
}

void collect(QLayout *layout, QList<QWidget *> &out)
{
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        struct Cell {
            int row, column, index;
        };
        std::vector<Cell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cells.push_back({row, column, i});
        }
        // Spans are ignored: an item sorts by its top-left cell, and the stable sort keeps
        // insertion order for equal cells. Items at (1,0), (0,1) and (0,0) come out as (0,0),
        // (0,1), (1,0).
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        for (const Cell &c : cells)
            collectItem(grid->itemAt(c.index), out);
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        collectItem(layout->itemAt(i), out);
}

} // namespace

QList<QWidget *> widgetsInReadingOrder(QLayout *layout)
{
    QList<QWidget *> out;
    if (layout)
        collect(layout, out);
    return out;
}

void tabOrderFollowsLayout(QLayout *layout)
{
    const QList<QWidget *> order = widgetsInReadingOrder(layout);
    // Fewer than two widgets leave the tab order unchanged.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}
