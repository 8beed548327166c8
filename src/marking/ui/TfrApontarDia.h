#pragma once
// "Apontar Dia" (frApontarDia): marks all four scheduled punch slots of the
// chosen days. Opened from "Apontar Dia Individual/Coletivo", the punch
// grid's "Apontar Dia" and a double click on the grid's date column.
#include "marking/ui/MarkingDialogBase.h"

class TfrApontarDia : public MarkingDialogBase {
    Q_OBJECT
public:
    explicit TfrApontarDia(TDmPonto &ponto, QWidget *parent = nullptr);

protected:
    QString catalogueName() const override { return QStringLiteral("TfrApontarDia"); }
    // With a reason chosen the current employee is recalculated.
    void afterClose() override;
};
