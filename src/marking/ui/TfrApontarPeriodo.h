#pragma once
// "Apontar Período" (frApontarPeriodo): marks the two punch slots of one work
// period of the chosen days. The opener sets Periodo (1 for the grid's first
// or second punch column, 2 for the third or fourth) before showing it and
// sets it back to 0 afterwards; 1 marks slots 1-2, any other number 3-4.
#include "marking/ui/MarkingDialogBase.h"

#include "engine/Cursor.h"

class TfrApontarPeriodo : public MarkingDialogBase {
    Q_OBJECT
public:
    explicit TfrApontarPeriodo(TDmPonto &ponto, QWidget *parent = nullptr);

    int Periodo = 0;

protected:
    QString catalogueName() const override { return QStringLiteral("TfrApontarPeriodo"); }
    MarkingRequest request() const override;
    // Remembers the current day record; caption "Apontar " + number + "º Período".
    void prepareShow() override;
    // With a reason chosen, the advice to recalculate; then back to the
    // remembered day record.
    void afterClose() override;

private:
    Bookmark remembered_ = kNoBookmark;
};
