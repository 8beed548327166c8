/*
 * Reads AFD punch-clock files and reports each line as an accepted record, a refused line or part
 * of a segment summary, through the callbacks the caller sets before parse(). parse() cuts the
 * device's bytes into lines at CR, LF or CRLF and hands each one to addLine, which judges the
 * first line, falls back to UTF-8 where Latin-1 gives no known length, and sends the line on to
 * parseHeader, parseTrailer or parseRecord. A header starts a new segment, and so does a record or
 * trailer read outside a segment or after a trailer. The segment holds shared state that the
 * per-line checks update: the variant, the employer, the NSR sequence, the CRC algorithm and the
 * type-7 hash chain. closeSegment emits the summary, and finish() sets the file-level problem and
 * warnings.
 */
#include "collection/AfdParser.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QStringDecoder>

namespace {

// Longer lines are no AFD records; keeping only this much keeps memory
// bounded on a binary file without line ends.
constexpr qsizetype kMaxLine = 4096;
// Counted only while no header or record has been accepted; once one has been, refused lines no
// longer count towards giving up on the file.
constexpr int kUnrecognisedBeforeGivingUp = 20;

// Line length of each record type (index = type digit) per variant; 0 = none.
constexpr std::array<int, 10> kLengths1510{0, 232, 299, 34, 34, 87, 0, 0, 0, 46};
constexpr std::array<int, 10> kLengths1510Crc{0, 236, 317, 38, 49, 106, 24, 0, 0, 55};
constexpr std::array<int, 10> kLengths671{0, 302, 331, 50, 73, 118, 36, 137, 0, 64};

// Callers pass a digit 0–9 as the index; a 0 in a table means the variant has no record of that
// type, so no line length can match it.
int expectedLength(AfdVariant variant, int type)
{
    switch (variant) {
    case AfdVariant::V1510: return kLengths1510[type];
    case AfdVariant::V1510Crc: return kLengths1510Crc[type];
    case AfdVariant::V671: return kLengths671[type];
    case AfdVariant::Desconhecida: break;
    }
    return 0;
}

// The variant a line of this type and length belongs to, preferring the
// segment's own; concatenated files may mix clocks.
AfdVariant variantOfLine(int type, qsizetype length, AfdVariant preferred)
{
    if (preferred != AfdVariant::Desconhecida && expectedLength(preferred, type) == length)
        return preferred;
    // When the preferred variant does not fit, the first of these whose length for this type
    // equals the line's length wins.
    for (AfdVariant v : {AfdVariant::V671, AfdVariant::V1510Crc, AfdVariant::V1510})
        if (expectedLength(v, type) == length)
            return v;
    return AfdVariant::Desconhecida;
}

bool hasCrc(AfdVariant variant, int type)
{
    // Types 1 to 5 end in a CRC, and only outside the plain 1510 variant.
    return variant != AfdVariant::V1510 && type >= 1 && type <= 5;
}

bool isTrailer(const QString &text)
{
    const qsizetype n = text.size();
    // A trailer is recognised by its shape alone: the nine-nines prefix, one of three lengths and
    // a final '9'. parseTrailer later takes the variant from the same three lengths.
    return text.startsWith(QLatin1String("999999999")) && (n == 46 || n == 55 || n == 64)
           && text.at(n - 1) == QLatin1Char('9');
}

bool isHeader(const QString &text)
{
    return text.size() >= 10 && text.startsWith(QLatin1String("000000000")) && text.at(9) == QLatin1Char('1');
}

// Whether the line, read this way, has a length some record may have.
bool lengthKnown(const QString &text)
{
    if (isTrailer(text))
        return true;
    if (text.size() < 10 || !text.at(9).isDigit())
        return false;
    const int type = text.at(9).digitValue();
    // A line whose tenth character is not a digit never has a known length, so addLine retries it
    // as UTF-8.
    if (type == 1)
        return text.size() == 232 || text.size() == 236 || text.size() == 302;
    return variantOfLine(type, text.size(), AfdVariant::Desconhecida) != AfdVariant::Desconhecida;
}

// 1-based position, as the layouts are published.
QString field(const QString &text, int pos, int len)
{
    // A field running past the end of the line is clipped by mid, so a short line gives a shorter
    // string instead of failing.
    return text.mid(pos - 1, len);
}

bool allDigits(const QString &s)
{
    // An empty string counts as not digits, so a blank field fails every allDigits check.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Read in place: every field of every line goes through here.
bool numberAt(const QString &s, int from, int len, int &value)
{
    // A limit of nine digits keeps n within int (999999999 fits; ten digits could overflow).
    // Positions outside the string return false, and value is left untouched on any failure.
    if (from < 0 || len <= 0 || len > 9 || from + len > s.size())
        return false;
    int n = 0;
    for (int i = from; i < from + len; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + (c - u'0');
    }
    value = n;
    return true;
}

// A CNPJ/CPF field: blanks and leading zeros removed, then zero-filled to the
// natural length of its kind. All zeros (a clock with factory settings) is
// "not informed". Letters are kept: newer layouts allow alphanumeric CNPJs.
QString documentNumber(const QString &raw, QChar kind)
{
    QString s = raw.trimmed().toUpper();
    if (!allDigits(s))
        return s;
    // For example, "00012345678901" loses its zeros to "12345678901", which kind '2' keeps at 11
    // digits and any other kind pads back to 14. A value with letters or inner blanks is returned
    // trimmed and upper-cased, without padding.
    while (s.startsWith(QLatin1Char('0')))
        s.remove(0, 1);
    if (s.isEmpty())
        return QString();
    return s.rightJustified(kind == QLatin1Char('2') ? 11 : 14, QLatin1Char('0'));
}

struct DateTimeRead {
    QDateTime value;
    bool hasZone = false;
    int zoneMinutes = 0;
    QString error;
};

// 1510: date ddmmaaaa and time hhmm, the wall clock of the REP.
DateTimeRead read1510DateTime(const QString &text, int datePos, int timePos)
{
    DateTimeRead r;
    const QString date = field(text, datePos, 8);
    const QString time = field(text, timePos, 4);
    int d = 0, m = 0, y = 0, hh = 0, mm = 0;
    // The offsets are within the 8-character field: dd at 0, mm at 2, aaaa at 4. QDate rejects
    // impossible dates, so 31022024 gives "data inválida".
    if (!numberAt(date, 0, 2, d) || !numberAt(date, 2, 2, m) || !numberAt(date, 4, 4, y) || !QDate(y, m, d).isValid()) {
        r.error = QStringLiteral("data inválida");
        return r;
    }
    if (!numberAt(time, 0, 2, hh) || !numberAt(time, 2, 2, mm) || !QTime(hh, mm).isValid()) {
        r.error = QStringLiteral("hora inválida");
        return r;
    }
    r.value = QDateTime(QDate(y, m, d), QTime(hh, mm), Qt::UTC);   // a wall clock: no zone may shift or refuse it
    return r;
}

// 671: AAAA-MM-ddThh:mm:ss followed by the UTC offset (sign + hhmm).
DateTimeRead read671DateTime(const QString &text, int pos)
{
    DateTimeRead r;
    const QString dh = field(text, pos, 24);
    int y = 0, m = 0, d = 0, hh = 0, mi = 0, ss = 0, zh = 0, zm = 0;
    // The size check refuses a line too short to hold all 24 characters, before any separator is
    // looked at.
    if (dh.size() != 24 || dh.at(4) != QLatin1Char('-') || dh.at(7) != QLatin1Char('-') || !numberAt(dh, 0, 4, y)
        || !numberAt(dh, 5, 2, m) || !numberAt(dh, 8, 2, d) || !QDate(y, m, d).isValid()) {
        r.error = QStringLiteral("data inválida");
        return r;
    }
    if (dh.at(10) != QLatin1Char('T') || dh.at(13) != QLatin1Char(':') || dh.at(16) != QLatin1Char(':')
        || !numberAt(dh, 11, 2, hh) || !numberAt(dh, 14, 2, mi) || !numberAt(dh, 17, 2, ss) || !QTime(hh, mi, ss).isValid()) {
        r.error = QStringLiteral("hora inválida");
        return r;
    }
    const QChar sign = dh.at(19);
    // For example, "-0300" gives zoneMinutes = -(3*60+0) = -180. The clock time itself stays as
    // read, and the offset is kept beside it.
    if ((sign != QLatin1Char('-') && sign != QLatin1Char('+')) || !numberAt(dh, 20, 2, zh) || !numberAt(dh, 22, 2, zm)
        || zh > 14 || zm > 59) {
        r.error = QStringLiteral("fuso horário inválido");
        return r;
    }
    r.value = QDateTime(QDate(y, m, d), QTime(hh, mi, ss), Qt::UTC);
    r.hasZone = true;
    r.zoneMinutes = (sign == QLatin1Char('-') ? -1 : 1) * (zh * 60 + zm);
    return r;
}

// The 12-position employee field. "0" + 11 digits or 11 digits (with a blank
// on either side) is the layout's own identifier; in the 1510 layout "9" +
// CPF and "8" + ten CPF digits + a PIS-style check digit name a CPF.
bool readIdentifier(const QString &raw, AfdVariant variant, AfdIdKind &kind, QString &digits)
{
    // Trimming allows blank padding on either side; a non-digit or more than 12 digits refuses the
    // field.
    QString s = raw.trimmed();
    if (!allDigits(s) || s.size() > 12)
        return false;
    kind = variant == AfdVariant::V671 ? AfdIdKind::Cpf : AfdIdKind::Pis;
    if (s.size() == 12) {
        const QChar first = s.at(0);
        if (first == QLatin1Char('0')) {
            s = s.mid(1);
        } else if (variant != AfdVariant::V671 && first == QLatin1Char('9')) {
            kind = AfdIdKind::Cpf;
            s = s.mid(1);
        } else if (variant != AfdVariant::V671 && first == QLatin1Char('8')) {
            kind = AfdIdKind::CpfDezDigitos;
            // For example, "812345678901" keeps "1234567890": the leading 8 and the last digit are
            // dropped.
            s = s.mid(1, 10);
        }
    } else if (s.size() < 11) {
        // Shorter values are zero-filled, e.g. "12345" becomes "00000012345". A 12-digit value
        // starting with any other digit (or, in 671, with 9 or 8) is kept whole.
        s = s.rightJustified(11, QLatin1Char('0'));
    }
    digits = s;
    return true;
}

bool readHex16(const QString &text, quint16 &value)
{
    bool ok = false;
    const uint v = text.toUInt(&ok, 16);
    // value is assigned even when parsing fails; it holds only when true is returned, which needs
    // exactly four hex characters.
    value = quint16(v);
    return ok && text.size() == 4 && v <= 0xFFFF;
}

constexpr AfdCrcAlgorithm kCrcCandidates[] = {AfdCrcAlgorithm::Modbus, AfdCrcAlgorithm::Kermit,
                                              AfdCrcAlgorithm::CcittFalse};

} // namespace

QString afdVariantName(AfdVariant variant)
{
    switch (variant) {
    case AfdVariant::V1510: return QStringLiteral("1510");
    case AfdVariant::V1510Crc: return QStringLiteral("1510+CRC");
    case AfdVariant::V671: return QStringLiteral("671");
    case AfdVariant::Desconhecida: break;
    }
    return QStringLiteral("desconhecida");
}

quint16 afdCrc16(AfdCrcAlgorithm algorithm, const QByteArray &bytes)
{
    if (algorithm == AfdCrcAlgorithm::CcittFalse) {
        // MSB-first CRC-16/CCITT-FALSE: start 0xFFFF, polynomial 0x1021, returned without a final
        // XOR.
        quint16 crc = 0xFFFF;
        for (char ch : bytes) {
            crc ^= quint16(quint8(ch)) << 8;
            for (int i = 0; i < 8; ++i)
                crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
        }
        return crc;
    }
    // MODBUS and KERMIT are both processed reflected: only the constants differ.
    const bool modbus = algorithm == AfdCrcAlgorithm::Modbus;
    // MODBUS starts at 0xFFFF with 0xA001, and KERMIT at 0 with 0x8408. Both results are returned
    // exactly as computed.
    quint16 crc = modbus ? 0xFFFF : 0x0000;
    const quint16 poly = modbus ? 0xA001 : 0x8408;
    for (char ch : bytes) {
        crc ^= quint8(ch);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? quint16((crc >> 1) ^ poly) : quint16(crc >> 1);
    }
    return crc;
}

void AfdParser::addLine(QByteArray raw)
{
    // Once m_stopped is set, the remaining lines are dropped without advancing the line counter.
    if (m_stopped)
        return;
    // The counter advances before blank lines are skipped, so the reported line numbers are
    // physical lines of the file.
    ++m_line;
    if (m_line == 1 && raw.startsWith("\xEF\xBB\xBF")) {
        raw.remove(0, 3);
        m_fileWarnings << QStringLiteral("arquivo regravado com BOM UTF-8");
    }
    bool hadCtrlZ = false;
    // Trailing Ctrl-Z characters are stripped, and a line made only of them is not counted as
    // blank.
    while (raw.endsWith('\x1A')) {
        raw.chop(1);
        hadCtrlZ = true;
    }
    if (raw.trimmed().isEmpty()) {
        if (!hadCtrlZ)
            ++m_blankLines;
        return;
    }
    // Only the first non-blank line is judged; a PDF or AEJ stops the whole file here.
    if (m_firstLine) {
        m_firstLine = false;
        judgeFirstLine(raw);
        if (m_stopped)
            return;
    }
    if (raw.size() > kMaxLine) {
        // A segment is opened if none is open, so that the refused line carries a segment index.
        if (!m_inSegment)
            startSegment(false);
        invalid(raw.left(kMaxLine), QStringLiteral("linha longa demais"));
        return;
    }

    // ISO 8859-1 by the layout; a line that only fits once read as UTF-8 was
    // re-saved by an editor.
    QString text = QString::fromLatin1(raw);
    // The UTF-8 reading is kept only if it is valid, changes the length and fits a record. For
    // example, a 234-byte line with two two-byte accented letters reads as 232 characters.
    if (!lengthKnown(text)) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString asUtf8 = utf8.decode(raw);
        if (!utf8.hasError() && asUtf8.size() != text.size() && lengthKnown(asUtf8)) {
            text = asUtf8;
            ++m_utf8Lines;
        }
    }

