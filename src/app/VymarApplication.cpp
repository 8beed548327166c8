/*
 * Wraps every event delivery in a catch-all handler. An exception that escapes a handler is logged
 * with the receiving object's class and name and, unless it is a SilentAbort, shown to the user;
 * the event then counts as handled. The log sits beside the settings file, and each report appends
 * one timestamped line that also goes to qCritical.
 */
#include "app/VymarApplication.h"
#include "engine/EngineTypes.h"
#include "platform/MessageService.h"
#include "platform/ProgramFolder.h"
#include "settings/Catalogue.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QtDebug>

VymarApplication::VymarApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool VymarApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // where is the class name, plus the object name when one is set, for example "QPushButton
        // btOK".
        QString where = receiver ? QString::fromLatin1(receiver->metaObject()->className()) : QString();
        if (receiver && !receiver->objectName().isEmpty())
            where += ' ' + receiver->objectName();
        ReportEscapedException(std::current_exception(), where);
        return true;   // the event counts as handled
    }
}

QString errorLogPath() { return QFileInfo(settingsFilePath()).absolutePath() + QStringLiteral("/VymarII.log"); }

namespace {

void appendToLog(const QString &line)
{
    qCritical().noquote() << line;
    QFile log(errorLogPath());
    // The line has already gone to qCritical, so a log file that cannot be opened is simply
    // skipped.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;   // the message box still tells the user
    QTextStream(&log) << line << '\n';
}

} // namespace

void ReportEscapedException(std::exception_ptr error, const QString &where)
{
    QString detail;
    bool refusedByRule = false;
    try {
        // Rethrowing sorts the error by type; SilentAbort is matched first, ahead of the
        // std::exception handler.
        std::rethrow_exception(error);
    } catch (const SilentAbort &) {
        refusedByRule = true;
        detail = QStringLiteral("operation refused by a rule");
    } catch (const std::exception &e) {
        detail = QString::fromUtf8(e.what());
    } catch (...) {
        detail = QStringLiteral("unknown exception");
    }
    // Line format: ISO timestamp, the receiver in brackets, then the detail.
    appendToLog(QStringLiteral("%1 [%2] %3")
                    .arg(QDateTime::currentDateTime().toString(Qt::ISODate), where, detail));
    if (refusedByRule)
        return;
    // STR_45 from the main window's catalogue is the message template, and its %1 is filled with
    // the detail.
    const QString text = catalogue(QStringLiteral("TfrPrincipalSolvane")).text(QStringLiteral("STR_45"));
    showMessage(text.arg(detail), QString(), MsgIcon::Error);
}
