/*
 * Sets up the process-wide state that the program's data modules expect, for one command-line run.
 * CliSession installs a message service that prints each dialog to stderr and answers it without a
 * user, and an optional fixed clock. It then prepares the settings of the run: it reads the
 * settings file, applies --set and --data, and saves everything to a private copy the data module
 * will use. open builds TDmCadastro and TDmPonto over the data folder and opens all tables;
 * setPeriod and selectEmployee work around it, and the destructor clears the global hooks again.
 */
#include "cli/CliSession.h"
#include "data/OpenAllTables.h"
#include "data/TableCheck.h"
#include "payroll/MonthFigures.h"
#include "platform/ProgramFolder.h"
#include "settings/Configuracao.h"
#include "settings/PeriodStart.h"
#include "time/clocktime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

// The answer is chosen in this order: a preset answer registered for exactly this text, if the
// dialog offers that button; with --yes, Yes and then OK; the dialog's default button; otherwise
// the lowest-valued button offered, scanning bit by bit up to mbHelp, and mbCancel when none is
// found.
MsgButton CliMessageService::show(const MessageRequest &r)
{
    ++shownCount;
    const QString caption = r.caption.isEmpty() ? dialogCaption(r.icon) : r.caption;
    std::fprintf(stderr, "%s%s: %s\n", qPrintable(context), qPrintable(caption), qPrintable(r.text));
    MsgButton answer = mbNone;
    if (auto preset = presetAnswers.find(r.text); preset != presetAnswers.end() && (r.buttons & preset->second))
        answer = preset->second;
    else if (yes && (r.buttons & mbYes))
        answer = mbYes;
    else if (yes && (r.buttons & mbOK))
        answer = mbOK;
    else if (r.defaultButton != mbNone)
        answer = r.defaultButton;
    else {
        answer = mbCancel;
        for (int b = 1; b <= mbHelp; b <<= 1)
            if (r.buttons & b) {
                answer = MsgButton(b);
                break;
            }
    }
    // A question is followed by its answer, so that a log shows what was decided.
    if ((r.buttons & ~mbOK) != 0)
        std::fprintf(stderr, "%s  -> %s\n", qPrintable(context), qPrintable(dialogCaption(answer).remove('&')));
    return answer;
}

// Prints one stderr line per salvaged table, reading for instance "salvaged 98 of 100 rows"; a
// negative rowsBefore means the count before the salvage was not known.
void PrintTableRepairs(const std::vector<TableRepair> &repairs)
{
    for (const TableRepair &r : repairs) {
        const TableFile::SalvageReport &s = r.salvage;
        const QString before = s.rowsBefore >= 0 ? QString("of %1 ").arg(s.rowsBefore) : QString("of an unknown number of ");
        std::fprintf(stderr, "%s: damaged; salvaged %lld %srows; the damaged original is kept as %s\n",
                     qPrintable(r.table), static_cast<long long>(s.rowsAfter), qPrintable(before),
                     qPrintable(QDir::toNativeSeparators(s.damagedCopy)));
    }
}

// Used in the error for an unknown key; the list matches the keys ApplySetting handles.
const QStringList &SettableKeys()
{
    static const QStringList keys = {"cbDiaInicioPonto_Text",    "cbCalculoHoraFaltosa_Checked",
                                     "cbExibirDemitidos_Checked", "cbBloqDadosFun_Checked",
                                     "ckGeraNoturno_Checked",     "PastaTabelas_Text",
                                     "rgDDSR_ItemIndex",          "meHoraFaltosaDDSR_Text"};
    return keys;
}

// Writes straight into the shared configuracao() object after the settings file has been restored,
// so each value overrides the file for this run only. Booleans go through parseBoolText,
// rgDDSR_ItemIndex takes only 0 or 1, and the time is checked with TryParseClock but stored
// trimmed.
void ApplySetting(const QString &key, const QString &value)
{
    Configuracao &cfg = configuracao();
    auto boolean = [&](bool &target) {
        if (!parseBoolText(value.trimmed(), target))
            throw UsageError(QString("--set %1: \"%2\" is not True or False").arg(key, value));
    };
    if (key == "cbDiaInicioPonto_Text") {
        const std::optional<QString> day = rewriteStartDay(value);
        if (!day)
            throw UsageError(QString("--set %1: \"%2\" is not a day from 01 to 31").arg(key, value));
        cfg.cbDiaInicioPonto_Text = *day;
    } else if (key == "cbCalculoHoraFaltosa_Checked") {
        boolean(cfg.cbCalculoHoraFaltosa_Checked);
    } else if (key == "cbExibirDemitidos_Checked") {
        boolean(cfg.cbExibirDemitidos_Checked);
    } else if (key == "cbBloqDadosFun_Checked") {
        boolean(cfg.cbBloqDadosFun_Checked);
    } else if (key == "ckGeraNoturno_Checked") {
        boolean(cfg.ckGeraNoturno_Checked);
    } else if (key == "PastaTabelas_Text") {
        cfg.PastaTabelas_Text = QDir::fromNativeSeparators(value);
    } else if (key == "rgDDSR_ItemIndex") {
        if (value.trimmed() != "0" && value.trimmed() != "1")
            throw UsageError(QString("--set %1: \"%2\" is not 0 or 1").arg(key, value));
        cfg.rgDDSR_ItemIndex = value.trimmed().toInt();
    } else if (key == "meHoraFaltosaDDSR_Text") {
        if (!TryParseClock(value))
            throw UsageError(QString("--set %1: \"%2\" is not a time hh:mm").arg(key, value));
        cfg.meHoraFaltosaDDSR_Text = value.trimmed();
    } else {
        throw UsageError(QString("--set: unknown setting \"%1\" (one of: %2)")
                                      .arg(key, SettableKeys().join(", ")));
    }
}

