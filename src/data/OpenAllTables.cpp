/*
 * Points the registry database at the configured tables folder, then opens every cursor of both
 * modules in turn, skipping cursors with no table name or already open. A cursor whose open throws
 * EngineError triggers a make-or-repair pass over all tables, framed by the repairing callback,
 * and is retried once. The report records which cursors recovered and which still failed.
 */
#include "data/OpenAllTables.h"
#include "data/Schema.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "settings/Configuracao.h"

OpenAllTablesReport OpenAllTables(TDmCadastro &cadastro, TDmPonto &ponto, ProgressBar *pbCorrecao,
                                  const std::function<void(const QString &, bool)> &repairing)
{
    OpenAllTablesReport report;
    cadastro.dbCadastro.setDirectory(configuracao().PastaTabelas_Text);
    auto openEach = [&](const std::vector<Cursor *> &cursors) {
        for (Cursor *c : cursors) {
            if (c->tableName().isEmpty() || c->active())
                continue;
            try {
                c->open();
            } catch (const EngineError &e) {
                report.checked = true;
                // This is kept if the retry succeeds and replaced by the retry's error if it
                // fails.
                report.lastError = e.message();
                if (repairing)
                    repairing(c->tableName() + ".DAT", true);
                MakeAllTablesProgress(cadastro.dbCadastro.directory(), false, false, pbCorrecao, nullptr);
                if (repairing)
                    repairing(c->tableName() + ".DAT", false);
                // One more try once the table has been made or repaired: left
                // closed, the cursor would leave its window empty for the run.
                try {
                    c->open();
                    report.repairedCursors << c->name();
                } catch (const EngineError &again) {
                    report.failedCursors << c->name();
                    report.lastError = again.message();
                }
            }
        }
    };
    openEach(cadastro.tableCursors());
    openEach(ponto.tableCursors());
    return report;
}