    if (isHeader(text)) {
        startSegment(true);
        parseHeader(text, raw);
        return;
    }
    if (m_afterTrailer && m_summary.variante == AfdVariant::V671)
        return;  // the signature line(s) after a 671 trailer
    if (!m_inSegment || m_afterTrailer)
        startSegment(false);
    if (isTrailer(text)) {
        parseTrailer(text);
        return;
    }
    parseRecord(text, raw);
}

void AfdParser::judgeFirstLine(const QByteArray &line)
{
    // The PDF and AEJ tests stop the file at once; separators only mark it, so that notAfdMessage
    // can later call it a CSV.
    if (line.startsWith("%PDF")) {
        m_fileProblem = QStringLiteral("O arquivo é um PDF, não um arquivo AFD.");
        m_stopped = true;
    } else if (line.contains('|')) {
        m_fileProblem = QStringLiteral("O arquivo é um AEJ (campos separados por \"|\"), não um arquivo AFD.");
        m_stopped = true;
    } else if (line.contains(';') || line.contains('\t') || line.contains(',')) {
        m_firstLineSeparated = true;
    }
}

void AfdParser::startSegment(bool withHeader)
{
    closeSegment();
    m_summary = AfdSegmentSummary();
    // Segments are numbered from 1 in file order; records and refused lines carry this index.
    m_summary.indice = ++m_segments;
    m_summary.primeiraLinha = m_line;
    m_summary.cabecalho.presente = withHeader;
    m_inSegment = true;
    m_afterTrailer = false;
    // After a header the NSR sequence starts at 0, so a first NSR of 1 passes and a first NSR of 3
    // counts one gap. Without a header, -1 leaves the first record unchecked.
    m_lastNsr = withHeader ? 0 : -1;
    m_employer.clear();
    m_previousHash.clear();
    m_chainLinks = 0;
    m_chainBroken = false;
    m_crcMixed = false;
}

