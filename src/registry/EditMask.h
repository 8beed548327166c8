#pragma once
// Edit masks of the data fields ("99999\-999;1; ", "!\(99\)9999-9999;0;_",
// "!>c<cccccc;1; ") read as the masked edits of the windows use them: the
// equivalent Qt input mask, whether the literals are stored with the value,
// and the value a shown text stands for.
#include <QString>

struct EditMask {
    QString inputMask;        // Qt input mask; empty when the mask has no positions of its own
    bool saveLiterals = true; // ";0" stores the digits and letters only
    QChar blank = QLatin1Char(' ');
    QString literals;         // the literal characters of the mask, once each

    bool isEmpty() const { return inputMask.isEmpty(); }
    // The value of a text shown in an edit with this mask: trimmed, and
    // without the literals when the mask does not store them.
    QString valueOf(const QString &shown) const;
};

// An empty mask, or one of plain digit positions only ("99999999999999"),
// gives an empty input mask: the edit takes free text and the entry rule
// of the field decides what is acceptable.
EditMask parseEditMask(const QString &mask);
