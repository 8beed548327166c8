#pragma once
// The twelve tables of the data folder: their definitions, built one table at
// a time into the process-wide definition lists (Campos, Indices), and the
// routines that create or check each table file from them.
#include "engine/TableFile.h"

#include <QString>
#include <QStringList>
#include <vector>

class ProgressBar;
class StatusLabel;

// The current definition. Valid between ResetDefinition and the end of the
// table routine that filled it; the routines are not re-entrant.
struct CurrentDefinition {
    TableAttributes attributes;
    std::vector<FieldDef> Campos;
    std::vector<IndexDef> Indices;
    TableDefinition toTableDefinition() const { return {attributes, Campos, Indices}; }
};
CurrentDefinition &currentDefinition();

void ResetDefinition();
void DefineTable(const QString &formatVersion, const QString &description, const QString &password,
                 int userMajor, int userMinor, int language, int blobBlockSize);
int AddField(const QString &name, FieldType type, int size = 0, bool required = false,
             const QString &defaultValue = {}, const QString &minimum = {}, const QString &maximum = {},
             const QString &description = {}, int letterCase = 0);
void AddIndex(const QString &name, const QString &fieldList, int options, int compression);

// The table names in the order in which they are built.
const QStringList &TableNames();
// The definition of one table (fills and returns the current definition's copy).
TableDefinition TableDefinitionOf(const QString &tableName);

// One routine per table: defines it and runs EnsureTable on "<path>/<Table>.DAT".
void MakeAgendamentoTabela(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label);
void MakeCargo(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label);
void MakeCentroCusto(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label);
void MakeConfiguracaoSemana(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label);
void MakeDepartamento(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label);
void MakeEmpresa(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label);
void MakeEscalaFolga(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label);
void MakeFuncionario(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label);
void MakeMotivoAbono(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label);
void MakePonto(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label);
void MakeSetor(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label);
void MakeTabelaHorario(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label);

// Creates every missing table of the twelve and checks the existing ones.
// A table marked damaged by an operation gets the full integrity check, and
// is salvaged when it fails; fullCheck does so for every table.
void MakeAllTables(const QString &path, bool forceRepair, bool optimise);
void MakeAllTablesProgress(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar,
                           StatusLabel *label, bool fullCheck = false);
// Whether an operation marked any of the twelve tables in the folder damaged.
bool AnyTableMarkedDamaged(const QString &path);
