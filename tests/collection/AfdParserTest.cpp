// Reading of time-clock AFD files: the three layouts, the CRC variants, the
// employee identifier forms and the file quirks met in the field. Every line
// is built here from fictitious, check-digit-valid numbers.
#include "collection/AfdParser.h"
#include "support/AfdBuilder.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <vector>

using namespace afdtest;

namespace {

// Collects everything one parse reports: the three callback streams in arrival order, plus the
// file-level results read from the parser once parse() has returned.
struct Parsed {
    std::vector<AfdRecord> records;
    std::vector<AfdInvalidLine> invalid;
    std::vector<AfdSegmentSummary> segments;
    QString problem;
    QStringList fileWarnings;
    // Count of lines the parser skipped as blank; the blank-lines quirk case expects 16 of them.
    qint64 blankLines = 0;
    // Return value of parse(); in the refusal cases false comes with a non-empty problem text.
    bool ok = false;

    // Keeps only records whose marcacao() is true, in file order, so punches()[0] is always the
    // first punch line read.
    std::vector<AfdRecord> punches() const
    {
        std::vector<AfdRecord> out;
        for (const AfdRecord &r : records)
            if (r.marcacao())
                out.push_back(r);
        return out;
    }
};

// Runs one AfdParser over an in-memory device and gathers what it reports. The callbacks capture p
// by reference, which holds because the parser lives only inside this function.
Parsed parseBytes(const QByteArray &bytes)
{
    Parsed p;
    AfdParser parser;
    parser.onRecord = [&](const AfdRecord &r) { p.records.push_back(r); };
    parser.onInvalidLine = [&](const AfdInvalidLine &l) { p.invalid.push_back(l); };
    parser.onSegment = [&](const AfdSegmentSummary &s) { p.segments.push_back(s); };
    // QBuffer needs a non-const QByteArray pointer, so the const input is copied first; the copy
    // has to stay alive while the buffer reads it.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    p.ok = parser.parse(buffer);
    // File-level results are read only after parse() has returned, when reading is over.
    p.problem = parser.fileProblem();
    p.fileWarnings = parser.fileWarnings();
    p.blankLines = parser.blankLines();
    return p;
}

// Appends the ending after every line, the last one included, so a built file always ends in a
// newline unless the caller chops it, as the LF-only case does with chopped(1).
QByteArray joined(const std::vector<QByteArray> &lines, const QByteArray &ending = "\r\n")
{
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + ending;
    return out;
}

// A small complete file of the variant: header, employer, employee, two
// punches, a clock adjustment, an event where the layout has one, trailer.
std::vector<QByteArray> smallFile(const AfdBuilder &b, const QByteArray &id12)
{
    std::vector<QByteArray> lines{b.header(), b.employer(1), b.employee(2, id12, "MARIA DA SILVA"),
                                  b.punch(3, "2025-10-01", "07:58", id12), b.adjustment(4),
                                  b.punch(5, "2025-10-01", "12:02", id12)};
    if (b.variant != AfdVariant::V1510) {
        lines.push_back(b.event(6));
        // The trailer's second count is the two punches; the 1510 form has one count fewer because
        // no event line is written.
        lines.push_back(b.trailer({1, 2, 1, 1, 1}));
    } else {
        lines.push_back(b.trailer({1, 2, 1, 1}));
    }
    return lines;
}

} // namespace

