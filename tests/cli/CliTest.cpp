// vymarii-cli driven as a user drives it: the built executable on a
// temporary data folder and settings file, its output read back as JSON, and
// the results compared with what the data modules compute in this process.
#include "calc/PeriodTotals.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "engine/Sqlite.h"
#include "platform/ProgramFolder.h"
#include "settings/Configuracao.h"
#include "support/AfdBuilder.h"
#include "support/TempFolder.h"
#include "time/clocktime.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Result of one run of the command-line program: its exit code, standard output and standard error
// as text. code stays -1 unless the process ended normally, so a crash never passes for one of the
// exit codes 0, 1 or 2 that the tests expect.
struct CliRun {
    int code = -1;
    QString out, err;
    // Parses standard output as JSON. A parse error is recorded as a non-fatal test failure with
    // the output attached, and the call still returns a value. On failure the document is null, so
    // the empty-array branch is taken, and a later toObject() gives an empty object whose lookups
    // read as 0, empty or undefined.
    QJsonValue json() const
    {
        QJsonParseError e;
        const QJsonDocument d = QJsonDocument::fromJson(out.toUtf8(), &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << qPrintable(out);
        return d.isObject() ? QJsonValue(d.object()) : QJsonValue(d.array());
    }
};

// Finds the program next to the test executable. /proc/self/exe is resolved to the test binary's
// path, section('/', 0, -2) drops its last component, and the program name is appended. For a test
// at /b/tests this yields /b/vymarii-cli, so both must be built into the same directory, and the
// lookup depends on Linux's /proc.
QString cliPath() { return QFileInfo("/proc/self/exe").symLinkTarget().section('/', 0, -2) + "/vymarii-cli"; }

// Schedule 08:00-12:00 / 13:00-18:00 Monday to Friday, tolerances 00:10,
// Saturday and Sunday weekly rests; employees 5 and 7 on it from 2024.
const char *const kRegistries = R"({
  "TabelaHorario": [{"CodTabHor": 1, "Descricao": "Comercial", "TolAntEnt": "00:10", "TolApoEnt": "00:10",
                     "TolAntSai": "00:10", "TolApoSai": "00:10"}],
  "ConfiguracaoSemana": [
    {"CodTabHor": 1, "DiaSemana": 1, "DSR": true}, {"CodTabHor": 1, "DiaSemana": 7, "DSR": true},
    {"CodTabHor": 1, "DiaSemana": 2, "Entrada1": "08:00", "Saida1": "12:00", "Entrada2": "13:00", "Saida2": "18:00"},
    {"CodTabHor": 1, "DiaSemana": 3, "Entrada1": "08:00", "Saida1": "12:00", "Entrada2": "13:00", "Saida2": "18:00"},
    {"CodTabHor": 1, "DiaSemana": 4, "Entrada1": "08:00", "Saida1": "12:00", "Entrada2": "13:00", "Saida2": "18:00"},
    {"CodTabHor": 1, "DiaSemana": 5, "Entrada1": "08:00", "Saida1": "12:00", "Entrada2": "13:00", "Saida2": "18:00"},
    {"CodTabHor": 1, "DiaSemana": 6, "Entrada1": "08:00", "Saida1": "12:00", "Entrada2": "13:00", "Saida2": "18:00"}],
  "Funcionario": [{"Cracha": 5, "Nome": "Ana Souza", "CodEmpresa": 1, "DtAdmissao": "01/01/2024", "CPF": "12345678909"},
                  {"Cracha": 7, "Nome": "Bruno, o Segundo", "CodEmpresa": 2, "DtAdmissao": "01/01/2024"}],
  "AgendamentoTabela": [{"Cracha": 5, "CodTabHor": 1, "DataInicial": "01/01/2024"},
                        {"Cracha": 7, "CodTabHor": 1, "DataInicial": "01/01/2024"}]
})";

// Days of employee 5 in the week of 13/05/2024 (Monday) with the batch
// calculation's worked examples.
const char *const kDays = R"({"Ponto": [
  {"Cracha": 5, "DtPonto": "13/05/2024", "HoraPonto1": "08:05", "HoraPonto2": "12:00", "HoraPonto3": "13:00", "HoraPonto4": "18:30"},
  {"Cracha": 5, "DtPonto": "14/05/2024", "HoraPonto1": "07:40", "HoraPonto2": "12:00", "HoraPonto3": "13:00", "HoraPonto4": "17:40"},
  {"Cracha": 5, "DtPonto": "15/05/2024", "HoraPonto1": "08:25", "HoraPonto2": "12:00", "HoraPonto3": "13:00"},
  {"Cracha": 5, "DtPonto": "16/05/2024", "HoraPonto1": "08:00:40", "HoraPonto2": "12:00", "HoraPonto3": "13:00", "HoraPonto4": "17:55"},
  {"Cracha": 5, "DtPonto": "17/05/2024", "HoraPonto1": "06:00", "HoraPonto2": "07:00", "HoraPonto3": "13:00", "HoraPonto4": "18:00"},
  {"Cracha": 7, "DtPonto": "13/05/2024", "HoraPonto1": "08:00", "HoraPonto2": "12:00", "HoraPonto3": "13:00", "HoraPonto4": "18:00"}
]})";

