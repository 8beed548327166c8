#pragma once
// Tab order that follows what the user sees: the widgets of a layout in
// reading order (grid cells by row, then column; box layouts in their order),
// descending into nested layouts and into plain container widgets.
class QLayout;
class QWidget;
#include <QList>

// The widgets that take focus by Tab, in the layout's reading order.
QList<QWidget *> widgetsInReadingOrder(QLayout *layout);
// Chains the tab order of those widgets.
void tabOrderFollowsLayout(QLayout *layout);
