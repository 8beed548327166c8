#pragma once
// Filter expressions of cursors: equality tests of a field with a literal,
// joined by And, with optional parentheses and blanks:
//   "Cracha=5"  "(CodEmpresa=1)And(CodSetor=4)"  "CodEmpresa= 1 and CodCC=2"
// Literals are numbers or texts in single quotes.
#include "engine/EngineTypes.h"

#include <vector>

struct FilterExpression {
    struct Test {
        QString field;
        QVariant value;   // double for numbers, QString for quoted texts
    };
    std::vector<Test> tests;

    // Throws EngineError on an expression it cannot read.
    static FilterExpression parse(const QString &text);
};