TEST(AfdParserTest, CrcVariantsMatchTheirCheckValuesAndTheReferenceLines)
{
    // "123456789" is the customary check input for CRC-16 variants. Each algorithm must give its
    // own value, so a wrong polynomial, reflection or initial value shows up here before any line
    // is read.
    EXPECT_EQ(afdCrc16(AfdCrcAlgorithm::Modbus, "123456789"), 0x4B37);
    EXPECT_EQ(afdCrc16(AfdCrcAlgorithm::Kermit, "123456789"), 0x2189);
    EXPECT_EQ(afdCrc16(AfdCrcAlgorithm::CcittFalse, "123456789"), 0x29B1);

    // The builder lays lines out exactly as the format reference's examples.
    AfdBuilder rep671;
    // A V671 punch is 50 characters: 10 for NSR and type, 24 for the timestamp with offset, 12 for
    // the identifier and 4 hex CRC digits at offset 46, the offset other tests overwrite.
    EXPECT_EQ(rep671.punch(3, "2025-10-01", "07:58", "052998224725"), "00000000332025-10-01T07:58:00-0300052998224725FE4F");
    // The same punch with the identifier blank-padded instead of zero-padded. Only the identifier
    // and the CRC differ, so the CRC covers the identifier bytes.
    EXPECT_EQ(rep671.punch(3, "2025-10-01", "07:58", "52998224725 "), "00000000332025-10-01T07:58:00-030052998224725 1518");
    AfdBuilder inmetro{AfdVariant::V1510Crc, AfdCrcAlgorithm::Modbus};
    // The 1510-with-CRC layout writes date and time as bare digits with no UTC offset and is 38
    // characters long.
    EXPECT_EQ(inmetro.punch(3, "2025-10-01", "07:58", "012012345672"), "0000000033011020250758012012345672A728");
    EXPECT_EQ(inmetro.adjustment(4), "000000004401102025120301102025120011144477735C46C");
    AfdBuilder repP{AfdVariant::V671, AfdCrcAlgorithm::Kermit};
    EXPECT_EQ(repP.employee(2, "052998224725", "MARIA DA SILVA"),
              "00000000252025-10-01T07:05:00-0300I052998224725" + pad("MARIA DA SILVA", 52) + "    11144477735A9AA");
}

TEST(AfdParserTest, ReadsEachVariantWithItsHeaderRecordsAndCrc)
{
    // Each case pairs a layout and CRC algorithm with a 12-character identifier field, and with
    // the identifier kind and digits the parser must take from it.
    const struct {
        AfdVariant variant;
        AfdCrcAlgorithm crc;
        QByteArray id12;
        AfdIdKind kind;
        QByteArray digits;
    } cases[] = {
        {AfdVariant::V1510, AfdCrcAlgorithm::Nenhum, "0" + kPis, AfdIdKind::Pis, kPis},
        {AfdVariant::V1510Crc, AfdCrcAlgorithm::Modbus, "0" + kPis, AfdIdKind::Pis, kPis},
        {AfdVariant::V1510Crc, AfdCrcAlgorithm::CcittFalse, "9" + kCpf, AfdIdKind::Cpf, kCpf},
        {AfdVariant::V671, AfdCrcAlgorithm::Modbus, "0" + kCpf, AfdIdKind::Cpf, kCpf},
        {AfdVariant::V671, AfdCrcAlgorithm::Kermit, kCpf + " ", AfdIdKind::Cpf, kCpf},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(afdVariantName(c.variant).toStdString() + " crc " + std::to_string(int(c.crc)));
        const AfdBuilder b{c.variant, c.crc};
        const Parsed p = parseBytes(joined(smallFile(b, c.id12)));
        // A failed ASSERT ends the whole test at the first bad case, because the later checks
        // index into segments and records.
        ASSERT_TRUE(p.ok) << p.problem.toStdString();
        EXPECT_TRUE(p.invalid.empty());
        // One header and one trailer make exactly one segment.
        ASSERT_EQ(p.segments.size(), 1u);
        const AfdSegmentSummary &s = p.segments[0];
        EXPECT_EQ(s.variante, c.variant);
        EXPECT_EQ(s.algoritmoCrc, c.crc);
        EXPECT_EQ(s.crcInvalidos, 0);
        EXPECT_TRUE(s.cabecalho.presente);
        EXPECT_EQ(s.cabecalho.empregador, QString::fromLatin1(kCnpj));
        EXPECT_EQ(s.cabecalho.rep, QString::fromLatin1(kRep));
        EXPECT_EQ(s.cabecalho.razaoSocial, QStringLiteral("PADARIA EXEMPLO LTDA"));
        EXPECT_TRUE(s.trailer);
        EXPECT_TRUE(s.trailerConfere);
        // Type 3 is the punch record, and smallFile writes two of them.
        EXPECT_EQ(s.registrosPorTipo[3], 2);
        EXPECT_EQ(s.primeiraMarcacao, QDate(2025, 10, 1));
        EXPECT_TRUE(s.avisos.isEmpty()) << s.avisos.join(", ").toStdString();

        const auto punches = p.punches();
        ASSERT_EQ(punches.size(), 2u);
        EXPECT_EQ(punches[0].nsr, 3);
        // linha is the 1-based physical line: header 1, employer 2, employee 3, first punch 4.
        EXPECT_EQ(punches[0].linha, 4);
        EXPECT_EQ(punches[0].dataHora, QDateTime(QDate(2025, 10, 1), QTime(7, 58), Qt::UTC));
        // Only V671 lines carry an offset, and "-0300" is read as -180 minutes. dataHora keeps the
        // wall time 07:58 tagged UTC instead of shifting it by the offset.
        EXPECT_EQ(punches[0].temFuso, c.variant == AfdVariant::V671);
        EXPECT_EQ(punches[0].fusoMinutos, c.variant == AfdVariant::V671 ? -180 : 0);
        EXPECT_EQ(punches[0].tipoIdentificador, c.kind);
        EXPECT_EQ(punches[0].identificador, QString::fromLatin1(c.digits));
        EXPECT_EQ(punches[0].empregador, QString::fromLatin1(kCnpj));
        // V1510 lines have no CRC field, so the verdict is SemCrc rather than Valido.
        EXPECT_EQ(punches[1].crc, c.variant == AfdVariant::V1510 ? AfdCrcVerdict::SemCrc : AfdCrcVerdict::Valido);
        EXPECT_EQ(punches[1].dataHora, QDateTime(QDate(2025, 10, 1), QTime(12, 2), Qt::UTC));

        // Because records[1] is the employee line, exactly one record is delivered before it.
        // Employee records carry the same normalized identifier as punches.
        const AfdRecord &employee = p.records[1];
        EXPECT_EQ(employee.tipo, 5);
        EXPECT_EQ(employee.operacao, QLatin1Char('I'));
        EXPECT_EQ(employee.nome, QStringLiteral("MARIA DA SILVA"));
        EXPECT_EQ(employee.identificador, QString::fromLatin1(c.digits));
    }
}

