/*
 * Manages the data folder, the table files shared by lower-case name, the session passwords and
 * batch transactions. acquire() opens a table file once and hands the same OpenTable to later
 * callers until releaseUnused() drops the ones only the map still holds. During a batch,
 * aboutToWrite() opens one transaction per table written, and commitBatch() or rollbackBatch()
 * ends them. Writes and rollbacks bump the table's writeCount, so cursors can tell their view is
 * stale.
 */
#include "engine/Database.h"
#include "engine/Cursor.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

Database::~Database()
{
    for (Cursor *c : cursors_)
        c->close();
}

void Database::setDirectory(const QString &dir)
{
    QString d = QDir::fromNativeSeparators(dir);
    // An empty directory stays empty so that connect() refuses it; otherwise "/dados" is stored as
    // "/dados/".
    if (!d.isEmpty() && !d.endsWith('/'))
        d += '/';
    directory_ = d;
}

void Database::connect()
{
    if (connected_)
        return;
    // Runs before the folder check, so a handler that sets the directory is honoured.
    if (beforeConnect)
        beforeConnect();
    if (directory_.isEmpty() || !QFileInfo(directory_).isDir())
        throw EngineError(QString("The data folder %1 does not exist").arg(directory_), EngineError::NotFound);
    connected_ = true;
}

void Database::disconnect()
{
    // An open batch is rolled back first, so no table is released while inside a transaction.
    if (batch_)
        rollbackBatch();
    closeAllCursors();
    open_.clear();
    connected_ = false;
}

void Database::closeAllCursors()
{
    // Closed cursors too: they may hold a table they looked rows up in.
    for (Cursor *c : cursors_)
        c->close();
}

namespace {
QStringList &passwordList()
{
    static QStringList list;
    return list;
}
} // namespace

void addSessionPassword(const QString &password)
{
    // Empty and repeated passwords are ignored, so the list holds each password once.
    if (!password.isEmpty() && !passwordList().contains(password))
        passwordList() << password;
}

const QStringList &sessionPasswords() { return passwordList(); }

void Database::addPassword(const QString &password) { addSessionPassword(password); }

QString Database::tableFilePath(const QString &tableName) const
{
    const QString wanted = tableName + ".DAT";
    const QString exact = directory_ + wanted;
    if (QFileInfo::exists(exact))
        return exact;
    // When the exact name is missing, the folder is scanned for a case-insensitive match; with
    // none, the exact path is returned.
    const QStringList entries = QDir(directory_).entryList(QDir::Files);
    for (const auto &e : entries)
        if (e.compare(wanted, Qt::CaseInsensitive) == 0)
            return directory_ + e;
    return exact;
}

bool Database::tableExists(const QString &tableName) const { return QFileInfo::exists(tableFilePath(tableName)); }

std::shared_ptr<OpenTable> Database::acquire(const QString &tableName)
{
    connect();
    const QString key = tableName.toLower();
    auto it = open_.find(key);
    if (it != open_.end())
        return it->second;
    auto t = std::make_shared<OpenTable>();
    // The program's own connection keeps every table to itself and commits
    // through a write-ahead log: one data sync per commit.
    t->file = std::make_unique<TableFile>(tableFilePath(tableName), false, vfs_, exclusiveLocking_);
    // Damage met by any later statement is recorded for the next check.
    t->connection().onDamage = [path = t->file->path()] { TableFile::markDamaged(path); };
    // Checked before the table is stored in open_, so a refused table is not shared.
    const QString &password = t->definition().attributes.password;
    if (!password.isEmpty() && !sessionPasswords().contains(password))
        throw EngineError(QString("Table %1 is encrypted and no password of the session opens it").arg(tableName));
    open_[key] = t;
    return t;
}

void Database::releaseUnused()
{
    for (auto it = open_.begin(); it != open_.end();) {
        // A count of one means only this map still holds the table.
        if (it->second.use_count() == 1)
            it = open_.erase(it);
        else
            ++it;
    }
}

void Database::unregisterCursor(Cursor *c)
{
    cursors_.erase(std::remove(cursors_.begin(), cursors_.end(), c), cursors_.end());
}

QString Database::tableOfStatement(const QString &sql)
{
    // Takes the first name after FROM, INTO or UPDATE, with or without quotes: "delete from
    // ConfiguracaoSemana where CodTabHor = 3" gives ConfiguracaoSemana.
    static const QRegularExpression re(QStringLiteral(R"re(\b(?:from|into|update)\s+"?([A-Za-z_][A-Za-z0-9_]*)"?)re"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch())
        throw EngineError(QString("The statement names no table: %1").arg(sql));
    return m.captured(1);
}

int Database::execSql(const QString &sql)
{
    auto t = acquire(tableOfStatement(sql));
    // Must come before the statement, so that a running batch has its transaction open.
    aboutToWrite(*t);
    SqlStatement s(t->connection(), sql);
    s.step();
    ++t->writeCount;
    return t->connection().changes();
}

void Database::beginBatch()
{
    if (batch_)
        throw EngineError("A batch is already running");
    batch_ = true;
}

void Database::aboutToWrite(OpenTable &table)
{
    table.file->prepareForWrite();
    if (!batch_)
        return;
    // A table joins the batch only once; BEGIN IMMEDIATE takes its write lock at the start.
    for (const auto &t : batchTables_)
        if (t.get() == &table)
            return;
    table.connection().exec("BEGIN IMMEDIATE");
    // Holding the shared pointer keeps the table alive through releaseUnused() until the batch
    // ends.
    for (auto &[key, t] : open_)
        if (t.get() == &table)
            batchTables_.push_back(t);
}

void Database::commitBatch()
{
    std::vector<std::shared_ptr<OpenTable>> tables;
    tables.swap(batchTables_);
    batch_ = false;
    for (size_t i = 0; i < tables.size(); ++i) {
        try {
            tables[i]->connection().exec("COMMIT");
        } catch (const EngineError &) {
            // The tables not committed stay in the batch, for the scope's
            // rollback: no connection is left inside a transaction.
            batchTables_.assign(tables.begin() + qsizetype(i), tables.end());
            batch_ = true;
            throw;
        }
    }
}

void Database::rollbackBatch()
{
    std::vector<std::shared_ptr<OpenTable>> tables;
    tables.swap(batchTables_);
    batch_ = false;
    for (auto &t : tables) {
        // The result is not checked, so a failed rollback does not throw here.
        sqlite3_exec(t->connection().handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        // Bumped so that cursors treat what they read during the batch as stale.
        ++t->writeCount;
    }
    // Runs while a BatchScope unwinds, so it must not throw: when the disk
    // fails under the rollback, the views are re-read on the next reopen.
    for (Cursor *c : cursors_)
        if (c->active() && c->state() == DataSetState::Browse) {
            try {
                c->refresh();
            } catch (const EngineError &) {
            }
        }
}
