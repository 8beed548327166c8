/*
 * Builds the text lines of fictitious AFD files, one method per record type, in the layout chosen
 * by `variant`. Most records start with a nine-digit sequence number from nsr and a type digit,
 * then a timestamp whose form when picks by layout. sealed appends a CRC-16 except in the V1510
 * layout. repPunch instead chains a SHA-256 hash through the caller's previousHash, so its calls
 * must follow record order.
 */
#pragma once
// Lines of fictitious time-clock files (AFD) in each layout, built from
// check-digit-valid test numbers, for the tests and benchmarks of the
// collection side. Dates are given as "AAAA-MM-dd" and "hh:mm" (possibly
// impossible ones) and laid out the way the variant writes them.
#include "collection/AfdParser.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <vector>

namespace afdtest {

inline const QByteArray kCnpj = "11222333000181";
inline const QByteArray kRep = "00004000010012345";
inline const QByteArray kCpf = "52998224725";
inline const QByteArray kPis = "12012345672";
inline const QByteArray kResponsible = "11144477735";

inline QByteArray pad(const QByteArray &s, int width)
{
    // With truncate set, longer text is cut, so pad always returns exactly `width` bytes.
    return s.leftJustified(width, ' ', true);
}

// Builds the lines of one clock's file in the given layout.
struct AfdBuilder {
    AfdVariant variant = AfdVariant::V671;
    AfdCrcAlgorithm crc = AfdCrcAlgorithm::Modbus;
    QByteArray zone = "-0300";

    bool is671() const { return variant == AfdVariant::V671; }

    QByteArray sealed(const QByteArray &body) const
    {
        if (variant == AfdVariant::V1510)
            return body;
        // The CRC covers the body alone and is written as upper-case hex, zero-filled to four
        // characters: a value of 0xA becomes "000A".
        return body + QByteArray::number(afdCrc16(crc, body), 16).toUpper().rightJustified(4, '0');
    }
    QByteArray when(const QByteArray &date, const QByteArray &time) const
    {
        if (is671())
            return date + "T" + time + ":00" + zone;
        // Older layouts drop separators, seconds and zone, and no date check is made. For example,
        // "2025-10-01" with "07:05" becomes "011020250705", while the 671 form is
        // "2025-10-01T07:05:00-0300" with the default zone.
        return date.mid(8, 2) + date.mid(5, 2) + date.left(4) + time.left(2) + time.mid(3, 2);
    }
    static QByteArray nsr(int n) { return QByteArray::number(n).rightJustified(9, '0'); }

    QByteArray header(const QByteArray &employer = kCnpj, const QByteArray &model = "MODELO X100") const
    {
        // After the employer number, the 671 layout leaves 14 blanks, while older layouts write 12
        // zeros.
        const QByteArray start = "0000000001" "1" + employer + QByteArray(is671() ? 14 : 12, is671() ? ' ' : '0')
                                 + pad("PADARIA EXEMPLO LTDA", 150) + kRep;
        if (is671())
            return sealed(start + "2025-10-01" "2025-10-31" "2025-11-03T08:15:00-0300" "003" "1" "99988877700002"
                          + pad(model, 30));
        return sealed(start + "01102025" "31102025" "03112025" "0815");
    }
    QByteArray employer(int n, const QByteArray &cnpj = kCnpj) const
    {
        QByteArray line = nsr(n) + "2" + when("2025-10-01", "07:00");
        if (variant == AfdVariant::V1510Crc)
            line += "000" + kResponsible;
        else if (is671())
            line += "000" + kResponsible;
        line += "1" + cnpj + QByteArray(is671() ? 14 : 12, is671() ? ' ' : '0') + pad("PADARIA EXEMPLO LTDA", 150)
                + pad("RUA DAS FLORES 100 CENTRO SAO PAULO SP", 100);
        return sealed(line);
    }
    QByteArray employee(int n, const QByteArray &id12, const QByteArray &name, char op = 'I') const
    {
        QByteArray line = nsr(n) + "5" + when("2025-10-01", "07:05") + op + id12 + pad(name, 52);
        if (variant != AfdVariant::V1510)
            line += QByteArray(4, ' ') + kResponsible;
        return sealed(line);
    }
    QByteArray punch(int n, const QByteArray &date, const QByteArray &time, const QByteArray &id12) const
    {
        return sealed(nsr(n) + "3" + when(date, time) + id12);
    }
    QByteArray adjustment(int n) const
    {
        QByteArray line = nsr(n) + "4" + when("2025-10-01", "12:03") + when("2025-10-01", "12:00");
        if (variant != AfdVariant::V1510)
            line += kResponsible;
        return sealed(line);
    }
    QByteArray event(int n) const { return nsr(n) + "6" + when("2025-10-01", "15:30") + "02"; }
    // A REP-P punch, chained to the previous one's hash.
    QByteArray repPunch(int n, const QByteArray &time, QByteArray &previousHash) const
    {
        const QByteArray fields = nsr(n) + "7" + when("2025-10-01", time) + "0" + kCpf + when("2025-10-01", time) + "01" "0";
        // The hash covers this record's fields followed by the previous hash. It is written back
        // into previousHash, so the next call chains from it.
        const QByteArray hash = QCryptographicHash::hash(fields + previousHash, QCryptographicHash::Sha256).toHex().toUpper();
        previousHash = hash;
        return fields + hash;
    }
    QByteArray trailer(std::vector<int> counts) const
    {
        // There is one nine-digit count per record type of the layout: six for 671, five for
        // V1510Crc, four for V1510. Missing counts become zero and extra ones are dropped, so {3,
        // 1} under 671 gives "999999999", "000000003", "000000001", four zero counts, then "9".
        const size_t types = is671() ? 6 : variant == AfdVariant::V1510Crc ? 5 : 4;
        counts.resize(types, 0);
        QByteArray line = "999999999";
        for (int c : counts)
            line += QByteArray::number(c).rightJustified(9, '0');
        return line + "9";
    }
    // The leading zero turns an eleven-digit number into the twelve characters that the id12
    // parameters take.
    QByteArray id(const QByteArray &digits) const { return "0" + digits; }
};

} // namespace afdtest
