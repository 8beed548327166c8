/*
 * Validates identification numbers by their modulo-11 check digits. twoCheckDigitsMatch needs
 * exactly one more digit than the second weight list, all of them decimal and not one digit
 * repeated throughout. It then compares the last two digits with checkDigit over the digits before
 * them. cpfValido and cnpjValido supply weights for 11 and 14 digits, and pisValido checks a
 * single digit.
 */
#include "registry/DocumentNumbers.h"

#include <span>

namespace {

int digitAt(const QString &digits, qsizetype i) { return digits.at(i).unicode() - '0'; }

bool allDigits(const QString &text)
{
    for (QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

bool oneRepeatedDigit(const QString &digits)
{
    for (QChar ch : digits)
        if (ch != digits.front())
            return false;
    return true;
}

// The modulo-11 check digit of the first weights.size() digits.
int checkDigit(const QString &digits, std::span<const int> weights)
{
    int sum = 0;
    for (size_t i = 0; i < weights.size(); ++i)
        sum += digitAt(digits, qsizetype(i)) * weights[i];
    const int r = sum % 11;
    // Remainders 0 and 1 give 0, and others give 11 minus the remainder: a sum of 27 leaves 5 and
    // gives 6.
    return r < 2 ? 0 : 11 - r;
}

// Both check digits at the end of `digits`, the second weighted over the first.
bool twoCheckDigitsMatch(const QString &digits, std::span<const int> first, std::span<const int> second)
{
    const qsizetype n = digits.size();
    if (n != qsizetype(second.size()) + 1 || !allDigits(digits) || oneRepeatedDigit(digits))
        return false;
    return checkDigit(digits, first) == digitAt(digits, n - 2) && checkDigit(digits, second) == digitAt(digits, n - 1);
}

} // namespace

// Keeps only the ASCII digits, so "12.3-4" gives "1234".
QString digitsOnly(const QString &text)
{
    QString digits;
    for (QChar ch : text)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
    return digits;
}

bool cpfValido(const QString &digits)
{
    static constexpr int first[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int second[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return twoCheckDigitsMatch(digits, first, second);
}

bool cnpjValido(const QString &digits)
{
    static constexpr int first[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr int second[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return twoCheckDigitsMatch(digits, first, second);
}

bool cnpjOuCpfValido(const QString &digits)
{
    // Eleven digits go to cpfValido; any other length goes to cnpjValido, which accepts only 14.
    return digits.size() == 11 ? cpfValido(digits) : cnpjValido(digits);
}

bool pisValido(const QString &stored)
{
    const QString digits = digitsOnly(stored);
    if (digits.isEmpty() || digits.count(QLatin1Char('0')) == digits.size())
        return true;  // an employee without PIS is allowed
    if (digits.size() < 11)
        return false;
    // Only the first eleven digits are used: the weights cover digits 0 to 9, and digit 10 is the
    // check digit.
    static constexpr int weights[10] = {3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitAt(digits, 10) == checkDigit(digits, weights);
}
