#pragma once
// The check of one table file against the current definition: create it when
// missing, upgrade an older format, repair a file that cannot be opened, and
// restructure it to the definition keeping the data.
#include "engine/TableFile.h"

#include <QString>
#include <optional>
#include <vector>

class ProgressBar;
class StatusLabel;

enum CheckResult { crDone = 0, crMissing = 1, crUnrepairable = 2 };

// Runs the check of one table with the current definition (Schema.h).
// fullCheck: the full integrity check runs even on a table not marked damaged.
int EnsureTable(const QString &fileName, bool createIfMissing, bool forceRepair, bool optimise,
                ProgressBar *bar, StatusLabel *label, bool fullCheck = false);

// A table salvaged by a check: its name and what the salvage kept.
struct TableRepair {
    QString table;
    TableFile::SalvageReport salvage;
};
// The salvages of the checks run since the last call, in order; clears them.
// Whoever started the checks reports them (a message, a line on stderr).
std::vector<TableRepair> TakeTableRepairs();
// The report of salvages in the active language, one paragraph per table.
QString TableRepairText(const std::vector<TableRepair> &repairs);
// Whether any salvage lost rows (or could not tell how many there were).
bool TableRepairsLostRows(const std::vector<TableRepair> &repairs);
// The message for an operation that met a damaged table: it names the table
// and says that the next start (or the settings' check) repairs it.
QString DamagedTableText(const QString &tableFile);

// Portuguese text of an engine repair or upgrade step, recognised by its beginning.
QString TranslateRepairStep(const QString &engineStep);

// Repairs in place a table file of the previous format so that the upgrade can
// convert it: a file that fails the integrity check is salvaged with the
// current definition; a sound file is left as it is.
void RepairTableVersion2(const QString &fileName, ProgressBar *bar, StatusLabel *label);

// The holder of one table's check: the progress controls, the check state
// that chooses the restructure texts, and the restructured flag. Made for each
// table and dropped afterwards; it has no window of its own.
class TfrmCheckTable {
public:
    TfrmCheckTable(ProgressBar *bar, StatusLabel *label) : bar_(bar), label_(label) {}

    // Runs the full integrity check on the table even when it is not marked
    // damaged (the check asked for by the user).
    void setFullCheck(bool on) { fullCheck_ = on; }

    int CheckTable(const QString &fileName, bool createIfMissing, bool forceRepair, bool optimise);
    void RepairUpgradeProgress(const QString &tableFileName, const QString &step, int percent);
    void RestructureProgress(const QString &tableFileName, int percent);

    bool restructured() const { return restructured_; }
    // Text of a check state: 1 "Reparando a tabela", 2 "Restruturando a tabela",
    // 3 "Otimizando os índices", 4 "Reindexando a tabela".
    static QString StateText(int state);

private:
    ProgressBar *bar_;
    StatusLabel *label_;
    int state_ = 1;
    bool restructured_ = false;
    bool fullCheck_ = false;
};
