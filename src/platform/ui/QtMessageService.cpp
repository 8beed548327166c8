/*
 * Turns a MessageRequest into a QMessageBox and maps the clicked button back to a MsgButton.
 * createMessageBox tags each push button with its MsgButton flag in a dynamic property, and
 * buttonOf reads that tag, so the answer never depends on the captions. show builds the box over
 * the active window, runs it modally, reads the answer and deletes the box.
 */
#include "platform/ui/QtMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr const char *kButtonProperty = "vymarMsgButton";

QMessageBox::Icon iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Confirmation: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(MsgButton button)
{
    switch (button) {
    case mbOK: case mbYes: case mbYesToAll: case mbAll: return QMessageBox::AcceptRole;
    case mbCancel: case mbAbort: return QMessageBox::RejectRole;
    case mbNo: case mbNoToAll: return QMessageBox::NoRole;
    case mbRetry: case mbIgnore: return QMessageBox::ActionRole;
    case mbHelp: return QMessageBox::HelpRole;
    case mbNone: break;
    }
    return QMessageBox::ActionRole;
}

} // namespace

QMessageBox *QtMessageService::createMessageBox(const MessageRequest &request, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setIcon(iconOf(request.icon));
    box->setWindowTitle(request.caption.isEmpty() ? dialogCaption(request.icon) : request.caption);
    // Plain text: messages such as "<< Apontamento Individual" are not markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(request.text);
    // The technical text waits behind Qt's details button ("Mostrar detalhes...").
    if (!request.details.isEmpty())
        box->setDetailedText(request.details);

    // An empty button set still gives the box an OK button.
    const int buttons = request.buttons != mbNone ? request.buttons : int(mbOK);
    QPushButton *defaultButton = nullptr;
    QPushButton *first = nullptr;
    // Walks the flags one bit at a time from 1 up to mbHelp, so buttons are added in ascending
    // flag order.
    for (int b = 1; b <= mbHelp; b <<= 1) {
        if (!(buttons & b))
            continue;
        QPushButton *push = box->addButton(dialogCaption(MsgButton(b)), roleOf(MsgButton(b)));
        push->setProperty(kButtonProperty, b);
        if (!first)
            first = push;
        if (b == request.defaultButton)
            defaultButton = push;
    }
    // When the requested default is not among the buttons, the first button added becomes the
    // default.
    box->setDefaultButton(defaultButton ? defaultButton : first);

    // Escape answers Cancel, else No, else the only button; otherwise closing
    // the box answers mbCancel without a button.
    QAbstractButton *escape = nullptr;
    for (QAbstractButton *b : box->buttons()) {
        const int kind = b->property(kButtonProperty).toInt();
        // Cancel replaces any earlier choice, while No is taken only when nothing has been chosen
        // yet, so Cancel wins wherever it appears.
        if (kind == mbCancel)
            escape = b;
        else if (kind == mbNo && !escape)
            escape = b;
    }
    if (!escape && box->buttons().size() == 1)
        escape = box->buttons().first();
    if (escape)
        box->setEscapeButton(escape);
    return box;
}

MsgButton QtMessageService::buttonOf(const QMessageBox *box, const QAbstractButton *button)
{
    // A null box or button, a button from another box, or a button without the tag (property 0)
    // answers mbCancel.
    if (!box || !button || !box->buttons().contains(const_cast<QAbstractButton *>(button)))
        return mbCancel;
    const int kind = button->property(kButtonProperty).toInt();
    return kind ? MsgButton(kind) : mbCancel;
}

MsgButton QtMessageService::show(const MessageRequest &request)
{
    QMessageBox *box = createMessageBox(request, QApplication::activeWindow());
    box->exec();
    const MsgButton answer = buttonOf(box, box->clickedButton());
    // The box is deleted only after its clicked button has been read.
    delete box;
    return answer;
}
