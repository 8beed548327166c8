/*
 * Runs the settings window's session over the shared configuracao() object. FormShow reloads the
 * settings and remembers the data folder. ChangeFolder checks a chosen folder, prepares its
 * tables, and records it. Ok and Cancel reconnect the database to the recorded folder and allow
 * closing, and CloseQuery then saves the settings and runs closingSteps. When the folder changed,
 * closingSteps closes every table; it then reopens them all and returns the employee and
 * attendance cursors to their earlier rows. VerifyAndRepairTables checks the tables with the
 * database disconnected, then reconnects, reopens and reports.
 */
#include "settings/ConfiguracaoSession.h"
#include "data/Schema.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/MessageService.h"
#include "settings/Catalogue.h"
#include "settings/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QString coletasQcl = QStringLiteral("Coletas.QCL");
const QString coletasDat = QStringLiteral("Coletas.DAT");

// Restores a connect-time handler detached for a moment, also on failure.
struct DetachedConnectHandler {
    TDmCadastro &dm;
    // The handler is detached in the constructor and attached again in the destructor, so it comes
    // back even when connect throws.
    explicit DetachedConnectHandler(TDmCadastro &d) : dm(d) { dm.detachConnectHandler(); }
    ~DetachedConnectHandler() { dm.attachConnectHandler(); }
};

void renameIfPresent(const QString &folder, const QString &from, const QString &to)
{
    // Nothing happens when the source file is absent; the "-wal" and "-journal" companions follow
    // the main file's new name.
    if (!QFileInfo::exists(folder + from))
        return;
    QFile::rename(folder + from, folder + to);
    // A log left by a run that was killed goes with its file.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-journal")})
        if (QFileInfo::exists(folder + from + suffix))
            QFile::rename(folder + from + suffix, folder + to + suffix);
}

} // namespace

QString normalizedFolder(const QString &folder)
{
    QString f = QDir::fromNativeSeparators(folder.trimmed());
    // For example, "  C:\Dados\Tabelas " becomes "C:/Dados/Tabelas/". An empty or blank input
    // stays empty, which ChangeFolder refuses.
    if (!f.isEmpty() && !f.endsWith('/'))
        f += '/';
    return f;
}