void AfdParser::closeSegment()
{
    if (!m_inSegment)
        return;
    m_inSegment = false;
    m_summary.ultimaLinha = m_line;
    if (!m_summary.cabecalho.presente)
        m_summary.avisos << QStringLiteral("segmento sem cabeçalho: informe o REP e o empregador");
    if (!m_summary.trailer)
        m_summary.avisos << QStringLiteral("segmento sem trailer");
    // The chain is judged only with at least two type-7 records, since the first one has no
    // predecessor to hash.
    if (m_chainLinks > 1 && m_chainBroken)
        m_summary.avisos << QStringLiteral("cadeia de registros tipo 7 não verificável");
    if (onSegment)
        onSegment(m_summary);
}

void AfdParser::parseHeader(const QString &text, const QByteArray &raw)
{
    AfdVariant variant = AfdVariant::Desconhecida;
    const bool dates1510 = allDigits(field(text, 205, 8));
    const QString version = field(text, 251, 3);
    // Checking that the field has 10 characters first means the line reaches position 216, so
    // at(210) and at(213), the dashes of AAAA-MM-dd, stay in range.
    const bool dates671 = (field(text, 207, 10).size() == 10
                          && allDigits(field(text, 207, 4)) && text.at(210) == QLatin1Char('-')
                          && text.at(213) == QLatin1Char('-') && allDigits(field(text, 212, 2))
                          && allDigits(field(text, 215, 2)));
    if (text.size() == 232 && dates1510)
        variant = AfdVariant::V1510;
    else if (text.size() == 236 && dates1510)
        variant = AfdVariant::V1510Crc;
    else if (text.size() == 302 && dates671 && (version == QLatin1String("003") || version == QLatin1String("004")))
        variant = AfdVariant::V671;
    // The segment stays open but is marked as having no header, and the line is refused like any
    // other.
    if (variant == AfdVariant::Desconhecida) {
        m_summary.cabecalho.presente = false;
        invalid(raw, QStringLiteral("cabeçalho inválido"));
        return;
    }
    m_summary.variante = variant;
    ++m_recordsSeen;
    AfdHeader &h = m_summary.cabecalho;
    // The character at position 11 is the employer document kind, which documentNumber uses to
    // choose 11 or 14 digits.
    h.tipoEmpregador = text.at(10);
    h.empregador = documentNumber(field(text, 12, 14), h.tipoEmpregador);
    if (variant == AfdVariant::V671) {
        h.razaoSocial = field(text, 40, 150).trimmed();
        h.rep = field(text, 190, 17).trimmed();
        h.primeiroRegistro = field(text, 207, 10);
        h.ultimoRegistro = field(text, 217, 10);
        h.versaoLayout = version;
        h.fabricante = documentNumber(field(text, 255, 14), text.at(253));
        h.modelo = field(text, 269, 30).trimmed();
    } else {
        h.razaoSocial = field(text, 38, 150).trimmed();
        h.rep = field(text, 188, 17).trimmed();
        h.primeiroRegistro = field(text, 205, 8);
        h.ultimoRegistro = field(text, 213, 8);
    }
    if (h.empregador.isEmpty())
        m_summary.avisos << QStringLiteral("cabeçalho sem CNPJ/CPF do empregador");
    m_employer = h.empregador;
    // The first CRC that checks with a candidate algorithm fixes the algorithm for the rest of the
    // segment.
    if (hasCrc(variant, 1) && checkCrc(text) == AfdCrcVerdict::Invalido) {
        ++m_summary.crcInvalidos;
        m_summary.avisos << QStringLiteral("CRC do cabeçalho inválido");
    }
}