// Each test gets its own temporary folder holding the settings file and the data folder, so tests
// share nothing, while within one test every cli() call sees the tables that earlier calls left.
class CliTest : public ::testing::Test {
protected:
    // Writes the minimal settings file that every run is pointed at with --ini.
    // DefaultPeriodFollowsTheStartDaySetting compares these exact bytes at its end to prove that
    // --set never writes back, and the payroll test appends its own section to this file.
    void SetUp() override
    {
        QFile ini(folder.file("VymarII.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Configs]\nFormVersion=0\n");
    }

    // The data folder lives under the temporary folder but is not created here.
    // MissingDataFolderIsAnErrorExceptForCheck shows that only "check" makes it, which is why most
    // tests run check first.
    QString dataFolder() const { return folder.path() + "Tabelas/"; }

    // Runs the program once and waits for it to finish. Every run gets the settings file and a
    // fixed --today of 20/05/2024, so results that depend on the current date, such as the default
    // period, do not change. withData false leaves --data out, for tests that give their own
    // folder or need no tables. The fixed options come before args, so a test's command follows
    // them.
    CliRun cli(const QStringList &args, const QByteArray &input = {}, bool withData = true)
    {
        QStringList all = {"--ini", folder.file("VymarII.ini"), "--today", "20/05/2024"};
        if (withData)
            all << "--data" << dataFolder();
        QProcess p;
        p.start(cliPath(), all + args);
        EXPECT_TRUE(p.waitForStarted()) << qPrintable(cliPath());
        // Standard input is written only when there is some, but the write channel is closed in
        // every case. An import reading "-" then meets end of input instead of waiting out the
        // 60-second limit.
        if (!input.isEmpty())
            p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        CliRun r;
        // An abnormal exit, such as a crash, maps to -1 rather than to whatever exitCode()
        // reports.
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // "-" makes the import read its JSON document from standard input, which cli() fills and then
    // closes.
    CliRun import(const QByteArray &json) { return cli({"import", "-"}, json); }

    // Loads the fixture week in order. First check creates the data folder, since other commands
    // exit 2 without it; then the registries are imported, then the days of kDays. Each step must
    // exit 0. A failed ASSERT here returns only from this helper, so the calling test goes on with
    // whatever was loaded.
    void setUpWeek()
    {
        ASSERT_EQ(cli({"check"}).code, 0);
        const CliRun a = import(kRegistries);
        ASSERT_EQ(a.code, 0) << qPrintable(a.err);
        const CliRun b = import(kDays);
        ASSERT_EQ(b.code, 0) << qPrintable(b.err);
    }

    // The days of a card, by date.
    static std::map<QString, QJsonObject> daysOf(const CliRun &card)
    {
        std::map<QString, QJsonObject> days;
        for (const QJsonValue &d : card.json().toObject()["days"].toArray())
            days[d.toObject()["DtPonto"].toString()] = d.toObject();
        return days;
    }

    // Renders a day's four result slots as "code amount" pairs joined by '|', in the same form as
    // the in-process redefinition tests. A JSON null code prints "_", a null amount prints "-",
    // and an amount is cut to five characters: code 1 with "00:05:00" gives "1 00:05". A key that
    // is missing rather than null reads as code 0 with an empty amount.
    static std::string marks(const QJsonObject &day)
    {
        QStringList out;
        for (int n = 1; n <= 4; ++n) {
            const QJsonValue code = day[QString("CodTotalizador%1").arg(n)];
            const QJsonValue amount = day[QString("ValorTotalizador%1").arg(n)];
            out << QString("%1 %2").arg(code.isNull() ? "_" : QString::number(code.toInt()),
                                        amount.isNull() ? "-" : amount.toString().left(5));
        }
        return out.join('|').toStdString();
    }

    // Every path a test uses is built from this folder: the settings file, the data folder and the
    // output files of payroll and espelho.
    TempFolder folder;
};

// Each command-line mistake must exit 2 and print, on standard error, both its own message and the
// usage text. The table pairs the arguments with a part of the expected message.
TEST_F(CliTest, CommandLineMistakesGiveUsageAndExitTwo)
{
    struct Case {
        QStringList args;
        const char *message;
    } cases[] = {
        {{}, "usage: vymarii-cli"},
        {{"frobnicate"}, "unknown command \"frobnicate\""},
        {{"card", "--from", "01/05/2024", "--to", "31/05/2024"}, "--badge is required"},
        {{"card", "--badge", "5", "--from", "31/02/2024", "--to", "31/05/2024"}, "--from: \"31/02/2024\" is not a date"},
        {{"card", "--badge", "5", "--from", "10/05/2024", "--to", "01/05/2024"}, "is before --from"},
        {{"calc", "--badge", "5", "--filter", "Cracha=5", "--from", "01/05/2024", "--to", "31/05/2024"},
         "either --badge N or --filter EXPR"},
        {{"totals", "--from", "01/05/2024", "--to", "31/05/2024", "--pdf"}, "unknown option --pdf"},
        {{"--set", "Idioma=es", "period"}, "unknown setting \"Idioma\""},
        {{"--set", "ckGeraNoturno_Checked=talvez", "period"}, "is not True or False"},
        {{"--today", "32/01/2024", "period"}, "--today: \"32/01/2024\" is not a date"},
        {{"export", "Pontos"}, "no such table \"Pontos\""},
        {{"import"}, "import: wrong number of arguments"},
    };
    // check runs first so that a missing data folder, which also exits 2, cannot be what makes
    // these cases pass.
    ASSERT_EQ(cli({"check"}).code, 0);
    for (const Case &c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, 2) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << qPrintable(r.err);
        EXPECT_TRUE(r.err.contains("usage: vymarii-cli")) << qPrintable(r.err);
    }
    // Asked for, the help goes to standard output.
    const CliRun help = cli({"card", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("card --badge N --from D --to D [--raw]"));
    EXPECT_TRUE(help.out.contains("--today dd/mm/yyyy"));
}

TEST_F(CliTest, MissingDataFolderIsAnErrorExceptForCheck)
{
    // No check has run yet, so the data folder is absent. totals must refuse with exit 2 and must
    // not create the folder. check must then succeed, print twelve lines ending in " ok", and
    // leave Ponto.DAT in the new folder.
    const CliRun r = cli({"totals", "--from", "01/05/2024", "--to", "31/05/2024"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("does not exist")) << qPrintable(r.err);
    EXPECT_FALSE(QFileInfo::exists(dataFolder()));

    const CliRun check = cli({"check"});
    EXPECT_EQ(check.code, 0) << qPrintable(check.err);
    EXPECT_EQ(check.out.count(" ok\n"), 12) << qPrintable(check.out);
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + "Ponto.DAT"));
}

TEST_F(CliTest, ImportReportsEachBadRowAndKeepsTheOthers)
{
    ASSERT_EQ(cli({"check"}).code, 0);
    // Field-level errors are reported per row, with rows counted from 1 within their table, and
    // they end the run with exit 2; the sound rows are still written. The Ponto row of 05/02
    // passes although it names HoraTrabalhada, because its value is null, while row 3, which gives
    // a value, is refused. The kept time also keeps its seconds.
    const CliRun r = import(R"({
      "Setor": [{"CodSetor": 1, "DescSetor": "Vendas"}, {"CodSetor": 2, "Descricao": "x"},
                {"CodSetor": 3, "DescSetor": "Compras"}],
      "Ponto": [{"Cracha": 5, "DtPonto": "31/02/2024"}, {"Cracha": 5, "DtPonto": "01/02/2024", "HoraPonto1": "25:00"},
                {"Cracha": 5, "DtPonto": "02/02/2024", "HoraTrabalhada": "08:00"},
                {"Cracha": 5, "DtPonto": "03/02/2024", "HoraPonto1": "08:00", "CodTotalizador1": 1.5},
                {"Cracha": 5, "DtPonto": "05/02/2024", "HoraPonto1": "08:00:30", "HoraTrabalhada": null}],
      "Pontos": [{"Cracha": 5}]
    })");
    EXPECT_EQ(r.code, 2);
    for (const char *expected : {
             "Setor, row 2: field \"Descricao\": no such field in table Setor",
             "Ponto, row 1: field \"DtPonto\": \"31/02/2024\" is not a valid date dd/mm/yyyy",
             "Ponto, row 2: field \"HoraPonto1\": \"25:00\" is not a valid time hh:mm or hh:mm:ss",
             "Ponto, row 3: field \"HoraTrabalhada\": not written by the program",
             "Ponto, row 4: field \"CodTotalizador1\": 1.5 is not a whole number",
             "Pontos: no such table",
         })
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(r.err);

    // One export names several tables and returns one object with a key for each.
    const QJsonObject stored = cli({"export", "Setor", "Ponto"}).json().toObject();
    QStringList setores;
    for (const QJsonValue &s : stored["Setor"].toArray())
        setores << s.toObject()["DescSetor"].toString();
    EXPECT_EQ(setores, QStringList({"Vendas", "Compras"}));
    const QJsonArray days = stored["Ponto"].toArray();
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(days[0].toObject()["DtPonto"].toString(), "05/02/2024");
    EXPECT_EQ(days[0].toObject()["HoraPonto1"].toString(), "08:00:30");
}

TEST_F(CliTest, MalformedJsonWritesNothing)
{
    ASSERT_EQ(cli({"check"}).code, 0);
    const CliRun r = import("{\"Setor\": [{\"CodSetor\": 1, \"DescSetor\": \"Vendas\"},\n  {\"CodSetor\": 2,]}");
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("malformed JSON at line 2")) << qPrintable(r.err);
    EXPECT_TRUE(cli({"export", "Setor"}).json().toObject()["Setor"].toArray().isEmpty());
}

TEST_F(CliTest, RowRefusedByARuleShowsTheProgramsMessageAndExitsOne)
{
    ASSERT_EQ(cli({"check"}).code, 0);
    // A row that parses but fails a save check of the registry is refused with the program's own
    // message and exit 1, not 2. Row 1 lacks its start date and row 3 has badge 0, so only row 2
    // is kept.
    const CliRun r = import(R"({"AgendamentoTabela": [
        {"Cracha": 5, "CodTabHor": 1},
        {"Cracha": 5, "CodTabHor": 1, "DataInicial": "01/03/2024"},
        {"Cracha": 0, "CodTabHor": 1, "DataInicial": "01/04/2024"}]})");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("AgendamentoTabela, row 1: Atenção: Informe a data Inicial do Agendamento.")))
        << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("AgendamentoTabela, row 3: Atenção: Informe o Funcionário.")))
        << qPrintable(r.err);
    const QJsonArray kept = cli({"export", "AgendamentoTabela"}).json().toObject()["AgendamentoTabela"].toArray();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].toObject()["DataInicial"].toString(), "01/03/2024");
}

TEST_F(CliTest, ImportRefusesTheRowsTheRegistryWindowsWouldRefuse)
{
    ASSERT_EQ(cli({"check"}).code, 0);
    const QByteArray company = R"({"NomeFantasia": "Pão Quente", "RazaoSocial": "Pão Quente Ltda", "Rua": "Rua A",
        "Numero": "10", "Bairro": "Centro", "CEP": "01001-000", "Cidade": "São Paulo", "UF": "SP",
        "Telefone": "1133334444", "Contato": "Ana")";
    // Every Empresa row starts from the same company fields and then adds or overrides its own.
    // Row 1 gives a punctuated CNPJ and row 7 an 11-digit document, and both are kept. Row 2 has a
    // blank Bairro, row 3 an all-space one, row 4 a document that fails validation, row 5 repeats
    // row 1's digits, and row 6 has no CNPJ. That gives the summary's 2 inserted and 5 refused.
    const QByteArray json = "{\"Empresa\": [" + company + R"(, "CodEmpresa": 1, "CNPJ": "12.345.678/0001-95"},)" +
                            company + R"(, "CodEmpresa": 2, "CNPJ": "98765432100", "Bairro": ""},)" +
                            company + R"(, "CodEmpresa": 3, "CNPJ": "98765432100", "Bairro": "   "},)" +
                            company + R"(, "CodEmpresa": 4, "CNPJ": "12345678000100"},)" +
                            company + R"(, "CodEmpresa": 5, "CNPJ": "12345678000195"},)" +
                            company + R"(, "CodEmpresa": 6},)" +
                            company + R"(, "CodEmpresa": 7, "CNPJ": "98765432100"}],
        "Setor": [{"CodSetor": 1, "DescSetor": "  "}, {"CodSetor": 2, "DescSetor": "Vendas"}],
        "MotivoAbono": [{"CodAbono": 1, "DescAbono": ""}]})";
    const CliRun r = import(json);
    EXPECT_EQ(r.code, 1) << qPrintable(r.err);
    for (const char *expected : {"Empresa, row 2: Atenção: Informe o Bairro.",
                                 "Empresa, row 3: Atenção: Informe o Bairro.",
                                 "Empresa, row 4: Atenção: O CNPJ/CPF informado não é válido.",
                                 "Empresa, row 5: Advertência: Já existe uma empresa com este CNPJ cadastrado.",
                                 "Empresa, row 6: Atenção: Informe o CNPJ.",
                                 "Empresa: 2 inserted, 0 updated, 5 refused",
                                 "Setor, row 1: Atenção: Informe a Descrição",
                                 "MotivoAbono, row 1: Atenção: Informe a Descrição"})
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(r.err);
    const QJsonObject stored = cli({"export", "Empresa", "Setor", "MotivoAbono"}).json().toObject();
    // Collects the stored document per company code, to show both which rows were kept and that
    // the punctuation was stripped.
    std::map<int, QString> documents;
    for (const QJsonValue &row : stored["Empresa"].toArray())
        documents[row.toObject()["CodEmpresa"].toInt()] = row.toObject()["CNPJ"].toString();
    // Stored as the window stores a typed document: the digits only.
    EXPECT_EQ(documents, (std::map<int, QString>{{1, "12345678000195"}, {7, "98765432100"}}));
    EXPECT_EQ(stored["Setor"].toArray().size(), 1);
    EXPECT_TRUE(stored["MotivoAbono"].toArray().isEmpty());
}

