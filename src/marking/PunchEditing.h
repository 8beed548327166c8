#pragma once
// Punch editing: the editing view tbPontoEdita opened over the days the main
// view has loaded, the keys of its grid (Enter steps through the punches,
// Delete and Backspace clear one), and what closing the editing does to the
// main view. The window TfrEditaPonto adds only focus and looks.
//
// Columns of the editing grid: 0 DtPonto, 1 DiaSemana, 2..7 HoraPonto1..6.
#include "engine/Cursor.h"

#include <QDate>
#include <functional>

class TDmPonto;

inline constexpr int kEditaPontoPrimeiraBatida = 2;   // HoraPonto1
inline constexpr int kEditaPontoUltimaBatida = 7;     // HoraPonto6

// The main window's parts that run when the editing ends. Empty members run
// the data module's own: TDmPonto::AtualizaPeriodo and
// RecalculaFuncionarioAtual without windows. The recalculation is given the
// day the main view was on, to return to it.
struct PunchEditingHooks {
    std::function<void()> atualizaPeriodo;
    std::function<void(const QDate &keptDay)> recalculaFuncionarioAtual;
};

// True when the main view is open on a day record of an employee (badge
// above 0). Otherwise shows "Nenhum Funcionário selecionado." and returns
// false: the editing does not open.
bool PodeEditarPonto(TDmPonto &ponto);

// Opens the editing view on exactly the main view's loaded days (badge and
// first to last date of the main view as the key range) and goes to the day
// the main view is on, so that what is typed lands on the day the user
// chose. Returns the bookmark of the main view's current day, for
// FechaEdicaoPonto. The main view is left on its last day.
Bookmark AbreEdicaoPonto(TDmPonto &ponto);

// Enter on the editing grid at `column`: the next column, or from the last
// punch the first punch of the next day (the first day after the last).
// A pending edit of the day is then posted. Returns the column to select.
int AvancaEdicaoPonto(Cursor &edita, int column);

// Delete or Backspace on a punch column (2..7): clears that punch of the
// current day and posts at once. False (and nothing done) on other columns.
bool ApagaBatida(Cursor &edita, int column);

// The end of the editing: posts a pending edit, loads the period again,
// closes the editing view, returns the main view to `diaPrincipal` and
// recalculates the current employee, the main view ending on that day.
void FechaEdicaoPonto(TDmPonto &ponto, Bookmark diaPrincipal, const PunchEditingHooks &hooks = {});
