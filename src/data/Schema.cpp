/*
 * Describes each table through one shared static definition. ResetDefinition empties it, a define
 * function fills it through DefineTable, AddField and AddIndex, and the result is either passed to
 * EnsureTable for the matching .DAT file or returned as a TableDefinition. kTables pairs each file
 * name with its define function, and it is the one list that the Make functions, TableNames,
 * TableDefinitionOf, MakeAllTablesProgress and AnyTableMarkedDamaged walk. Because AddField and
 * AddIndex append, a reset must come before every define, and only one table can be described at a
 * time.
 */
#include "data/Schema.h"
#include "data/TableCheck.h"

#include <QDir>
#include <functional>

namespace {

// Compression argument of AddIndex. AgendamentoTabela, ConfiguracaoSemana, EscalaFolga and
// TabelaHorario use kNone, and every other index uses kFull.
constexpr int kNone = 0;
constexpr int kFull = 3;
// Format version passed to every DefineTable call.
const QString kVersion = "3.00";
// Language argument of DefineTable for the registries, Empresa, Funcionario, MotivoAbono and
// Ponto; the other four tables pass 0.
constexpr int kPortuguese = 1046;

using FT = FieldType;

void defineAgendamentoTabela()
{
    // The unique primary index on Cracha and DataInicial allows one row per badge per start date.
    DefineTable(kVersion, "Agendamento de Tabelas", "", 1, 0, 0, 512);
    AddField("Cracha", FT::Float, 0, true);
    AddField("CodTabHor", FT::Integer, 0, true);
    AddField("DataInicial", FT::Date, 0, true);
    AddIndex("", "Cracha;DataInicial", ixPrimary | ixUnique, kNone);
}

// Cargo, CentroCusto, Departamento and Setor share one shape.
void defineSimpleRegistry(const QString &description, const QString &code, const QString &desc)
{
    // Only the description and field names differ. Each such table gets a unique primary index on
    // the code and a case-insensitive inDesc index on description, then code.
    DefineTable(kVersion, description, "", 0, 0, kPortuguese, 512);
    AddField(code, FT::Float, 0, true);
    AddField(desc, FT::String, 30);
    AddIndex("", code, ixPrimary | ixUnique, kFull);
    AddIndex("inDesc", desc + ";" + code, ixCaseInsensitive, kFull);
}

void defineCargo() { defineSimpleRegistry("Cadastro de Cargos", "CodCargo", "DescCargo"); }
void defineCentroCusto() { defineSimpleRegistry("Cadastro de CC", "CodCC", "DescCC"); }
void defineDepartamento() { defineSimpleRegistry("Cadastro de Departamentos", "CodDpto", "DescDpto"); }
void defineSetor() { defineSimpleRegistry("Cadastro de Setores", "CodSetor", "DescSetor"); }

void defineConfiguracaoSemana()
{
    DefineTable(kVersion, "Configuração Semanal", "", 1, 0, 0, 512);
    AddField("CodTabHor", FT::Integer, 0, true);
    AddField("DiaSemana", FT::SmallInt, 0, true);
    // Three entry/exit time pairs per row, keyed by schedule code and DiaSemana.
    for (const char *f : {"Entrada1", "Saida1", "Entrada2", "Saida2", "Entrada3", "Saida3"})
        AddField(f, FT::Time);
    AddField("DUNT", FT::Boolean);
    AddField("DSR", FT::Boolean);
    AddIndex("", "CodTabHor;DiaSemana", ixPrimary | ixUnique, kNone);
}

void defineEmpresa()
{
    DefineTable(kVersion, "Cadastro de Empresas", "", 0, 0, kPortuguese, 512);
    AddField("CodEmpresa", FT::SmallInt, 0, true);
    AddField("CNPJ", FT::String, 18, true);
    // Seventeen text fields with their maximum lengths, added in this order after CodEmpresa and
    // CNPJ.
    const std::pair<const char *, int> texts[] = {
        {"NomeFantasia", 60}, {"RazaoSocial", 60}, {"Rua", 40}, {"Numero", 10}, {"Bairro", 30},
        {"Complemento", 20}, {"CEP", 9}, {"Cidade", 30}, {"UF", 2}, {"IE", 18}, {"IM", 18},
        {"Telefone", 14}, {"Fax", 14}, {"Ramal", 5}, {"Contato", 20}, {"RamoAtividade", 20}, {"Email", 40}};
    for (const auto &[name, size] : texts)
        AddField(name, FT::String, size);
    AddField("Logomarca", FT::Graphic);
    AddIndex("", "CodEmpresa", ixPrimary | ixUnique, kFull);
    AddIndex("inRazao", "RazaoSocial;CNPJ", ixCaseInsensitive, kFull);
    // inCodigo repeats the primary key's field as a non-unique secondary index.
    AddIndex("inCodigo", "CodEmpresa", 0, kFull);
}

void defineEscalaFolga()
{
    DefineTable(kVersion, "Escala de Folgas", "", 1, 0, 0, 512);
    // None of these fields is marked required, yet Dia and Cracha together form the unique primary
    // index.
    AddField("Dia", FT::Date);
    AddField("Cracha", FT::Float);
    AddField("PermiteExtra", FT::Boolean);
    AddIndex("", "Dia;Cracha", ixPrimary | ixUnique, kNone);
}

// Suffix order yields FolgaDom through FolgaSab and DUNTDom through DUNTSab, seven Boolean fields
// each.
const char *const kWeekSuffixes[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};

void defineFuncionario()
{
    DefineTable(kVersion, "Cadastro de Funcionarios", "", 0, 0, kPortuguese, 512);
    AddField("Cracha", FT::Float, 0, true);
    AddField("Nome", FT::String, 40);
    AddField("Registro", FT::String, 8);
    AddField("CTPS", FT::String, 8);
    AddField("SERIE", FT::String, 8);
    AddField("DtAdmissao", FT::Date);
    AddField("DtRescisao", FT::Date);
    for (const char *f : {"EntManha", "SaiManha", "EntTarde", "SaiTarde"})
        AddField(f, FT::Time);
    for (const char *d : kWeekSuffixes)
        AddField(QString("Folga") + d, FT::Boolean);
    for (const char *f : {"CodDpto", "CodSetor", "CodCC", "CodCargo"})
        AddField(f, FT::Float);
    AddField("CNPJ", FT::String, 18);
    for (const char *d : kWeekSuffixes)
        AddField(QString("DUNT") + d, FT::Boolean);
    AddField("Foto", FT::Graphic);
    AddField("PIS", FT::String, 20);
    AddField("CodEmpresa", FT::SmallInt);
    // The only field in this table given a default value, the text False.
    AddField("Hab_HorTab", FT::Boolean, 0, false, "False");
    // Digits only; last, so that the table check adds it to older files.
    AddField("CPF", FT::String, 11);
    AddIndex("", "Cracha", ixPrimary | ixUnique, kFull);
    AddIndex("inRegistro", "Registro;Nome", ixCaseInsensitive, kFull);
    AddIndex("inNome", "Nome;Cracha", ixCaseInsensitive, kFull);
    AddIndex("inCodEmpresa", "CodEmpresa", 0, kFull);
    // Not unique: employees without CPF all hold the empty value.
    AddIndex("inCPF", "CPF", 0, kFull);
}

void defineMotivoAbono()
{
    DefineTable(kVersion, "Motivo de Abonos", "", 0, 0, kPortuguese, 512);
    AddField("CodAbono", FT::Float, 0, true);
    AddField("DescAbono", FT::String, 30);
    AddField("Abreviatura", FT::String, 7);
    AddField("DSR", FT::Boolean);
    AddField("Computa", FT::String, 17);
    AddIndex("", "CodAbono", ixPrimary | ixUnique, kFull);
    AddIndex("inDesc", "DescAbono;CodAbono", ixCaseInsensitive, kFull);
    AddIndex("inAbreviatura", "Abreviatura", ixCaseInsensitive, kFull);
    AddIndex("inComputa", "Computa;DescAbono;CodAbono", ixCaseInsensitive, kFull);
}

void definePonto()
{
    DefineTable(kVersion, "Ponto", "", 0, 0, kPortuguese, 512);
    AddField("Cracha", FT::Float, 0, true);
    AddField("DtPonto", FT::Date, 0, true);
    // Slot 1 stores its lateness before the punch; slots 2 to 4 after it.
    AddField("Atraso1", FT::Time);
    AddField("HoraPonto1", FT::Time);
    AddField("CodTotalizador1", FT::SmallInt);
    AddField("ValorTotalizador1", FT::Time);
    AddField("CodAbono1", FT::SmallInt);
    // Slots 2 to 4 each add the same five fields; slots 5 and 6 below add only a time.
    for (int n = 2; n <= 4; ++n) {
        AddField(QString("HoraPonto%1").arg(n), FT::Time);
        AddField(QString("Atraso%1").arg(n), FT::Time);
        AddField(QString("CodTotalizador%1").arg(n), FT::SmallInt);
        AddField(QString("ValorTotalizador%1").arg(n), FT::Time);
        AddField(QString("CodAbono%1").arg(n), FT::SmallInt);
    }
    AddField("HoraPonto5", FT::Time);
    AddField("HoraPonto6", FT::Time);
    // Adds six 7-character strings, ValorPonto1 to ValorPonto6.
    for (int n = 1; n <= 6; ++n)
        AddField(QString("ValorPonto%1").arg(n), FT::String, 7);
    for (const char *f : {"HoraTrabalhada", "HoraFaltosa", "HoraExtra", "HoraAbonada", "HoraNoturna", "Atraso"})
        AddField(f, FT::Time);
    AddField("DiaFaltoso", FT::Boolean);
    AddField("DDSR", FT::Boolean);
    for (int n = 1; n <= 4; ++n)
        AddField(QString("ValorExtraAbono%1").arg(n), FT::Time);
    AddIndex("", "Cracha;DtPonto", ixPrimary | ixUnique, kFull);
}

void defineTabelaHorario()
{
    DefineTable(kVersion, "TabelaHorário", "", 1, 0, 0, 512);
    AddField("CodTabHor", FT::Integer, 0, true);
    AddField("Descricao", FT::String, 40, true);
    for (const char *f : {"TolAntEnt", "TolApoEnt", "TolAntSai", "TolApoSai"})
        AddField(f, FT::Time);
    AddField("DataCriacao", FT::DateTime);
    AddField("Automatico_Almoco", FT::Boolean);
    AddField("Automatico_Extra", FT::Boolean);
    AddIndex("", "CodTabHor", ixPrimary | ixUnique, kNone);
}

// Pairs a table's file name, without .DAT, with the function that describes it.
struct TableEntry {
    const char *name;
    void (*define)();
};

// Twelve entries; this order is the order in which tables are made, named and checked.
const TableEntry kTables[] = {
    {"AgendamentoTabela", defineAgendamentoTabela}, {"Cargo", defineCargo},
    {"CentroCusto", defineCentroCusto}, {"ConfiguracaoSemana", defineConfiguracaoSemana},
    {"Departamento", defineDepartamento}, {"Empresa", defineEmpresa},
    {"EscalaFolga", defineEscalaFolga}, {"Funcionario", defineFuncionario},
    {"MotivoAbono", defineMotivoAbono}, {"Ponto", definePonto},
    {"Setor", defineSetor}, {"TabelaHorario", defineTabelaHorario},
};

// Converts separators to '/' and guarantees a trailing slash, so a file name can be appended
// directly. For example, /srv/ponto becomes /srv/ponto/, and /srv/ponto/ is left unchanged.
QString folderOf(const QString &path)
{
    QString folder = QDir::fromNativeSeparators(path);
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

void make(const TableEntry &t, const QString &path, bool forceRepair, bool optimise, ProgressBar *bar,
          StatusLabel *label, bool fullCheck = false)
{
    // Reset, then define; without the reset, the previous table's fields and indexes would be
    // appended to this one.
    ResetDefinition();
    t.define();
    // The second EnsureTable argument is always true here; forceRepair, optimise and fullCheck
    // come from the caller.
    EnsureTable(folderOf(path) + t.name + ".DAT", true, forceRepair, optimise, bar, label, fullCheck);
}

const TableEntry &entry(const char *name)
{
    for (const auto &t : kTables)
        if (qstrcmp(t.name, name) == 0)
            return t;
    Q_UNREACHABLE();
}

} // namespace

CurrentDefinition &currentDefinition()
{
    // Function-local static, created on first use and shared by every define call and every
    // reader.
    static CurrentDefinition def;
    return def;
}

void ResetDefinition()
{
    auto &d = currentDefinition();
    d.Campos.clear();
    d.Indices.clear();
    d.attributes.version.clear();
    d.attributes.password.clear();
}

void DefineTable(const QString &formatVersion, const QString &description, const QString &password,
                 int userMajor, int userMinor, int language, int blobBlockSize)
{
    auto &a = currentDefinition().attributes;
    // Assigning a fresh TableAttributes first resets any attribute not set below, so nothing
    // carries over from the previous table.
    a = TableAttributes{};
    a.version = formatVersion;
    a.description = description;
    a.password = password;
    a.userMajor = userMajor;
    a.userMinor = userMinor;
    a.language = language;
    a.blobBlockSize = blobBlockSize;
    a.sortId = 0;
}

int AddField(const QString &name, FieldType type, int size, bool required, const QString &defaultValue,
             const QString &minimum, const QString &maximum, const QString &description, int letterCase)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.required = required;
    f.defaultValue = defaultValue;
    f.minValue = minimum;
    f.maxValue = maximum;
    f.description = description;
    f.caseRule = letterCase;
    auto &campos = currentDefinition().Campos;
    campos.push_back(f);
    // Returns the new field count, which is the 1-based position of the field just added; the
    // first AddField after a reset returns 1.
    return int(campos.size());
}

