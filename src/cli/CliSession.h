#pragma once
// What every command of vymarii-cli shares: the global options, the settings
// of the run (a private copy of the settings file, so that --data and --set
// never change the program's own file), the message service that prints on
// stderr and answers for the user, the attendance period of the command,
// and the two data modules with every table cursor open.
#include "calc/PeriodTotals.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "data/TableCheck.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// Exit codes of the companion.
enum ExitCode : int { ExitDone = 0, ExitRefused = 1, ExitUsage = 2 };

// A failure that ends the command with a message on stderr and an exit code.
class CliError : public std::runtime_error {
public:
    CliError(int code, const QString &message, bool showUsage = false)
        : std::runtime_error(message.toStdString()), code_(code), showUsage_(showUsage) {}
    int code() const { return code_; }
    QString message() const { return QString::fromStdString(what()); }
    // A mistake in the command line: the usage text follows the message.
    bool showUsage() const { return showUsage_; }
private:
    int code_;
    bool showUsage_;
};

// A mistake in the command line (exit 2, usage shown).
inline CliError UsageError(const QString &message) { return CliError(ExitUsage, message, true); }

struct GlobalOptions {
    QString data;                                   // --data
    QString ini;                                    // --ini
    std::optional<QDate> today;                     // --today
    std::vector<std::pair<QString, QString>> sets;  // --set Key=Value, in order
    bool yes = false;                               // --yes
};

// Prints "caption: text" on stderr (after the context of the row or step
// being worked on) and answers with the default button, or the affirmative
// one with --yes. A question can be answered in advance by its text (the
// command's own options, e.g. the calculation's overwrite question).
class CliMessageService final : public MessageService {
public:
    bool yes = false;
    QString context;                              // e.g. "Setor, row 3: "
    std::map<QString, MsgButton> presetAnswers;   // by message text
    int shownCount = 0;
    MsgButton show(const MessageRequest &request) override;
};

// The main window's totals row, as the data module sees it.
class CliAttendanceView final : public AttendanceView {
public:
    PeriodTotals totals;
    int dayCount = 0;
    void showTotals(const PeriodTotals &t, int days) override
    {
        totals = t;
        dayCount = days;
    }
};

class CliSession {
public:
    explicit CliSession(GlobalOptions options);
    ~CliSession();

    const GlobalOptions &options() const { return options_; }
    CliMessageService &messages() { return messages_; }
    CliAttendanceView &view() { return view_; }

    // The data folder of the run ("/"-terminated): --data, or what the
    // program would resolve from its settings file.
    QString dataFolder() const;

    // Opens both data modules on the data folder with every table cursor
    // open; missing tables are created as the program does. A data folder
    // that does not exist is an error unless `createFolder`.
    void open(bool createFolder = false);
    TDmCadastro &cadastro() { return *cadastro_; }
    TDmPonto &ponto() { return *ponto_; }

    // Makes the employee with the badge current; CliError when there is none.
    void selectEmployee(double cracha);
    // The run works on this one employee: open() lists the employee list
    // narrowed to the badge instead of every employee in name order.
    void narrowToEmployee(double cracha) { onlyEmployee_ = cracha; }
    // Sets the attendance period the data module reads.
    void setPeriod(const QDate &from, const QDate &to);

private:
    void prepareSettings();

    GlobalOptions options_;
    CliMessageService messages_;
    CliAttendanceView view_;
    std::optional<AttendancePeriod> period_;   // set by the command, else the start-up default
    std::optional<double> onlyEmployee_;
    std::unique_ptr<FixedClock> clock_;
    QTemporaryDir settingsCopy_;
    std::unique_ptr<TDmCadastro> cadastro_;
    std::unique_ptr<TDmPonto> ponto_;
};

// One line on stderr per salvaged table: rows before and after, and where
// the damaged original is kept.
void PrintTableRepairs(const std::vector<TableRepair> &repairs);

// The setting keys --set accepts: the stored keys of the settings file and
// the two that are not stored.
const QStringList &SettableKeys();
// Applies one --set to the settings of the run; CliError(ExitUsage) for an
// unknown key or a value the setting cannot take.
void ApplySetting(const QString &key, const QString &value);
