#include "collection/ColetasStore.h"

#include <QDir>
#include <algorithm>
#include <limits>
#include <cstdio>
#include <QFile>
#include <QFileInfo>
#include <map>

// Method. The store is written in transactions of the caller's choosing (an
// import commits once per file), each durable when committed, through
// the engine's connection (rollback journal, full syncs). Rows of Registro
// are only ever inserted. The key (Rep, Empregador, NSR) is looked up by its
// NSR alone: an index of one integer costs each insert far less than one that
// compares the REP's text first, and the few clocks of a company sharing an
// NSR are told apart in their rows. It is not unique because a conflicting
// record is kept beside the first one.
//
// A file lists its records in NSR order, so inside a transaction the keys
// already stored are read a window of NSRs at a time (one range read of the
// index) rather than one look-up per record; the window learns each record
// stored through it and is forgotten when the transaction ends, so it never
// outlives the snapshot it was read from. Values are bound straight to the
// prepared statements: a file holds hundreds of thousands of records.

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
    "DROP INDEX IF EXISTS RegistroChave",   // the whole key, kept by older stores
    "CREATE INDEX IF NOT EXISTS RegistroNsr ON Registro (NSR)",
    "CREATE INDEX IF NOT EXISTS RegistroNome ON Registro (TipoIdentificador, Identificador) WHERE Tipo = 5",
};

// NSRs of one REP and employer whose stored keys are read in one pass.
constexpr qint64 kKeyWindow = 10000;

// Dates and date-times written and read by hand, "yyyy-MM-dd" and
// "yyyy-MM-ddThh:mm:ss": Qt's formatting and parsing of local date-times
// consult the system's time zone on every call, and each of its date parts
// converts the day number again, which a file of a hundred thousand punches
// feels.
void putDigits(QChar *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = QChar(char16_t(u'0' + value % 10));
}

// Writes "yyyy-MM-dd" at `out`; false for a year of other than four digits.
bool putIsoDate(QChar *out, const QDate &d)
{
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return false;
    putDigits(out, year, 4);
    out[4] = u'-';
    putDigits(out + 5, month, 2);
    out[7] = u'-';
    putDigits(out + 8, day, 2);
    return true;
}

QString isoDate(const QDate &d)
{
    if (!d.isValid())
        return {};
    QString text(10, Qt::Uninitialized);
    return putIsoDate(text.data(), d) ? text : d.toString(Qt::ISODate);
}

QString isoDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString text(19, Qt::Uninitialized);
    QChar *out = text.data();
    if (!putIsoDate(out, d)) {
        char wide[40];
        std::snprintf(wide, sizeof wide, "%04d-%02d-%02dT%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                      t.minute(), t.second());
        return QString::fromLatin1(wide);
    }
    out[10] = u'T';
    putDigits(out + 11, t.hour(), 2);
    out[13] = u':';
    putDigits(out + 14, t.minute(), 2);
    out[16] = u':';
    putDigits(out + 17, t.second(), 2);
    return text;
}

// Wall clock as written; readers use its date and time, never an instant.
QDateTime fromIso(const unsigned char *s, int size)
{
    if (size != 19)
        return {};
    const auto number = [&](int pos, int len) {
        int n = 0;
        for (int i = pos; i < pos + len; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return -1;
            n = n * 10 + (s[i] - '0');
        }
        return n;
    };
    return QDateTime(QDate(number(0, 4), number(5, 2), number(8, 2)), QTime(number(11, 2), number(14, 2), number(17, 2)),
                     Qt::UTC);
}

QDateTime fromIso(const QString &s)
{
    const QByteArray latin = s.toLatin1();
    return fromIso(reinterpret_cast<const unsigned char *>(latin.constData()), int(latin.size()));
}

// Texts are bound without a copy: every run of a statement rebinds each of
// its parameters after the reset (which clears the bindings), and the bytes
// outlive the step.
void bindText(SqlStatement &s, int i, const QByteArray &utf8)
{
    sqlite3_bind_text(s.handle(), i, utf8.isNull() ? "" : utf8.constData(), int(utf8.size()), SQLITE_STATIC);
}

void bindBlob(SqlStatement &s, int i, const QByteArray &bytes)
{
    sqlite3_bind_blob(s.handle(), i, bytes.isNull() ? "" : bytes.constData(), int(bytes.size()), SQLITE_STATIC);
}

