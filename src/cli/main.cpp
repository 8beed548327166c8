// vymarii-cli: the command-line companion over the same core as the program.
// It adds no rule of its own: every command goes through the data modules
// and the core functions that the windows call, so every data rule, message
// and result is the program's.
#include "cli/CliArgs.h"
#include "cli/Commands.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

namespace {
// The timesheet draws its pages with Qt's painter and fonts, which need the
// GUI application; headless, on the offscreen platform.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "espelho") == 0) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            return std::make_unique<QGuiApplication>(argc, argv);
        }
    return std::make_unique<QCoreApplication>(argc, argv);
}
} // namespace

int main(int argc, char **argv)
{
    const std::unique_ptr<QCoreApplication> app = makeApplication(argc, argv);
    QStringList args = app->arguments().mid(1);
    const std::map<QString, std::function<int(CliSession &, const CommandArgs &)>> run = {
        {"check", RunCheck},   {"import", RunImport},     {"export", RunExport},
        {"period", RunPeriod}, {"card", RunCard},         {"calc", RunCalc},
        {"redefine", RunRedefine}, {"recalc", RunRecalc}, {"totals", RunTotals},
        {"payroll", RunPayroll},   {"espelho", RunEspelho},
        {"afd import", RunAfdImport}, {"afd pending", RunAfdPending}, {"afd transfer", RunAfdTransfer},
    };
    const CommandSyntax *syntax = nullptr;
    try {
        const GlobalOptions options = ParseGlobalOptions(args);
        if (args.isEmpty() || args.first() == "--help" || args.first() == "help") {
            const bool asked = !args.isEmpty();
            std::fputs(qPrintable(GeneralUsage()), asked ? stdout : stderr);
            return asked ? ExitDone : ExitUsage;
        }
        // "afd" groups the collection commands: its word and the next name one.
        const int words = args.first() == "afd" && args.size() > 1 ? 2 : 1;
        const QString name = args.mid(0, words).join(' ');
        syntax = FindCommand(name);
        if (!syntax)
            throw UsageError(QString("unknown command \"%1\"").arg(name));
        const CommandArgs commandArgs = ParseCommandArgs(*syntax, args.mid(words));
        if (commandArgs.help) {
            std::fputs(qPrintable(CommandUsage(*syntax, true)), stdout);
            return ExitDone;
        }
        CliSession session(options);
        return run.at(syntax->name)(session, commandArgs);
    } catch (const CliError &e) {
        std::fprintf(stderr, "vymarii-cli: %s\n", qPrintable(e.message()));
        if (e.showUsage())
            std::fputs(qPrintable(syntax ? CommandUsage(*syntax, false) : GeneralUsage()), stderr);
        return e.code();
    } catch (const EngineError &e) {
        std::fprintf(stderr, "vymarii-cli: %s\n", qPrintable(e.message()));
        // The engine marked the table: the next check verifies and salvages it.
        if (e.kind() == EngineError::Corrupt && !e.file().isEmpty())
            std::fprintf(stderr, "vymarii-cli: %s is damaged; the next \"check\" verifies and salvages it\n",
                         qPrintable(QFileInfo(e.file()).completeBaseName()));
        return ExitUsage;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vymarii-cli: %s\n", e.what());
        return ExitUsage;
    }
}
