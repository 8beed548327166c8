#include "collection/ColetasStore.h"

#include <QDir>
#include <cstdio>
#include <QFile>
#include <QFileInfo>
#include <map>

// Method. The store is written in transactions of the caller's choosing (an
// import commits per block of lines), each durable when committed, through
// the engine's connection (rollback journal, full syncs). Rows of Registro
// are only ever inserted. The key (Rep, Empregador, NSR) is indexed without
// uniqueness because a conflicting record is kept beside the first one.

namespace {

constexpr int kFormatVersion = 1;

struct ColumnDef {
    const char *name;
    const char *type;
};

struct StoreTable {
    const char *name;
    std::vector<ColumnDef> columns;
};

// The tables of the store; a column added later is appended here, and
// opening an older store adds it empty.
const std::vector<StoreTable> &storeTables()
{
    static const std::vector<StoreTable> tables = {
        {"Registro",
         {{"Id", "INTEGER PRIMARY KEY"},
          {"Rep", "TEXT NOT NULL"},              // REP identity (serial[/maker])
          {"Empregador", "TEXT NOT NULL"},       // employer CNPJ/CPF in force for the record
          {"NSR", "INTEGER NOT NULL"},
          {"Tipo", "INTEGER NOT NULL"},
          {"Variante", "TEXT"},
          {"DataHora", "TEXT"},                  // as written, "yyyy-MM-ddThh:mm:ss"
          {"Fuso", "INTEGER"},                   // UTC offset in minutes, when written
          {"TipoIdentificador", "INTEGER"},      // AfdIdKind
          {"Identificador", "TEXT"},
          {"Operacao", "TEXT"},                  // type 5
          {"Nome", "TEXT"},                      // type 5
          {"Crc", "INTEGER"},                    // AfdCrcVerdict
          {"Arquivo", "TEXT"},
          {"Linha", "INTEGER"},
          {"Importado", "TEXT"},                 // import time, "yyyy-MM-ddThh:mm:ss"
          {"Conflito", "INTEGER NOT NULL DEFAULT 0"},
          {"Assinatura", "TEXT"},                // content compared when the key comes again
          {"Texto", "BLOB"}}},                   // the line as read
        {"Destino",
         {{"Registro", "INTEGER PRIMARY KEY"},
          {"Situacao", "INTEGER NOT NULL DEFAULT 0"},
          {"Cracha", "REAL"},
          {"Dia", "TEXT"},
          {"Slot", "INTEGER"}}},
        {"Situacao", {{"Versao", "INTEGER"}}},
    };
    return tables;
}

QString createTableSql(const StoreTable &t)
{
    QStringList cols;
    for (const ColumnDef &c : t.columns)
        cols << QString("%1 %2").arg(c.name, c.type);
    return QString("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(t.name, cols.join(", "));
}

// Only what the import itself looks up is indexed for every record; the
// names of pending identifiers are looked up among the employee records
// alone, and the situations are read by a scan (once per transfer).
const char *kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS RegistroChave ON Registro (Rep, Empregador, NSR)",
    "CREATE INDEX IF NOT EXISTS RegistroNome ON Registro (TipoIdentificador, Identificador) WHERE Tipo = 5",
};

// "yyyy-MM-ddThh:mm:ss" written and read by hand: Qt's formatting and
// parsing of local date-times consult the system's time zone on every call,
// which a file of a hundred thousand punches feels.
QString isoDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    const QDate d = dt.date();
    const QTime t = dt.time();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                  t.minute(), t.second());
    return QString::fromLatin1(text);
}

// Wall clock as written; readers use its date and time, never an instant.
QDateTime fromIso(const QString &s)
{
    if (s.size() != 19)
        return {};
    const auto number = [&](int pos, int len) { return QStringView(s).mid(pos, len).toInt(); };
    return QDateTime(QDate(number(0, 4), number(5, 2), number(8, 2)), QTime(number(11, 2), number(14, 2), number(17, 2)),
                     Qt::UTC);
}

} // namespace

QString punchDestinationText(PunchDestination destination)
{
    switch (destination) {
    case PunchDestination::Aguardando: return QStringLiteral("aguardando transferência");
    case PunchDestination::Transferida: return QStringLiteral("transferida");
    case PunchDestination::SemFuncionario: return QStringLiteral("funcionário não encontrado");
    case PunchDestination::Desconsiderada: return QStringLiteral("desconsiderada (marcação em duplicidade)");
    case PunchDestination::Excedente: return QStringLiteral("mais de seis marcações no dia");
    case PunchDestination::DiaOcupado: return QStringLiteral("dia já possui marcações");
    case PunchDestination::ForaContrato: return QStringLiteral("fora do período do contrato");
    case PunchDestination::CrcInvalido: return QStringLiteral("CRC inválido");
    case PunchDestination::Conflito: return QStringLiteral("conflito: mesmo NSR com outro conteúdo");
    }
    return {};
}

