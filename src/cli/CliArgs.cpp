/*
 * Describes every command of the command-line tool in one static table and parses the command line
 * against it. ParseGlobalOptions first consumes the global options at the front and stops at the
 * first word that is not an option, normally the command name, or at --help. The command is then
 * looked up with FindCommand, and ParseCommandArgs splits its remaining words into values, flags
 * and positional arguments. The accessors of CommandArgs then read and check the values a command
 * needs and throw UsageError on anything malformed, so a command body sees only valid dates,
 * badges and periods.
 */
#include "cli/CliArgs.h"
#include "cli/CliJson.h"
#include "attendance/AttendancePeriod.h"
#include "time/clocktime.h"

#include <cmath>

namespace {

// Appended both to the general usage and to each command's --help; the settings it lists for --set
// are the keys ApplySetting accepts.
const QString kGlobal = QStringLiteral(
    "Global options (before the command):\n"
    "  --data DIR           the data folder (default: the folder the program resolves from its settings)\n"
    "  --ini FILE           the settings file (default: the program's \"VymarII.ini\")\n"
    "  --today dd/mm/yyyy   the date taken as today\n"
    "  --set Key=Value      a setting for this run only (repeatable): cbDiaInicioPonto_Text,\n"
    "                       cbCalculoHoraFaltosa_Checked, cbExibirDemitidos_Checked, cbBloqDadosFun_Checked,\n"
    "                       ckGeraNoturno_Checked, PastaTabelas_Text, rgDDSR_ItemIndex, meHoraFaltosaDDSR_Text\n"
    "  --yes                answer Yes to the questions the program asks (else their default button)\n"
    "Dates run from 01/01/1900 to 31/12/2999; a period (--from, --to) is at most 365 days after its start,\n"
    "as in the windows, unless the command is given --allow-long-period.\n"
    "Exit codes: 0 done, 1 refused by a rule, 2 usage or I/O error.\n");

} // namespace

