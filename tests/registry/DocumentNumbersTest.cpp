// Check digits of the CPF and CNPJ kept by the company and employee registries.
#include "registry/DocumentNumbers.h"

#include <gtest/gtest.h>

TEST(DocumentNumbersTest, CpfCheckDigits)
{
    const struct {
        const char *digits;
        bool valid;
    } cases[] = {
        {"12345678909", true},   // first digit: 210 mod 11 = 1 gives 0; second: 255 mod 11 = 2 gives 9
        {"52998224725", true},
        {"98765432100", true},
        {"00000000191", true},   // leading zeros are digits like any other
        {"12345678900", false},  // second check digit wrong
        {"12345678919", false},  // first check digit wrong
        {"12345678990", false},  // the two swapped
        {"52998224715", false},
        {"1234567890", false},   // ten digits
        {"123456789091", false}, // twelve
        {"123.456.789-09", false},  // stored values are digits only
        {"1234567890a", false},
        {"00000000000", false},  // one repeated digit passes the arithmetic but is no CPF
        {"11111111111", false},
        {"99999999999", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cpfValido(QString::fromLatin1(c.digits)), c.valid) << c.digits;
}

TEST(DocumentNumbersTest, CnpjCheckDigits)
{
    const struct {
        const char *digits;
        bool valid;
    } cases[] = {
        {"12345678000195", true},
        {"11222333000181", true},
        {"00000000000191", true},
        {"12345678000100", false},  // "12.345.678/0001-00" of the fault report
        {"12345678000185", false},  // first check digit wrong
        {"12345678000194", false},  // second check digit wrong
        {"11222333000118", false},
        {"1234567800019", false},   // thirteen digits
        {"123456780001950", false},
        {"12.345.678/0001-95", false},
        {"00000000000000", false},
        {"77777777777777", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cnpjValido(QString::fromLatin1(c.digits)), c.valid) << c.digits;
}

TEST(DocumentNumbersTest, CompanyDocumentIsACpfOrACnpjByItsLength)
{
    EXPECT_TRUE(cnpjOuCpfValido("12345678909"));
    EXPECT_TRUE(cnpjOuCpfValido("12345678000195"));
    EXPECT_FALSE(cnpjOuCpfValido("12345678900"));
    EXPECT_FALSE(cnpjOuCpfValido("12345678000100"));
    // The eleven digits of a valid CPF padded to fourteen are no CNPJ.
    EXPECT_FALSE(cnpjOuCpfValido("00012345678909"));
    EXPECT_FALSE(cnpjOuCpfValido("123456789"));
    EXPECT_EQ(digitsOnly("12.345.678/0001-95"), "12345678000195");
    EXPECT_EQ(digitsOnly("___.___.___-__"), "");
}