void AfdParser::parseTrailer(const QString &text)
{
    m_summary.trailer = true;
    m_afterTrailer = true;
    ++m_recordsSeen;
    // When neither a header nor a record has set the variant, the trailer's length decides it.
    if (m_summary.variante == AfdVariant::Desconhecida)
        m_summary.variante = text.size() == 64 ? AfdVariant::V671
                             : text.size() == 55 ? AfdVariant::V1510Crc : AfdVariant::V1510;
    // The counters are nine digits each, starting at 1-based position 10, one per type from 2 to
    // lastType. A 55-character trailer holds types 2–6 at 0-based offsets 9, 18, 27, 36 and 45,
    // followed by the final '9'.
    const int lastType = text.size() == 64 ? 7 : text.size() == 55 ? 6 : 5;
    bool matches = true;
    for (int type = 2; type <= lastType; ++type) {
        int count = 0;
        if (!numberAt(text, 9 + (type - 2) * 9, 9, count) || count != m_summary.registrosPorTipo[type])
            matches = false;
    }
    m_summary.trailerConfere = matches;
    if (!matches)
        m_summary.avisos << QStringLiteral("totais do trailer não conferem com os registros");
}

AfdCrcVerdict AfdParser::checkCrc(const QString &text)
{
    quint16 written = 0;
    if (!readHex16(text.right(4), written))
        return AfdCrcVerdict::Invalido;
    // The CRC covers every character before the last four hex digits, taken as Latin-1 bytes.
    const QByteArray bytes = text.left(text.size() - 4).toLatin1();
    AfdCrcAlgorithm &fixed = m_summary.algoritmoCrc;
    if (fixed != AfdCrcAlgorithm::Nenhum && afdCrc16(fixed, bytes) == written)
        return AfdCrcVerdict::Valido;
    for (AfdCrcAlgorithm candidate : kCrcCandidates) {
        // The fixed algorithm was already tried above, so it is skipped here.
        if (candidate == fixed || afdCrc16(candidate, bytes) != written)
            continue;
        if (fixed == AfdCrcAlgorithm::Nenhum) {
            fixed = candidate;
            return AfdCrcVerdict::Valido;
        }
        // A segment is written by one clock with one algorithm: a line that
        // only checks with another one was made elsewhere.
        if (!m_crcMixed)
            m_summary.avisos << QStringLiteral("o segmento mistura algoritmos de CRC");
        m_crcMixed = true;
        // A line that checks only with a different algorithm is still judged invalid; m_crcMixed
        // limits the warning to once per segment.
        break;
    }
    return AfdCrcVerdict::Invalido;
}

