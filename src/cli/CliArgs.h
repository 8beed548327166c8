#pragma once
// Parsing of the command line of vymarii-cli: the global options before the
// command, each command's own options, the values they take (dates
// "dd/mm/yyyy", badges), and the usage texts.
#include "cli/CliSession.h"

#include <QDate>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <utility>

// The options of one command: those that take a value and plain flags.
struct CommandSyntax {
    QString name;
    QString usage;                 // the synopsis line(s) after "vymarii-cli [OPTIONS] "
    QString help;                  // what the command does, for --help
    QStringList valueOptions;      // e.g. "--from"
    QStringList flagOptions;       // e.g. "--raw"
    int minPositional = 0;
    int maxPositional = 0;         // -1: any number
};

struct CommandArgs {
    QMap<QString, QString> values;
    QSet<QString> flags;
    QStringList positional;
    bool help = false;

    bool has(const QString &option) const { return values.contains(option) || flags.contains(option); }
    // The value of a required option; CliError(ExitUsage) when it is missing.
    QString required(const QString &option) const;
    // A date option "dd/mm/yyyy"; a date that does not exist is a usage error.
    QDate date(const QString &option) const;
    // A badge number option.
    double badge(const QString &option) const;
    // The period of --from and --to: --to not before --from, and at most
    // kMaxPeriodDays after it (as the windows hold it) unless --allow-long-period.
    std::pair<QDate, QDate> period() const;
};

// The commands and their syntax.
const std::vector<CommandSyntax> &Commands();
const CommandSyntax *FindCommand(const QString &name);

// The general usage text (every command).
QString GeneralUsage();
// "usage: vymarii-cli [OPTIONS] <synopsis>" and the help of one command.
QString CommandUsage(const CommandSyntax &syntax, bool withHelp);

// Parses the global options at the front of `args` (removing them).
GlobalOptions ParseGlobalOptions(QStringList &args);
// Parses a command's arguments.
CommandArgs ParseCommandArgs(const CommandSyntax &syntax, const QStringList &args);

// "dd/mm/yyyy" (one or two digits for day and month); CliError(ExitUsage) naming `what`.
QDate ParseDateArgument(const QString &text, const QString &what);
