#pragma once
// The commands of vymarii-cli. Each returns the exit code; a CliError thrown
// from one ends the run with its message and code.
#include "cli/CliArgs.h"
#include "cli/CliSession.h"
#include "payroll/MonthFigures.h"

// The employees of --badge N or --filter EXPR (every employee without
// either); a malformed filter expression or an unknown badge is a usage error.
EmployeeSelection SelectedEmployees(CliSession &session, const CommandArgs &args);

int RunCheck(CliSession &session, const CommandArgs &args);
int RunImport(CliSession &session, const CommandArgs &args);
int RunExport(CliSession &session, const CommandArgs &args);
int RunPeriod(CliSession &session, const CommandArgs &args);
int RunCard(CliSession &session, const CommandArgs &args);
int RunCalc(CliSession &session, const CommandArgs &args);
int RunRedefine(CliSession &session, const CommandArgs &args);
int RunRecalc(CliSession &session, const CommandArgs &args);
int RunTotals(CliSession &session, const CommandArgs &args);
int RunPayroll(CliSession &session, const CommandArgs &args);
int RunEspelho(CliSession &session, const CommandArgs &args);
int RunAfdImport(CliSession &session, const CommandArgs &args);
int RunAfdPending(CliSession &session, const CommandArgs &args);
int RunAfdTransfer(CliSession &session, const CommandArgs &args);