const std::vector<CommandSyntax> &Commands()
{
    // Built once, on the first call, as a function-local static and never changed afterwards, so
    // the pointers FindCommand returns into it stay valid for the whole run. In each entry the
    // last two numbers are the minimum and maximum count of positional arguments, where -1 means
    // no maximum: import takes exactly one file (or - for standard input), export takes any
    // number, and afd import takes at least one.
    static const std::vector<CommandSyntax> commands = {
        {"check", "check [--full]",
         "Creates the missing tables of the data folder (and the folder), checks and repairs the twelve;\n"
         "progress on stderr. A table that an earlier run found damaged gets the full integrity check and,\n"
         "when it fails, is salvaged row by row; --full does so for every table. Each salvage is reported\n"
         "on stderr (rows before and after, where the damaged original is kept). Exit 1 when a table still\n"
         "cannot be opened or a salvage lost rows.",
         {}, {"--full"}, 0, 0},
        {"import", "import [--batch-rows N] FILE|-",
         "Inserts or updates rows of the tables from JSON: {\"Funcionario\": [{...}], \"Ponto\": [...]}, with the\n"
         "field names of the tables; null is empty; dates \"dd/mm/yyyy\", times \"hh:mm\", \"hh:mm:ss\" or a\n"
         "number (fraction of a day), booleans true/false. A row whose key exists is updated, otherwise\n"
         "inserted; every row goes through the program's cursors and rules. A row a rule refuses is reported\n"
         "with the program's message (exit 1); a row with a bad value is reported and skipped (exit 2); the\n"
         "other rows are kept. Rows are committed in batches of --batch-rows (default 20000, 1 to 1000000):\n"
         "a run that is stopped loses only the batch in progress.",
         {"--batch-rows"}, {}, 1, 1},
        {"export", "export [--raw] [TABLE...]",
         "Prints the tables (all twelve by default) as JSON in the form import reads. --raw: times as\n"
         "numbers (fraction of a day) instead of \"hh:mm:ss\", so that they import back to the last bit.",
         {}, {"--raw"}, 0, -1},
        {"period", "period [--reference D]",
         "Prints the default attendance period for the period start-day setting and the reference date D;\n"
         "without --reference, the period the program starts with (yesterday as reference, the end no later\n"
         "than yesterday).",
         {"--reference"}, {}, 0, 0},
        {"card", "card --badge N --from D --to D [--raw]",
         "Loads the employee's period as the attendance page does (missing days are created) and prints\n"
         "{\"days\": [...], \"totals\": [ten cell texts], \"absentDays\": n, \"ddsr\": m}; each day holds its\n"
         "stored fields and every calculated field of the day evaluation. Times as \"hh:mm:ss\"; with --raw\n"
         "as numbers (fraction of a day) with round-trip precision.",
         {"--badge", "--from", "--to"}, {"--raw", "--allow-long-period"}, 0, 0},
        {"calc", "calc (--badge N | --filter EXPR) --from D --to D [--keep] [--erase-reasons]",
         "The batch calculation of markings over the period, for one employee or the employees of a filter\n"
         "expression of the employee list (e.g. \"(CodEmpresa=1)And(CodSetor=4)\"). Existing markings are\n"
         "overwritten unless --keep; --erase-reasons erases the absence reasons (the program asks first).",
         {"--badge", "--filter", "--from", "--to"}, {"--keep", "--erase-reasons", "--allow-long-period"}, 0, 0},
        {"redefine", "redefine (--badge N | --filter EXPR) --from D --to D [--overwrite]",
         "The redefinition of days off and DUNT days over the period; --overwrite gives every slot of a\n"
         "weekly-rest or DUNT day the day's code.",
         {"--badge", "--filter", "--from", "--to"}, {"--overwrite", "--allow-long-period"}, 0, 0},
        {"recalc", "recalc --badge N --from D --to D",
         "The recalculation of the current employee that the program runs after every change: the\n"
         "redefinition of days off, then the silent batch calculation.",
         {"--badge", "--from", "--to"}, {"--allow-long-period"}, 0, 0},
        {"totals", "totals [--filter EXPR] --from D --to D [--csv]",
         "One row per employee (all, or those of the filter expression): the eight totals of the totals\n"
         "row (\"H:MM\"), absent days and DDSR. JSON by default, CSV with --csv. Like the attendance page,\n"
         "it creates the missing day records of the period for each employee.",
         {"--filter", "--from", "--to"}, {"--csv", "--allow-long-period"}, 0, 0},
        {"payroll", "payroll [--filter EXPR] --from D --to D --out FILE [--layout csv|fixed]\n"
                    "        [--quantity hhhmm|hhh:mm|decimal] [--encoding latin1|utf8] [--id registro|badge]",
         "Writes the payroll file of the period (\"Exportar Dados para Folha de Pagamento\") with the choices\n"
         "saved by the program's window (section FolhaPagamento of the settings file); the options override\n"
         "the layout for this run. One line per employee and enabled event with a quantity other than zero.\n"
         "The file is written whole or not at all. Exit 1 when the choices cannot make a file or the period\n"
         "has no day records.",
         {"--filter", "--from", "--to", "--out", "--layout", "--quantity", "--encoding", "--id"},
         {"--allow-long-period"}, 0, 0},
        {"espelho", "espelho (--badge N | --filter EXPR) --from D --to D --pdf FILE [--language pt|es]",
         "Writes the timesheet (\"Espelho de Ponto\") of one employee or of the employees of a filter\n"
         "expression as a PDF file, each employee starting on a new page. Portuguese unless --language es.\n"
         "Exit 1 when the period has no day records.",
         {"--badge", "--filter", "--from", "--to", "--pdf", "--language"}, {"--allow-long-period"}, 0, 0},
        {"afd import", "afd import FILE... [--dry-run] [--no-calc] [--accept-bad-crc] [--min-interval hh:mm]",
         "Reads time-clock AFD files (layouts 1510, 1510 with CRC, 671) into the collection store\n"
         "\"Coletas.QCL\" of the data folder (a record already there is not stored again) and transfers their\n"
         "punches into the day records; the changed days are recalculated unless --no-calc. --dry-run reads\n"
         "and compares only. --accept-bad-crc transfers punches whose CRC matches no variant; --min-interval\n"
         "is the minimum interval between two punches of an employee (default 00:02, 00:00 off). Prints a\n"
         "JSON summary: files, segments, counts and problems with file, line and reason. Exit 1 when some\n"
         "lines or files were refused (the rest is kept), 2 when a file cannot be read.",
         {"--min-interval"}, {"--dry-run", "--no-calc", "--accept-bad-crc"}, 1, -1},
        {"afd pending", "afd pending",
         "Lists as JSON the employee identifiers of collected punches that match no employee (or several):\n"
         "kind, digits, the name the file gave, count, first and last date.",
         {}, {}, 0, 0},
        {"afd transfer", "afd transfer [--badge N | --filter EXPR] [--from D --to D] [--no-calc] [--accept-bad-crc]\n"
                         "        [--min-interval hh:mm]",
         "Transfers the collected punches not yet in the day records (pending employees whose CPF or PIS\n"
         "has since been set, days outside the earlier choice), for one employee, the employees of a filter\n"
         "expression, or all; --from/--to restrict the working days. Prints the same counts as afd import.",
         {"--badge", "--filter", "--from", "--to", "--min-interval"}, {"--no-calc", "--accept-bad-crc"}, 0, 0},
    };
    return commands;
}

