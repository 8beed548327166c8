/*
 * Checks, upgrades, repairs and restructures table files against the current definition, reporting
 * progress to an optional form. CheckTable settles a leftover log, upgrades an older format,
 * checks integrity, salvages or repairs a file that fails, numbers the fields against the stored
 * ones, creates a missing file, restructures it and can then force a repair and optimise it. Each
 * salvage is added to a static list that TakeTableRepairs empties and that TableRepairText and
 * TableRepairsLostRows turn into a report. EnsureTable builds the form around a progress bar and a
 * label.
 */
#include "data/TableCheck.h"
#include "data/Schema.h"
#include "platform/Progress.h"
#include "settings/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

void repairProgressTo(TfrmCheckTable *form, const QString &fileName, const QString &step, int percent)
{
    // With no form the progress is dropped.
    if (form)
        form->RepairUpgradeProgress(fileName, step, percent);
}

std::vector<TableRepair> &pendingRepairs()
{
    // Grows with each salvage until TakeTableRepairs takes it.
    static std::vector<TableRepair> repairs;
    return repairs;
}

void salvageTable(const QString &path, const TableDefinition &def, const StepProgress &progress)
{
    const TableFile::SalvageReport report = TableFile::salvage(path, &def, progress);
    // The report is recorded under the table's base name, without folder or suffix.
    pendingRepairs().push_back({QFileInfo(path).completeBaseName(), report});
}

// Whether a table file that opens passes the full integrity check.
bool passesIntegrityCheck(const QString &path)
{
    try {
        return TableFile(path, true).integrityOk();
    } catch (const EngineError &e) {
        // A locked file propagates to the caller; any other engine error counts as a failed check.
        if (e.kind() == EngineError::Locked)
            throw;
        return false;
    }
}

// Repairs with a forced index rebuild: a sound file has its indexes rebuilt,
// a damaged one is salvaged into a fresh file.
void repairTable(const QString &path, const TableDefinition &def, TfrmCheckTable *form)
{
    const QString name = QFileInfo(path).fileName();
    StepProgress progress = [&](const QString &step, int percent) { repairProgressTo(form, name, step, percent); };
    // A file that opens and passes the check only has its indexes rebuilt; any engine error other
    // than Locked or NotFound sends it to salvage.
    try {
        TableFile file(path, true);
        if (file.integrityOk()) {
            // The first two steps are only reported, at 0 and 30 percent, before the rebuild
            // reports its own.
            progress("Repairing headers", 0);
            progress("Repairing record and BLOB data", 30);
            file.rebuildIndexes(progress);
            return;
        }
    } catch (const EngineError &e) {
        if (e.kind() == EngineError::Locked || e.kind() == EngineError::NotFound)
            throw;
    }
    salvageTable(path, def, progress);
}

const Catalogue &messages() { return catalogue(QStringLiteral("TfrConfiguracao")); }

} // namespace

std::vector<TableRepair> TakeTableRepairs()
{
    std::vector<TableRepair> taken;
    // The swap leaves the static list empty for the next run.
    taken.swap(pendingRepairs());
    return taken;
}

QString TableRepairText(const std::vector<TableRepair> &repairs)
{
    QStringList paragraphs;
    for (const TableRepair &r : repairs) {
        const auto &s = r.salvage;
        // A negative rowsBefore picks the message without the earlier row count.
        QString text = s.rowsBefore >= 0
                           ? messages().text("STR_11").arg(r.table).arg(s.rowsAfter).arg(s.rowsBefore)
                           : messages().text("STR_12").arg(r.table).arg(s.rowsAfter);
        // Each paragraph ends with the damaged copy's path in native separators, and paragraphs
        // are joined by a blank line.
        text += "\n" + messages().text("STR_13").arg(QDir::toNativeSeparators(s.damagedCopy));
        paragraphs << text;
    }
    return paragraphs.join("\n\n");
}

bool TableRepairsLostRows(const std::vector<TableRepair> &repairs)
{
    for (const TableRepair &r : repairs)
        if (r.salvage.lostRows())
            return true;
    return false;
}

QString DamagedTableText(const QString &tableFile)
{
    return messages().text("STR_10").arg(QFileInfo(tableFile).completeBaseName());
}