QString ColetasStore::fileName()
{
    return QStringLiteral("Coletas.QCL");
}

QString ColetasStore::repIdentity(const AfdHeader &header, AfdVariant variant)
{
    if (!header.presente)
        return {};
    if (variant == AfdVariant::V671 && !header.fabricante.isEmpty())
        return header.rep + QLatin1Char('/') + header.fabricante;
    return header.rep;
}

ColetasStore::ColetasStore(const QString &dataFolder) : folder_(QDir(dataFolder).absolutePath() + QLatin1Char('/'))
{
    path_ = folder_ + fileName();
    const QString checking = folder_ + QStringLiteral("Coletas.DAT");
    if (!QFileInfo::exists(path_) && QFileInfo::exists(checking))
        QFile::rename(checking, path_);
    try {
        openOrCreate();
    } catch (const EngineError &) {
        repair();
    }
}

ColetasStore::~ColetasStore()
{
    findKey_.reset();
    insertRecord_.reset();
    insertDestination_.reset();
    db_.reset();
}

void ColetasStore::openOrCreate()
{
    db_ = std::make_unique<SqlConnection>(path_, SqlConnection::Mode::ReadWriteCreate);
    {
        SqlStatement check(*db_, QStringLiteral("PRAGMA quick_check"));
        if (!check.step() || check.text(0) != QLatin1String("ok"))
            throw EngineError(QString("%1 failed its integrity check").arg(path_), EngineError::Corrupt);
    }
    ensureSchema();
}