void AfdParser::checkNsr(qint64 nsr)
{
    if (m_lastNsr >= 0) {
        // A repeated or lower NSR counts as a step back, but only the first one gets a warning
        // with its line; gaps are only counted.
        if (nsr <= m_lastNsr) {
            if (m_summary.nsrRetrocessos++ == 0)
                m_summary.avisos << QStringLiteral("NSR volta atrás na linha %1").arg(m_line);
        } else if (nsr > m_lastNsr + 1) {
            ++m_summary.nsrLacunas;
        }
    }
    m_lastNsr = nsr;
}

// Best effort: the hash chain's input is not fixed by the layout, so a
// mismatch is only reported, never held against the punches.
void AfdParser::checkChain(const QString &text)
{
    const QString written = field(text, 74, 64);
    // The first link only records its hash. Each later link hashes its first 73 characters plus
    // the previous hash, in upper-case hex, with SHA-256 and compares the result
    // case-insensitively.
    if (m_chainLinks++ > 0) {
        const QByteArray input = text.left(73).toLatin1() + m_previousHash.toLatin1();
        const QString expected = QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex());
        if (expected.compare(written, Qt::CaseInsensitive) != 0)
            m_chainBroken = true;
    }
    m_previousHash = written.toUpper();
}

void AfdParser::parseRecord(QString text, const QByteArray &raw)
{
    if (text.size() < 10) {
        invalid(raw, QStringLiteral("linha curta demais"));
        return;
    }
    const QChar typeChar = text.at(9);
    const int type = typeChar.isDigit() ? typeChar.digitValue() : -1;
    // Headers are handled before this call, so type 1 is refused here like any digit outside 2–7.
    if (type < 2 || type > 7) {
        invalid(raw, QStringLiteral("tipo de registro inválido"));
        return;
    }
    AfdVariant variant = variantOfLine(type, text.size(), m_summary.variante);
    if (variant == AfdVariant::Desconhecida) {
        // Editors trim the trailing blanks of the 1510 records that end in a
        // text field; without a CRC after it the padding is recoverable.
        const int full = kLengths1510[type];
        // For example, a type-2 line trimmed to 60 characters in a 1510 or still-unknown segment
        // is padded to 232 blanks-filled characters; a line under 50 characters is refused. For
        // other types the minimum equals the full length, so they are never padded.
        const int minimum = type == 2 ? 50 : type == 5 ? 36 : full;
        const bool may1510 = m_summary.variante == AfdVariant::V1510 || m_summary.variante == AfdVariant::Desconhecida;
        if (may1510 && (type == 2 || type == 5) && text.size() >= minimum && text.size() < full) {
            text = text.leftJustified(full, QLatin1Char(' '));
            variant = AfdVariant::V1510;
        } else {
            invalid(raw, QStringLiteral("tamanho inválido para o tipo %1 (%2 caracteres)").arg(type).arg(text.size()));
            return;
        }
    }

    AfdRecord record;
    record.segmento = m_summary.indice;
    record.linha = m_line;
    record.tipo = type;
    record.variante = variant;

    const QString nsrText = field(text, 1, 9).trimmed();
    if (!allDigits(nsrText)) {
        invalid(raw, QStringLiteral("NSR não numérico"));
        return;
    }
    record.nsr = nsrText.toLongLong();

    const bool is671 = variant == AfdVariant::V671;
    // In 1510 the date is at 11 and the time at 19; in 671 one combined field starts at 11. Types
    // 4 and 7 carry a second date-time that must also be valid.
    const DateTimeRead when = is671 ? read671DateTime(text, 11) : read1510DateTime(text, 11, 19);
    DateTimeRead second;
    if (type == 4)
        second = is671 ? read671DateTime(text, 35) : read1510DateTime(text, 23, 31);
    else if (type == 7)
        second = read671DateTime(text, 47);
    // The first date-time's error is reported ahead of the second's.
    const QString &dateError = !when.error.isEmpty() ? when.error : second.error;
    if (!dateError.isEmpty()) {
        invalid(raw, dateError);
        return;
    }
    record.dataHora = when.value;
    record.temFuso = when.hasZone;
    record.fusoMinutos = when.zoneMinutes;

    int idPos = 0;
    if (type == 3 || type == 7)
        idPos = is671 ? 35 : 23;
    else if (type == 5)
        idPos = is671 ? 36 : 24;
    if (idPos && !readIdentifier(field(text, idPos, 12), variant, record.tipoIdentificador, record.identificador)) {
        invalid(raw, QStringLiteral("PIS/CPF do empregado inválido"));
        return;
    }
    if (type == 5) {
        // The operation letter is the character just before the 12-position identifier.
        record.operacao = text.at(idPos - 2);
        if (record.operacao != QLatin1Char('I') && record.operacao != QLatin1Char('A') && record.operacao != QLatin1Char('E')) {
            invalid(raw, QStringLiteral("operação inválida"));
            return;
        }
        record.nome = field(text, idPos + 12, 52).trimmed();
        // The warning is given at most once per segment.
        if (record.nome.contains(QChar::ReplacementCharacter) && !m_summary.nomesDanificados) {
            m_summary.nomesDanificados = true;
            m_summary.avisos << QStringLiteral("nomes danificados");
        }
    }

    if (type == 2) {
        const int kindPos = variant == AfdVariant::V671 ? 49 : variant == AfdVariant::V1510Crc ? 37 : 23;
        m_employer = documentNumber(field(text, kindPos + 1, 14), text.at(kindPos - 1));
    }
    // Each record carries the employer of the segment's header or of its latest type-2 record; the
    // employer is empty when neither has been seen since the segment started.
    record.empregador = m_employer;

    if (hasCrc(variant, type)) {
        record.crc = checkCrc(text);
        if (record.crc == AfdCrcVerdict::Invalido)
            ++m_summary.crcInvalidos;
    }
    if (type == 7)
        checkChain(text);

    // Only accepted records reach the NSR check, so refused lines leave the sequence untouched.
    checkNsr(record.nsr);
    // The first accepted record fixes the variant when no header did, and it becomes the preferred
    // variant for later lines.
    if (m_summary.variante == AfdVariant::Desconhecida)
        m_summary.variante = variant;
    ++m_summary.registrosPorTipo[type];
    ++m_recordsSeen;
    if (record.marcacao()) {
        const QDate day = record.dataHora.date();
        if (!m_summary.primeiraMarcacao.isValid() || day < m_summary.primeiraMarcacao)
            m_summary.primeiraMarcacao = day;
        if (!m_summary.ultimaMarcacao.isValid() || day > m_summary.ultimaMarcacao)
            m_summary.ultimaMarcacao = day;
    }
    // The stored text is the line as accepted, including any blank padding added above.
    record.texto = text.toLatin1();
    if (onRecord)
        onRecord(record);
}