void bindInt(SqlStatement &s, int i, qint64 value)
{
    sqlite3_bind_int64(s.handle(), i, value);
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
    readWindow_.reset();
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

// What must be equal for a record read again to be the same record. The name
// of a type 5 record is left out: a file re-saved with its accents lost
// still holds the same records.
namespace {
// The signature of a record whose date-time is already written out (built by
// hand: it is made for every record read).
void appendNumber(QString &s, qint64 n)
{
    if (n >= 0 && n < 10)
        s += QChar(char16_t(u'0' + n));
    else
        s += QString::number(n);
}

QString signatureOf(const AfdRecord &r, const QString &dateTime)
{
    QString s;
    s.reserve(16 + dateTime.size() + r.identificador.size());
    appendNumber(s, r.tipo);
    s += u'|';
    s += dateTime;
    s += u'|';
    if (r.temFuso)
        s += QString::number(r.fusoMinutos);
    s += u'|';
    appendNumber(s, int(r.tipoIdentificador));
    s += u'|';
    s += r.identificador;
    s += u'|';
    if (!r.operacao.isNull())
        s += r.operacao;
    return s;
}
} // namespace

const QByteArray &ColetasStore::Utf8Memo::of(const QString &text)
{
    if (!held_ || text != text_) {
        text_ = text;
        utf8_ = text.toUtf8();
        held_ = true;
    }
    return utf8_;
}

QString ColetasStore::signature(const AfdRecord &r)
{
    return signatureOf(r, isoDateTime(r.dataHora));
}

ColetasStore::AddResult ColetasStore::compare(const AfdRecord &record, const QString &rep)
{
    return compare(record, rep, signature(record));
}

void ColetasStore::begin()
{
    forgetKeys();
    db_->exec(QStringLiteral("BEGIN"));
}

void ColetasStore::commit()
{
    forgetKeys();
    db_->exec(QStringLiteral("COMMIT"));
}

void ColetasStore::rollback()
{
    forgetKeys();
    sqlite3_exec(db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void ColetasStore::forgetKeys()
{
    window_.signatures.clear();
    window_.to = window_.from - 1;
}

const ColetasStore::KeyWindow &ColetasStore::keysAround(const QString &rep, const QString &empregador, qint64 nsr)
{
    KeyWindow &w = window_;
    if (w.from <= nsr && nsr <= w.to && w.empregador == empregador && w.rep == rep)
        return w;
    forgetKeys();
    if (!readWindow_)
        readWindow_ = std::make_unique<SqlStatement>(
            *db_, QStringLiteral("SELECT NSR, Assinatura FROM Registro WHERE Rep = ? AND Empregador = ? "
                                 "AND NSR BETWEEN ? AND ?"));
    SqlStatement &q = *readWindow_;
    q.reset();
    const QByteArray repText = rep.toUtf8(), employerText = empregador.toUtf8();
    bindText(q, 1, repText);
    bindText(q, 2, employerText);
    bindInt(q, 3, nsr);
    bindInt(q, 4, nsr + kKeyWindow - 1);
    try {
        while (q.step())
            w.signatures.emplace(q.int64(0), q.text(1));
    } catch (...) {
        forgetKeys();
        q.reset();
        throw;
    }
    q.reset();
    w.rep = rep;
    w.empregador = empregador;
    w.from = nsr;
    w.to = nsr + kKeyWindow - 1;
    return w;
}

ColetasStore::AddResult ColetasStore::compare(const AfdRecord &record, const QString &rep, const QString &mine)
{
    if (!sqlite3_get_autocommit(db_->handle())) {
        const auto &stored = keysAround(rep, record.empregador, record.nsr).signatures;
        const auto [from, to] = stored.equal_range(record.nsr);
        if (from == to)
            return AddResult::Nova;
        for (auto it = from; it != to; ++it)
            if (it->second == mine)
                return AddResult::JaImportada;
        return AddResult::Conflito;
    }
    // Outside a transaction another program may store records between two
    // look-ups: each asks the file.
    forgetKeys();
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
    const QByteArray dateTimeText = dateTime.toUtf8(), idText = r.identificador.toUtf8(),
                     operationText = r.operacao.isNull() ? QByteArray() : QString(r.operacao).toUtf8(),
                     nameText = r.nome.toUtf8(), signatureText = sig.toUtf8();
    if (importedAt != importedAt_ || importedAtText_.isNull()) {
        importedAt_ = importedAt;
        importedAtText_ = isoDateTime(importedAt).toUtf8();
    }
    bindText(s, 1, repText_.of(rep));
    bindText(s, 2, employerText_.of(r.empregador));
    bindInt(s, 3, r.nsr);
    bindInt(s, 4, r.tipo);
    bindText(s, 5, variantText_.of(afdVariantName(r.variante)));
    bindText(s, 6, dateTimeText);
    if (r.temFuso)
        bindInt(s, 7, r.fusoMinutos);
    else
        s.bindNull(7);
    bindInt(s, 8, int(r.tipoIdentificador));
    bindText(s, 9, idText);
    bindText(s, 10, operationText);
    bindText(s, 11, nameText);
    bindInt(s, 12, int(r.crc));
    bindText(s, 13, fileText_.of(sourceFile));
    bindInt(s, 14, r.linha);
    bindText(s, 15, importedAtText_);
    bindInt(s, 16, result == AddResult::Conflito ? 1 : 0);
    bindText(s, 17, signatureText);
    bindBlob(s, 18, r.texto);
    s.step();
    if (!sqlite3_get_autocommit(db_->handle()))
        window_.signatures.emplace(r.nsr, sig);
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
    // Read in row order and put in time order here: sorting the rows by
    // their date-time texts in SQL costs more than reading them.
    std::vector<StoredPunch> read;
    struct Place {
        qint64 seconds;                 // of the date-time as written; the earliest for none
        size_t index;
    };
    std::vector<Place> order;
    SqlStatement q(*db_, QStringLiteral(
                             "SELECT r.Id, r.DataHora, r.TipoIdentificador, r.Identificador, r.Crc, "
                             "coalesce(d.Situacao, 0) FROM Registro r LEFT JOIN Destino d ON d.Registro = r.Id "
                             "WHERE r.Tipo IN (3, 7) AND r.Conflito = 0 ORDER BY r.Id"));
    while (q.step()) {
        StoredPunch p;
        p.id = q.int64(0);
        p.dataHora = fromIso(sqlite3_column_text(q.handle(), 1), sqlite3_column_bytes(q.handle(), 1));
        p.tipoIdentificador = AfdIdKind(q.int64(2));
        p.identificador = q.text(3);
        p.crc = AfdCrcVerdict(q.int64(4));
        p.destino = PunchDestination(q.int64(5));
        const qint64 seconds = p.dataHora.isValid()
                                   ? p.dataHora.date().toJulianDay() * 86400 + p.dataHora.time().msecsSinceStartOfDay() / 1000
                                   : std::numeric_limits<qint64>::min();
        order.push_back({seconds, read.size()});
        read.push_back(std::move(p));
    }
    // Stable: punches of the same second stay in the order they were read.
    std::stable_sort(order.begin(), order.end(), [](const Place &a, const Place &b) { return a.seconds < b.seconds; });
    std::vector<StoredPunch> out;
    out.reserve(read.size());
    for (const Place &place : order)
        out.push_back(std::move(read[place.index]));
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
    // Written in the order of the punches' rows (a later outcome of the same
    // punch still after an earlier one): near rows share their pages.
    std::vector<const PunchOutcome *> inRowOrder;
    inRowOrder.reserve(outcomes.size());
    for (const PunchOutcome &o : outcomes)
        inRowOrder.push_back(&o);
    std::stable_sort(inRowOrder.begin(), inRowOrder.end(),
                     [](const PunchOutcome *a, const PunchOutcome *b) { return a->id < b->id; });
    for (const PunchOutcome *written : inRowOrder) {
        const PunchOutcome &o = *written;
        s.reset();
        bindInt(s, 1, int(o.destino));
        if (o.cracha > 0)
            sqlite3_bind_double(s.handle(), 2, o.cracha);
        else
            s.bindNull(2);
        const QByteArray day = o.dia.isValid() ? isoDate(o.dia).toLatin1() : QByteArray();
        if (o.dia.isValid())
            bindText(s, 3, day);
        else
            s.bindNull(3);
        if (o.slot > 0)
            bindInt(s, 4, o.slot);
        else
            s.bindNull(4);
        bindInt(s, 5, o.id);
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