void ColetasStore::ensureSchema()
{
    db_->exec(QStringLiteral("BEGIN"));
    try {
        for (const StoreTable &t : storeTables()) {
            db_->exec(createTableSql(t));
            QStringList present;
            SqlStatement info(*db_, QString("PRAGMA table_info(%1)").arg(t.name));
            while (info.step())
                present << info.text(1).toLower();
            for (const ColumnDef &c : t.columns)
                if (!present.contains(QString(c.name).toLower()))
                    db_->exec(QString("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t.name, c.name, c.type));
        }
        for (const char *ix : kIndexes)
            db_->exec(QString::fromLatin1(ix));
        SqlStatement version(*db_, QStringLiteral("SELECT count(*) FROM Situacao"));
        version.step();
        if (version.int64(0) == 0)
            db_->exec(QString("INSERT INTO Situacao (Versao) VALUES (%1)").arg(kFormatVersion));
        db_->exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Salvages what can be read of each table, row by row in rowid order, into a
// fresh store; the damaged file stays beside it for whoever wants to look.
void ColetasStore::repair()
{
    db_.reset();
    const QString damaged = path_ + QStringLiteral(".damaged");
    QFile::remove(damaged);
    if (!QFile::rename(path_, damaged))
        throw EngineError(QString("%1 cannot be repaired: it cannot be renamed").arg(path_));
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(path_ + QLatin1String(suffix));
    openOrCreate();
    repaired_ = true;
    try {
        SqlConnection old(damaged, SqlConnection::Mode::ReadOnly);
        for (const StoreTable &t : storeTables()) {
            if (QLatin1String(t.name) == QLatin1String("Situacao"))
                continue;
            QStringList names;
            for (const ColumnDef &c : t.columns)
                names << c.name;
            QStringList marks(names.size(), QStringLiteral("?"));
            SqlStatement insert(*db_, QString("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                                          .arg(t.name, names.join(", "), marks.join(", ")));
            db_->exec(QStringLiteral("BEGIN"));
            try {
                SqlStatement read(old, QString("SELECT %1 FROM %2").arg(names.join(", "), t.name));
                while (read.step()) {
                    insert.reset();
                    for (int c = 0; c < names.size(); ++c)
                        insert.bind(c + 1, read.natural(c));
                    insert.step();
                }
            } catch (const EngineError &) {
                // The rest of this table is unreadable: keep what came before.
            }
            db_->exec(QStringLiteral("COMMIT"));
        }
    } catch (const EngineError &) {
        // Nothing readable at all: the fresh store stays empty.
    }
}

void ColetasStore::begin()
{
    db_->exec(QStringLiteral("BEGIN"));
}

void ColetasStore::commit()
{
    db_->exec(QStringLiteral("COMMIT"));
}

void ColetasStore::rollback()
{
    sqlite3_exec(db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

// What must be equal for a record read again to be the same record. The name
// of a type 5 record is left out: a file re-saved with its accents lost
// still holds the same records.
namespace {
// The signature of a record whose date-time is already written out (built by
// hand: it is made for every record read).
QString signatureOf(const AfdRecord &r, const QString &dateTime)
{
    QString s;
    s.reserve(64);
    s += QString::number(r.tipo) + QLatin1Char('|') + dateTime + QLatin1Char('|');
    if (r.temFuso)
        s += QString::number(r.fusoMinutos);
    s += QLatin1Char('|') + QString::number(int(r.tipoIdentificador)) + QLatin1Char('|') + r.identificador + QLatin1Char('|');
    if (!r.operacao.isNull())
        s += r.operacao;
    return s;
}
} // namespace

QString ColetasStore::signature(const AfdRecord &r)
{
    return signatureOf(r, isoDateTime(r.dataHora));
}

ColetasStore::AddResult ColetasStore::compare(const AfdRecord &record, const QString &rep)
{
    return compare(record, rep, signature(record));
}

ColetasStore::AddResult ColetasStore::compare(const AfdRecord &record, const QString &rep, const QString &mine)
{
    if (!findKey_)
        findKey_ = std::make_unique<SqlStatement>(
            *db_, QStringLiteral("SELECT Assinatura FROM Registro WHERE Rep = ? AND Empregador = ? AND NSR = ?"));
    SqlStatement &q = *findKey_;
    q.reset();
    q.bind(1, rep);
    q.bind(2, record.empregador);
    q.bind(3, record.nsr);
    bool found = false;
    while (q.step()) {
        found = true;
        if (q.text(0) == mine) {
            q.reset();
            return AddResult::JaImportada;
        }
    }
    q.reset();
    return found ? AddResult::Conflito : AddResult::Nova;
}

ColetasStore::AddResult ColetasStore::add(const AfdRecord &r, const QString &rep, const QString &sourceFile,
                                          const QDateTime &importedAt, qint64 *id)
{
    const QString dateTime = isoDateTime(r.dataHora);
    const QString sig = signatureOf(r, dateTime);
    const AddResult result = compare(r, rep, sig);
    if (result == AddResult::JaImportada)
        return result;
    if (!insertRecord_)
        insertRecord_ = std::make_unique<SqlStatement>(
            *db_, QStringLiteral("INSERT INTO Registro (Rep, Empregador, NSR, Tipo, Variante, DataHora, Fuso, "
                                 "TipoIdentificador, Identificador, Operacao, Nome, Crc, Arquivo, Linha, Importado, "
                                 "Conflito, Assinatura, Texto) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    SqlStatement &s = *insertRecord_;
    s.reset();
    s.bind(1, rep);
    s.bind(2, r.empregador);
    s.bind(3, r.nsr);
    s.bind(4, r.tipo);
    s.bind(5, afdVariantName(r.variante));
    s.bind(6, dateTime);
    if (r.temFuso)
        s.bind(7, r.fusoMinutos);
    else
        s.bindNull(7);
    s.bind(8, int(r.tipoIdentificador));
    s.bind(9, r.identificador);
    s.bind(10, r.operacao.isNull() ? QString() : QString(r.operacao));
    s.bind(11, r.nome);
    s.bind(12, int(r.crc));
    s.bind(13, sourceFile);
    s.bind(14, r.linha);
    s.bind(15, isoDateTime(importedAt));
    s.bind(16, result == AddResult::Conflito ? 1 : 0);
    s.bind(17, sig);
    s.bind(18, r.texto);
    s.step();
    const qint64 newId = db_->lastInsertRowId();
    if (id)
        *id = newId;
    // A punch awaiting its transfer has no situation row yet: the transfer
    // writes one, a single write per punch. A conflict is marked at once.
    if (r.marcacao() && result == AddResult::Conflito) {
        if (!insertDestination_)
            insertDestination_ = std::make_unique<SqlStatement>(
                *db_, QStringLiteral("INSERT INTO Destino (Registro, Situacao) VALUES (?, ?)"));
        SqlStatement &d = *insertDestination_;
        d.reset();
        d.bind(1, newId);
        d.bind(2, int(PunchDestination::Conflito));
        d.step();
    }
    return result;
}

std::vector<StoredPunch> ColetasStore::punches()
{
    std::vector<StoredPunch> out;
    SqlStatement q(*db_, QStringLiteral(
                             "SELECT r.Id, r.DataHora, r.TipoIdentificador, r.Identificador, r.Crc, "
                             "coalesce(d.Situacao, 0) FROM Registro r LEFT JOIN Destino d ON d.Registro = r.Id "
                             "WHERE r.Tipo IN (3, 7) AND r.Conflito = 0 ORDER BY r.DataHora, r.Id"));
    while (q.step()) {
        StoredPunch p;
        p.id = q.int64(0);
        p.dataHora = fromIso(q.text(1));
        p.tipoIdentificador = AfdIdKind(q.int64(2));
        p.identificador = q.text(3);
        p.crc = AfdCrcVerdict(q.int64(4));
        p.destino = PunchDestination(q.int64(5));
        out.push_back(std::move(p));
    }
    return out;
}

bool ColetasStore::hasUntransferred()
{
    SqlStatement q(*db_, QStringLiteral("SELECT 1 FROM Registro r LEFT JOIN Destino d ON d.Registro = r.Id "
                                        "WHERE r.Tipo IN (3, 7) AND r.Conflito = 0 "
                                        "AND coalesce(d.Situacao, 0) <> 1 LIMIT 1"));
    return q.step();
}

void ColetasStore::setOutcomes(const std::vector<PunchOutcome> &outcomes)
{
    // A transferred punch keeps its situation for good.
    SqlStatement s(*db_, QStringLiteral("INSERT INTO Destino (Situacao, Cracha, Dia, Slot, Registro) VALUES (?,?,?,?,?) "
                                        "ON CONFLICT (Registro) DO UPDATE SET Situacao = excluded.Situacao, "
                                        "Cracha = excluded.Cracha, Dia = excluded.Dia, Slot = excluded.Slot "
                                        "WHERE Destino.Situacao <> 1"));
    for (const PunchOutcome &o : outcomes) {
        s.reset();
        s.bind(1, int(o.destino));
        if (o.cracha > 0)
            s.bind(2, o.cracha);
        else
            s.bindNull(2);
        if (o.dia.isValid())
            s.bind(3, o.dia.toString(Qt::ISODate));
        else
            s.bindNull(3);
        if (o.slot > 0)
            s.bind(4, o.slot);
        else
            s.bindNull(4);
        s.bind(5, o.id);
        s.step();
    }
}

PunchOutcome ColetasStore::outcome(qint64 id)
{
    SqlStatement q(*db_, QStringLiteral("SELECT Situacao, Cracha, Dia, Slot FROM Destino WHERE Registro = ?"));
    q.bind(1, id);
    PunchOutcome o;
    o.id = id;
    if (q.step()) {
        o.destino = PunchDestination(q.int64(0));
        o.cracha = q.isNull(1) ? 0 : q.real(1);
        o.dia = q.isNull(2) ? QDate() : QDate::fromString(q.text(2), Qt::ISODate);
        o.slot = q.isNull(3) ? 0 : int(q.int64(3));
    }
    return o;
}

std::vector<PendingIdentifier> ColetasStore::pending()
{
    std::vector<PendingIdentifier> out;
    SqlStatement q(*db_, QStringLiteral(
                             "SELECT r.TipoIdentificador, r.Identificador, count(*), min(r.DataHora), max(r.DataHora) "
                             "FROM Registro r JOIN Destino d ON d.Registro = r.Id "
                             "WHERE d.Situacao = 2 GROUP BY r.TipoIdentificador, r.Identificador "
                             "ORDER BY r.TipoIdentificador, r.Identificador"));
    SqlStatement name(*db_, QStringLiteral("SELECT Nome FROM Registro WHERE Tipo = 5 AND TipoIdentificador = ? "
                                           "AND Identificador = ? AND Nome <> '' ORDER BY Id DESC LIMIT 1"));
    while (q.step()) {
        PendingIdentifier p;
        p.tipo = AfdIdKind(q.int64(0));
        p.identificador = q.text(1);
        p.marcacoes = int(q.int64(2));
        p.primeira = fromIso(q.text(3)).date();
        p.ultima = fromIso(q.text(4)).date();
        name.reset();
        name.bind(1, int(p.tipo));
        name.bind(2, p.identificador);
        if (name.step())
            p.nome = name.text(0);
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<std::pair<PunchDestination, int>> ColetasStore::countsByDestination()
{
    std::vector<std::pair<PunchDestination, int>> out;
    SqlStatement q(*db_, QStringLiteral("SELECT coalesce(d.Situacao, 0) AS s, count(*) FROM Registro r "
                                        "LEFT JOIN Destino d ON d.Registro = r.Id WHERE r.Tipo IN (3, 7) "
                                        "GROUP BY s ORDER BY s"));
    while (q.step())
        out.emplace_back(PunchDestination(q.int64(0)), int(q.int64(1)));
    return out;
}

qint64 ColetasStore::recordCount()
{
    SqlStatement q(*db_, QStringLiteral("SELECT count(*) FROM Registro"));
    q.step();
    return q.int64(0);
}