void AfdParser::invalid(const QByteArray &raw, const QString &reason)
{
    ++m_summary.linhasInvalidas;
    // Short-circuiting means m_unrecognised only grows while no record has been seen.
    if (m_recordsSeen == 0 && ++m_unrecognised >= kUnrecognisedBeforeGivingUp) {
        m_fileProblem = notAfdMessage();
        m_stopped = true;
    }
    if (onInvalidLine)
        onInvalidLine(AfdInvalidLine{m_summary.indice, m_line, reason, raw});
}

QString AfdParser::notAfdMessage() const
{
    return m_firstLineSeparated ? QStringLiteral("O arquivo parece um CSV, não um arquivo AFD.")
                                : QStringLiteral("O arquivo não é um arquivo AFD: nenhuma linha reconhecida.");
}

void AfdParser::finish()
{
    closeSegment();
    if (m_fileProblem.isEmpty()) {
        // m_firstLine still set means no non-blank line was ever read.
        if (m_firstLine)
            m_fileProblem = QStringLiteral("O arquivo está vazio.");
        else if (m_recordsSeen == 0)
            m_fileProblem = notAfdMessage();
    }
    if (m_utf8Lines > 0)
        m_fileWarnings << QStringLiteral("%1 linha(s) regravada(s) em UTF-8").arg(m_utf8Lines);
}

