// The payroll file: the quantities as the payroll program reads them, the
// two layouts, the choices kept in their own section of the settings file,
// the refusals that write nothing, and the CSV of the totals list.
#include "payroll/PayrollExport.h"
#include "platform/IniFile.h"
#include "settings/Language.h"
#include "support/MonthWorld.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QDir>
#include <gtest/gtest.h>

namespace {

using Q = PayrollQuantity;
using F = PayrollSettings::QuantityFormat;

// "176:30" as a duration.
double hm(const char *text)
{
    // Turns "H:MM" into a fraction of a day, the unit the totals use: "176:30" gives
    // (176*60+30)/1440 = 10590/1440.
    const QStringList parts = QString(text).split(':');
    return (parts[0].toInt() * 60 + parts[1].toInt()) / 1440.0;
}

EmployeeFigures figures(double cracha, const QString &nome, const QString &registro, const char *worked,
                        const char *extra, int absent)
{
    EmployeeFigures e;
    e.cracha = cracha;
    e.nome = nome;
    e.registro = registro;
    e.totals.HoraTrabalhada = hm(worked);
    // An empty string means no overtime, so no overtime line is expected for that employee.
    e.totals.HoraExtra = *extra ? hm(extra) : 0;
    e.totals.diasFaltosos = absent;
    return e;
}

// Three events are enabled. The late-arrival event has a code but is disabled, so it never gives a
// line, even when its quantity is nonzero.
PayrollSettings threeEvents()
{
    PayrollSettings s;
    s.event(Q::HorasTrabalhadas) = {"001", true};
    s.event(Q::HorasExtras) = {"150", true};
    s.event(Q::DiasFaltosos) = {"FALTA", true};
    s.event(Q::Atrasos) = {"900", false};
    return s;
}

TEST(PayrollExportTest, QuantitiesAreWrittenAsThePayrollProgramReadsThem)
{
    const struct {
        Q quantity;
        int amount;
        F format;
        const char *text;
    } cases[] = {
        {Q::HorasTrabalhadas, 8 * 60 + 30, F::HHHMM, "00830"},
        {Q::HorasTrabalhadas, 176 * 60 + 5, F::HHH_MM, "176:05"},
        {Q::HorasTrabalhadas, 1234 * 60, F::HHHMM, "123400"},
        {Q::HorasExtras, 8 * 60 + 30, F::Decimal, "8,50"},
        {Q::HorasExtras, 20, F::Decimal, "0,33"},
        {Q::HorasExtras, 40, F::Decimal, "0,67"},
        {Q::HorasExtras, 1, F::Decimal, "0,02"},
        {Q::DiasFaltosos, 3, F::HHH_MM, "3"},
        {Q::DSRDescontados, 2, F::Decimal, "2"},
    };
    // Amounts are minutes for hour quantities and a count for day quantities. HHHMM pads the hours
    // to three digits and adds two minute digits (8:30 gives "00830"), but it never truncates
    // (1234 h gives "123400"). Decimal writes hours with a comma and two rounded decimals: 20 min
    // = 0.333 h gives "0,33", and 1 min gives "0,02". Day counts ignore the format.
    for (const auto &c : cases)
        EXPECT_EQ(PayrollQuantityText(c.quantity, c.amount, c.format).toStdString(), c.text) << c.text;
    // Minutes are read from the totals row's own text.
    EXPECT_EQ(ShownMinutes(ParseClock("23:59") + 1), 47 * 60 + 59);
    // 59.6 minutes round to 60, the whole minute the totals row shows.
    EXPECT_EQ(ShownMinutes(59.6 / 1440), 60);
}

TEST(PayrollExportTest, CsvHasOneLinePerEmployeeAndEnabledEventWithAQuantity)
{
    // The first name contains a semicolon, the CSV separator, so it must be quoted. Ana has no
    // worked hours, no overtime and no absences.
    const std::vector<EmployeeFigures> month = {figures(5, QString::fromUtf8("João; Araújo"), "R5", "176:30", "2:15", 1),
                                                figures(7, "Ana", "R7", "0:00", "", 0),
                                                figures(9, "Bia", "R9", "160:00", "", 0)};
    const PayrollFile file = BuildPayrollFile(month, threeEvents(), QDate(2024, 4, 30));
    ASSERT_TRUE(file.problem.isEmpty()) << file.problem.toStdString();
    // Four lines: three for João (worked hours, overtime, absences) and one for Bia. Ana gets no
    // line and is not counted among the employees written.
    EXPECT_EQ(file.lines, 4);
    EXPECT_EQ(file.employees, 2);
    // The default layout writes registration, name, competence month as year and month, event code
    // and decimal hours, with CRLF line ends. 176:30 becomes 176,50 because 30 minutes are half an
    // hour.
    EXPECT_EQ(file.bytes, QByteArray("R5;\"Jo\xe3o; Ara\xfajo\";202404;001;176,50\r\n"
                                     "R5;\"Jo\xe3o; Ara\xfajo\";202404;150;2,25\r\n"
                                     "R5;\"Jo\xe3o; Ara\xfajo\";202404;FALTA;1\r\n"
                                     "R9;Bia;202404;001;160,00\r\n"));
    // The same month with UTF-8, badge identifiers and the HHH:MM format changes only the
    // encoding, the first column and the quantity text.
    PayrollSettings utf8 = threeEvents();
    utf8.encoding = PayrollSettings::Encoding::Utf8;
    utf8.identifier = PayrollSettings::Identifier::Cracha;
    utf8.quantityFormat = F::HHH_MM;
    EXPECT_TRUE(BuildPayrollFile(month, utf8, QDate(2024, 4, 30))
                    .bytes.startsWith(QString::fromUtf8("5;\"João; Araújo\";202404;001;176:30\r\n").toUtf8()));
}

TEST(PayrollExportTest, FixedWidthFollowsTheTemplate)
{
    PayrollSettings s = threeEvents();
    s.layout = PayrollSettings::Layout::FixedWidth;
    s.quantityFormat = F::HHHMM;
    using K = PayrollField::Kind;
    // Each field has a kind, a width, a right-alignment flag and a fill character. The competence
    // field takes the year and month of the date passed in.
    s.fields = {{K::Competencia, 6, false, QLatin1Char(' ')},
                {K::Funcionario, 8, true, QLatin1Char('0')},
                {K::Evento, 6, false, QLatin1Char('.')},
                {K::Quantidade, 7, true, QLatin1Char(' ')}};
    s.identifier = PayrollSettings::Identifier::Cracha;
    const PayrollFile file = BuildPayrollFile({figures(42, "Ana", "", "8:30", "", 2)}, s, QDate(2024, 3, 15));
    ASSERT_TRUE(file.problem.isEmpty()) << file.problem.toStdString();
    // Badge 42 is right-aligned and zero-filled to eight positions. Codes are left-aligned and
    // dot-filled to six, and quantities are right-aligned and blank-filled to seven. There is no
    // overtime line because the overtime is zero.
    EXPECT_EQ(file.bytes, QByteArray("20240300000042001...  00830\r\n"
                                     "20240300000042FALTA.      2\r\n"));
}

TEST(PayrollExportTest, ChoicesThatCannotMakeAFileAreRefusedWithAClearMessage)
{
    ScriptedMessageService messages;
    setActiveLanguage(kPortugues);
    using K = PayrollField::Kind;
    // Builds fixed-width settings from the three events and applies one change per case.
    const auto fixed = [](std::function<void(PayrollSettings &)> change) {
        PayrollSettings s = threeEvents();
        s.layout = PayrollSettings::Layout::FixedWidth;
        change(s);
        return s;
    };
    const struct {
        PayrollSettings settings;
        const char *message;
    } cases[] = {
        {PayrollSettings{}, "Nenhum evento está marcado para exportar."},
        {fixed([](PayrollSettings &s) { s.event(Q::HorasExtras).code.clear(); }),
         "Informe o código do evento \"Horas extras normais\"."},
        {fixed([](PayrollSettings &s) { s.fields[2].width = 3; }),
         "O código \"FALTA\" do evento \"Dias faltosos\" tem 5 caracteres, mais que a largura do campo do código (3)."},
        {fixed([](PayrollSettings &s) { s.fields[0].width = 0; }), "A largura do campo \"Funcionário\" não pode ser 0."},
        {fixed([](PayrollSettings &s) { s.fields.pop_back(); }),
         "O modelo do texto de largura fixa precisa do campo Quantidade."},
        {fixed([](PayrollSettings &s) { s.fields[1] = {K::Competencia, 4, false, QLatin1Char(' ')}; }),
         "O campo \"Competência (AAAAMM)\" precisa de 6 posições (AAAAMM), não 4."},
        {[] {
             // This case keeps the CSV layout, because a code holding the separator only matters
             // in CSV.
             PayrollSettings s = threeEvents();
             s.event(Q::HorasExtras).code = "1;2";
             return s;
         }(),
         "O código \"1;2\" do evento \"Horas extras normais\" não pode conter \";\" nem aspas no arquivo CSV."},
    };
    // Each case uses one employee with a quantity for every enabled event, so any refusal comes
    // from the settings alone.
    for (const auto &c : cases) {
        const PayrollFile file = BuildPayrollFile({figures(1, "Ana", "R1", "8:00", "1:00", 1)}, c.settings,
                                                  QDate(2024, 4, 30));
        EXPECT_EQ(file.problem.toStdString(), c.message);
        // A refusal yields its message and no bytes at all, so nothing partial can be written.
        EXPECT_TRUE(file.bytes.isEmpty());
    }
    // A figure that does not fit its field is never cut.
    PayrollSettings narrow = fixed([](PayrollSettings &s) { s.fields[0].width = 2; });
    // "R12345" needs six positions but the field allows two. The export stops instead of cutting
    // the value, and names the employee by the badge padded to ten digits.
    EXPECT_EQ(BuildPayrollFile({figures(1, "Ana", "R12345", "8:00", "", 0)}, narrow, QDate(2024, 4, 30)).problem.toStdString(),
              "O valor \"R12345\" não cabe no campo \"Funcionário\" (2 posições), funcionário 0000000001. Aumente a "
              "largura do campo.");
    // While registrations identify employees, a registration made only of a blank counts as
    // missing.
    EXPECT_EQ(BuildPayrollFile({figures(3, "Ana", " ", "8:00", "", 0)}, threeEvents(), QDate(2024, 4, 30)).problem.toStdString(),
              "O funcionário 0000000003 (Ana) não tem Registro. Informe o Registro ou identifique os funcionários pelo "
              "crachá.");
}

TEST(PayrollExportTest, ChoicesAreKeptInTheirOwnSectionOfTheSettingsFile)
{
    TempFolder folder;
    const QString path = folder.file("VymarII.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file already holds keys of the general section, and writing the payroll choices must
    // leave them untouched.
    f.write("[Configs]\ncbDiaInicioPonto_Text=16\nFormVersion=0\n");
    f.close();

    PayrollSettings s = threeEvents();
    s.layout = PayrollSettings::Layout::FixedWidth;
    s.identifier = PayrollSettings::Identifier::Cracha;
    s.quantityFormat = F::HHH_MM;
    s.encoding = PayrollSettings::Encoding::Utf8;
    // Two fields get new fill characters and then the first field is removed. The round trip
    // therefore covers a three-field template with non-default fills.
    s.fields[1].fill = QLatin1Char(' ');
    s.fields[3].fill = QLatin1Char('*');
    s.fields.erase(s.fields.begin());
    s.lastFile = "/tmp/folha.txt";
    IniFile ini(path);
    WritePayrollSettings(ini, s);
    ASSERT_TRUE(ini.save());

    const IniFile back(path);
    EXPECT_EQ(back.value("Configs", "cbDiaInicioPonto_Text").toStdString(), "16");
    // The general section still has two keys, so the payroll choices went into a section of their
    // own.
    EXPECT_EQ(back.keys("Configs").size(), 2);
    const PayrollSettings r = ReadPayrollSettings(back);
    for (int i = 0; i < kPayrollQuantities; ++i) {
        EXPECT_EQ(r.events[size_t(i)].code, s.events[size_t(i)].code);
        EXPECT_EQ(r.events[size_t(i)].enabled, s.events[size_t(i)].enabled);
    }
    EXPECT_EQ(r.layout, s.layout);
    EXPECT_EQ(r.identifier, s.identifier);
    EXPECT_EQ(r.quantityFormat, s.quantityFormat);
    EXPECT_EQ(r.encoding, s.encoding);
    EXPECT_EQ(r.lastFile, s.lastFile);
    ASSERT_EQ(r.fields.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.fields[i].kind, s.fields[i].kind);
        EXPECT_EQ(r.fields[i].width, s.fields[i].width);
        EXPECT_EQ(r.fields[i].alignRight, s.fields[i].alignRight);
        EXPECT_EQ(r.fields[i].fill, s.fields[i].fill);
    }
    // A file without the section gives the defaults.
    const PayrollSettings fresh = ReadPayrollSettings(IniFile());
    EXPECT_EQ(fresh.layout, PayrollSettings::Layout::Csv);
    EXPECT_EQ(fresh.encoding, PayrollSettings::Encoding::Latin1);
    EXPECT_EQ(fresh.fields.size(), 4u);
}

TEST(PayrollExportTest, AFileIsWrittenWholeOrNotAtAll)
{
    ScriptedMessageService messages;
    TempFolder folder;
    const QString target = folder.file("folha.txt");
    QString error;
    // Writing to a new file succeeds, and the bytes read back are exactly those given.
    ASSERT_TRUE(WriteFileAtomically(target, "linha 1\r\n", &error));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("linha 1\r\n"));
    f.close();
    {
        // While the folder is read-only, neither replacing the file nor creating a new one may
        // succeed. The guard restores the folder's permissions when the block ends.
        ReadOnlyFolder readOnly(folder.path());
        EXPECT_FALSE(WriteFileAtomically(target, "outra\r\n", &error));
        EXPECT_FALSE(WriteFileAtomically(folder.file("nova.txt"), "outra\r\n", &error));
    }
    // The error message begins by naming the failure and ends by saying that nothing was written.
    EXPECT_TRUE(error.startsWith(QString::fromUtf8("Não foi possível gravar o arquivo"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith("Nada foi gravado.")) << error.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("linha 1\r\n"));
    EXPECT_FALSE(QFile::exists(folder.file("nova.txt")));
    // The old file keeps its content and is the only file in the folder, so no temporary copy was
    // left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

TEST(PayrollExportTest, TheTotalsCsvOpensWithAccentsInASpreadsheet)
{
    std::vector<EmployeeFigures> month = {figures(5, QString::fromUtf8("João"), "R5", "176:30", "2:15", 1),
                                          figures(7, "Ana; Lima", "R7", "30:00", "", 2)};
    month[1].totals.ddsr = 1;
    // Twelve headings: badge, name and ten figure columns. The last argument labels the totals
    // line.
    const QByteArray csv = TotalsCsv(month, {"Crachá", "Nome", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
                                     "Totais");
    // The bytes start with the UTF-8 byte order mark, which spreadsheets use to read the accents
    // as UTF-8.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split("\r\n");
    // Header, two employees and the totals line each end in CRLF, so splitting gives an empty
    // fifth element.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].toStdString(), "Crachá;Nome;a;b;c;d;e;f;g;h;i;j");
    EXPECT_EQ(lines[1].toStdString(), "0000000005;João;176:30;0:00;0:00;2:15;0:00;0:00;0:00;0:00;1;0");
    EXPECT_EQ(lines[2].toStdString(), "0000000007;\"Ana; Lima\";30:00;0:00;0:00;0:00;0:00;0:00;0:00;0:00;2;1");
    // The totals line leaves the badge empty and sums each column: 176:30 + 30:00 = 206:30,
    // absences 1 + 2 = 3, and ddsr 0 + 1 = 1.
    EXPECT_EQ(lines[3].toStdString(), ";Totais;206:30;0:00;0:00;2:15;0:00;0:00;0:00;0:00;3;1");
    EXPECT_EQ(lines[4].toStdString(), "");
}

TEST(PayrollExportTest, TheFileCarriesThePagesTotals)
{
    // Each quantity of each employee read back from the file equals the
    // attendance page's totals row.
    MonthWorld world;
    ScriptedMessageService messages;
    PayrollSettings s;
    for (int i = 0; i < kPayrollQuantities; ++i)
        s.events[size_t(i)] = {QString("E%1").arg(i, 2, 10, QChar('0')), true};
    s.identifier = PayrollSettings::Identifier::Cracha;
    s.quantityFormat = F::HHH_MM;
    s.encoding = PayrollSettings::Encoding::Utf8;
    const PayrollFile file = BuildPayrollFile(
        CollectMonthFigures(*world.ponto, world.start, world.end, EmployeeSelection::filtered({})), s, world.end);
    ASSERT_TRUE(file.problem.isEmpty());
    std::map<std::pair<int, int>, QString> read;
    for (const QString &line : QString::fromUtf8(file.bytes).split("\r\n", Qt::SkipEmptyParts)) {
        const QStringList f = line.split(';');
        // Lines are keyed by badge (first column, since badges identify employees) and by the
        // index after the leading "E" of the code column. The value is the quantity text.
        read[{f[0].toInt(), f[3].mid(1).toInt()}] = f[4];
    }
    for (int badge = 1; badge <= 9; ++badge) {
        const PeriodTotals page = world.pageTotals(badge);
        for (int i = 0; i < kPayrollQuantities; ++i) {
            const auto q = PayrollQuantity(i);
            const int amount = PayrollAmount(q, page);
            const auto it = read.find({badge, i});
            // A zero amount must produce no line.
            if (amount == 0) {
                EXPECT_EQ(it, read.end()) << badge << " " << i;
                continue;
            }
            ASSERT_NE(it, read.end()) << badge << " " << i;
            // Day counts are plain integers. Hour amounts in HHH:MM are the totals row's text
            // padded with zeros to six characters, so 8:30 becomes "008:30".
            const QString expected = IsDayCount(q) ? QString::number(amount)
                                                   : FormataTotalHoras(double(amount) / 1440).rightJustified(6, '0');
            EXPECT_EQ(it->second, expected) << badge << " " << i;
        }
    }
}

} // namespace