void AddIndex(const QString &name, const QString &fieldList, int options, int compression)
{
    currentDefinition().Indices.push_back({name, fieldList, options, compression});
}

const QStringList &TableNames()
{
    // Built once on the first call, in kTables order.
    static const QStringList names = [] {
        QStringList n;
        for (const auto &t : kTables)
            n << t.name;
        return n;
    }();
    return names;
}

TableDefinition TableDefinitionOf(const QString &tableName)
{
    for (const auto &t : kTables)
        if (tableName.compare(t.name, Qt::CaseInsensitive) == 0) {
            ResetDefinition();
            t.define();
            return currentDefinition().toTableDefinition();
        }
    // A name not in kTables throws NotFound rather than returning an empty definition.
    throw EngineError(QString("Unknown table %1").arg(tableName), EngineError::NotFound);
}

// Generates MakeAgendamentoTabela through MakeTabelaHorario. Each one makes only its own table and
// leaves fullCheck at make's default of false.
#define VYMAR_MAKE(Table)                                                                                       \
    void Make##Table(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar, StatusLabel *label) \
    {                                                                                                           \
        make(entry(#Table), path, forceRepair, optimise, bar, label);                                           \
    }
VYMAR_MAKE(AgendamentoTabela)
VYMAR_MAKE(Cargo)
VYMAR_MAKE(CentroCusto)
VYMAR_MAKE(ConfiguracaoSemana)
VYMAR_MAKE(Departamento)
VYMAR_MAKE(Empresa)
VYMAR_MAKE(EscalaFolga)
VYMAR_MAKE(Funcionario)
VYMAR_MAKE(MotivoAbono)
VYMAR_MAKE(Ponto)
VYMAR_MAKE(Setor)
VYMAR_MAKE(TabelaHorario)
#undef VYMAR_MAKE

void MakeAllTables(const QString &path, bool forceRepair, bool optimise)
{
    MakeAllTablesProgress(path, forceRepair, optimise, nullptr, nullptr);
}

void MakeAllTablesProgress(const QString &path, bool forceRepair, bool optimise, ProgressBar *bar,
                           StatusLabel *label, bool fullCheck)
{
    // Each table is reset, redefined and ensured in kTables order, with the same flags and
    // progress widgets.
    for (const auto &t : kTables)
        make(t, path, forceRepair, optimise, bar, label, fullCheck);
}

bool AnyTableMarkedDamaged(const QString &path)
{
    const QString folder = folderOf(path);
    // Returns at the first marked file; the result is false only when none of the twelve files is
    // marked.
    for (const auto &t : kTables)
        if (TableFile::isMarkedDamaged(folder + t.name + ".DAT"))
            return true;
    return false;
}