QString TranslateRepairStep(const QString &engineStep)
{
    static const std::pair<const char *, const char *> steps[] = {
        {"Upgrading field definitions", "Atualizando as definições dos campos"},
        {"Upgrading records", "Atualizando registros"},
        {"Upgrading BLOB blocks", "Atualizando blocos gráficos"},
        {"Repairing headers", "Recuperando cabeçalhos"},
        {"Repairing record and BLOB data", "Recuperando registros"},
        {"Rebuilding indexes", "Reconstruindo índices"},
    };
    // Matched by prefix, so an engine step with more text after it is still translated; an unknown
    // step is returned unchanged.
    for (const auto &[english, portuguese] : steps)
        if (engineStep.startsWith(QString::fromUtf8(english)))
            return QString::fromUtf8(portuguese);
    return engineStep;
}

QString TfrmCheckTable::StateText(int state)
{
    // Any state outside 1 to 4 gives an empty text.
    switch (state) {
    case 1: return QString::fromUtf8("Reparando a tabela");
    case 2: return QString::fromUtf8("Restruturando a tabela");
    case 3: return QString::fromUtf8("Otimizando os índices");
    case 4: return QString::fromUtf8("Reindexando a tabela");
    }
    return {};
}

// Label and bar are shown on every call, since they may still be hidden.
void TfrmCheckTable::RepairUpgradeProgress(const QString &tableFileName, const QString &step, int percent)
{
    if (label_) label_->setVisible(true);
    if (bar_) bar_->setVisible(true);
    const QString shown = TranslateRepairStep(step);
    if (label_)
        label_->setText(tableFileName + " - " + shown);
    if (bar_)
        bar_->setPosition(percent);
}

void TfrmCheckTable::RestructureProgress(const QString &tableFileName, int percent)
{
    // Set even when nothing is shown, so CheckTable can tell a restructure took place.
    restructured_ = true;
    if (label_)
        label_->setText(tableFileName + " - " + StateText(state_));
    if (bar_)
        bar_->setPosition(percent);
}

