#pragma once
// A form field that failed a save check: its label (the QLabel whose buddy it
// is) is drawn in red until the user changes the field, so that the field in
// error stays visible after the message box has gone.
class QWidget;

void highlightFieldLabel(QWidget *field);
// Whether the field's label is highlighted now (for the tests).
bool fieldLabelHighlighted(const QWidget *field);