bool AfdParser::parse(QIODevice &device)
{
    QByteArray pending;
    bool afterCr = false;
    bool cut = false;
    char buffer[65536];
    while (!m_stopped) {
        const qint64 n = device.read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        qint64 start = 0;
        auto take = [&](qint64 end) {
            if (!cut) {
                // pending is capped at kMaxLine+1 bytes, so addLine still sees the line as too
                // long while memory stays bounded; cut drops the rest of the line up to its end.
                const qint64 room = kMaxLine + 1 - pending.size();
                const qint64 len = end - start;
                pending.append(buffer + start, qMin(len, room));
                cut = len > room;
            }
        };
        for (qint64 i = 0; i < n && !m_stopped; ++i) {
            const char c = buffer[i];
            if (c != '\r' && c != '\n') {
                afterCr = false;
                continue;
            }
            // An LF right after a CR closes no second line, so CRLF counts as one break; afterCr
            // carries across buffer reads.
            if (c == '\n' && afterCr) {
                afterCr = false;
                start = i + 1;
                continue;
            }
            take(i);
            addLine(pending);
            pending.clear();
            cut = false;
            afterCr = c == '\r';
            start = i + 1;
        }
        // The tail of the buffer is the start of a line that continues in the next read.
        take(n);
        if (onProgress)
            onProgress(device.pos());
    }
    // A last line without a terminator is still read.
    if (!m_stopped && !pending.isEmpty())
        addLine(pending);
    const bool stopped = m_stopped;
    finish();
    // stopped is captured before finish(), so a stop (a cancel included) returns false even if no
    // file problem was recorded.
    return !stopped && m_fileProblem.isEmpty();
}