int TfrmCheckTable::CheckTable(const QString &fileNameIn, bool createIfMissing, bool forceRepair, bool optimise)
{
    restructured_ = false;
    QString fileName = QDir::fromNativeSeparators(fileNameIn);
    // Example: "Ponto" becomes "Ponto.DAT", while "Ponto.db" is kept.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += ".DAT";
    const bool exists = QFileInfo::exists(fileName);
    const CurrentDefinition &cur = currentDefinition();
    // A missing file that may not be created, or a definition without fields, is reported as
    // missing before anything is opened.
    if ((!exists && !createIfMissing) || cur.Campos.empty())
        return crMissing;

    const QString shortName = QFileInfo(fileName).fileName();
    const bool withProgress = bar_ || label_;
    // Without a bar or a label no form receives progress.
    TfrmCheckTable *form = withProgress ? this : nullptr;
    const StepProgress stepProgress = [&](const QString &step, int percent) {
        repairProgressTo(form, shortName, step, percent);
    };
    // Without a form the restructure is still recorded in restructured_.
    const PercentProgress percentProgress = [&](int percent) {
        if (form)
            RestructureProgress(shortName, percent);
        else
            restructured_ = true;
    };
    // The definition's password is added to the session before any file is opened.
    addSessionPassword(cur.attributes.password);
    TableDefinition target = cur.toTableDefinition();
    // A definition without a version gets "3.00".
    if (target.attributes.version.isEmpty())
        target.attributes.version = "3.00";

    state_ = 1;
    std::vector<FieldDef> onDisk;
    qint64 lastAutoInc = 0;
    if (exists) {
        // A table this program already has open opened fine: there is nothing
        // to repair, and it cannot be held exclusively for a restructure.
        try {
            // First the log of a run that was killed, whatever follows reads the file.
            TableFile::settleLeftoverLog(fileName);
            TableFile probe(fileName, true);
        } catch (const EngineError &e) {
            // Only a lock ends the check here; other errors are met again by the reads below.
            if (e.kind() == EngineError::Locked)
                return crUnrepairable;
        }
        const QString version = TableFile::readVersion(fileName);
        // An unreadable version ("") is not an older format: the repair below handles that file.
        if (!version.isEmpty() && version < target.attributes.version) {
            RepairTableVersion2(fileName, bar_, label_);
            try {
                TableFile(fileName, true).upgrade(target.attributes.version, stepProgress);
            } catch (const EngineError &e) {
                // A file that still cannot be read goes to the repair below.
                if (e.kind() != EngineError::Corrupt)
                    throw;
            }
        }
        // Rereads the fields and the automatic-increment counter, since a salvage or repair may
        // change them.
        auto readStored = [&] {
            TableFile stored(fileName, true);
            onDisk = stored.definition().fields;
            lastAutoInc = stored.definition().attributes.lastAutoInc;
        };
        try {
            readStored();
            // Damage inside a file that opens is found only by reading all
            // of it: done where an operation met damage, or when asked.
            if ((fullCheck_ || TableFile::isMarkedDamaged(fileName)) && !passesIntegrityCheck(fileName)) {
                salvageTable(fileName, target, stepProgress);
                readStored();
            }
        } catch (const EngineError &e) {
            if (e.kind() == EngineError::Locked)
                return crUnrepairable;
            // Any other error triggers a repair and a reread; if either still fails the table is
            // unrepairable.
            try {
                repairTable(fileName, target, form);
                readStored();
            } catch (const EngineError &) {
                return crUnrepairable;
            }
        }
        // The damage mark is removed once the file has been read successfully.
        QFile::remove(TableFile::damageMarkPath(fileName));
    }

    // The automatic-increment counter is the table's own, never the definition's.
    target.attributes.lastAutoInc = lastAutoInc;

    // Fields keep the number of the stored field of the same name; new ones
    // are numbered after every stored field, dropped ones included, so that
    // a new field never inherits the data of a field being dropped.
    int largest = 0;
    // Example: stored fields numbered 1, 2 and 5, with 5 being dropped; a target keeping field 1
    // and adding a new one gives the new one 6, not 3 or 5.
    for (const auto &d : onDisk)
        largest = std::max(largest, d.number);
    for (auto &f : target.fields) {
        // Reset first, so numbers carried in the definition itself never survive.
        f.number = 0;
        for (const auto &d : onDisk)
            if (d.name == f.name)
                f.number = d.number;
    }
    for (auto &f : target.fields)
        if (f.number == 0)
            f.number = ++largest;

    if (!exists) {
        if (label_) {
            label_->setVisible(true);
            label_->setText(shortName + " - Criando tabela");
        }
        const QString folder = QFileInfo(fileName).absolutePath();
        // A folder that cannot be created ends the check with an engine error.
        if (!QDir().mkpath(folder))
            throw EngineError(QString("Cannot create the folder %1").arg(folder));
        TableFile::create(fileName, target);
    }

    {
        // The scope closes the file before the repair and optimise steps open it again.
        TableFile file(fileName, true);
        state_ = 2;
        file.restructure(target, percentProgress);
    }
    // State 1 again, so a forced repair's progress shows the repair text.
    state_ = 1;
    if (forceRepair)
        repairTable(fileName, target, form);
    state_ = 3;
    if (optimise)
        TableFile(fileName, true).optimise(percentProgress);
    return crDone;
}

void RepairTableVersion2(const QString &fileName, ProgressBar *bar, StatusLabel *label)
{
    // A file that passes the check is left alone; a locked one propagates the error from
    // passesIntegrityCheck.
    if (passesIntegrityCheck(fileName))
        return;
    // A temporary form only carries the progress to the given bar and label.
    TfrmCheckTable progressHolder(bar, label);
    const QString shortName = QFileInfo(fileName).fileName();
    const TableDefinition def = currentDefinition().toTableDefinition();
    salvageTable(fileName, def, [&](const QString &step, int percent) {
        if (bar || label)
            progressHolder.RepairUpgradeProgress(shortName, step, percent);
    });
}

int EnsureTable(const QString &fileName, bool createIfMissing, bool forceRepair, bool optimise, ProgressBar *bar,
                StatusLabel *label, bool fullCheck)
{
    // The form exists only for this call; fullCheck decides whether every opened file gets the
    // full integrity check.
    TfrmCheckTable form(bar, label);
    form.setFullCheck(fullCheck);
    return form.CheckTable(fileName, createIfMissing, forceRepair, optimise);
}