TEST(AfdParserTest, EmployeeIdentifierPaddingAndPrefixes)
{
    // field is the raw 12-character identifier; digits is what the parser keeps once padding and
    // prefix are removed.
    const struct {
        AfdVariant variant;
        QByteArray field;
        AfdIdKind kind;
        QString digits;
    } cases[] = {
        {AfdVariant::V1510, "0" + kPis, AfdIdKind::Pis, "12012345672"},
        {AfdVariant::V1510, kPis + " ", AfdIdKind::Pis, "12012345672"},
        {AfdVariant::V1510, "9" + kCpf, AfdIdKind::Cpf, "52998224725"},
        {AfdVariant::V1510, "8" + kCpf.left(10) + "3", AfdIdKind::CpfDezDigitos, "5299822472"},
        {AfdVariant::V671, "0" + kCpf, AfdIdKind::Cpf, "52998224725"},
        {AfdVariant::V671, " " + kCpf, AfdIdKind::Cpf, "52998224725"},
        {AfdVariant::V671, "0" + kPis, AfdIdKind::Cpf, "12012345672"},  // a PIS in the CPF field: kept as written
        {AfdVariant::V671, "   012345678", AfdIdKind::Cpf, "00012345678"}, // blank-padded: leading zeros restored
    };
    // Prefix 9 marks a full CPF. Prefix 8 marks a ten-digit CPF whose last character is dropped:
    // "8"+ten digits+"3" yields 5299822472. In V671 every identifier is read as CPF, even a PIS,
    // and the blank-padded 012345678 gets its zeros back as 00012345678.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const AfdBuilder b{c.variant, AfdCrcAlgorithm::Modbus};
        // A header and a single punch, with no trailer, are enough for the parser to deliver one
        // punch.
        const Parsed p = parseBytes(joined({b.header(), b.punch(1, "2025-10-01", "08:00", c.field)}));
        ASSERT_EQ(p.punches().size(), 1u);
        EXPECT_EQ(p.punches()[0].tipoIdentificador, c.kind);
        EXPECT_EQ(p.punches()[0].identificador, c.digits);
    }
}

