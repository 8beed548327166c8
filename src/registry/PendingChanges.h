#pragma once
// Unsaved changes when a window or the program closes: a record of a
// registry (an employee, a company, a registry row) being edited or inserted
// with changes asks "Deseja salvar as alterações?" with Sim, Não and
// Cancelar, as any desktop program does, instead of dropping what was typed.
#include <functional>

class Cursor;

// Sim runs `save` (the window's own save, with its checks; false when the
// record was refused and stays for correction), Não discards the changes,
// Cancelar keeps them. A record in edit or insert without changes is
// cancelled without a question. True when the window may close.
bool ResolvePendingChanges(Cursor &record, const std::function<bool()> &save);