// The message service is installed before the settings are read, so any dialog raised while
// restoring them is printed and answered. With --today, every reading of the clock gives that date
// at noon.
CliSession::CliSession(GlobalOptions options) : options_(std::move(options))
{
    messages_.yes = options_.yes;
    setMessageService(&messages_);
    if (options_.today) {
        clock_ = std::make_unique<FixedClock>(QDateTime(*options_.today, QTime(12, 0)));
        setClock(clock_.get());
    }
    prepareSettings();
}

// ponto_ is destroyed first because it was built over *cadastro_; the global hooks are then
// cleared so that nothing keeps pointing into this object.
CliSession::~CliSession()
{
    ponto_.reset();
    cadastro_.reset();
    setMessageService(nullptr);
    setClock(nullptr);
    setSettingsFileOverride({});
}

// Order matters: defaults, then the settings file, then each --set in the order given, then
// --data. --data therefore wins over a --set of PastaTabelas_Text. An empty folder falls back to
// the default, and a trailing '/' is always added.
void CliSession::prepareSettings()
{
    if (!options_.ini.isEmpty()) {
        if (QFileInfo(options_.ini).isDir())
            throw CliError(ExitUsage, QString("--ini %1: is a folder, not a settings file").arg(options_.ini));
        setSettingsFileOverride(QFileInfo(options_.ini).absoluteFilePath());
    }
    Configuracao &cfg = configuracao();
    cfg.resetToDefaults();
    cfg.restore();
    if (const auto notice = cfg.takeStartDayNotice())
        std::fprintf(stderr, "vymarii-cli: %s\n", qPrintable(*notice));
    for (const auto &[key, value] : options_.sets)
        ApplySetting(key, value);
    if (!options_.data.isEmpty())
        cfg.PastaTabelas_Text = QDir::fromNativeSeparators(QFileInfo(options_.data).absoluteFilePath());
    if (cfg.PastaTabelas_Text.trimmed().isEmpty())
        cfg.PastaTabelas_Text = Configuracao::defaultTablesFolder();
    if (!cfg.PastaTabelas_Text.endsWith('/'))
        cfg.PastaTabelas_Text += '/';

    // The data module reads and saves the settings file whenever it connects:
    // give it a private copy holding this run's settings.
    if (!settingsCopy_.isValid())
        throw CliError(ExitUsage, "Cannot create a temporary folder for the settings of the run");
    const QString copy = settingsCopy_.filePath("VymarII.ini");
    QFile::copy(settingsFilePath(), copy);
    // The copy gets owner read and write so that saving into it works even when the original file
    // is read-only.
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    setSettingsFileOverride(copy);
    QString error;
    if (!cfg.save(&error))
        throw CliError(ExitUsage, "Cannot write the settings of the run: " + error);
}

QString CliSession::dataFolder() const { return configuracao().PastaTabelas_Text; }

// The employee filter is set before the tables open, so the list opens already reduced to that one
// employee. Repairs made while opening are printed even when the opening then fails. An
// EngineError from the modules becomes a usage exit naming the folder.
void CliSession::open(bool createFolder)
{
    const QString folder = dataFolder();
    if (!QFileInfo(folder).isDir()) {
        if (!createFolder)
            throw CliError(ExitUsage, QString("The data folder %1 does not exist (\"check\" creates it)").arg(folder));
        if (!QDir().mkpath(folder))
            throw CliError(ExitUsage, QString("Cannot create the data folder %1").arg(folder));
    }
    try {
        cadastro_ = std::make_unique<TDmCadastro>();
        ponto_ = std::make_unique<TDmPonto>(*cadastro_);
        ponto_->view = &view_;
        // The program always shows a period: the one it starts with, until a
        // command sets its own.
        ponto_->period = period_ ? *period_
                                 : defaultPeriodUntilYesterday(configuracao().cbDiaInicioPonto_Text,
                                                               currentClock().now());
        if (onlyEmployee_)
            cadastro_->tbFuncionario.setFilter(EmployeeSelection::one(*onlyEmployee_).expression());
        const OpenAllTablesReport report = OpenAllTables(*cadastro_, *ponto_, nullptr);
        PrintTableRepairs(TakeTableRepairs());
        if (!report.failedCursors.isEmpty())
            throw CliError(ExitUsage, QString("Cannot open the tables of %1 (%2): %3")
                                          .arg(folder, report.failedCursors.join(", "), report.lastError));
    } catch (const EngineError &e) {
        throw CliError(ExitUsage, QString("Cannot open the data folder %1: %2").arg(folder, e.message()));
    }
}

// Moves the employee cursor to the record with this badge, so open must come first. The badge is
// printed with no decimals or exponent: 42 shows as "42".
void CliSession::selectEmployee(double cracha)
{
    Cursor &f = cadastro_->tbFuncionario;
    if (!f.locate("Cracha", {cracha}))
        throw CliError(ExitUsage, QString("No employee with badge %1").arg(QString::number(cracha, 'f', 0)));
}

// May be called before open, which then uses period_ instead of the default. After open, it
// updates ponto_ at once and refreshes the employee list.
void CliSession::setPeriod(const QDate &from, const QDate &to)
{
    period_ = AttendancePeriod{from, to};
    if (ponto_)
        ponto_->period = *period_;
    // The employee list's visibility rule reads the period start.
    if (cadastro_ && cadastro_->tbFuncionario.active())
        cadastro_->tbFuncionario.refresh();
}
