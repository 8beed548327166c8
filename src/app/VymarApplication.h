#pragma once
// The program's application object. An exception that escapes an event
// handler (a button, a menu item, a timer) would end the program and lose
// what the user typed; here it is reported and the event loop goes on.
#include <QApplication>
#include <exception>

class VymarApplication : public QApplication {
    Q_OBJECT
public:
    VymarApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Writes the error to the error log and, unless it is the silent abort of a
// rule (which already said why it refused), shows it in the program's words
// with the engine's text as the detail. `where` names the control that was
// handling an event.
void ReportEscapedException(std::exception_ptr error, const QString &where);

// "VymarII.log" beside the settings file: one line per escaped error.
QString errorLogPath();
