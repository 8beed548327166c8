#pragma once
// What the settings window does beyond its controls: showing it reloads the
// stored settings, choosing a data folder prepares that folder's tables, OK
// and Cancel reconnect the database, and closing saves the settings and
// reopens every table (on the new folder when it changed). The window holds
// one of these for the whole run; its controls edit configuracao().
#include "data/TableCheck.h"
#include "engine/Cursor.h"

#include <QString>
#include <vector>

class TDmCadastro;
class TDmPonto;
class ProgressBar;

class ConfiguracaoSession {
public:
    ConfiguracaoSession(TDmCadastro &cadastro, TDmPonto *ponto) : cadastro_(cadastro), ponto_(ponto) {}

    // The folder field's text when the window was last shown.
    QString previousFolder;
    // Set by OK and by Cancel, never reset: until then the window cannot close.
    bool closingAllowed = false;

    // Show: the stored settings back into the window (unsaved changes are
    // dropped), and the folder remembered.
    void FormShow();

    // A folder chosen with the browse button. Makes the twelve tables in a
    // folder that lacks any (keeping the collection side's "Coletas.QCL" by
    // its name), or switches the connection to a folder that has them all.
    // A folder that cannot be written is refused with a message and nothing
    // is written. Returns true when the folder field is to show the folder
    // (configuracao().PastaTabelas_Text then holds it, with a final "/").
    bool ChangeFolder(const QString &chosen, ProgressBar *bar = nullptr);

    // OK: the connection on the folder field's folder, without the start-up
    // folder resolution from now on.
    void Ok();
    // Cancel: every change discarded (the stored settings back, the folder
    // included) and the connection on the restored folder.
    void Cancel();

    // A request to close: saves the settings, then, when closing is allowed,
    // closes the tables if the folder changed, opens every table again,
    // returns the employee and attendance cursors to where they were and
    // reloads the attendance. False when the window is to stay open.
    bool CloseQuery();

    // "Verificar e reparar tabelas": lets go of every table, runs the full
    // integrity check on each and salvages those that fail, opens them all
    // again where they were, and says what was found.
    std::vector<TableRepair> VerifyAndRepairTables(ProgressBar *bar = nullptr);

private:
    bool closingSteps();
    void reopenTables(Bookmark funcionarioMark, Bookmark pontoMark);
    void reconnect(const QString &folder);

    TDmCadastro &cadastro_;
    TDmPonto *ponto_;
};

// The folder as the settings keep it: "/" separators and a final "/".
QString normalizedFolder(const QString &folder);
// Whether this process may create files in the folder.
bool folderWritable(const QString &folder);
