#pragma once
// The collection store "Coletas.QCL" in the data folder: every record read
// from the time clocks' AFD files, kept unchanged for good (the original
// records, from which the day records' punches were treated), and for each
// punch where it went in the day records or why it did not.
//
// The file is an SQLite database of the table engine holding its own tables:
//   Registro  one row per record read; never updated nor deleted.
//   Destino   one row per punch judged by a transfer (or set aside as a
//             conflict): its situation; a punch without one awaits its transfer.
//   Situacao  the store's format version.
// A record is identified by (REP identity, employer, NSR). The same key read
// again with the same content is "already imported" and not stored twice; the
// same key with another content is stored beside it, marked as a conflict,
// and reported.
#include "collection/AfdParser.h"
#include "engine/Sqlite.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

// Where a collected punch stands.
enum class PunchDestination : int {
    Aguardando = 0,       // read, not yet judged by a transfer
    Transferida = 1,      // written into a day record's slot (final: never transferred again)
    SemFuncionario = 2,   // the identifier matches no employee, or more than one
    Desconsiderada = 3,   // within the minimum interval after the previous punch
    Excedente = 4,        // a seventh or later punch of the day
    DiaOcupado = 5,       // the day already holds punches it would have to go between
    ForaContrato = 6,     // before the admission or after the dismissal
    CrcInvalido = 7,      // its CRC matches none of the variants, and those are not accepted
    Conflito = 8,         // another record with the same key was read first
};
// Portuguese text of a situation, for the reports.
QString punchDestinationText(PunchDestination destination);

// A punch of the store, as the transfer reads it.
struct StoredPunch {
    qint64 id = 0;
    QDateTime dataHora;              // as written, wall clock of the clock
    AfdIdKind tipoIdentificador = AfdIdKind::Nenhum;
    QString identificador;
    AfdCrcVerdict crc = AfdCrcVerdict::SemCrc;
    PunchDestination destino = PunchDestination::Aguardando;
};

// Where a punch went or why not.
struct PunchOutcome {
    qint64 id = 0;
    PunchDestination destino = PunchDestination::Aguardando;
    double cracha = 0;               // 0 when none
    QDate dia;                       // the working day it belongs to, when known
    int slot = 0;                    // 1..6 when transferred
};

// An identifier whose punches wait for an employee.
struct PendingIdentifier {
    AfdIdKind tipo = AfdIdKind::Nenhum;
    QString identificador;
    QString nome;                    // from the file's employee records, when any
    int marcacoes = 0;
    QDate primeira;
    QDate ultima;
};

class ColetasStore {
public:
    enum class AddResult { Nova, JaImportada, Conflito };

    // "Coletas.QCL".
    static QString fileName();
    // The REP identity of a segment: the header's serial / registration
    // number, and in 671 the maker's or developer's CNPJ/CPF after a "/".
    static QString repIdentity(const AfdHeader &header, AfdVariant variant);

    // Opens the store of the data folder, creating it when missing and
    // checking it when present: a file that is not a readable store is
    // repaired (its readable rows salvaged into a fresh file, the original
    // kept as "Coletas.QCL.damaged"); tables and columns missing from an
    // older store are added. A "Coletas.DAT" left by an interrupted table
    // check takes its resting name first. Throws EngineError on failure.
    explicit ColetasStore(const QString &dataFolder);
    ~ColetasStore();
    ColetasStore(const ColetasStore &) = delete;
    ColetasStore &operator=(const ColetasStore &) = delete;

    const QString &path() const { return path_; }
    // True when opening had to repair the file.
    bool repaired() const { return repaired_; }

    // Groups writes in one transaction; nothing of it is kept unless committed.
    void begin();
    void commit();
    void rollback();

    // Stores one record of a file (its REP identity, source file and import
    // time given); a punch gets its situation row, awaiting the transfer.
    AddResult add(const AfdRecord &record, const QString &rep, const QString &sourceFile,
                  const QDateTime &importedAt, qint64 *id = nullptr);
    // Whether the key is stored and how the record compares, without storing.
    AddResult compare(const AfdRecord &record, const QString &rep);

    // Every punch (types 3 and 7) not marked as a conflict, in time order.
    std::vector<StoredPunch> punches();
    // True when some punch has not been transferred.
    bool hasUntransferred();
    void setOutcomes(const std::vector<PunchOutcome> &outcomes);
    // The situation of a punch.
    PunchOutcome outcome(qint64 id);
    // Identifiers of punches without an employee, with the name the file gave them.
    std::vector<PendingIdentifier> pending();
    // Counts of the stored punches by situation.
    std::vector<std::pair<PunchDestination, int>> countsByDestination();
    qint64 recordCount();

    // What must be equal for a record read again to be the same record.
    static QString signature(const AfdRecord &record);

private:
    // The signatures stored under NSRs [from, to] of one REP and employer,
    // read in one pass inside a transaction.
    struct KeyWindow {
        QString rep, empregador;
        qint64 from = 0, to = -1;                       // empty when to < from
        std::unordered_multimap<qint64, QString> signatures;
    };
    // A text bound to record after record (the REP, the employer, the file):
    // converted to UTF-8 again only when it changes.
    class Utf8Memo {
    public:
        const QByteArray &of(const QString &text);

    private:
        bool held_ = false;
        QString text_;
        QByteArray utf8_;
    };

    AddResult compare(const AfdRecord &record, const QString &rep, const QString &signature);
    const KeyWindow &keysAround(const QString &rep, const QString &empregador, qint64 nsr);
    void forgetKeys();
    void openOrCreate();
    void ensureSchema();
    void repair();

    QString folder_;
    QString path_;
    bool repaired_ = false;
    std::unique_ptr<SqlConnection> db_;
    std::unique_ptr<SqlStatement> findKey_;
    std::unique_ptr<SqlStatement> insertRecord_;
    std::unique_ptr<SqlStatement> insertDestination_;
    std::unique_ptr<SqlStatement> readWindow_;
    KeyWindow window_;
    Utf8Memo repText_, employerText_, variantText_, fileText_;
    QDateTime importedAt_;
    QByteArray importedAtText_;
};
