/*
 * Checks a typed period start day and rewrites it in two-digit form, or explains in Portuguese why
 * it was refused.
 */
#include "settings/PeriodStart.h"

std::optional<QString> rewriteStartDay(const QString &typed, QString *problem)
{
    const QString text = typed.trimmed();
    bool isNumber = false;
    const int day = text.toInt(&isNumber);
    if (!isNumber) {
        if (problem)
            *problem = QString::fromUtf8("'%1' não é um número inteiro válido.\n"
                                         "Informe o dia do início do ponto, de 01 a 31.")
                           .arg(text);
        return std::nullopt;
    }
    if (day < 1 || day > 31) {
        if (problem)
            *problem = QString::fromUtf8("O dia do início do ponto deve estar entre 01 e 31; foi informado %1.")
                           .arg(text);
        return std::nullopt;
    }
    // Precision 2 pads with zeros: 7 gives "07", and 31 stays "31".
    return QString::asprintf("%.2d", day);
}
