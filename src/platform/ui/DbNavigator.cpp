/*
 * A row of eight tool buttons that moves through a cursor's records and inserts, deletes, posts
 * and cancels them. Its data source calls updateButtons on each cursor notification, so a button
 * is enabled only while its action fits the cursor's state. A click goes through press: it first
 * commits the focused DbLineEdit (except for Cancel), then runs beforeAction and the cursor call
 * inside runCursorAction, and runs afterAction only when that succeeded.
 */
#include "platform/ui/DbNavigator.h"
#include "engine/Cursor.h"
#include "platform/CursorAction.h"
#include "platform/ui/DbLineEdit.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

DbNavigator::DbNavigator(QWidget *parent) : QWidget(parent)
{
    struct ButtonLook {
        const char *name;
        QStyle::StandardPixmap icon;
        const char *hint;
    };
    // Hints are the program's Portuguese defaults; windows rename them.
    const ButtonLook looks[ButtonCount] = {
        {"nbFirst", QStyle::SP_MediaSkipBackward, "Primeiro registro"},
        {"nbPrior", QStyle::SP_MediaSeekBackward, "Registro anterior"},
        {"nbNext", QStyle::SP_MediaSeekForward, "Próximo registro"},
        {"nbLast", QStyle::SP_MediaSkipForward, "Último registro"},
        {"nbInsert", QStyle::SP_FileDialogNewFolder, "Insere um novo registro"},
        {"nbDelete", QStyle::SP_DialogDiscardButton, "Exclui o registro selecionado"},
        {"nbPost", QStyle::SP_DialogSaveButton, "Salva as alterações"},
        {"nbCancel", QStyle::SP_DialogCancelButton, "Cancela a operação"},
    };
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(looks[i].name));
        b->setIcon(style()->standardIcon(looks[i].icon));
        b->setToolTip(QString::fromUtf8(looks[i].hint));
        b->setAutoRaise(true);
        // The buttons take no focus, so a click leaves focus in the line edit, and press commits
        // that edit explicitly.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(20, 20));
        connect(b, &QToolButton::clicked, this, [this, i] { press(Button(i)); });
        layout->addWidget(b);
        buttons_[i] = b;
    }
    layout->addStretch(1);
    source_.onStateChange = [this] { updateButtons(); };
    source_.onDataChange = [this] { updateButtons(); };
    source_.onScroll = [this] { updateButtons(); };
    source_.onFieldChange = [this](Field *) { updateButtons(); };
    updateButtons();
}

DbNavigator::~DbNavigator() = default;

void DbNavigator::setCursor(Cursor *cursor)
{
    source_.setDataSet(cursor);
    updateButtons();
}

void DbNavigator::setButtonName(Button b, const QString &objectName, const QString &hint)
{
    buttons_[b]->setObjectName(objectName);
    buttons_[b]->setToolTip(hint);
}

void DbNavigator::setButtonVisible(Button b, bool visible) { buttons_[b]->setVisible(visible); }

void DbNavigator::updateButtons()
{
    const Cursor *c = cursor();
    const bool active = c && c->active();
    // A missing or closed cursor counts as Inactive, so every button is disabled.
    const DataSetState s = active ? c->state() : DataSetState::Inactive;
    const bool editing = s == DataSetState::Edit || s == DataSetState::Insert;
    const bool browse = s == DataSetState::Browse;
    // Moving is offered only while browsing, so a pending edit must be posted or cancelled first.
    // At record 1 of 3, only Next and Last are enabled.
    const bool canBack = browse && !c->isEmpty() && c->recNo() > 1;
    const bool canForward = browse && !c->isEmpty() && c->recNo() < c->recordCount();
    buttons_[First]->setEnabled(canBack);
    buttons_[Prior]->setEnabled(canBack);
    buttons_[Next]->setEnabled(canForward);
    buttons_[Last]->setEnabled(canForward);
    buttons_[Insert]->setEnabled(browse);
    // browse is false whenever there is no open cursor, so these chains never reach c when it is
    // null.
    buttons_[Delete]->setEnabled(browse && !c->isEmpty());
    buttons_[Post]->setEnabled(editing);
    buttons_[Cancel]->setEnabled(editing);
}

void DbNavigator::perform(Button b)
{
    // press has already checked that a cursor is set before calling this.
    Cursor &c = *cursor();
    switch (b) {
    case First: c.first(); break;
    case Prior: c.prior(); break;
    case Next: c.next(); break;
    case Last: c.last(); break;
    case Insert: c.insert(); break;
    case Delete: c.del(); break;
    case Post: c.post(); break;
    case Cancel: c.cancel(); break;
    }
}

bool DbNavigator::press(Button b)
{
    // A disabled button is refused even when press is called from code, so calls from code follow
    // the same state rules as clicks.
    if (!cursor() || !buttons_[b]->isEnabled())
        return false;
    // What was typed belongs to the record being saved; cancelling drops it.
    if (b != Cancel && !DbLineEdit::commitFocused())
        return false;
    // beforeAction runs inside the same action, so a refusal there skips the cursor call and makes
    // press return false.
    const bool ran = runCursorAction([&] {
        if (beforeAction)
            beforeAction(b);
        perform(b);
    });
    if (ran && afterAction)
        afterAction(b);
    // Called even after a refusal, because the action may have changed the cursor's state before
    // it was stopped.
    updateButtons();
    return ran;
}
