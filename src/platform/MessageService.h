#pragma once
// Every message box of the program goes through this service: the rules ask,
// the program shows a QMessageBox, a test answers from a script.
#include <QString>
#include <QStringList>
#include <map>

enum class MsgIcon { None, Information, Warning, Error, Confirmation };

enum MsgButton : int {
    mbNone = 0,
    mbOK = 1 << 0,
    mbCancel = 1 << 1,
    mbYes = 1 << 2,
    mbNo = 1 << 3,
    mbAbort = 1 << 4,
    mbRetry = 1 << 5,
    mbIgnore = 1 << 6,
    mbAll = 1 << 7,
    mbNoToAll = 1 << 8,
    mbYesToAll = 1 << 9,
    mbHelp = 1 << 10,
};

struct MessageRequest {
    QString text;             // "\n" is a line break
    QString caption;          // empty: the dialog caption of the icon in the active language
    MsgIcon icon = MsgIcon::Information;
    int buttons = mbOK;       // an OR of MsgButton
    MsgButton defaultButton = mbNone;  // mbNone: the first of the buttons
    QString details;          // technical text, shown only under "Detalhes"
};

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows the message modally and returns the button pressed (mbCancel when closed otherwise).
    virtual MsgButton show(const MessageRequest &request) = 0;
};

// The service in force. Before any is installed a service that answers the
// default button and prints the message on stderr is used, so that core code
// run from the command line never blocks.
MessageService &messageService();
// Installs a service (not owned); nullptr restores the stderr service.
void setMessageService(MessageService *service);

// "Atenção": the caption of the validation messages.
const QString &atencao();

// Shorthands used by the rules.
MsgButton showMessage(const QString &text, const QString &caption, MsgIcon icon,
                      int buttons = mbOK, MsgButton defaultButton = mbNone);

// An error shown in the program's words, the technical text (an engine's
// message) under "Detalhes": error icon, OK.
MsgButton showError(const QString &sentence, const QString &details, const QString &caption = QString());

// Captions of the standard dialog elements ("Warning", "Error", "Information",
// "Confirm", "Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All",
// "No To All", "Yes To All", "Help") in the active language. The catalogue sets
// them when a language is applied; the Portuguese ones are in force before.
using DialogCaptions = std::map<QString, QString>;
const DialogCaptions &dialogCaptions();
void setDialogCaptions(const DialogCaptions &captions);
// The caption of a button or of a dialog kind, from dialogCaptions().
QString dialogCaption(MsgButton button);
QString dialogCaption(MsgIcon icon);
