#pragma once
// The program's message service: a QMessageBox with the icon, the caption and
// the buttons of the request, the button captions being the dialog captions
// in force (platform/MessageService.h, set by the language catalogues).
#include "platform/MessageService.h"

class QAbstractButton;
class QMessageBox;
class QWidget;

class QtMessageService final : public MessageService {
public:
    // Shows the box modally over the active window.
    MsgButton show(const MessageRequest &request) override;

    // Builds the box of a request without showing it (the caller owns it):
    // what show() displays, for a caller that needs it non-modal.
    static QMessageBox *createMessageBox(const MessageRequest &request, QWidget *parent = nullptr);
    // The message button a button of such a box stands for (mbCancel for none).
    static MsgButton buttonOf(const QMessageBox *box, const QAbstractButton *button);
};