// Rows are written in batches: a row refused in the middle of one is
// reported and skipped, and every row before and after it is kept.
TEST_F(CliTest, ImportInBatchesKeepsTheRowsAroundARefusedOne)
{
    ASSERT_EQ(cli({"check"}).code, 0);
    // With --batch-rows 1000, the 2500 rows go in as batches 1-1000, 1001-2000 and 2001-2500, so
    // row 1500, which lacks DtPonto, sits mid-batch. Row i is dated i days after 01/01/2018, so
    // the first kept date is 02/01/2018 and the last is 2500 days after the base, with 2499 rows
    // remaining.
    constexpr int kRows = 2500, kRefused = 1500;
    QStringList rows;
    for (int i = 1; i <= kRows; ++i)
        rows << (i == kRefused ? QStringLiteral(R"({"Cracha": 5, "HoraPonto1": "08:00"})")
                               : QString(R"({"Cracha": 5, "DtPonto": "%1", "HoraPonto1": "08:00"})")
                                     .arg(DateText(QDate(2018, 1, 1).addDays(i))));
    const CliRun r = cli({"import", "--batch-rows", "1000", "-"}, ("{\"Ponto\": [" + rows.join(",\n") + "]}").toUtf8());
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QString("Ponto, row %1:").arg(kRefused))) << qPrintable(r.err);
    EXPECT_TRUE(r.err.contains(QString("Ponto: %1 inserted").arg(kRows - 1))) << qPrintable(r.err);
    // first() and last() are compared with the lowest and highest dates, so this relies on the
    // export listing Ponto rows in date order.
    const QJsonArray days = cli({"export", "Ponto"}).json().toObject()["Ponto"].toArray();
    ASSERT_EQ(days.size(), kRows - 1);
    EXPECT_EQ(days.first().toObject()["DtPonto"].toString(), DateText(QDate(2018, 1, 2)));
    EXPECT_EQ(days.last().toObject()["DtPonto"].toString(), DateText(QDate(2018, 1, 1).addDays(kRows)));
}

TEST_F(CliTest, ImportUpdatesARowWhoseKeyExists)
{
    setUpWeek();
    // Importing a row whose key already exists updates that row. Only the given fields change, so
    // the employee keeps the admission date from setUpWeek and the week keeps seven rows. week[6]
    // is weekday 7, whose time comes back with seconds added.
    const CliRun r = import(R"({"Funcionario": [{"Cracha": 5, "Nome": "Ana Souza Lima"}],
                              "ConfiguracaoSemana": [{"CodTabHor": 1, "DiaSemana": 7, "DSR": false, "Entrada1": "08:00", "Saida1": "12:00"}]})");
    EXPECT_EQ(r.code, 0) << qPrintable(r.err);
    const QJsonObject stored = cli({"export", "Funcionario", "ConfiguracaoSemana"}).json().toObject();
    ASSERT_EQ(stored["Funcionario"].toArray().size(), 2);
    EXPECT_EQ(stored["Funcionario"].toArray()[0].toObject()["Nome"].toString(), "Ana Souza Lima");
    EXPECT_EQ(stored["Funcionario"].toArray()[0].toObject()["DtAdmissao"].toString(), "01/01/2024");
    const QJsonArray week = stored["ConfiguracaoSemana"].toArray();
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week[6].toObject()["Saida1"].toString(), "12:00:00");
    EXPECT_FALSE(week[6].toObject()["DSR"].toBool());
}

TEST_F(CliTest, EmployeeCpfIsImportedAndExportedThroughTheSaveChecks)
{
    setUpWeek();
    // CPFs go through the same checks as on save. Row 1 repeats employee 5's CPF and row 2 has
    // wrong check digits. Row 3 is refused earlier, as a field, because of its punctuation, unlike
    // the company document above; row 4 is kept. The field error makes the exit 2 even though the
    // other refusals alone would give 1, and employee 7 keeps a null CPF.
    const CliRun r = import(R"({"Funcionario": [
        {"Cracha": 7, "CPF": "12345678909"},
        {"Cracha": 8, "Nome": "Caio", "CodEmpresa": 1, "DtAdmissao": "01/01/2024", "CPF": "52998224700"},
        {"Cracha": 9, "Nome": "Davi", "CodEmpresa": 1, "DtAdmissao": "01/01/2024", "CPF": "529.982.247-25"},
        {"Cracha": 10, "Nome": "Eva", "CodEmpresa": 1, "DtAdmissao": "01/01/2024", "CPF": "52998224725"}]})");
    EXPECT_EQ(r.code, 2) << qPrintable(r.err);
    for (const char *expected : {"Funcionario, row 1: Atenção: Já existe um funcionário com este CPF.",
                                 "Funcionario, row 2: Atenção: O Número de CPF informado não é válido.",
                                 "Funcionario, row 3: field \"CPF\""})
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(r.err);
    std::map<int, QJsonValue> cpfs;
    for (const QJsonValue &row : cli({"export", "Funcionario"}).json().toObject()["Funcionario"].toArray())
        cpfs[row.toObject()["Cracha"].toInt()] = row.toObject()["CPF"];
    ASSERT_EQ(cpfs.size(), 3u);
    EXPECT_EQ(cpfs[5].toString(), "12345678909");
    EXPECT_TRUE(cpfs[7].isNull());
    EXPECT_EQ(cpfs[10].toString(), "52998224725");
}

TEST_F(CliTest, ExportImportsBackToTheSameTables)
{
    setUpWeek();
    // A raw export of a calculated folder, imported into a fresh folder, must export again as an
    // equal JSON document, so import accepts everything export writes. The fresh folder is passed
    // with --data and withData false, and check runs on it first to create its tables.
    ASSERT_EQ(cli({"calc", "--badge", "5", "--from", "13/05/2024", "--to", "19/05/2024"}).code, 0);
    const CliRun exported = cli({"export", "--raw"});
    ASSERT_EQ(exported.code, 0) << qPrintable(exported.err);

    TempFolder other;
    CliRun check = cli({"--data", other.path(), "check"}, {}, false);
    ASSERT_EQ(check.code, 0) << qPrintable(check.err);
    const CliRun back = cli({"--data", other.path(), "import", "-"}, exported.out.toUtf8(), false);
    EXPECT_EQ(back.code, 0) << qPrintable(back.err);
    const CliRun again = cli({"--data", other.path(), "export", "--raw"}, {}, false);
    EXPECT_EQ(again.json(), exported.json());
}

