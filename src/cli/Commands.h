#pragma once
// The commands of vymarii-cli. Each returns the exit code; a CliError thrown
// from one ends the run with its message and code.
#include "cli/CliArgs.h"
#include "cli/CliSession.h"

int RunCheck(CliSession &session, const CommandArgs &args);
int RunImport(CliSession &session, const CommandArgs &args);
int RunExport(CliSession &session, const CommandArgs &args);
int RunPeriod(CliSession &session, const CommandArgs &args);
int RunCard(CliSession &session, const CommandArgs &args);
int RunCalc(CliSession &session, const CommandArgs &args);
int RunRedefine(CliSession &session, const CommandArgs &args);
int RunRecalc(CliSession &session, const CommandArgs &args);
int RunTotals(CliSession &session, const CommandArgs &args);
