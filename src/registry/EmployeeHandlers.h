#pragma once
// The data-module rules of the employee cursor tbFuncionario: defaults of a
// new employee, the save checks, deletion, save errors, which employees the
// list shows, and what follows a move to another employee or a save.
#include "engine/Cursor.h"
#include "registry/EmployeeRules.h"

#include <QVariant>
#include <functional>

class TDmCadastro;

// The main window's side of the rules, set while the main window exists.
struct EmployeePageLink {
    std::function<bool()> pageVisible;        // the employee page is the one shown
    std::function<QVariant()> defaultCompany; // the only company's code, or null
    std::function<void(EmployeeField)> focus; // puts the focus on the control of a failed check
};
EmployeePageLink *employeePage();
void setEmployeePage(EmployeePageLink *link);

// Installs the handlers of tbFuncionario (and declares the day-off flags its
// DescFolga is made of). Called once when the module is made.
void installEmployeeHandlers(TDmCadastro &dm);

// The handlers, by their event (public so that tests can name them).
void tbFuncionarioAfterOpen(TDmCadastro &dm, Cursor &dataSet);
void tbFuncionarioNewRecord(Cursor &dataSet);
void tbFuncionarioBeforePost(Cursor &dataSet);
void tbFuncionarioAfterPost(TDmCadastro &dm, Cursor &dataSet);
void tbFuncionarioBeforeDelete(Cursor &dataSet);
void tbFuncionarioPostError(Cursor &dataSet, const EngineError &e, DataAction &action);
void tbFuncionarioFilterRecord(TDmCadastro &dm, Cursor &dataSet, bool &accept);
void tbFuncionarioAfterScroll(TDmCadastro &dm, Cursor &dataSet);
void tbFuncionarioCalcFields(Cursor &dataSet);

// The week rows of the schedule in force today for the current employee
// (none for an empty badge) into qrTabelaSemana, for the employee page.
void refreshScheduledWeek(TDmCadastro &dm);