// The batch calculation's worked examples, through import, calc and card.
TEST_F(CliTest, CalcThenCardGivesTheWorkedExamples)
{
    setUpWeek();
    // calc prints the question about erasing existing markings on standard error and carries on
    // with exit 0. The card then holds seven days of the week although only five were imported.
    // Monday's 08:05 against the 08:00 start gives the 5 minutes in slot 1 and in Atraso, and
    // Thursday's 08:00:40 leaves code 0 with no amount in every slot.
    const CliRun calc = cli({"calc", "--badge", "5", "--from", "13/05/2024", "--to", "19/05/2024"});
    ASSERT_EQ(calc.code, 0) << qPrintable(calc.err);
    EXPECT_TRUE(calc.err.contains(QString::fromUtf8("Deseja apagar os apontamentos existentes ?"))) << qPrintable(calc.err);

    const CliRun card = cli({"card", "--badge", "5", "--from", "13/05/2024", "--to", "19/05/2024"});
    ASSERT_EQ(card.code, 0) << qPrintable(card.err);
    const auto days = daysOf(card);
    ASSERT_EQ(days.size(), 7u);
    EXPECT_EQ(marks(days.at("13/05/2024")), "1 00:05|0 -|0 -|3 00:30");
    EXPECT_EQ(marks(days.at("14/05/2024")), "3 00:20|0 -|0 -|2 00:20");
    EXPECT_EQ(marks(days.at("15/05/2024")), "2 00:25|0 -|2 05:00|2 00:00");
    EXPECT_EQ(marks(days.at("16/05/2024")), "0 -|0 -|0 -|0 -");
    EXPECT_EQ(marks(days.at("17/05/2024")), "3 01:00|2 04:00|0 -|0 -");
    EXPECT_EQ(marks(days.at("19/05/2024")), "4 -|4 -|4 -|4 -");   // Sunday, created as a weekly rest
    EXPECT_EQ(days.at("13/05/2024")["Atraso"].toString(), "00:05:00");
    EXPECT_EQ(days.at("13/05/2024")["ValorPonto1"].toString(), "08:05");
    EXPECT_EQ(days.at("16/05/2024")["HoraPonto1"].toString(), "08:00:40");
    EXPECT_TRUE(days.at("19/05/2024")["DSR"].toBool());
    const QJsonObject whole = card.json().toObject();
    // The totals row has ten cells. The second is the label, and the first is the absent-days and
    // DDSR text checked in TotalsPerEmployeeAsJsonAndCsv.
    EXPECT_EQ(whole["totals"].toArray().size(), 10);
    EXPECT_EQ(whole["totals"].toArray()[1].toString(), "Totais ==>");

    // Keep: a marking already there survives a second run.
    ASSERT_EQ(import(R"({"Ponto": [{"Cracha": 5, "DtPonto": "16/05/2024", "CodTotalizador1": 1, "ValorTotalizador1": "00:07"}]})").code, 0);
    // With --keep, a marking imported onto 16/05, a day the first run left with no amounts,
    // survives the recalculation.
    ASSERT_EQ(cli({"calc", "--badge", "5", "--from", "13/05/2024", "--to", "19/05/2024", "--keep"}).code, 0);
    EXPECT_EQ(marks(daysOf(cli({"card", "--badge", "5", "--from", "13/05/2024", "--to", "19/05/2024"})).at("16/05/2024")),
              "1 00:07|0 -|0 -|0 -");
}

// What card prints is what the attendance module computes, to the last bit.
TEST_F(CliTest, RawCardMatchesTheAttendanceModule)
{
    // The program computes the card through --raw. The same days are then loaded in this process
    // by the attendance module and compared field by field, together with the totals the module
    // shows.
    setUpWeek();
    // The filter on company 1 covers employee 5, the only employee in that company.
    ASSERT_EQ(cli({"calc", "--filter", "CodEmpresa=1", "--from", "13/05/2024", "--to", "19/05/2024"}).code, 0);
    const CliRun card = cli({"card", "--raw", "--badge", "5", "--from", "13/05/2024", "--to", "19/05/2024"});
    ASSERT_EQ(card.code, 0) << qPrintable(card.err);
    const auto days = daysOf(card);
    const QJsonObject whole = card.json().toObject();

    // The program folder is pointed inside the temporary folder, and the settings are reset before
    // the data folder is set, so this process reads the same tables the program wrote. Both are
    // reset again at the end for later tests.
    setProgramFolderOverride(folder.path() + "inprocess/");
    configuracao().resetToDefaults();
    configuracao().PastaTabelas_Text = dataFolder();
    {
        // Keeps the last totals the module shows, for comparison with the card's totals,
        // absentDays and ddsr.
        class Labels final : public AttendanceView {
        public:
            PeriodTotals shown;
            void showTotals(const PeriodTotals &t, int) override { shown = t; }
        } labels;
        TDmCadastro cadastro;
        TDmPonto ponto(cadastro);
        ponto.view = &labels;
        ponto.period = {QDate(2024, 5, 13), QDate(2024, 5, 19)};
        cadastro.dbCadastro.setDirectory(dataFolder());
        // Every registry table is opened on the data folder before the employee can be located.
        for (Cursor *c : cadastro.tableCursors())
            c->open();
        ponto.tbPonto.open();
        // Makes employee 5 current; AtualizaPeriodo then fills tbPonto with that employee's days
        // of the period set above.
        ASSERT_TRUE(cadastro.tbFuncionario.locate("Cracha", {5.0}));
        ponto.AtualizaPeriodo();
        int compared = 0;
        for (ponto.tbPonto.first(); !ponto.tbPonto.eof(); ponto.tbPonto.next()) {
            // at() throws if the card lacks a date the module holds, and gtest reports that as a
            // failure of the test.
            const QJsonObject day = days.at(DateText(ponto.tbPonto["DtPonto"].asDate()));
            for (const auto &f : ponto.tbPonto.fields()) {
                const QJsonValue printed = day[f->name()];
                SCOPED_TRACE(f->name().toStdString() + " " + DateText(ponto.tbPonto["DtPonto"].asDate()).toStdString());
                // Nullness must agree before any value is compared; for a null field this
                // assertion is the only check.
                ASSERT_EQ(printed.isNull(), f->isNull());
                if (f->isNull())
                    continue;
                switch (f->type()) {
                case FieldType::Time:
                case FieldType::Float:
                    // Times and floats are doubles, and the raw card must print them so that they
                    // read back equal under ==, not merely within a tolerance.
                    EXPECT_EQ(printed.toDouble(), f->asFloat());   // bit for bit
                    break;
                case FieldType::Boolean:
                    EXPECT_EQ(printed.toBool(), f->asBoolean());
                    break;
                case FieldType::SmallInt:
                case FieldType::Integer:
                    EXPECT_EQ(printed.toInt(), f->asInteger());
                    break;
                case FieldType::Date:
                    EXPECT_EQ(printed.toString(), DateText(f->asDate()));
                    break;
                default:
                    EXPECT_EQ(printed.toString(), f->asString());
                }
                ++compared;
            }
        }
        EXPECT_EQ(ponto.tbPonto.recordCount(), 7);
        // More than 175 compared fields over seven days means more than 25 non-null fields a day,
        // which keeps the loop from passing on nearly empty rows.
        EXPECT_GT(compared, 7 * 25);
        QJsonArray cells;
        for (const QString &c : labels.shown.cells())
            cells.append(c);
        EXPECT_EQ(whole["totals"].toArray(), cells);
        EXPECT_EQ(whole["absentDays"].toInt(), labels.shown.diasFaltosos);
        EXPECT_EQ(whole["ddsr"].toInt(), labels.shown.ddsr);
    }
    configuracao().resetToDefaults();
    setProgramFolderOverride({});
}

TEST_F(CliTest, TotalsPerEmployeeAsJsonAndCsv)
{
    setUpWeek();
    // Both employees are calculated so that the totals list holds a row for each.
    for (const char *badge : {"5", "7"})
        ASSERT_EQ(cli({"calc", "--badge", badge, "--from", "13/05/2024", "--to", "19/05/2024"}).code, 0);
    const CliRun json = cli({"totals", "--from", "13/05/2024", "--to", "19/05/2024"});
    ASSERT_EQ(json.code, 0) << qPrintable(json.err);
    const QJsonArray rows = json.json().toArray();
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject ana = rows[0].toObject();
    // The badge comes back as ten digits with leading zeros.
    EXPECT_EQ(ana["Cracha"].toString(), "0000000005");
    EXPECT_EQ(ana["Atraso"].toString(), "0:05");

    // Matches the card's totals row.
    const QJsonArray cells =
        cli({"card", "--badge", "5", "--from", "13/05/2024", "--to", "19/05/2024"}).json().toObject()["totals"].toArray();
    // The JSON totals are compared with the card's totals row. Cells 0 and 1 are the days text and
    // the label, so name i matches cell i + 2; for example, Atraso at index 2 matches cell 4.
    const char *names[] = {"HoraTrabalhada", "HoraFaltosa", "Atraso", "HoraExtra", "HoraExtraFolga",
                           "HoraExtraNoturna", "HoraExtraFolgaNoturna", "HoraNoturna"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ana[names[i]].toString(), cells[i + 2].toString()) << names[i];
    EXPECT_EQ(cells[0].toString(), QString("Dias Faltosos: %1   DDSR: %2").arg(ana["DiasFaltosos"].toInt()).arg(ana["DDSR"].toInt()));

    // Filtered to company 2, the CSV has a header and one employee. A name holding a comma is
    // quoted, so the columns stay aligned.
    const CliRun csv = cli({"totals", "--filter", "CodEmpresa=2", "--csv", "--from", "13/05/2024", "--to", "19/05/2024"});
    ASSERT_EQ(csv.code, 0) << qPrintable(csv.err);
    const QStringList lines = csv.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("Cracha,Nome,HoraTrabalhada,"));
    EXPECT_TRUE(lines[1].startsWith("0000000007,\"Bruno, o Segundo\",")) << qPrintable(lines[1]);
}