TEST(AfdParserTest, RefusedLinesCarryTheirLineAndReasonAndTheRestIsRead)
{
    const AfdBuilder b671;
    const AfdBuilder b1510{AfdVariant::V1510, AfdCrcAlgorithm::Nenhum};
    const QByteArray cpf = "0" + kCpf;
    const QByteArray pis = "0" + kPis;
    const struct {
        AfdBuilder builder;
        QByteArray badLine;
        QString reason;
    } cases[] = {
        {b671, b671.punch(2, "2025-02-31", "08:00", cpf), "data inválida"},
        {b671, b671.punch(2, "2025-10-01", "25:61", cpf), "hora inválida"},
        {b1510, b1510.punch(2, "2025-02-31", "08:00", pis), "data inválida"},
        {b1510, b1510.punch(2, "2025-10-01", "25:61", pis), "hora inválida"},
        {b671, b671.sealed("00000A0023" "2025-10-01T08:00:00-0300" + cpf), "NSR não numérico"},
        {b671, b671.sealed("0000000023" "2025-10-01T08:00:00-03X0" + cpf), "fuso horário inválido"},
        {b671, b671.sealed("0000000023" "2025-10-01T08:00:00-0300" "0529982247AB"), "PIS/CPF do empregado inválido"},
        {b671, b671.punch(2, "2025-10-01", "08:00", cpf) + "00", "tamanho inválido para o tipo 3 (52 caracteres)"},
        {b671, "0000000028" + QByteArray(40, '0'), "tipo de registro inválido"},
        {b671, "0000000025" "2025-10-01T07:05:00-0300X" + cpf + QByteArray(71, ' '), "operação inválida"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.badLine.toStdString());
        const AfdBuilder &b = c.builder;
        // The identifier fits the layout: CPF for 671 lines, PIS for 1510.
        const QByteArray id = b.variant == AfdVariant::V671 ? cpf : pis;
        const Parsed p = parseBytes(joined({b.header(), b.punch(1, "2025-10-01", "07:00", id), c.badLine,
                                            b.punch(3, "2025-10-01", "12:00", id)}));
        // A refused line does not fail the file, so ok stays true.
        EXPECT_TRUE(p.ok);
        ASSERT_EQ(p.invalid.size(), 1u);
        EXPECT_EQ(p.invalid[0].linha, 3);
        EXPECT_EQ(p.invalid[0].motivo, c.reason);
        // texto holds the refused line's bytes without the line ending.
        EXPECT_EQ(p.invalid[0].texto, c.badLine);
        EXPECT_EQ(p.punches().size(), 2u);
        EXPECT_EQ(p.segments.at(0).linhasInvalidas, 1);
    }
}

