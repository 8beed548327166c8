#pragma once
// The Brazilian document numbers the registries keep and their check digits:
// the CPF (personal tax number, 11 digits), the CNPJ (company registry number,
// 14 digits) and the PIS/PASEP (social-integration number, 11 digits). One
// place for the published rules, used by the company and employee checks.
#include <QString>

// The characters "0" to "9" of a text, in order.
QString digitsOnly(const QString &text);

// Eleven digits and nothing else, whose 10th and 11th digits are the check
// digits of the ones before them (weights 10..2, then 11..2; 11 - sum mod 11,
// 0 when that is above 9). Numbers of one repeated digit (000.000.000-00,
// 111.111.111-11, ...) pass that arithmetic but are no CPF: refused.
bool cpfValido(const QString &digits);
// Fourteen digits and nothing else, whose 13th and 14th digits are the check
// digits of the ones before them (weights 5..2 9..2, then 6..2 9..2; same
// remainder rule). One repeated digit is refused as for the CPF.
bool cnpjValido(const QString &digits);
// The company document as stored (digits only): a CPF when it has 11
// characters, a CNPJ when it has 14; any other length is not valid.
bool cnpjOuCpfValido(const QString &digits);

// The stored PIS text (mask literals included) is acceptable: blank or zero,
// or eleven digits or more whose 11th digit is the check digit of the first
// ten (weights 3,2,9,8,7,6,5,4,3,2 from the left, 11 - sum mod 11, 0 above 9).
bool pisValido(const QString &stored);