TEST_F(CliTest, PayrollAndTimesheetOfAPeriodAndTheirRefusals)
{
    setUpWeek();
    ASSERT_EQ(cli({"calc", "--badge", "5", "--from", "13/05/2024", "--to", "19/05/2024"}).code, 0);
    // Payroll settings are appended to the settings file: the employee identifier is the badge,
    // and lateness is exported under code 900.
    QFile ini(folder.file("VymarII.ini"));
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("[FolhaPagamento]\nIdentificador=Cracha\nAtrasos_Codigo=900\nAtrasos_Ativo=True\n");
    ini.close();
    const QStringList week = {"--from", "13/05/2024", "--to", "19/05/2024"};

    // The expected single line holds the badge, the name, 202405 for the period's month, the code,
    // and the week's 5 minutes of lateness as hhh:mm, ended by CRLF.
    const CliRun payroll = cli(QStringList{"payroll", "--out", folder.file("folha.csv"), "--quantity", "hhh:mm"} + week);
    ASSERT_EQ(payroll.code, 0) << qPrintable(payroll.err);
    QFile out(folder.file("folha.csv"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Ana's lateness of the week, as in the totals row.
    EXPECT_EQ(out.readAll(), QByteArray("5;Ana Souza;202405;900;000:05\r\n"));
    EXPECT_TRUE(payroll.err.contains("Exportadas 1 linhas de 1 funcion")) << qPrintable(payroll.err);

    // An empty filter selects every employee, so the timesheet covers two employees on two pages,
    // and the file must begin with the PDF signature.
    const CliRun pdf = cli(QStringList{"espelho", "--filter", "", "--pdf", folder.file("espelho.pdf")} + week);
    ASSERT_EQ(pdf.code, 0) << qPrintable(pdf.err);
    QFile espelho(folder.file("espelho.pdf"));
    ASSERT_TRUE(espelho.open(QIODevice::ReadOnly));
    EXPECT_TRUE(espelho.read(5) == "%PDF-");
    EXPECT_TRUE(pdf.err.contains("2 employees, 2 pages")) << qPrintable(pdf.err);

    // Each refusal pairs arguments with an exit code and part of the message. A period with no
    // days gives 1; mistakes in the options and an unwritable path give 2.
    const struct {
        QStringList args;
        int code;
        const char *message;
    } refusals[] = {
        {QStringList{"payroll", "--out", folder.file("x.txt"), "--layout", "wide"} + week, 2, "--layout \"wide\""},
        {QStringList{"payroll", "--out", folder.file("x.txt"), "--from", "01/06/2024", "--to", "30/06/2024"}, 1,
         "Não há registros de ponto no período de 01/06/2024 a 30/06/2024."},
        {QStringList{"payroll", "--out", folder.path() + "nao/existe/x.txt"} + week, 2, "Nada foi gravado."},
        {QStringList{"espelho", "--badge", "5", "--filter", "", "--pdf", folder.file("x.pdf")} + week, 2,
         "give either --badge N or --filter EXPR"},
        {QStringList{"espelho", "--badge", "99", "--pdf", folder.file("x.pdf")} + week, 2, "No employee with badge 99"},
        {QStringList{"espelho", "--filter", "(CodEmpresa=", "--pdf", folder.file("x.pdf")} + week, 2, "--filter"},
    };
    for (const auto &r : refusals) {
        const CliRun run = cli(r.args);
        EXPECT_EQ(run.code, r.code) << qPrintable(r.args.join(' '));
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(r.message))) << qPrintable(run.err);
    }
    // None of the refused runs may leave its output file behind.
    EXPECT_FALSE(QFile::exists(folder.file("x.txt")));
    EXPECT_FALSE(QFile::exists(folder.file("x.pdf")));
}

TEST_F(CliTest, RedefineAndRecalcBringCodesInLineWithTheSchedule)
{
    setUpWeek();
    // Sunday 19/05 with codes empty, 2, 3, 1; Monday 20/05 with 4, 2, 5, 6.
    ASSERT_EQ(import(R"({"Ponto": [
        {"Cracha": 5, "DtPonto": "19/05/2024", "CodTotalizador1": null, "CodTotalizador2": 2, "CodTotalizador3": 3, "CodTotalizador4": 1},
        {"Cracha": 5, "DtPonto": "20/05/2024", "CodTotalizador1": 4, "CodTotalizador2": 2, "CodTotalizador3": 5, "CodTotalizador4": 6}]})")
                  .code,
              0);
    const QStringList period = {"--from", "19/05/2024", "--to", "20/05/2024"};
    // Keep mode. Sunday, a weekly rest, turns its empty slot and its 2 into 4 and keeps the 3 and
    // the 1. Monday, a working day, drops the 4 in slot 1 to 0 and keeps the 6. These are the
    // keep-mode results of the in-process redefinition table.
    ASSERT_EQ(cli(QStringList{"redefine", "--badge", "5"} + period).code, 0);
    auto days = daysOf(cli(QStringList{"card", "--badge", "5"} + period));
    EXPECT_EQ(marks(days.at("19/05/2024")).substr(0, 7), "4 -|4 -");
    EXPECT_EQ(days.at("19/05/2024")["CodTotalizador3"].toInt(), 3);
    EXPECT_EQ(days.at("19/05/2024")["CodTotalizador4"].toInt(), 1);
    EXPECT_EQ(days.at("20/05/2024")["CodTotalizador4"].toInt(), 6);
    EXPECT_EQ(days.at("20/05/2024")["CodTotalizador1"].toInt(), 0);

    // With --overwrite and a filter, every Sunday slot takes code 4 whatever it held.
    ASSERT_EQ(cli(QStringList{"redefine", "--filter", "CodEmpresa=1", "--overwrite"} + period).code, 0);
    days = daysOf(cli(QStringList{"card", "--badge", "5"} + period));
    EXPECT_EQ(marks(days.at("19/05/2024")), "4 -|4 -|4 -|4 -");

    // recalc: redefinition, then the silent calculation (no question asked).
    ASSERT_EQ(import(R"({"Ponto": [{"Cracha": 5, "DtPonto": "20/05/2024", "HoraPonto1": "08:05", "HoraPonto2": "12:00", "HoraPonto3": "13:00", "HoraPonto4": "18:00"}]})").code, 0);
    // recalc redefines and then calculates without asking, so the erase question must not appear.
    // Monday's late start fills slot 1, while the 6 in slot 4 is kept.
    const CliRun recalc = cli(QStringList{"recalc", "--badge", "5"} + period);
    ASSERT_EQ(recalc.code, 0) << qPrintable(recalc.err);
    EXPECT_FALSE(recalc.err.contains("Deseja apagar")) << qPrintable(recalc.err);
    days = daysOf(cli(QStringList{"card", "--badge", "5"} + period));
    EXPECT_EQ(marks(days.at("20/05/2024")), "1 00:05|0 -|0 -|6 -");
}