// Exact, case-sensitive match on the whole name, so a two-word command such as "afd import" is
// found only when the name passed in holds the single space between the words; nullptr for an
// unknown name.
const CommandSyntax *FindCommand(const QString &name)
{
    for (const CommandSyntax &c : Commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

// Lists the synopsis of every command in table order, then the global options text; a synopsis
// that spans two lines keeps its own continuation indent.
QString GeneralUsage()
{
    QString text = "usage: vymarii-cli [--data DIR] [--ini FILE] [--today dd/mm/yyyy] [--set Key=Value]... [--yes]\n"
                   "                   COMMAND [ARGS]\nCommands:\n";
    for (const CommandSyntax &c : Commands())
        text += "  " + c.usage + "\n";
    text += "\"vymarii-cli COMMAND --help\" describes a command.\n" + kGlobal;
    return text;
}

// Without withHelp only the synopsis line is returned, as a short reminder; with it, the command's
// description and the global options follow.
QString CommandUsage(const CommandSyntax &syntax, bool withHelp)
{
    QString text = "usage: vymarii-cli [OPTIONS] " + syntax.usage + "\n";
    if (withHelp)
        text += syntax.help + "\n" + kGlobal;
    return text;
}

// TryParseDate yields the date as a day number, and the range test runs on the converted QDate,
// the same one returned. Example: "5/3/2024" gives 5 March 2024, while "01/01/1899" parses but is
// refused as outside the range.
QDate ParseDateArgument(const QString &text, const QString &what)
{
    const std::optional<double> value = TryParseDate(text);
    if (!value)
        throw UsageError(QString("%1: \"%2\" is not a date dd/mm/yyyy").arg(what, CutForMessage(text)));
    if (!DateInRange(ValueToDate(*value)))
        throw UsageError(QString("%1: %2 is outside 01/01/1900 to 31/12/2999").arg(what, text));
    return ValueToDate(*value);
}

// Consumes the leading words that start with "--" and stops at the first that does not, or at
// "--help", which is left in args. A later --data, --ini or --today replaces an earlier one; each
// --set is appended, so the order in which they are given is kept.
GlobalOptions ParseGlobalOptions(QStringList &args)
{
    GlobalOptions o;
    while (!args.isEmpty() && args.first().startsWith("--") && args.first() != "--help") {
        const QString opt = args.takeFirst();
        // Takes the next word as the value whatever it looks like, so "--data --yes" makes "--yes"
        // the folder name; only a missing word is an error.
        auto value = [&]() {
            if (args.isEmpty())
                throw UsageError(opt + " needs a value");
            return args.takeFirst();
        };
        if (opt == "--data")
            o.data = value();
        else if (opt == "--ini")
            o.ini = value();
        else if (opt == "--today")
            o.today = ParseDateArgument(value(), "--today");
        else if (opt == "--set") {
            const QString kv = value();
            const qsizetype eq = kv.indexOf('=');
            // eq is -1 when there is no '=' and 0 when the key is empty, and both are refused.
            // "A=" gives A an empty value, and "A=b=c" gives A the value "b=c", since only the
            // first '=' splits.
            if (eq <= 0)
                throw UsageError(QString("--set \"%1\": expected Key=Value").arg(kv));
            // The key is trimmed and the value kept as typed; the pair is only stored here and is
            // checked when the settings are applied.
            o.sets.emplace_back(kv.left(eq).trimmed(), kv.mid(eq + 1));
        } else if (opt == "--yes")
            o.yes = true;
        else
            throw UsageError(QString("unknown option %1").arg(opt));
    }
    return o;
}

// Walks the words left to right. A word starting with "--" must be one of the command's value
// options, in which case the next word is consumed as its value, or one of its flag options.
// Anything else, including "-" for standard input, is positional. Flags go into a set, so
// repeating one is harmless, but a value option given twice is refused.
CommandArgs ParseCommandArgs(const CommandSyntax &syntax, const QStringList &args)
{
    CommandArgs out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Help ends the parsing at once, so options after it are not checked and the positional
        // count is not enforced.
        if (a == "--help" || a == "-h") {
            out.help = true;
            return out;
        }
        if (a.startsWith("--")) {
            if (syntax.valueOptions.contains(a)) {
                if (i + 1 >= args.size())
                    throw UsageError(QString("%1: %2 needs a value").arg(syntax.name, a));
                if (out.values.contains(a))
                    throw UsageError(QString("%1: %2 given twice").arg(syntax.name, a));
                // The value is the next word even when it starts with "--", as with the global
                // options.
                out.values[a] = args[++i];
            } else if (syntax.flagOptions.contains(a)) {
                out.flags.insert(a);
            } else {
                throw UsageError(QString("%1: unknown option %2").arg(syntax.name, a));
            }
        } else {
            out.positional << a;
        }
    }
    // Checked only after every word is read, so an unknown option is reported before a wrong
    // argument count. Example: import with no file has 0 < 1 and fails; export with five table
    // names passes because its maximum is -1.
    if (out.positional.size() < syntax.minPositional ||
        (syntax.maxPositional >= 0 && out.positional.size() > syntax.maxPositional))
        throw UsageError(QString("%1: wrong number of arguments").arg(syntax.name));
    return out;
}

// Every accessor below goes through this, so a missing option is reported under its own name
// before its value is examined.
QString CommandArgs::required(const QString &option) const
{
    if (!values.contains(option))
        throw UsageError(QString("%1 is required").arg(option));
    return values.value(option);
}

QDate CommandArgs::date(const QString &option) const { return ParseDateArgument(required(option), option); }

// Badges are returned as double. The text must convert fully and be finite, non-negative and
// whole. Example: "42" gives 42, while "-3" and "4.5" are refused.
double CommandArgs::badge(const QString &option) const
{
    const QString text = required(option);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value != std::floor(value))
        throw UsageError(QString("%1: \"%2\" is not a badge number").arg(option, text));
    return value;
}

// Both dates are read before any comparison, so a bad or missing --from is reported first. A
// one-day period has from equal to to. daysTo counts D to D + kMaxPeriodDays as exactly
// kMaxPeriodDays, which passes; one day more needs --allow-long-period.
std::pair<QDate, QDate> CommandArgs::period() const
{
    const QDate from = date("--from"), to = date("--to");
    if (to < from)
        throw UsageError(QString("--to %1 is before --from %2").arg(DateText(to), DateText(from)));
    // The day records of a longer period would be written for minutes.
    if (from.daysTo(to) > kMaxPeriodDays && !flags.contains("--allow-long-period"))
        throw UsageError(QString("the period from %1 to %2 is longer than %3 days (--allow-long-period allows it)")
                             .arg(DateText(from), DateText(to))
                             .arg(kMaxPeriodDays));
    return {from, to};
}
