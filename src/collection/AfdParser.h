#pragma once
// Reading of the AFD files ("Arquivo Fonte de Dados") that electronic time
// clocks (REP) export: the 1510 layout, the same layout with CRC-16 added by
// Inmetro-certified clocks, and the 671 layout. The parser is fed line by
// line (or from a device, streamed) and hands every record and every refused
// line to callbacks as it goes, so memory stays bounded whatever the file
// size; a summary per segment (one header and what follows it) closes each.
// Nothing here stores or transfers: it only says what the file holds.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QIODevice;

enum class AfdVariant { Desconhecida, V1510, V1510Crc, V671 };
// The CRC-16 variants met in real files; a segment uses one of them.
enum class AfdCrcAlgorithm { Nenhum, Modbus, Kermit, CcittFalse };
enum class AfdCrcVerdict { SemCrc, Valido, Invalido };
// How the 12-position employee field names the employee: a PIS, a CPF, or
// ("8" prefix of clocks that validate PIS) the first ten digits of a CPF.
enum class AfdIdKind { Nenhum, Pis, Cpf, CpfDezDigitos };

QString afdVariantName(AfdVariant variant);
quint16 afdCrc16(AfdCrcAlgorithm algorithm, const QByteArray &bytes);

struct AfdHeader {
    bool presente = false;
    QChar tipoEmpregador;        // '1' CNPJ, '2' CPF
    QString empregador;          // CNPJ/CPF, blanks and extra zeros removed
    QString razaoSocial;
    QString rep;                 // serial / INPI number / agreement process
    QString fabricante;          // maker or developer CNPJ/CPF (671 only)
    QString modelo;              // 671 REP-C only
    QString versaoLayout;        // 671: "003" or "004"
    QString primeiroRegistro;    // first and last record dates as written
    QString ultimoRegistro;
};

struct AfdRecord {
    int segmento = 0;
    qint64 linha = 0;            // 1-based line number in the file
    int tipo = 0;                // 2..7
    qint64 nsr = 0;
    AfdVariant variante = AfdVariant::Desconhecida;
    QDateTime dataHora;          // as written, wall clock of the REP (held as UTC: no zone shifts it)
    bool temFuso = false;
    int fusoMinutos = 0;         // UTC offset when written (671)
    AfdIdKind tipoIdentificador = AfdIdKind::Nenhum;
    QString identificador;       // digits of the PIS/CPF (10 for CpfDezDigitos)
    QChar operacao;              // type 5: 'I', 'A' or 'E'
    QString nome;                // type 5
    QString empregador;          // employer in force: last type 2, else the header's
    AfdCrcVerdict crc = AfdCrcVerdict::SemCrc;
    QByteArray texto;            // the line as read (ISO 8859-1 bytes, padding restored)

    bool marcacao() const { return tipo == 3 || tipo == 7; }
};

struct AfdInvalidLine {
    int segmento = 0;
    qint64 linha = 0;
    QString motivo;              // short Portuguese reason shown to the clerk
    QByteArray texto;
};

struct AfdSegmentSummary {
    int indice = 0;
    AfdVariant variante = AfdVariant::Desconhecida;
    AfdHeader cabecalho;
    qint64 primeiraLinha = 0;
    qint64 ultimaLinha = 0;
    std::array<int, 10> registrosPorTipo{};   // records read, by type digit
    int linhasInvalidas = 0;
    int crcInvalidos = 0;
    AfdCrcAlgorithm algoritmoCrc = AfdCrcAlgorithm::Nenhum;
    bool trailer = false;
    bool trailerConfere = false;
    int nsrRetrocessos = 0;
    int nsrLacunas = 0;
    QDate primeiraMarcacao;
    QDate ultimaMarcacao;
    bool nomesDanificados = false;
    QStringList avisos;          // Portuguese warnings for the analysis
};

class AfdParser
{
public:
    std::function<void(const AfdRecord &)> onRecord;
    std::function<void(const AfdInvalidLine &)> onInvalidLine;
    std::function<void(const AfdSegmentSummary &)> onSegment;
    std::function<void(qint64 bytesRead)> onProgress;

    // One line without its ending, as bytes of the file.
    void addLine(QByteArray line);
    // Closes the last segment and judges the file as a whole.
    void finish();
    // Reads the device to its end (or until stop()), then finish().
    // False when stopped or when the file turned out not to be an AFD.
    bool parse(QIODevice &device);
    void stop() { m_stopped = true; }

    // Empty when the file is an AFD; otherwise why not (Portuguese). When it
    // is set the caller drops whatever the callbacks received.
    QString fileProblem() const { return m_fileProblem; }
    // Warnings about the file as a whole (BOM, lines re-saved as UTF-8).
    QStringList fileWarnings() const { return m_fileWarnings; }
    qint64 blankLines() const { return m_blankLines; }
    int segmentCount() const { return m_segments; }
    // The segment being read: its header and variant are known before its
    // first record reaches onRecord.
    const AfdSegmentSummary &currentSegment() const { return m_summary; }

private:
    struct Layout;
    void startSegment(bool withHeader);
    void closeSegment();
    void parseHeader(const QString &text, const QByteArray &raw);
    void parseTrailer(const QString &text);
    void parseRecord(QString text, const QByteArray &raw);
    void invalid(const QByteArray &raw, const QString &reason);
    AfdCrcVerdict checkCrc(const QString &text);
    void checkNsr(qint64 nsr);
    void checkChain(const QString &text);
    void judgeFirstLine(const QByteArray &line);
    QString notAfdMessage() const;

    qint64 m_line = 0;
    bool m_firstLine = true;
    bool m_firstLineSeparated = false;
    bool m_crcMixed = false;
    bool m_stopped = false;
    bool m_inSegment = false;
    bool m_afterTrailer = false;
    int m_segments = 0;
    int m_recordsSeen = 0;
    int m_unrecognised = 0;
    qint64 m_blankLines = 0;
    qint64 m_lastNsr = -1;
    QString m_employer;
    QString m_previousHash;
    bool m_chainBroken = false;
    int m_chainLinks = 0;
    int m_utf8Lines = 0;
    QString m_fileProblem;
    QStringList m_fileWarnings;
    AfdSegmentSummary m_summary;
};