TEST_F(CliTest, DefaultPeriodFollowsTheStartDaySetting)
{
    // Each case sets the start day for one run and asks for the period around a reference date.
    // With day 16, reference 20/05 falls on or after the 16th and gives 16/05 to 15/06, while
    // 10/05 falls before it and gives 16/04 to 15/05. Day 31 with reference 10/03 would start on
    // 31/02, which does not exist, so the period runs from 01/03 to 30/03.
    struct Case {
        const char *day, *reference, *start, *end;
    } cases[] = {
        {"01", "10/05/2024", "01/05/2024", "31/05/2024"},
        {"16", "20/05/2024", "16/05/2024", "15/06/2024"},
        {"16", "10/05/2024", "16/04/2024", "15/05/2024"},
        {"31", "10/03/2024", "01/03/2024", "30/03/2024"},   // no 31/02: the start falls to the 1st
        {"31", "31/01/2024", "31/01/2024", "29/02/2024"},   // the end walks down to February's last day
        {"30", "30/01/2024", "30/01/2024", "29/02/2024"},
    };
    for (const Case &c : cases) {
        // period reads no tables, so it runs without --data.
        const CliRun r = cli({"--set", QString("cbDiaInicioPonto_Text=") + c.day, "period", "--reference", c.reference}, {},
                          false);
        ASSERT_EQ(r.code, 0) << qPrintable(r.err);
        const QJsonObject p = r.json().toObject();
        EXPECT_EQ(p["start"].toString(), c.start) << c.day << " " << c.reference;
        EXPECT_EQ(p["end"].toString(), c.end) << c.day << " " << c.reference;
    }
    // Without a reference: the period the program starts with (today 20/05/2024).
    const QJsonObject startup = cli({"period"}, {}, false).json().toObject();
    // Without a reference, the period runs from the 1st of the month up to 19/05, the day before
    // the fixed --today.
    EXPECT_EQ(startup["start"].toString(), "01/05/2024");
    EXPECT_EQ(startup["end"].toString(), "19/05/2024");
    // The settings file itself is left as it was.
    QFile ini(folder.file("VymarII.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // --set changes the settings of one run only; the file keeps the bytes SetUp wrote.
    EXPECT_EQ(ini.readAll(), QByteArray("[Configs]\nFormVersion=0\n"));
}

TEST_F(CliTest, EraseReasonsAsksFirstAndYesAnswersIt)
{
    setUpWeek();
    ASSERT_EQ(import(R"({"MotivoAbono": [{"CodAbono": 1, "DescAbono": "Consulta", "Abreviatura": "Cons"}],
                         "Ponto": [{"Cracha": 5, "DtPonto": "14/05/2024", "CodAbono1": 1, "CodAbono2": 1}]})")
                  .code,
              0);
    const QStringList period = {"--from", "14/05/2024", "--to", "14/05/2024"};
    // With --keep, the reason codes of 14/05 survive the calculation.
    const CliRun keep = cli(QStringList{"calc", "--badge", "5", "--keep"} + period);
    ASSERT_EQ(keep.code, 0) << qPrintable(keep.err);
    EXPECT_EQ(daysOf(cli(QStringList{"card", "--badge", "5"} + period)).at("14/05/2024")["CodAbono1"].toInt(), 1);

    // --erase-reasons asks for confirmation first. The question is still printed, --yes answers
    // it, and both reason slots of the day end null.
    const CliRun erase = cli(QStringList{"--yes", "calc", "--badge", "5", "--erase-reasons"} + period);
    ASSERT_EQ(erase.code, 0) << qPrintable(erase.err);
    EXPECT_TRUE(erase.err.contains(QString::fromUtf8("Atenção: Deseja realmente apagar os Abonos"))) << qPrintable(erase.err);
    const QJsonObject day = daysOf(cli(QStringList{"card", "--badge", "5"} + period)).at("14/05/2024");
    EXPECT_TRUE(day["CodAbono1"].isNull());
    EXPECT_TRUE(day["CodAbono2"].isNull());
}

TEST_F(CliTest, SettingsForTheRunChangeTheEvaluation)
{
    setUpWeek();
    // Employee 7's day with punches from 22:00 to 23:00 is evaluated twice, differing only in
    // ckGeraNoturno_Checked, and its HoraNoturna must differ between the two runs.
    ASSERT_EQ(import(R"({"Ponto": [{"Cracha": 7, "DtPonto": "14/05/2024", "HoraPonto1": "22:00", "HoraPonto2": "23:00"}]})").code, 0);
    const QStringList card = {"card", "--badge", "7", "--from", "14/05/2024", "--to", "14/05/2024"};
    const auto reduced = daysOf(cli(card)).at("14/05/2024");
    const auto clock = daysOf(cli(QStringList{"--set", "ckGeraNoturno_Checked=False"} + card)).at("14/05/2024");
    EXPECT_NE(reduced["HoraNoturna"], clock["HoraNoturna"]);
}

} // namespace

namespace {

// A 671 clock's file: employee 5 (CPF 12345678909) on Monday 06/05/2024 and
// one punch of a CPF nobody holds yet (JOSE DE SOUZA).
std::vector<QByteArray> clockFile()
{
    // Builds a clock file with record numbers 1 to 6 in order: one employee record for the
    // document nobody holds, four punches under employee 5's CPF, and one punch under the unknown
    // document.
    afdtest::AfdBuilder b;
    const QByteArray ana = b.id("12345678909"), jose = b.id("98765432100");
    return {b.header(),
            b.employee(1, jose, "JOSE DE SOUZA"),
            b.punch(2, "2024-05-06", "07:58", ana),
            b.punch(3, "2024-05-06", "12:01", ana),
            b.punch(4, "2024-05-06", "13:02", ana),
            b.punch(5, "2024-05-06", "18:00", ana),
            b.punch(6, "2024-05-06", "08:00", jose)};
}

// Appends the ending after every line, the last one included. The default ending is CRLF, and
// tests pass "\n" for LF-only files; an empty list gives empty bytes.
QByteArray joined(const std::vector<QByteArray> &lines, const QByteArray &ending = "\r\n")
{
    QByteArray out;
    for (const QByteArray &l : lines)
        out += l + ending;
    return out;
}

} // namespace

TEST_F(CliTest, AfdImportTransfersOnceAndPendingIdentifiersFollowTheirEmployee)
{
    setUpWeek();
    // The file name is fixed text; the test reads only what the import reports about the file.
    const QString path = folder.file("AFD0000400001001234511222333000181REP_C.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(joined(clockFile()));
    }
    // A dry run counts the five punches but transfers none. The real run then reads six records,
    // finds all six new, moves the four of employee 5 onto the card, and leaves the one of the
    // unknown document pending.
    const CliRun dry = cli({"afd", "import", path, "--dry-run"});
    EXPECT_EQ(dry.code, 0) << qPrintable(dry.err);
    EXPECT_EQ(dry.json().toObject()["counts"].toObject()["newPunches"].toInt(), 5);
    EXPECT_EQ(dry.json().toObject()["counts"].toObject()["transferred"].toInt(), 0);

    const CliRun first = cli({"afd", "import", path});
    ASSERT_EQ(first.code, 0) << qPrintable(first.err);
    const QJsonObject counts = first.json().toObject()["counts"].toObject();
    EXPECT_EQ(counts["read"].toInt(), 6);
    EXPECT_EQ(counts["new"].toInt(), 6);
    EXPECT_EQ(counts["transferred"].toInt(), 4);
    EXPECT_EQ(counts["pending"].toInt(), 1);
    // The report describes each file by segments; the first segment gives the variant, the
    // employer and the first date.
    const QJsonObject segment = first.json().toObject()["files"].toArray()[0].toObject()["segments"].toArray()[0].toObject();
    EXPECT_EQ(segment["variant"].toString(), "671");
    EXPECT_EQ(segment["employer"].toString(), "11222333000181");
    EXPECT_EQ(segment["firstDate"].toString(), "06/05/2024");

    const CliRun card = cli({"card", "--badge", "5", "--from", "06/05/2024", "--to", "06/05/2024"});
    const QJsonObject day = daysOf(card)["06/05/2024"];
    EXPECT_EQ(day["HoraPonto1"].toString(), "07:58:00");
    EXPECT_EQ(day["HoraPonto4"].toString(), "18:00:00");

    // Importing the same file again finds all six records already stored and transfers nothing.
    const CliRun again = cli({"afd", "import", path});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.json().toObject()["counts"].toObject()["already"].toInt(), 6);
    EXPECT_EQ(again.json().toObject()["counts"].toObject()["transferred"].toInt(), 0);

    const QJsonArray pending = cli({"afd", "pending"}).json().toArray();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending[0].toObject()["id"].toString(), "98765432100");
    EXPECT_EQ(pending[0].toObject()["name"].toString(), "JOSE DE SOUZA");
    EXPECT_EQ(pending[0].toObject()["count"].toInt(), 1);

    // Once employee 7 holds the pending document, transfer for that badge moves its one punch and
    // the pending list empties.
    ASSERT_EQ(import(R"({"Funcionario": [{"Cracha": 7, "CPF": "98765432100"}]})").code, 0);
    const CliRun transfer = cli({"afd", "transfer", "--badge", "7"});
    EXPECT_EQ(transfer.code, 0) << qPrintable(transfer.err);
    EXPECT_EQ(transfer.json().toObject()["counts"].toObject()["transferred"].toInt(), 1);
    EXPECT_TRUE(cli({"afd", "pending"}).json().toArray().isEmpty());
}