TEST(AfdParserTest, CrcMismatchIsFlaggedNotDropped)
{
    AfdBuilder modbus;
    AfdBuilder kermit{AfdVariant::V671, AfdCrcAlgorithm::Kermit};
    const QByteArray cpf = "0" + kCpf;
    // Modbus is the default algorithm of a bare AfdBuilder, so the header and three of the four
    // punches use it.
    QByteArray damaged = modbus.punch(2, "2025-10-01", "08:00", cpf);
    damaged[40] = '9';  // a digit changed after the CRC was written
    QByteArray lowercase = modbus.punch(4, "2025-10-01", "13:00", cpf);
    // mid(46) of a 50-character punch is just its four CRC hex digits, so only the CRC is
    // lowercased.
    lowercase.replace(46, 4, lowercase.mid(46).toLower());
    // The Kermit punch is judged against the segment's Modbus algorithm and fails. Together with
    // the damaged punch this gives crcInvalidos 2, and each flagged punch is still delivered.
    const Parsed p = parseBytes(joined({modbus.header(), modbus.punch(1, "2025-10-01", "07:00", cpf), damaged,
                                        kermit.punch(3, "2025-10-01", "12:00", cpf),
                                        lowercase}));
    const auto punches = p.punches();
    ASSERT_EQ(punches.size(), 4u);
    EXPECT_EQ(punches[0].crc, AfdCrcVerdict::Valido);
    EXPECT_EQ(punches[1].crc, AfdCrcVerdict::Invalido);
    EXPECT_EQ(punches[2].crc, AfdCrcVerdict::Invalido);  // another algorithm than the segment's
    EXPECT_EQ(punches[3].crc, AfdCrcVerdict::Valido);    // lowercase hex accepted
    EXPECT_EQ(p.segments.at(0).crcInvalidos, 2);
    EXPECT_EQ(p.segments.at(0).algoritmoCrc, AfdCrcAlgorithm::Modbus);
    // Besides the per-punch verdicts, mixing algorithms raises a segment warning.
    EXPECT_TRUE(p.segments.at(0).avisos.contains(QStringLiteral("o segmento mistura algoritmos de CRC")));
}