bool folderWritable(const QString &folder)
{
    // The effective identity decides, as for any file the engine creates.
    const QByteArray path = QFile::encodeName(folder);
    // AT_EACCESS makes the check use the effective user and group. Both write and search
    // permission are needed to create and open files in the folder.
    return QFileInfo(folder).isDir() && ::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

void ConfiguracaoSession::FormShow()
{
    configuracao().restore();
    // The snapshot is taken after the reload, and closingSteps compares against it to see whether
    // the folder changed.
    previousFolder = configuracao().PastaTabelas_Text;
}

bool ConfiguracaoSession::ChangeFolder(const QString &chosenFolder, ProgressBar *bar)
{
    const QString chosen = normalizedFolder(chosenFolder);
    if (chosen.isEmpty())
        return false;
    if (!folderWritable(chosen)) {
        showMessage(QString::fromUtf8("A pasta escolhida não permite gravação:\n%1\n\n"
                                      "As tabelas não podem ser criadas nem abertas nela. Escolha outra pasta.")
                        .arg(QDir::toNativeSeparators(chosen)),
                    QString::fromUtf8("Atenção"), MsgIcon::Warning);
        return false;
    }
    Database &db = cadastro_.dbCadastro;
    // The passwords are registered before any table in the chosen folder is created or opened.
    db.addPassword(QStringLiteral("K4RV9QJT"));
    db.addPassword(QStringLiteral("gafzorblem"));

    bool missing = false;
    // The tables are counted as missing when any one registry table has no "<table name>.DAT" file
    // in the chosen folder.
    for (Cursor *c : cadastro_.tableCursors())
        if (!QFileInfo::exists(chosen + c->tableName() + ".DAT"))
            missing = true;

    // There are three outcomes. Missing tables are created with progress. A complete folder that
    // differs from the database's current folder or from the setting is reconnected and its tables
    // made. The same, complete folder needs no work.
    try {
        if (missing) {
            // The collection side's table is checked under its table name and
            // given back its resting name afterwards.
            renameIfPresent(chosen, coletasQcl, coletasDat);
            try {
                MakeAllTablesProgress(chosen, false, false, bar, nullptr);
            } catch (...) {
                renameIfPresent(chosen, coletasDat, coletasQcl);
                throw;
            }
            renameIfPresent(chosen, coletasDat, coletasQcl);
        } else if (chosen != normalizedFolder(db.directory()) ||
                   chosen != normalizedFolder(configuracao().PastaTabelas_Text)) {
            db.disconnect();
            db.setDirectory(chosen);
            DetachedConnectHandler detached(cadastro_);
            db.connect();
            MakeAllTables(chosen, false, false);
        }
    } catch (const EngineError &e) {
        showMessage(QString::fromUtf8("Não foi possível preparar as tabelas na pasta escolhida:\n%1\n\n%2")
                        .arg(QDir::toNativeSeparators(chosen), e.message()),
                    QString::fromUtf8("Atenção"), MsgIcon::Error);
        return false;
    }
    // The new folder is set only in memory; CloseQuery's save writes it to the file.
    configuracao().PastaTabelas_Text = chosen;
    return true;
}

void ConfiguracaoSession::reconnect(const QString &folder)
{
    Database &db = cadastro_.dbCadastro;
    db.disconnect();
    db.setDirectory(folder);
    // The start-up folder resolution is not wanted again in this run.
    cadastro_.detachConnectHandler();
    try {
        // A failed connect is swallowed here; the failure surfaces when the tables are opened
        // later.
        db.connect();
    } catch (const EngineError &) {
        // The tables then fail to open in the closing steps, which say so.
    }
}

void ConfiguracaoSession::Ok()
{
    closingAllowed = true;
    cadastro_.dbCadastro.closeAllCursors();
    reconnect(configuracao().PastaTabelas_Text);
}

void ConfiguracaoSession::Cancel()
{
    // Cancel rereads the file, which drops every unsaved edit, including a folder set by
    // ChangeFolder, before reconnecting.
    configuracao().restore();
    reconnect(configuracao().PastaTabelas_Text);
    closingAllowed = true;
}

bool ConfiguracaoSession::CloseQuery()
{
    QString error;
    // The settings are saved on every close request, even one that is then refused. A failed save
    // only warns and does not block closing.
    if (!configuracao().save(&error))
        showMessage(QString::fromUtf8("Não foi possível gravar as configurações.\n\n%1").arg(error),
                    QString::fromUtf8("Atenção"), MsgIcon::Warning);
    // Closing is refused until Ok or Cancel has set closingAllowed.
    if (!closingAllowed)
        return false;
    return closingSteps();
}

namespace {

// kNoBookmark stands for a cursor that is null, closed, or empty.
Bookmark bookmarkOf(Cursor *c) { return c && c->active() && !c->isEmpty() ? c->getBookmark() : kNoBookmark; }

} // namespace

bool ConfiguracaoSession::closingSteps()
{
    // The positions are taken before any table is closed, so they can be restored after reopening.
    const Bookmark funcionarioMark = bookmarkOf(&cadastro_.tbFuncionario);
    const Bookmark pontoMark = bookmarkOf(ponto_ ? &ponto_->tbPonto : nullptr);
    Configuracao &cfg = configuracao();

    // Folders are compared trimmed. If closing a table throws, the setting goes back to
    // previousFolder and the close is refused.
    if (previousFolder.trimmed() != cfg.PastaTabelas_Text.trimmed()) {
        try {
            for (Cursor *c : cadastro_.tableCursors())
                c->close();
            if (ponto_)
                for (Cursor *c : ponto_->tableCursors())
                    c->close();
        } catch (const EngineError &) {
            showMessage(catalogue(QStringLiteral("TfrConfiguracao")).text(QStringLiteral("STR_02")), QString(),
                        MsgIcon::Error, mbOK);
            cfg.PastaTabelas_Text = previousFolder;
            return false;
        }
    }

    // The tables are reopened whether or not the folder changed.
    reopenTables(funcionarioMark, pontoMark);
    return true;
}

void ConfiguracaoSession::reopenTables(Bookmark funcionarioMark, Bookmark pontoMark)
{
    Cursor &funcionario = cadastro_.tbFuncionario;
    Cursor *ponto = ponto_ ? &ponto_->tbPonto : nullptr;
    std::vector<Cursor *> toOpen = cadastro_.tableCursors();
    if (ponto_) {
        toOpen.push_back(&ponto_->tbPonto);
        toOpen.push_back(&ponto_->tbPontoEdita);
    }
    // Opening stops at the first failure, which shows a general message and then the cursor's
    // name; the tables after it stay closed.
    for (Cursor *c : toOpen) {
        try {
            c->open();
        } catch (const EngineError &) {
            showMessage(QStringLiteral("Problema na abertura das tabelas"), QString::fromUtf8("Atenção"),
                        MsgIcon::Error);
            showMessage(c->name(), QString::fromUtf8("Atenção"), MsgIcon::Error);
            break;
        }
    }

    // A saved position is restored only when the employee table is open and not empty, its cursor
    // is open, and bookmarkValid accepts the mark. An error while moving is ignored, and the
    // cursor stays where opening left it.
    if (funcionario.active() && !funcionario.isEmpty()) {
        // A position of another folder's tables may not exist here.
        for (auto [cursor, mark] : {std::pair{&funcionario, funcionarioMark}, std::pair{ponto, pontoMark}}) {
            if (cursor && cursor->active() && mark != kNoBookmark && cursor->bookmarkValid(mark)) {
                try {
                    cursor->gotoBookmark(mark);
                } catch (const EngineError &) {
                }
            }
        }
    }
    // The badge number is shown zero-padded to ten digits; for example, 42 shows as 0000000042.
    if (Field *cracha = funcionario.findField(QStringLiteral("Cracha")))
        cracha->displayFormat = QStringLiteral("0000000000");
    // The attendance module recalculates its period once its tables are open again.
    if (ponto_)
        ponto_->AtualizaPeriodo();
}

std::vector<TableRepair> ConfiguracaoSession::VerifyAndRepairTables(ProgressBar *bar)
{
    const Bookmark funcionarioMark = bookmarkOf(&cadastro_.tbFuncionario);
    const Bookmark pontoMark = bookmarkOf(ponto_ ? &ponto_->tbPonto : nullptr);
    Database &db = cadastro_.dbCadastro;
    const QString folder = db.directory();
    // This call's result is discarded; only the list returned by the call after the check is
    // reported.
    TakeTableRepairs();
    // The check holds each table alone: every cursor lets go of it first.
    db.disconnect();
    try {
        MakeAllTablesProgress(folder, false, false, bar, nullptr, true);
    } catch (const EngineError &e) {
        showMessage(QString::fromUtf8("Problema na verificação das tabelas\n\n%1").arg(e.message()),
                    QString::fromUtf8("Atenção"), MsgIcon::Error);
    }
    std::vector<TableRepair> repairs = TakeTableRepairs();
    reconnect(folder);
    reopenTables(funcionarioMark, pontoMark);
    const Catalogue &cat = catalogue(QStringLiteral("TfrConfiguracao"));
    // With no repairs, STR_14 is shown. Otherwise the repair text is shown, with a warning icon
    // when TableRepairsLostRows says rows were lost.
    if (repairs.empty())
        showMessage(cat.text(QStringLiteral("STR_14")), QString(), MsgIcon::Information, mbOK);
    else
        showMessage(TableRepairText(repairs), QString(),
                    TableRepairsLostRows(repairs) ? MsgIcon::Warning : MsgIcon::Information, mbOK);
    return repairs;
}