TEST_F(CliTest, AfdImportOfBadInputKeepsWhatIsSoundAndSaysWhy)
{
    setUpWeek();
    afdtest::AfdBuilder b;
    const QByteArray ana = b.id("12345678909");
    const QByteArray sound = b.punch(2, "2024-05-07", "08:00", ana);
    auto withCrc = [&](QByteArray body) { return b.sealed(body); };
    afdtest::AfdBuilder old;
    old.variant = AfdVariant::V1510;
    // The lines built below are damaged on purpose. They are an employee name with an inserted
    // byte sequence cut to 87 bytes, an employee line with its trailing spaces removed, a punch
    // with four bytes at offset 46 replaced by zeros (the case named "a wrong CRC"), and a header
    // with fourteen zero digits and an empty model.
    QByteArray damagedName = old.employee(2, "0" + afdtest::kPis, "JO\xEF\xBF\xBD" "O DA SILVA");
    damagedName = damagedName.left(87);
    QByteArray trimmed = old.employee(3, "0" + afdtest::kPis, "MARIA");
    while (trimmed.endsWith(' '))
        trimmed.chop(1);
    QByteArray badCrc = b.punch(3, "2024-05-07", "12:00", ana);
    badCrc.replace(46, 4, "0000");
    QByteArray blankCnpj = b.header(QByteArray(14, '0'), "");

    // One kind of bad input: its bytes, the exit code of a dry run, the new punches the run must
    // count, and a text expected in the problems, matched ignoring case. An empty text means the
    // problems list must be empty.
    struct Case {
        const char *name;
        QByteArray bytes;
        int exitCode;
        int newPunches;
        const char *problem;   // a text of the problems ("" none)
    };
    // Inputs that are not a clock file exit 1 with no punches. The wrong-lengths case also exits
    // 1, yet still counts its one sound punch. The rest are accepted with exit 0, and in the
    // concatenated case the same punch appears twice but counts once.
    const Case cases[] = {
        {"a PDF", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n", 1, 0, "PDF"},
        {"a CSV", "cracha;data;hora\n5;06/05/2024;08:00\n", 1, 0, "AFD"},
        {"an AEJ", "01|1|11222333000181||PADARIA|\n02|1|X|\n", 1, 0, "AEJ"},
        {"an empty file", "", 1, 0, "vazio"},
        {"wrong lengths, 31/02, 25:61, a letter in the NSR",
         joined({b.header(), sound, withCrc("0000000033" "2024-02-31T08:00:00-0300" + ana),
                 withCrc("0000000043" "2024-05-07T25:61:00-0300" + ana), withCrc("00000X0053" "2024-05-07T09:00:00-0300" + ana),
                 sound.left(40)}),
         1, 1, "inválid"},
        {"a wrong CRC is kept and flagged", joined({b.header(), sound, badCrc}), 0, 2, ""},
        {"a BOM, LF endings, blank lines and a final Ctrl-Z",
         "\xEF\xBB\xBF" + joined({b.header(), sound, "", b.punch(3, "2024-05-07", "12:00", ana)}, "\n") + "\x1A", 0, 2, ""},
        {"names lost to a UTF-8 re-save, trimmed type 5 lines, LF only",
         joined({old.header(), damagedName, trimmed, old.punch(4, "2024-05-07", "08:00", "0" + afdtest::kPis)}, "\n"), 0, 1,
         ""},
        {"a header with a zero CNPJ and a blank model", joined({blankCnpj, sound}), 0, 1, ""},
        {"a fragment without header or trailer", joined({sound, b.punch(3, "2024-05-07", "12:00", ana)}), 0, 2, ""},
        {"two files concatenated, NSR going back", joined({b.header(), sound, b.trailer({0, 1}), b.header(), sound}), 0, 1, ""},
    };
    // n numbers the files bad1.txt onward in case order, so bad1.txt is the PDF case, reused
    // below.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file(QString("bad%1.txt").arg(++n));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        const CliRun r = cli({"afd", "import", path, "--dry-run"});
        EXPECT_EQ(r.code, c.exitCode) << qPrintable(r.out + r.err);
        const QJsonObject summary = r.json().toObject();
        EXPECT_EQ(summary["counts"].toObject()["newPunches"].toInt(), c.newPunches) << qPrintable(r.out);
        const QString problems = QJsonDocument(summary["problems"].toArray()).toJson();
        if (*c.problem)
            EXPECT_TRUE(problems.contains(c.problem, Qt::CaseInsensitive)) << qPrintable(problems);
        else
            EXPECT_EQ(summary["problems"].toArray().size(), 0) << qPrintable(problems);
    }

    // Mistakes in the arguments, rather than in a file's content, exit 2: a missing file, an
    // unusable --min-interval value, and --badge together with --filter.
    EXPECT_EQ(cli({"afd", "import", folder.file("missing.txt")}).code, 2);
    EXPECT_EQ(cli({"afd", "import", folder.file("bad1.txt"), "--min-interval", "2 min"}).code, 2);
    EXPECT_EQ(cli({"afd", "transfer", "--badge", "5", "--filter", "Cracha=5"}).code, 2);
}

// A small fuzz corpus: JSON documents, option values and settings files that
// once broke or bent the companion, each with the exit code and the words it
// must answer with. Nothing in it may crash, hang or print a value uncut.
TEST_F(CliTest, FuzzCorpusGivesTheExpectedExitCodes)
{
    ASSERT_EQ(cli({"check"}).code, 0);
    // Each case checks the exit code and that standard error contains the expected words. An empty
    // text checks only the code, since every string contains it. Standard error must also stay
    // under 4000 characters, so a 50,000-character value has to come back cut, shown ending in
    // "…".
    const QByteArray longText(50000, 'x');
    struct Case {
        const char *name;
        QStringList args;
        // input is empty for commands that read no standard input; cli() then writes nothing and
        // only closes the channel.
        QByteArray input;   // standard input of an import
        int code;
        const char *said;
    } cases[] = {
        {"time far beyond a day", {"import", "-"},
         R"({"Ponto": [{"Cracha": 1, "DtPonto": "01/05/2024", "HoraPonto1": 1e308}]})", 2,
         "Ponto, row 1: field \"HoraPonto1\""},
        {"negative time", {"import", "-"},
         R"({"Ponto": [{"Cracha": 1, "DtPonto": "01/05/2024", "HoraPonto2": -1e10}]})", 2,
         "field \"HoraPonto2\""},
        {"time of a hundred days", {"import", "-"},
         R"({"TabelaHorario": [{"CodTabHor": 1, "Descricao": "A", "TolAntEnt": 100}]})", 2,
         "field \"TolAntEnt\": 100 is not a time of day"},
        {"time text past midnight", {"import", "-"},
         R"({"Ponto": [{"Cracha": 1, "DtPonto": "01/05/2024", "HoraPonto1": "24:00"}]})", 2, "is not a valid time"},
        {"date-time of year 10000", {"import", "-"},
         R"({"TabelaHorario": [{"CodTabHor": 1, "Descricao": "A", "DataCriacao": 2958466}]})", 2,
         "is outside 01/01/1900 to 31/12/2999"},
        {"date-time 1e15", {"import", "-"},
         R"({"TabelaHorario": [{"CodTabHor": 1, "Descricao": "A", "DataCriacao": 1e15}]})", 2,
         "is outside 01/01/1900 to 31/12/2999"},
        {"negative date-time", {"import", "-"},
         R"({"TabelaHorario": [{"CodTabHor": 1, "Descricao": "A", "DataCriacao": -5}]})", 2,
         "is outside 01/01/1900 to 31/12/2999"},
        {"date of year 3000", {"import", "-"},
         R"({"Ponto": [{"Cracha": 1, "DtPonto": "01/01/3000"}]})", 2, "is outside 01/01/1900 to 31/12/2999"},
        {"unknown escape", {"import", "-"}, "{\"Setor\": [{\"CodSetor\": 1,\n \"DescSetor\": \"a\\qb\"}]}", 2,
         "invalid JSON at line 2, column 17: an unknown escape \"\\q\""},
        {"lone high surrogate", {"import", "-"}, R"({"Setor": [{"CodSetor": 1, "DescSetor": "a\ud800b"}]})", 2,
         "a lone surrogate escape"},
        {"lone low surrogate", {"import", "-"}, R"({"Setor": [{"CodSetor": 1, "DescSetor": "\udc00"}]})", 2,
         "a lone surrogate escape"},
        {"escape cut short", {"import", "-"}, R"({"Setor": [{"CodSetor": 1, "DescSetor": "\u12"}]})", 2,
         "without four hexadecimal digits"},
        {"a paired surrogate is a character", {"import", "-"},
         R"({"Setor": [{"CodSetor": 1, "DescSetor": "\ud83d\ude00"}]})", 0, "Setor: 1 inserted"},
        {"value of 50,000 characters", {"import", "-"},
         R"({"Setor": [{"CodSetor": 2, "DescSetor": ")" + longText + R"("}]})", 2, "xxx… is longer than 30"},
        {"field name of 50,000 characters", {"import", "-"}, R"({"Setor": [{")" + longText + R"(": 1}]})", 2,
         "xxx…\": no such field"},
        {"table name of 50,000 characters", {"import", "-"}, R"({")" + longText + R"(": []})", 2,
         "xxx…: no such table"},
        {"deep nesting", {"import", "-"}, QByteArray(100000, '['), 2, "malformed JSON"},
        {"not an object", {"import", "-"}, "[1, 2]", 2, "must be an object of tables"},
        {"cut short", {"import", "-"}, R"({"Setor": [{"CodSetor": 1)", 2, "malformed JSON"},
        {"nothing", {"import", "-"}, "", 2, "malformed JSON"},
        {"whole number out of range", {"import", "-"}, R"({"Empresa": [{"CodEmpresa": 40000}]})", 2,
         "40000 is out of range"},
        {"badge of 300 digits", {"import", "-"}, R"({"Funcionario": [{"Cracha": 1e300, "Nome": "A"}]})", 2,
         "is not a whole number of at most ten digits"},
        {"badge with a fraction", {"import", "-"}, R"({"Ponto": [{"Cracha": 1.5, "DtPonto": "01/05/2024"}]})", 2,
         "is not a whole number of at most ten digits"},
        {"period of two centuries", {"totals", "--from", "01/01/1900", "--to", "31/12/2099"}, {}, 2,
         "longer than 365 days (--allow-long-period allows it)"},
        {"period of year one", {"card", "--badge", "1", "--from", "01/01/0001", "--to", "01/02/0001"}, {}, 2,
         "--from: 01/01/0001 is outside 01/01/1900 to 31/12/2999"},
        {"long period allowed", {"totals", "--from", "01/01/2023", "--to", "31/05/2024", "--allow-long-period"},
         {}, 0, ""},
        {"a year and a day", {"totals", "--from", "01/01/2023", "--to", "01/01/2024"}, {}, 0, ""},
        {"badge of 400 digits", {"card", "--badge", QString(400, '9'), "--from", "01/05/2024", "--to", "31/05/2024"},
         {}, 2, ""},
        {"negative badge", {"card", "--badge", "-1", "--from", "01/05/2024", "--to", "31/05/2024"}, {}, 2,
         "is not a badge number"},
        {"start day of letters", {"--set", "cbDiaInicioPonto_Text=abc", "period"}, {}, 2, "is not a day from 01"},
        {"start day 2147483648", {"--set", "cbDiaInicioPonto_Text=2147483648", "period"}, {}, 2,
         "is not a day from 01"},
        {"threshold past a day", {"--set", "meHoraFaltosaDDSR_Text=25:99", "period"}, {}, 2, "is not a time hh:mm"},
        {"filter that does not close", {"totals", "--filter", "((Cracha=1", "--from", "01/05/2024", "--to",
                                        "31/05/2024"}, {}, 2, "--filter"},
        {"batch of no rows", {"import", "--batch-rows", "0", "-"}, "{}", 2, "is not a number from 1 to 1000000"},
        {"batch of letters", {"import", "--batch-rows", "mil", "-"}, "{}", 2, "is not a number from 1 to 1000000"},
    };
    // "a year and a day" passes although 01/01/2023 to 01/01/2024 spans 366 days counting both
    // ends. The two dates are 365 days apart, which the limit allows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = cli(c.args, c.input);
        EXPECT_EQ(r.code, c.code) << qPrintable(r.err.left(2000));
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.said))) << qPrintable(r.err.left(2000));
        EXPECT_LT(r.err.size(), 4000) << "a value echoed uncut";
    }

    // Settings files whose start day is not a day: the period starts on the
    // 1st, says so, and never ends before it starts.
    for (const char *day : {"0", "-5", "abc", "2147483648", "", "\x01\x02\xff"}) {
        SCOPED_TRACE(day);
        // The settings file is rewritten each pass, truncating the previous content, with the
        // start day as its only setting.
        QFile ini(folder.file("VymarII.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[Configs]\nFormVersion=0\ncbDiaInicioPonto_Text=") + day + "\n");
        ini.close();
        // A start day that is not a day falls back to the 1st, so reference 15/05 gives the whole
        // of May. The warning is required only when the value is not empty.
        const CliRun r = cli({"period", "--reference", "15/05/2024"});
        EXPECT_EQ(r.code, 0) << qPrintable(r.err);
        EXPECT_EQ(r.json().toObject()["start"].toString(), "01/05/2024");
        EXPECT_EQ(r.json().toObject()["end"].toString(), "31/05/2024");
        if (*day)
            EXPECT_TRUE(r.err.contains(QString::fromUtf8("foi usado o dia 01"))) << qPrintable(r.err);
    }
}

