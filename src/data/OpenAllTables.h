#pragma once
// Opening of every table cursor when the main window is first shown: a cursor
// that fails to open starts a check and repair of all twelve tables, and the
// opening goes on with the next cursor.
#include <QString>
#include <QStringList>
#include <functional>

class TDmCadastro;
class TDmPonto;
class ProgressBar;

struct OpenAllTablesReport {
    QStringList repairedCursors; // cursors that failed, started a check, and then opened
    QStringList failedCursors;   // cursors that still did not open after the check
    QString lastError;           // the engine's text of the last failure
    bool checked = false;        // a check of all tables ran
};

// `repairing(tableName, true/false)` is told when a check starts and ends, so
// that the repair progress window can show the table's name.
OpenAllTablesReport OpenAllTables(TDmCadastro &cadastro, TDmPonto &ponto, ProgressBar *pbCorrecao,
                                  const std::function<void(const QString &, bool)> &repairing = {});
