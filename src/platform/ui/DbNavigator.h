#pragma once
// The record tool bar of a cursor: first, prior, next, last, insert, delete,
// save and cancel buttons, each enabled by the cursor's state and position.
//
// A press runs, in order: the focused DbLineEdit writes what was typed (tool
// buttons take no focus, so its editing has not finished yet); beforeAction,
// which may throw SilentAbort (Abort()) to cancel the press after showing
// why; the cursor operation, whose handlers may refuse it the same way (an
// engine error is shown with the engine's text); afterAction when the
// operation ran. The buttons carry no confirmation or rule of their own.
#include "engine/DataSource.h"

#include <QWidget>
#include <functional>

class Cursor;
class QToolButton;

class DbNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Post, Cancel };
    static constexpr int ButtonCount = 8;

    explicit DbNavigator(QWidget *parent = nullptr);
    ~DbNavigator() override;

    void setCursor(Cursor *cursor);
    Cursor *cursor() const { return source_.dataSet(); }

    QToolButton *button(Button b) const { return buttons_[b]; }
    // Object name (for catalogues and tests) and hint of a button.
    void setButtonName(Button b, const QString &objectName, const QString &hint);
    void setButtonVisible(Button b, bool visible);

    // Presses a button as the user does (nothing when it is disabled).
    // Returns true when the cursor operation ran.
    bool press(Button b);

    std::function<void(Button)> beforeAction;
    std::function<void(Button)> afterAction;

    // Enables each button from the cursor's state (also run on every change).
    void updateButtons();

private:
    void perform(Button b);

    DataSource source_;
    QToolButton *buttons_[ButtonCount] = {};
};
