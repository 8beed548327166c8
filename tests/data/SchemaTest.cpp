/*
 * Checks the schema module against an expected list of tables that is written out separately and
 * compared as text. TableNames must follow the list's order. MakeAllTables in an empty folder must
 * produce twelve tables whose fields, indexes and attributes read back from the files match the
 * list exactly. The definition-building calls must collect into one shared current definition that
 * ResetDefinition empties. Through cursors, the files must also keep their own rules: a default
 * for Hab_HorTab, an inNome index that folds case and accents, and refusal of a duplicate unique
 * key.
 */
#include "data/Schema.h"
#include "engine/Cursor.h"
#include "engine/TableFile.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The expected tables, written out independently of the schema module:
// fields as "Name Type[(size)][ req]" and indexes as "name|fields|options|compression".
struct ExpectedTable {
    // Compared with the file's TableAttributes description; it is read as UTF-8 because of entries
    // like "Configuração Semanal".
    const char *name;
    const char *description;
    // Custom tables in the list use 0 here with userMajor 1, while the registry tables use 1046
    // with userMajor 0.
    int language;
    int userMajor;
    QStringList fields;
    QStringList indexes;
};

// Yields seven Boolean fields in the order Dom to Sab, for example "FolgaDom Boolean" through
// "FolgaSab Boolean".
QStringList weekFields(const QString &prefix)
{
    QStringList out;
    for (const char *d : {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"})
        out << prefix + d + " Boolean";
    return out;
}

// The order matters because the list is compared whole against the file's field order. Slot 1 puts
// Atraso1 before HoraPonto1, slots 2 to 4 put HoraPonto before Atraso, and slots 5 and 6 have only
// HoraPonto. That gives 7 + 15 + 2 + 6 + 8 + 4 = 42 fields.
QStringList pontoFields()
{
    QStringList f{"Cracha Float req", "DtPonto Date req", "Atraso1 Time", "HoraPonto1 Time",
                  "CodTotalizador1 SmallInt", "ValorTotalizador1 Time", "CodAbono1 SmallInt"};
    for (int n = 2; n <= 4; ++n)
        f << QString("HoraPonto%1 Time").arg(n) << QString("Atraso%1 Time").arg(n)
          << QString("CodTotalizador%1 SmallInt").arg(n) << QString("ValorTotalizador%1 Time").arg(n)
          << QString("CodAbono%1 SmallInt").arg(n);
    f << "HoraPonto5 Time" << "HoraPonto6 Time";
    for (int n = 1; n <= 6; ++n)
        f << QString("ValorPonto%1 String(7)").arg(n);
    f << "HoraTrabalhada Time" << "HoraFaltosa Time" << "HoraExtra Time" << "HoraAbonada Time"
      << "HoraNoturna Time" << "Atraso Time" << "DiaFaltoso Boolean" << "DDSR Boolean";
    for (int n = 1; n <= 4; ++n)
        f << QString("ValorExtraAbono%1 Time").arg(n);
    return f;
}

// 11 leading fields, 7 Folga days, 5 codes, 7 DUNT days and 5 trailing fields give 35 in file
// order.
QStringList funcionarioFields()
{
    QStringList f{"Cracha Float req", "Nome String(40)", "Registro String(8)", "CTPS String(8)", "SERIE String(8)",
                  "DtAdmissao Date", "DtRescisao Date", "EntManha Time", "SaiManha Time", "EntTarde Time",
                  "SaiTarde Time"};
    f << weekFields("Folga");
    f << "CodDpto Float" << "CodSetor Float" << "CodCC Float" << "CodCargo Float" << "CNPJ String(18)";
    f << weekFields("DUNT");
    f << "Foto Graphic" << "PIS String(20)" << "CodEmpresa SmallInt" << "Hab_HorTab Boolean" << "CPF String(11)";
    return f;
}

// For a code and description table. For example, simple("Cargo", …) gives the fields "CodCargo
// Float req" and "DescCargo String(30)", and the indexes "|CodCargo|pu|3" and
// "inDesc|DescCargo;CodCargo|i|3".
ExpectedTable simple(const char *table, const char *description, const QString &code, const QString &desc)
{
    return {table, description, 1046, 0, {code + " Float req", desc + " String(30)"},
            {"|" + code + "|pu|3", "inDesc|" + desc + ";" + code + "|i|3"}};
}

// Built once as a function-local static; its order is the building order checked by
// TableNamesInBuildingOrder.
const std::vector<ExpectedTable> &expectedTables()
{
    static const std::vector<ExpectedTable> tables = {
        {"AgendamentoTabela", "Agendamento de Tabelas", 0, 1,
         {"Cracha Float req", "CodTabHor Integer req", "DataInicial Date req"}, {"|Cracha;DataInicial|pu|0"}},
        simple("Cargo", "Cadastro de Cargos", "CodCargo", "DescCargo"),
        simple("CentroCusto", "Cadastro de CC", "CodCC", "DescCC"),
        {"ConfiguracaoSemana", "Configuração Semanal", 0, 1,
         {"CodTabHor Integer req", "DiaSemana SmallInt req", "Entrada1 Time", "Saida1 Time", "Entrada2 Time",
          "Saida2 Time", "Entrada3 Time", "Saida3 Time", "DUNT Boolean", "DSR Boolean"},
         {"|CodTabHor;DiaSemana|pu|0"}},
        simple("Departamento", "Cadastro de Departamentos", "CodDpto", "DescDpto"),
        {"Empresa", "Cadastro de Empresas", 1046, 0,
         {"CodEmpresa SmallInt req", "CNPJ String(18) req", "NomeFantasia String(60)", "RazaoSocial String(60)",
          "Rua String(40)", "Numero String(10)", "Bairro String(30)", "Complemento String(20)", "CEP String(9)",
          "Cidade String(30)", "UF String(2)", "IE String(18)", "IM String(18)", "Telefone String(14)",
          "Fax String(14)", "Ramal String(5)", "Contato String(20)", "RamoAtividade String(20)",
          "Email String(40)", "Logomarca Graphic"},
         {"|CodEmpresa|pu|3", "inRazao|RazaoSocial;CNPJ|i|3", "inCodigo|CodEmpresa||3"}},
        {"EscalaFolga", "Escala de Folgas", 0, 1, {"Dia Date", "Cracha Float", "PermiteExtra Boolean"},
         {"|Dia;Cracha|pu|0"}},
        {"Funcionario", "Cadastro de Funcionarios", 1046, 0, funcionarioFields(),
         {"|Cracha|pu|3", "inRegistro|Registro;Nome|i|3", "inNome|Nome;Cracha|i|3", "inCodEmpresa|CodEmpresa||3",
          "inCPF|CPF||3"}},
        {"MotivoAbono", "Motivo de Abonos", 1046, 0,
         {"CodAbono Float req", "DescAbono String(30)", "Abreviatura String(7)", "DSR Boolean",
          "Computa String(17)"},
         {"|CodAbono|pu|3", "inDesc|DescAbono;CodAbono|i|3", "inAbreviatura|Abreviatura|i|3",
          "inComputa|Computa;DescAbono;CodAbono|i|3"}},
        {"Ponto", "Ponto", 1046, 0, pontoFields(), {"|Cracha;DtPonto|pu|3"}},
        simple("Setor", "Cadastro de Setores", "CodSetor", "DescSetor"),
        {"TabelaHorario", "TabelaHorário", 0, 1,
         {"CodTabHor Integer req", "Descricao String(40) req", "TolAntEnt Time", "TolApoEnt Time",
          "TolAntSai Time", "TolApoSai Time", "DataCriacao DateTime", "Automatico_Almoco Boolean",
          "Automatico_Extra Boolean"},
         {"|CodTabHor|pu|0"}},
    };
    return tables;
}

QString typeText(FieldType t)
{
    switch (t) {
    case FieldType::Float: return "Float";
    case FieldType::SmallInt: return "SmallInt";
    case FieldType::Integer: return "Integer";
    case FieldType::String: return "String";
    case FieldType::Date: return "Date";
    case FieldType::Time: return "Time";
    case FieldType::DateTime: return "DateTime";
    case FieldType::Boolean: return "Boolean";
    case FieldType::Graphic: return "Graphic";
    }
    // Reached only for a value outside the listed cases; such a field would read as "?" and fail
    // the comparison.
    return "?";
}

QString describe(const FieldDef &f)
{
    // The size is written only for String fields, so other types are compared without it; for
    // example, a required String of size 40 named Nome gives "Nome String(40) req".
    QString s = f.name + ' ' + typeText(f.type);
    if (f.type == FieldType::String)
        s += QString("(%1)").arg(f.size);
    if (f.required)
        s += " req";
    return s;
}

QString describe(const IndexDef &ix)
{
    QString opts;
    if (ix.options & ixPrimary) opts += 'p';
    if (ix.options & ixUnique) opts += 'u';
    if (ix.options & ixCaseInsensitive) opts += 'i';
    if (ix.options & ixDescending) opts += 'd';
    // The option letters always come in the order p, u, i, d. The first arg fills name, fields and
    // options, and the chained arg puts the compression into %4, giving for example
    // "|Cracha;DtPonto|pu|3".
    return QString("%1|%2|%3|%4").arg(ix.name, ix.fields, opts).arg(ix.compression);
}

} // namespace

TEST(SchemaTest, TableNamesInBuildingOrder)
{
    QStringList expected;
    for (const auto &t : expectedTables())
        expected << t.name;
    EXPECT_EQ(TableNames(), expected);
}

// An empty folder ends with the twelve empty tables exactly as defined, read back from the files.
TEST(SchemaTest, EmptyFolderGetsTwelveTablesExactlyAsDefined)
{
    TempFolder tmp;
    MakeAllTables(tmp.path(), false, false);
    for (const auto &t : expectedTables()) {
        SCOPED_TRACE(t.name);
        const QString path = tmp.file(QString(t.name) + ".DAT");
        ASSERT_TRUE(QFileInfo::exists(path));
        TableFile file(path);
        const TableDefinition &def = file.definition();
        QStringList fields, indexes;
        for (const auto &f : def.fields) {
            fields << describe(f);
            // No field may carry a minimum, maximum, description or case rule, and only Hab_HorTab
            // has a default, which is "False".
            EXPECT_TRUE(f.minValue.isEmpty() && f.maxValue.isEmpty() && f.description.isEmpty());
            EXPECT_EQ(f.caseRule, 0);
            EXPECT_EQ(f.defaultValue, f.name == "Hab_HorTab" ? "False" : "");
        }
        for (const auto &ix : def.indexes)
            indexes << describe(ix);
        EXPECT_EQ(fields, t.fields);
        EXPECT_EQ(indexes, t.indexes);
        const TableAttributes &a = def.attributes;
        EXPECT_EQ(a.version, "3.00");
        EXPECT_EQ(a.description, QString::fromUtf8(t.description));
        EXPECT_EQ(a.language, t.language);
        EXPECT_EQ(a.userMajor, t.userMajor);
        EXPECT_EQ(a.userMinor, 0);
        EXPECT_EQ(a.sortId, 0);
        EXPECT_EQ(a.blobBlockSize, 512);
        EXPECT_TRUE(a.password.isEmpty());
        EXPECT_EQ(file.tableName(), t.name);

        // The file must also open through a cursor, empty and with as many fields as the expected
        // list.
        Database db;
        db.setDirectory(tmp.path());
        Cursor c(db, "c", t.name);
        c.open();
        EXPECT_TRUE(c.isEmpty());
        EXPECT_EQ(c.fieldCount(), t.fields.size());
    }
    // No .DAT file beyond the twelve may be created.
    EXPECT_EQ(QDir(tmp.path()).entryList({"*.DAT"}, QDir::Files).size(), 12);
}

TEST(SchemaTest, DefinitionListsFollowTheCalls)
{
    // The definition is shared state that accumulates across calls, so it is reset before
    // building. AddField returns the 1-based position of the new field, which makes Campos[1] the
    // String B of size 10.
    ResetDefinition();
    DefineTable("3.00", "Teste", "", 1, 0, 0, 512);
    EXPECT_EQ(AddField("A", FieldType::Float, 0, true), 1);
    EXPECT_EQ(AddField("B", FieldType::String, 10), 2);
    AddIndex("", "A", ixPrimary | ixUnique, 0);
    const auto &d = currentDefinition();
    ASSERT_EQ(d.Campos.size(), 2u);
    EXPECT_EQ(d.Campos[1].size, 10);
    EXPECT_EQ(d.Indices.size(), 1u);
    ResetDefinition();
    EXPECT_TRUE(currentDefinition().Campos.empty());
    EXPECT_TRUE(currentDefinition().Indices.empty());
    EXPECT_TRUE(currentDefinition().attributes.version.isEmpty());
}

// Rules the table files themselves keep, whatever cursor writes to them.
class SchemaRulesTest : public ::testing::Test {
protected:
    // Each test gets freshly built tables in its own temporary folder.
    void SetUp() override
    {
        MakeAllTables(tmp.path(), false, false);
        db.setDirectory(tmp.path());
    }
    TempFolder tmp;
    Database db;
};

TEST_F(SchemaRulesTest, EmployeeWithoutHabHorTabReadsFalse)
{
    // This cursor knows only two fields, so the posted record leaves Hab_HorTab unset. The second
    // cursor, with all fields, must then read the file's default.
    Cursor c(db, "tbFuncionario", "Funcionario");
    c.addField("Cracha");
    c.addField("Nome");
    c.open();
    c.append();
    c["Cracha"].setAsFloat(7);
    c["Nome"].setAsString("Ana");
    c.post();

    Cursor all(db, "all", "Funcionario");
    all.open();
    ASSERT_EQ(all.recordCount(), 1);
    EXPECT_FALSE(all["Hab_HorTab"].isNull());
    EXPECT_FALSE(all["Hab_HorTab"].asBoolean());
    EXPECT_EQ(all["Hab_HorTab"].asString(), "False");
}

TEST_F(SchemaRulesTest, NameIndexFoldsCaseAndAccents)
{
    Cursor c(db, "c", "Funcionario");
    c.open();
    // The inNome index is Nome;Cracha with the i option. With accents and case folded, Álvaro
    // sorts first, and the equal keys JOÃO and joão fall back to Cracha order, 1 before 4.
    const std::pair<double, const char *> rows[] = {{1, "JOÃO"}, {2, "Maria"}, {3, "Álvaro"}, {4, "joão"}};
    for (const auto &[cracha, nome] : rows) {
        c.append();
        c["Cracha"].setAsFloat(cracha);
        c["Nome"].setAsString(QString::fromUtf8(nome));
        c.post();
    }
    c.setIndexName("inNome");
    QStringList order;
    for (c.first(); !c.eof(); c.next())
        order << c["Nome"].asString();
    EXPECT_EQ(order, QStringList({"Álvaro", "JOÃO", "joão", "Maria"}));

    // A lower-case key with an accent finds the first of the equal keys. "ALVARO" without its
    // accent still reaches Álvaro, Cracha 3.
    EXPECT_TRUE(c.findKey({QString::fromUtf8("joão")}));
    EXPECT_EQ(c["Cracha"].asInteger(), 1);   // first of the two equal keys in index order
    EXPECT_TRUE(c.findKey({"ALVARO"}));
    EXPECT_EQ(c["Cracha"].asInteger(), 3);
    // With loCaseInsensitive, "joao" matches JOÃO, so locate folds the accent as well.
    EXPECT_TRUE(c.locate("Nome", {"joao"}, loCaseInsensitive));
    EXPECT_EQ(c["Cracha"].asInteger(), 1);

    // A range with equal ends covers both spellings of the same folded key, Cracha 1 and 4.
    c.setRange({QString::fromUtf8("JOÃO")}, {QString::fromUtf8("JOÃO")});
    QList<int> ranged;
    for (c.first(); !c.eof(); c.next())
        ranged << c["Cracha"].asInteger();
    EXPECT_EQ(ranged, QList<int>({1, 4}));
}

// Unique keys: a second record with the same key fails with "Duplicate key" and nothing is written.
TEST_F(SchemaRulesTest, UniqueKeysRefuseSecondRecord)
{
    struct Case {
        const char *table;
        std::vector<std::pair<const char *, QVariant>> values;
    };
    // Sets only the key fields of each table's primary unique index, plus Nome for Funcionario.
    const Case cases[] = {
        {"Funcionario", {{"Cracha", 5.0}, {"Nome", "A"}}},
        {"Ponto", {{"Cracha", 5.0}, {"DtPonto", QDate(2024, 3, 1)}}},
        {"AgendamentoTabela", {{"Cracha", 5.0}, {"CodTabHor", 1}, {"DataInicial", QDate(2024, 1, 1)}}},
        {"ConfiguracaoSemana", {{"CodTabHor", 1}, {"DiaSemana", 2}}},
        {"Cargo", {{"CodCargo", 9.0}}},
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.table);
        Cursor c(db, tc.table, tc.table);
        c.open();
        // Round 0 posts the record; round 1 repeats the same values and must be refused.
        for (int round = 0; round < 2; ++round) {
            c.append();
            for (const auto &[f, v] : tc.values)
                c[f].setValue(v);
            if (round == 0) {
                c.post();
                continue;
            }
            try {
                c.post();
                ADD_FAILURE() << "second record accepted";
            } catch (const EngineError &e) {
                EXPECT_TRUE(e.message().contains("Duplicate key")) << e.message().toStdString();
                EXPECT_EQ(e.kind(), EngineError::DuplicateKey);
            }
            // After the refusal the cursor stays in Insert with the unsaved record. Cancel
            // discards it, so the next table's loop starts clean.
            EXPECT_EQ(c.state(), DataSetState::Insert);
            c.cancel();
        }
        // Refresh re-reads the file, so the count shows what was actually stored: one record.
        c.refresh();
        EXPECT_EQ(c.recordCount(), 1);
        c.close();
    }
}
