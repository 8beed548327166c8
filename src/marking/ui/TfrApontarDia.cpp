/*
 * Day marking dialog: when it closes with a reason chosen, it recalculates the current employee
 * through the main window's hook or, failing that, directly.
 */
#include "marking/ui/TfrApontarDia.h"
#include "calc/Redefinition.h"

#include <QComboBox>

TfrApontarDia::TfrApontarDia(TDmPonto &ponto, QWidget *parent) : MarkingDialogBase(MarkingScope::Dia, ponto, parent)
{
    setObjectName("frApontarDia");
    setWindowTitle("Apontar Dia");
}

void TfrApontarDia::afterClose()
{
    if (!motivoAbono())
        return;
    if (RecalculaFuncionarioAtual)
        RecalculaFuncionarioAtual();
    else
        ::RecalculaFuncionarioAtual(ponto_);
}