// Values outside their range already in a file (damage, an older build) read
// as empty with a warning: an export and a card go on, and no clock text is
// made of them.
TEST_F(CliTest, StoredValuesOutOfRangeReadAsEmpty)
{
    setUpWeek();
    {
        // Values written straight into the table file do not pass through the import's range
        // checks. Each connection lives in its own block, so it is gone before the program opens
        // the file.
        SqlConnection c(dataFolder() + "Ponto.DAT", SqlConnection::Mode::ReadWrite);
        // Dates are stored as day numbers.
        const qint64 monday = QDate(2024, 5, 13).toJulianDay();
        // Monday's first two punches get a huge and a negative value. Tuesday, one day number
        // later, gets 100 as its third punch, the value the fuzz corpus shows the import refusing
        // as a time.
        c.exec(QString("UPDATE Ponto SET HoraPonto1 = 1e308, HoraPonto2 = -1e10 WHERE DtPonto = %1 AND Cracha = 5")
                   .arg(monday));
        c.exec(QString("UPDATE Ponto SET HoraPonto3 = 100 WHERE DtPonto = %1 AND Cracha = 5").arg(monday + 1));
    }
    {
        SqlConnection c(dataFolder() + "TabelaHorario.DAT", SqlConnection::Mode::ReadWrite);
        // Both out-of-range values are set on every schedule row: a date-time of year 10000 and a
        // tolerance of 1e300.
        c.exec("UPDATE TabelaHorario SET DataCriacao = '10000-01-01 00:00:00.000', TolAntEnt = 1e300");
    }
    const CliRun exported = cli({"export"});
    EXPECT_EQ(exported.code, 0) << qPrintable(exported.err);
    const QJsonObject tables = exported.json().toObject();
    EXPECT_TRUE(tables["TabelaHorario"].toArray()[0].toObject()["DataCriacao"].isNull());
    EXPECT_TRUE(tables["TabelaHorario"].toArray()[0].toObject()["TolAntEnt"].isNull());
    EXPECT_TRUE(exported.err.contains("outside its range")) << qPrintable(exported.err);

    const CliRun card = cli({"card", "--badge", "5", "--from", "13/05/2024", "--to", "17/05/2024"});
    EXPECT_EQ(card.code, 0) << qPrintable(card.err);
    // The decimal text of the smallest 64-bit integer must appear nowhere in the card or the
    // totals.
    EXPECT_FALSE(card.out.contains("-9223372036854775808"));
    const auto days = daysOf(card);
    EXPECT_TRUE(days.at("13/05/2024")["HoraPonto1"].isNull());
    EXPECT_TRUE(days.at("13/05/2024")["HoraPonto2"].isNull());
    EXPECT_TRUE(days.at("14/05/2024")["HoraPonto3"].isNull());
    // Values within range on the same days are still read, so only the damaged fields become
    // empty.
    EXPECT_EQ(days.at("14/05/2024")["HoraPonto1"].toString(), "07:40:00");
    const CliRun totals = cli({"totals", "--from", "13/05/2024", "--to", "17/05/2024"});
    EXPECT_EQ(totals.code, 0) << qPrintable(totals.err);
    EXPECT_FALSE(totals.out.contains("-9223372036854775808"));
}

// A damaged table met by a command is named, and the next check salvages
// it, saying how many rows it kept and where the damaged file is; a check
// that lost rows ends with exit 1.
TEST_F(CliTest, DamagedTableIsNamedAndSalvagedByTheNextCheck)
{
    setUpWeek();
    // A full check of sound data must exit 0 and report no damage, so the damage later is known to
    // come from the overwrite.
    const CliRun sound = cli({"check", "--full"});
    EXPECT_EQ(sound.code, 0) << qPrintable(sound.err);
    EXPECT_FALSE(sound.err.contains("damaged"));

    // The Ponto rows' page overwritten.
    const QString path = dataFolder() + "Ponto.DAT";
    int root = 0;
    {
        SqlConnection c(path, SqlConnection::Mode::ReadOnly);
        // sqlite_master gives the first page of the Ponto table. Page numbers start at 1, so with
        // the 4096-byte page the test assumes, page root begins at (root - 1) * 4096; for example,
        // root 3 begins at byte 8192.
        SqlStatement s(c, "SELECT rootpage FROM sqlite_master WHERE name = 'Ponto'");
        ASSERT_TRUE(s.step());
        root = int(s.int64(0));
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(qint64(root - 1) * 4096);
        // The whole page is overwritten with one repeated byte.
        f.write(QByteArray(4096, char(0x5A)));
    }
    // A command that meets the damage exits 2, names the table, and leaves a .verify file beside
    // it.
    const CliRun exported = cli({"export", "Ponto"});
    EXPECT_EQ(exported.code, 2);
    EXPECT_TRUE(exported.err.contains("Ponto is damaged; the next \"check\" verifies and salvages it"))
        << qPrintable(exported.err);
    EXPECT_TRUE(QFileInfo::exists(path + ".verify"));

    // The next check salvages none of the six Ponto rows of kDays, keeps the original as .damaged,
    // removes .verify and exits 1. After that, export and a full check succeed on the rebuilt
    // table.
    const CliRun check = cli({"check"});
    EXPECT_EQ(check.code, 1) << qPrintable(check.err);
    EXPECT_TRUE(check.err.contains("Ponto: damaged; salvaged 0 of 6 rows; the damaged original is kept as"))
        << qPrintable(check.err);
    EXPECT_TRUE(QFileInfo::exists(path + ".damaged"));
    EXPECT_FALSE(QFileInfo::exists(path + ".verify"));
    EXPECT_EQ(cli({"export", "Ponto"}).code, 0);
    EXPECT_EQ(cli({"check", "--full"}).code, 0);
}
