// check, period, card, calc, redefine, recalc and totals: the attendance
// commands, each the same core call the main window makes.
#include "attendance/AttendancePeriod.h"
#include "cli/CliJson.h"
#include "cli/Commands.h"
#include "calc/BatchCalculation.h"
#include "calc/Redefinition.h"
#include "data/Schema.h"
#include "data/TableCheck.h"
#include "payroll/MonthFigures.h"
#include "platform/Progress.h"
#include "settings/Catalogue.h"
#include "settings/Configuracao.h"
#include "time/clocktime.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

namespace {

// Each percentage is printed on its own stderr line, e.g. "    7%".
class StderrBar final : public ProgressBar {
public:
    void setPosition(int percent) override { std::fprintf(stderr, "  %3d%%\n", percent); }
};

class StderrLabel final : public StatusLabel {
public:
    void setText(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

struct Period {
    QDate from, to;
};

Period periodOf(const CommandArgs &args)
{
    const auto [from, to] = args.period();
    return {from, to};
}

// --badge N or --filter EXPR, exactly one of them.
void requireOneSelection(const CommandArgs &args)
{
    // The two checks are equal both when neither option is given and when both are, so this one
    // test rejects both cases.
    if (args.has("--badge") == args.has("--filter"))
        throw UsageError("give either --badge N or --filter EXPR");
}

// Restricts the employee list to a filter expression; a malformed
// expression is a usage error.
void filterEmployees(CliSession &session, const QString &expression)
{
    // The filter is set on the session's own employee cursor. Any EngineError raised while setting
    // it, applying it or moving to the first row becomes a usage error.
    Cursor &f = session.cadastro().tbFuncionario;
    try {
        f.setFilter(expression);
        f.setFiltered(true);
        f.first();
    } catch (const EngineError &e) {
        throw UsageError(QString("--filter \"%1\": %2").arg(expression, e.message()));
    }
}

QJsonArray totalsCells(const PeriodTotals &totals)
{
    QJsonArray cells;
    for (const QString &cell : totals.cells())
        cells.append(cell);
    return cells;
}

QString csvField(const QString &text)
{
    // Fields holding a comma, a quote or a newline are quoted, with inner quotes doubled: a"b,c
    // becomes "a""b,c".
    if (!text.contains(',') && !text.contains('"') && !text.contains('\n'))
        return text;
    return "\"" + QString(text).replace("\"", "\"\"") + "\"";
}

// The redefinition dialog as the command line fills it in: the employees
// and the option come from the arguments.
class CliRedefinitionDialog final : public RedefinitionDialog {
public:
    CliRedefinitionDialog(TDmPonto &ponto, bool selecionados, QString filter, bool overwrite)
        : ponto_(ponto), selecionados_(selecionados), filter_(std::move(filter)), overwrite_(overwrite) {}
    void prepare() override {}
    // No window is shown: the choice from the arguments is applied, and the answer is always OK.
    bool choose() override
    {
        ApplyRedefinitionChoice(ponto_, selecionados_, filter_);
        return true;
    }
    bool overwrite() const override { return overwrite_; }

private:
    TDmPonto &ponto_;
    bool selecionados_;
    QString filter_;
    bool overwrite_;
};

} // namespace

int RunCheck(CliSession &session, const CommandArgs &args)
{
    const QString folder = session.dataFolder();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw CliError(ExitUsage, QString("Cannot create the data folder %1").arg(folder));
    StderrBar bar;
    StderrLabel label;
    // Drains any repairs left from before, so the list taken after the build holds only this run's
    // repairs.
    TakeTableRepairs();
    try {
        MakeAllTablesProgress(folder, false, false, &bar, &label, args.flags.contains("--full"));
    } catch (const EngineError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        // A disk failure exits as a usage error; any other engine error exits as refused.
        return e.isDiskFailure() ? ExitUsage : ExitRefused;
    }
    const std::vector<TableRepair> repairs = TakeTableRepairs();
    PrintTableRepairs(repairs);
    int failures = 0;
    // Each table file is opened on its own, so one failing table does not stop the check of the
    // others.
    for (const QString &table : TableNames()) {
        try {
            TableFile file(folder + table + ".DAT");
            std::printf("%-20s ok\n", qPrintable(table));
        } catch (const EngineError &e) {
            ++failures;
            std::printf("%-20s %s\n", qPrintable(table), qPrintable(e.message()));
        }
    }
    // The check passes only when every table opened and no repair lost rows.
    return failures == 0 && !TableRepairsLostRows(repairs) ? ExitDone : ExitRefused;
}

int RunPeriod(CliSession &, const CommandArgs &args)
{
    const QString day = configuracao().cbDiaInicioPonto_Text;
    // --reference gives the standard period around that date. Without it, the period runs until
    // yesterday by the current clock.
    const AttendancePeriod period = args.has("--reference") ? CalculaPeriodoPadrao(day, args.date("--reference"))
                                                            : defaultPeriodUntilYesterday(day, currentClock().now());
    PrintJson(QJsonObject{{"start", DateText(period.start)}, {"end", DateText(period.end)}});
    return ExitDone;
}

int RunCard(CliSession &session, const CommandArgs &args)
{
    const double badge = args.badge("--badge");
    const Period period = periodOf(args);
    const bool raw = args.flags.contains("--raw");
    // The period and the narrowing to one employee are set before the session opens. Selecting the
    // employee needs the open session.
    session.setPeriod(period.from, period.to);
    session.narrowToEmployee(badge);
    session.open();
    session.selectEmployee(badge);
    TDmPonto &ponto = session.ponto();
    // The evaluation settings are pinned while the day rows are read and released afterwards with
    // nullopt.
    ponto.fixEvaluationSettings(TDmPonto::CurrentEvaluationSettings());
    ponto.AtualizaPeriodo();

    Cursor &p = ponto.tbPonto;
    QJsonArray days;
    // Each day row is written with every field it has, in raw form under --raw.
    for (p.first(); !p.eof(); p.next()) {
        QJsonObject day;
        for (const auto &field : p.fields())
            day.insert(field->name(), FieldToJson(*field, raw));
        days.append(day);
    }
    ponto.fixEvaluationSettings(std::nullopt);
    const PeriodTotals &totals = session.view().totals;
    PrintJson(QJsonObject{{"days", days},
                          {"totals", totalsCells(totals)},
                          {"absentDays", totals.diasFaltosos},
                          {"ddsr", totals.ddsr}});
    return ExitDone;
}

int RunCalc(CliSession &session, const CommandArgs &args)
{
    requireOneSelection(args);
    const Period period = periodOf(args);
    const double badge = args.has("--badge") ? args.badge("--badge") : 0;
    session.setPeriod(period.from, period.to);
    session.open();
    CalculationRequest request;
    request.interactive = true;   // the overwrite question is asked, and answered by --keep
    request.apagarAbonos = args.flags.contains("--erase-reasons");
    if (args.has("--filter")) {
        request.selecionados = true;
        request.employeeFilter = args.values.value("--filter");
        filterEmployees(session, request.employeeFilter);
        // The filter was applied only to validate the expression and is switched off again. The
        // request still carries the expression.
        session.cadastro().tbFuncionario.setFiltered(false);
    } else {
        session.selectEmployee(badge);
    }
    const Catalogue &cat = catalogue(QStringLiteral("TfrCalculo"));
    // The overwrite question is answered in advance by its catalogue text: No under --keep, Yes
    // otherwise.
    session.messages().presetAnswers[cat.text("STR_01")] = args.flags.contains("--keep") ? mbNo : mbYes;
    // A null progress pointer means the calculation shows no progress window.
    return CalculaTotalizadores(session.ponto(), request, nullptr) ? ExitDone : ExitRefused;
}

int RunRedefine(CliSession &session, const CommandArgs &args)
{
    requireOneSelection(args);
    const Period period = periodOf(args);
    const double badge = args.has("--badge") ? args.badge("--badge") : 0;
    session.setPeriod(period.from, period.to);
    session.open();
    const bool selecionados = args.has("--filter");
    if (selecionados) {
        filterEmployees(session, args.values.value("--filter"));
        session.cadastro().tbFuncionario.setFiltered(false);
    } else {
        session.selectEmployee(badge);
    }
    CliRedefinitionDialog dialog(session.ponto(), selecionados, args.values.value("--filter"),
                                 args.flags.contains("--overwrite"));
    // The message count is taken before the redefinition, so any new message marks a failed run.
    const int shown = session.messages().shownCount;
    RedefinirFolgas(session.ponto(), &dialog, true);
    // The redefinition shows a message only when it failed.
    return session.messages().shownCount == shown ? ExitDone : ExitRefused;
}

int RunRecalc(CliSession &session, const CommandArgs &args)
{
    const double badge = args.badge("--badge");
    const Period period = periodOf(args);
    session.setPeriod(period.from, period.to);
    session.open();
    session.selectEmployee(badge);
    // The period is refreshed for the selected employee before it is recalculated.
    session.ponto().AtualizaPeriodo();
    return RecalculaFuncionarioAtual(session.ponto()) ? ExitDone : ExitRefused;
}

int RunTotals(CliSession &session, const CommandArgs &args)
{
    const Period period = periodOf(args);
    const bool csv = args.flags.contains("--csv");
    session.setPeriod(period.from, period.to);
    session.open();
    const std::vector<EmployeeFigures> figures =
        CollectMonthFigures(session.ponto(), period.from, period.to, SelectedEmployees(session, args));

    QString text;
    QJsonArray rows;
    if (csv) {
        // Header order is Cracha, Nome, one column per total, then DiasFaltosos and DDSR; every
        // row below follows the same order.
        QStringList header = {"Cracha", "Nome"};
        for (const TotalColumn &c : kTotalColumns)
            header << c.field;
        header << "DiasFaltosos" << "DDSR";
        text = header.join(',') + "\n";
    }
    for (const EmployeeFigures &e : figures) {
        const PeriodTotals &t = e.totals;
        if (csv) {
            QStringList line = {BadgeText(e.cracha), csvField(e.nome)};
            // c.sum is a pointer to member, so each column reads its own sum out of the totals.
            for (const TotalColumn &c : kTotalColumns)
                line << FormataTotalHoras(t.*c.sum);
            line << QString::number(t.diasFaltosos) << QString::number(t.ddsr);
            text += line.join(',') + "\n";
        } else {
            QJsonObject row{{"Cracha", BadgeText(e.cracha)}, {"Nome", e.nome}};
            for (const TotalColumn &c : kTotalColumns)
                row.insert(c.field, FormataTotalHoras(t.*c.sum));
            row.insert("DiasFaltosos", t.diasFaltosos);
            row.insert("DDSR", t.ddsr);
            rows.append(row);
        }
    }
    if (csv) {
        const QByteArray out = text.toUtf8();
        // The CSV is written as raw UTF-8 bytes in a single write.
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    } else {
        PrintJson(rows);
    }
    return ExitDone;
}
