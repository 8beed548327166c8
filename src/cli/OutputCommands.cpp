// payroll and espelho: the payroll file and the timesheet of a period, the
// same core calls the program's windows make.
#include "cli/Commands.h"
#include "payroll/MonthFigures.h"
#include "payroll/PayrollExport.h"
#include "reports/Espelho.h"
#include "reports/render/ReportPainter.h"
#include "settings/Language.h"

#include <QDir>
#include <cstdio>

namespace {

// One value of a fixed list of choices.
template <typename T>
T choice(const CommandArgs &args, const QString &option, const std::vector<std::pair<QString, T>> &choices, T current)
{
    // When the option is absent, the caller's current value stands, so a setting loaded from the
    // program is only overridden when the option is given.
    if (!args.has(option))
        return current;
    // Only the given value is lowered before comparing, so "--layout CSV" becomes "csv" and picks
    // Csv, while the choice names are compared exactly as written.
    const QString value = args.values.value(option).toLower();
    QStringList names;
    for (const auto &[name, v] : choices) {
        if (name == value)
            return v;
        names << name;
    }
    // The message quotes the value as typed, not lowered, and lists every accepted name in order,
    // e.g. `--layout "x": one of csv, fixed`.
    throw UsageError(QString("%1 \"%2\": one of %3").arg(option, args.values.value(option), names.join(", ")));
}

} // namespace

EmployeeSelection SelectedEmployees(CliSession &session, const CommandArgs &args)
{
    // --badge wins when both options are given; RunEspelho refuses that combination before calling
    // here, RunPayroll does not.
    if (args.has("--badge")) {
        const double badge = args.badge("--badge");
        session.selectEmployee(badge);
        return EmployeeSelection::one(badge);
    }
    const QString expression = args.values.value("--filter");
    // Probing the expression on a cursor turns a bad filter into a usage error here, before any
    // day records are read; with no --filter, the expression probed is empty.
    Cursor probe(session.cadastro().dbCadastro, "tbFiltroLinhaComando", "Funcionario");
    try {
        probe.open();
        probe.setFilter(expression);
        probe.setFiltered(true);
        probe.first();
    } catch (const EngineError &e) {
        throw UsageError(QString("--filter \"%1\": %2").arg(expression, e.message()));
    }
    return EmployeeSelection::filtered(expression);
}

int RunPayroll(CliSession &session, const CommandArgs &args)
{
    const auto [from, to] = args.period();
    const QString out = args.required("--out");
    session.setPeriod(from, to);
    session.open();
    // The saved settings are the defaults that each option may replace, and PayrollSettingsProblem
    // then judges the merged result as a whole.
    PayrollSettings settings = LoadPayrollSettings();
    using S = PayrollSettings;
    settings.layout = choice<S::Layout>(args, "--layout", {{"csv", S::Layout::Csv}, {"fixed", S::Layout::FixedWidth}},
                                        settings.layout);
    settings.quantityFormat = choice<S::QuantityFormat>(
        args, "--quantity",
        {{"hhhmm", S::QuantityFormat::HHHMM}, {"hhh:mm", S::QuantityFormat::HHH_MM}, {"decimal", S::QuantityFormat::Decimal}},
        settings.quantityFormat);
    settings.encoding = choice<S::Encoding>(args, "--encoding", {{"latin1", S::Encoding::Latin1}, {"utf8", S::Encoding::Utf8}},
                                            settings.encoding);
    settings.identifier = choice<S::Identifier>(
        args, "--id", {{"registro", S::Identifier::Registro}, {"badge", S::Identifier::Cracha}}, settings.identifier);

    // A refusal (bad settings, no day records, a file the builder rejects) exits with ExitRefused,
    // while a failed write exits with ExitUsage.
    const QString problem = PayrollSettingsProblem(settings);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return ExitRefused;
    }
    // Employees are selected only after the settings pass, so a settings problem is reported
    // before --filter is probed.
    const EmployeeSelection chosen = SelectedEmployees(session, args);
    if (!HasDayRecords(session.ponto(), from, to, chosen)) {
        std::fprintf(stderr, "%s\n", qPrintable(NoDayRecordsText(from, to)));
        return ExitRefused;
    }
    const PayrollFile file = BuildPayrollFile(CollectMonthFigures(session.ponto(), from, to, chosen), settings, to);
    if (!file.problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(file.problem));
        return ExitRefused;
    }
    QString error;
    // Every message, the success summary included, goes to stderr.
    if (!WriteFileAtomically(out, file.bytes, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return ExitUsage;
    }
    std::fprintf(stderr, "%s\n", qPrintable(PayrollDoneText(file, out)));
    return ExitDone;
}

int RunEspelho(CliSession &session, const CommandArgs &args)
{
    // Exactly one of --badge and --filter is required: giving both or neither throws before the
    // period or any other option is read.
    if (args.has("--badge") == args.has("--filter"))
        throw UsageError("give either --badge N or --filter EXPR");
    const auto [from, to] = args.period();
    const QString pdf = args.required("--pdf");
    // Portuguese is used when --language is absent, and the language is made active before the
    // session opens.
    const QString language = choice<QString>(args, "--language", {{"pt", kPortugues}, {"es", kEspanhol}}, kPortugues);
    setActiveLanguage(language);
    session.setPeriod(from, to);
    session.open();
    EspelhoOptions options;
    options.start = from;
    options.end = to;
    options.selection = SelectedEmployees(session, args);
    options.language = language;
    // This check runs before the PDF writer is constructed, so a period without day records never
    // reaches ReportPdfWriter.
    if (!HasDayRecords(session.ponto(), from, to, options.selection)) {
        std::fprintf(stderr, "%s\n", qPrintable(NoDayRecordsText(from, to)));
        return ExitRefused;
    }
    ReportPdfWriter writer(pdf, EspelhoFrame(language));
    if (!writer.ok()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QDir::toNativeSeparators(pdf)), qPrintable(writer.error()));
        return ExitUsage;
    }
    const EspelhoRun run = BuildEspelho(session.ponto(), options, writer);
    // A writer that opened can still fail when the document is finished; that failure is reported
    // with the native path, the same way as an open failure.
    if (!writer.finish()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QDir::toNativeSeparators(pdf)), qPrintable(writer.error()));
        return ExitUsage;
    }
    std::fprintf(stderr, "%d employees, %d pages: %s\n", run.employees, run.pages,
                 qPrintable(QDir::toNativeSeparators(pdf)));
    return ExitDone;
}