TEST(AfdParserTest, FileQuirksAreReadAsTheClockMeantThem)
{
    const AfdBuilder b;
    const AfdBuilder b1510{AfdVariant::V1510, AfdCrcAlgorithm::Nenhum};
    const QByteArray cpf = "0" + kCpf;
    const QByteArray file = joined(smallFile(b, cpf));
    QByteArray trimmed1510;
    // Each line is trimmed and ended with a bare LF, so lines that were padded with trailing
    // blanks arrive shorter and must still parse.
    for (const QByteArray &l : smallFile(b1510, "0" + kPis))
        trimmed1510 += l.trimmed() + "\n";
    // The name of the type-5 line re-saved as UTF-8 with lost letters.
    QByteArray damaged = file;
    // EF BF BD is the UTF-8 encoding of U+FFFD and takes the place of the I. The name still begins
    // with MAR, which the loop at the end checks.
    damaged.replace("MARIA DA", "MAR\xEF\xBF\xBD" "A DA");

    // A null warning or fileWarning means that check is skipped, not that no warning may appear.
    const struct {
        const char *name;
        QByteArray bytes;
        int punches;
        qint64 blankLines;
        const char *warning;
        const char *fileWarning;
    } cases[] = {
        {"CR LF", file, 2, 0, nullptr, nullptr},
        {"LF only, no final newline", joined(smallFile(b, cpf), "\n").chopped(1), 2, 0, nullptr, nullptr},
        {"CR only", joined(smallFile(b, cpf), "\r"), 2, 0, nullptr, nullptr},
        {"UTF-8 BOM", "\xEF\xBB\xBF" + file, 2, 0, nullptr, "arquivo regravado com BOM UTF-8"},
        {"blank lines", QByteArray(file).replace("\r\n", "\r\n\r\n  \r\n"), 2, 16, nullptr, nullptr},
        {"final Ctrl-Z", file + "\x1A", 2, 0, nullptr, nullptr},
        {"trimmed 1510 types 2 and 5", trimmed1510, 2, 0, nullptr, nullptr},
        {"names with replacement characters", damaged, 2, 0, "nomes danificados", "1 linha(s) regravada(s) em UTF-8"},
        {"trailer counts wrong", file.left(file.lastIndexOf("999999999")) + b.trailer({1, 5, 1, 1, 1}) + "\r\n", 2, 0,
         "totais do trailer não conferem com os registros", nullptr},
        {"header with zero employer and blank model",
         joined({b.header("00000000000000", ""), b.punch(1, "2025-10-01", "07:00", cpf)}), 1, 0,
         "cabeçalho sem CNPJ/CPF do empregador", nullptr},
        {"blank-padded NSR",
         joined({b.header(), b.sealed("      001" "3" "2025-10-01T08:00:00-0300" + cpf)}), 1, 0, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = parseBytes(c.bytes);
        EXPECT_TRUE(p.ok) << p.problem.toStdString();
        // The message reads invalid[0] only when the list is not empty.
        EXPECT_TRUE(p.invalid.empty()) << (p.invalid.empty() ? "" : p.invalid[0].motivo.toStdString());
        EXPECT_EQ(int(p.punches().size()), c.punches);
        EXPECT_EQ(p.blankLines, c.blankLines);
        ASSERT_EQ(p.segments.size(), 1u);
        if (c.warning)
            EXPECT_TRUE(p.segments[0].avisos.contains(QString::fromUtf8(c.warning))) << p.segments[0].avisos.join("; ").toStdString();
        if (c.fileWarning)
            EXPECT_TRUE(p.fileWarnings.contains(QString::fromUtf8(c.fileWarning))) << p.fileWarnings.join("; ").toStdString();
        // Every employee record's name must come through each quirk at least as far as "MAR", the
        // replacement-character case included.
        for (const AfdRecord &r : p.records)
            if (r.tipo == 5)
                EXPECT_TRUE(r.nome.startsWith(QStringLiteral("MAR")));
    }
}

TEST(AfdParserTest, SegmentsOfConcatenatedFilesFragmentsAndNsrGoingBack)
{
    const AfdBuilder b671;
    const AfdBuilder b1510{AfdVariant::V1510, AfdCrcAlgorithm::Nenhum};
    const AfdBuilder inmetro{AfdVariant::V1510Crc, AfdCrcAlgorithm::Modbus};
    const QByteArray cpf = "0" + kCpf;
    QByteArray chain;

    // Two clocks' files one after the other, the 671 one with its signature line.
    {
        std::vector<QByteArray> lines = smallFile(b671, cpf);
        // The 100-character signature line between the two files must be neither refused nor
        // counted as a record.
        lines.push_back(pad("ASSINATURA_DIGITAL_EM_ARQUIVO_P7S", 100));
        for (const QByteArray &l : smallFile(b1510, "0" + kPis))
            lines.push_back(l);
        const Parsed p = parseBytes(joined(lines));
        // The 1510 header after the first trailer starts a second segment.
        ASSERT_EQ(p.segments.size(), 2u);
        EXPECT_EQ(p.segments[0].variante, AfdVariant::V671);
        EXPECT_EQ(p.segments[1].variante, AfdVariant::V1510);
        EXPECT_TRUE(p.invalid.empty());
        EXPECT_EQ(p.punches().size(), 4u);
        EXPECT_EQ(p.punches()[2].segmento, 2);
        EXPECT_EQ(p.punches()[2].linha, 13);
    }
    // A fragment starting with a clock adjustment: the variant follows from the lengths.
    {
        // With no header, the layout comes only from the lengths of the adjustment and punch
        // lines, and their CRCs must still be checked with Modbus.
        const Parsed p = parseBytes(joined({inmetro.adjustment(7), inmetro.punch(8, "2025-10-02", "08:00", "0" + kPis)}));
        EXPECT_TRUE(p.ok);
        ASSERT_EQ(p.segments.size(), 1u);
        EXPECT_EQ(p.segments[0].variante, AfdVariant::V1510Crc);
        EXPECT_FALSE(p.segments[0].cabecalho.presente);
        EXPECT_TRUE(p.segments[0].avisos.contains(QStringLiteral("segmento sem cabeçalho: informe o REP e o empregador")));
        ASSERT_EQ(p.punches().size(), 1u);
        EXPECT_EQ(p.punches()[0].crc, AfdCrcVerdict::Valido);
    }
    // NSR going backwards and a change of employer: records follow the latest type 2.
    {
        const Parsed p = parseBytes(joined({b671.header(), b671.punch(5, "2025-10-01", "07:00", cpf),
                                            b671.employer(6, "99888777000105"), b671.punch(2, "2025-10-01", "08:00", cpf)}));
        ASSERT_EQ(p.punches().size(), 2u);
        EXPECT_EQ(p.punches()[0].empregador, QString::fromLatin1(kCnpj));
        EXPECT_EQ(p.punches()[1].empregador, QStringLiteral("99888777000105"));
        // The step back from 6 to 2 counts as a retrocession and not as a gap, so nsrLacunas holds
        // only the initial jump.
        EXPECT_EQ(p.segments.at(0).nsrRetrocessos, 1);
        EXPECT_EQ(p.segments.at(0).nsrLacunas, 1);  // 0 -> 5
    }
    // REP-P punches: a sound hash chain says nothing; a broken one warns and keeps the punches.
    const AfdBuilder repP{AfdVariant::V671, AfdCrcAlgorithm::Kermit};
    // chain carries state from one repPunch call to the next and is cleared so that each run
    // builds a fresh chain.
    for (bool tamper : {false, true}) {
        chain.clear();
        std::vector<QByteArray> lines{repP.header(), repP.repPunch(1, "07:58", chain), repP.repPunch(2, "12:02", chain),
                                      repP.repPunch(3, "13:01", chain)};
        if (tamper)
            lines[2][80] = lines[2][80] == 'A' ? 'B' : 'A';
        const Parsed p = parseBytes(joined(lines));
        EXPECT_EQ(p.punches().size(), 3u);
        EXPECT_EQ(p.punches()[2].tipo, 7);
        // The warning must appear exactly when the line was altered.
        EXPECT_EQ(p.segments.at(0).avisos.contains(QStringLiteral("cadeia de registros tipo 7 não verificável")), tamper);
    }
}

TEST(AfdParserTest, FilesThatAreNoAfdAreRefusedWithTheirReason)
{
    QByteArray text;
    // Thirty lines of plain text, more than the 20 refused lines allowed below, so the refusal has
    // to come before the end of the file.
    for (int i = 0; i < 30; ++i)
        text += "linha de texto qualquer " + QByteArray::number(i) + "\n";
    const struct {
        const char *name;
        QByteArray bytes;
        QString problem;
    } cases[] = {
        {"PDF", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n", "O arquivo é um PDF, não um arquivo AFD."},
        {"AEJ", "01|11222333000181|REP|\r\n02|x|\r\n", "O arquivo é um AEJ (campos separados por \"|\"), não um arquivo AFD."},
        {"CSV", "nome;data;hora\nMARIA;01/10/2025;07:58\n", "O arquivo parece um CSV, não um arquivo AFD."},
        {"empty", "", "O arquivo está vazio."},
        {"blank lines only", "\r\n\r\n  \r\n", "O arquivo está vazio."},
        {"text", text, "O arquivo não é um arquivo AFD: nenhuma linha reconhecida."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = parseBytes(c.bytes);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.problem, c.problem);
        // A refused file delivers no records at all, not even partial ones.
        EXPECT_TRUE(p.records.empty());
        EXPECT_LE(p.invalid.size(), 20u);  // reading stops early, not at the end of a large file
    }
}

TEST(AfdParserTest, StreamsLongFilesAndBoundsOverlongLines)
{
    const AfdBuilder b;
    const QByteArray cpf = "0" + kCpf;
    // Enough lines that CR LF pairs fall across the reading chunks.
    std::vector<QByteArray> lines{b.header()};
    // NSRs run from 1 to 3000 without breaks, so no gap may be counted.
    for (int n = 1; n <= 3000; ++n)
        lines.push_back(b.punch(n, "2025-10-01", "08:00", cpf));
    QByteArray bytes = joined(lines);
    bytes.insert(bytes.indexOf("\r\n") + 2, QByteArray(1 << 20, 'x') + "\r\n");
    const Parsed p = parseBytes(bytes);
    EXPECT_EQ(p.punches().size(), 3000u);
    ASSERT_EQ(p.invalid.size(), 1u);
    EXPECT_EQ(p.invalid[0].motivo, QStringLiteral("linha longa demais"));
    EXPECT_EQ(p.invalid[0].linha, 2);
    // The text kept for a refused line is capped at 4096 bytes and never holds the whole megabyte.
    EXPECT_LE(p.invalid[0].texto.size(), 4096);
    EXPECT_EQ(p.punches().back().linha, 3002);
    EXPECT_EQ(p.segments.at(0).nsrLacunas, 0);
    EXPECT_EQ(p.blankLines, 0);
}
