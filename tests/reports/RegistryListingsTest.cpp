// The registry listings: the common page, the order and contents of each
// listing, and the registries left as they were found.
#include "data/TDmPonto.h"
#include "reports/RegistryListings.h"
#include "reports/ReportData.h"
#include "settings/Language.h"
#include "support/DataFixture.h"
#include "support/TotalsRow.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace {

// Tests for the registry listings. The Build functions turn a registry into a ReportDocument of A4
// pages, and the tests check titles, columns, page counters, running record counts and fonts
// through the items' names, while expectInsideMargins keeps every item inside ListingPage's
// printable area. They also check each registry is left as found: its index name empty again, or
// "inNome" for employees, its current record kept, and for the employee list the AfterScroll
// handler still attached and the remembered employee current. LayoutListing, FormatMaskText and
// the guard that masks float exceptions are also tested alone.
class ListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rows.standard();
        data.refreshAll();
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->view = &labels;
        ponto->period = {QDate(2024, 5, 1), QDate(2024, 5, 31)};
    }

    // The texts of a page's detail column `col` (the items named col0, col1 ...).
    static QStringList column(const ReportPage &page, int col)
    {
        QStringList out;
        for (const ReportItem *item : page.findAll(QString("col%1").arg(col)))
            out << item->text;
        return out;
    }

    DataFixture data{QDate(2024, 5, 15)};
    ReportData rows{data};
    TotalsRow labels;
    std::unique_ptr<TDmPonto> ponto;
};

// Every item of every page inside the printable area of the A4 page.
void expectInsideMargins(const ReportDocument &doc)
{
    for (const ReportPage &page : doc.pages)
        for (const ReportItem &item : page.items) {
            // normalized gives positive width and height, so an item with a reversed rectangle is
            // still checked by its real edges; the 1e-9 tolerance absorbs rounding in the
            // millimetre sums.
            const QRectF r = item.rect.normalized();
            EXPECT_GE(r.left(), ListingPage::kLeft - 1e-9) << item.text.toStdString();
            EXPECT_LE(r.right(), ListingPage::kWidth - ListingPage::kRight + 1e-9) << item.text.toStdString();
            EXPECT_GE(r.top(), ListingPage::kTop - 1e-9) << item.text.toStdString();
            EXPECT_LE(r.bottom(), ListingPage::kHeight - ListingPage::kBottom + 1e-9) << item.text.toStdString();
        }
}

} // namespace

TEST_F(ListingTest, SimpleRegistryIsListedByDescriptionWithTheGivenTitleAndItsOrderIsRemovedAfterwards)
{
    Cursor &cargo = data.dm().tbCargo;
    // The cursor is put on the first cargo before the run; afterwards the same record must be
    // current.
    cargo.first();
    const double current = cargo["CodCargo"].asFloat();
    const ReportDocument doc = BuildRelCadastro(data.dm().dsCargo, QString::fromUtf8("Relatório de Cargos"), kPortugues);

    ASSERT_EQ(doc.pages.size(), 1u);
    const ReportPage &page = doc.pages[0];
    EXPECT_EQ(page.find("pplbTitulo")->text, QString::fromUtf8("Relatório de Cargos"));
    EXPECT_EQ(page.find("pplbTitulo")->font.pointSize, 16);
    EXPECT_TRUE(page.find("pplbTitulo")->font.bold);
    EXPECT_EQ(page.find("pplbTitulo")->font.color, kReportNavy);
    // Case-insensitive order of the description, accents folded.
    EXPECT_EQ(column(page, 0), QStringList({"3", "2", "1"}));
    EXPECT_EQ(column(page, 1), QStringList({QString::fromUtf8("açougueiro"), "Balconista", "Padeiro"}));
    EXPECT_EQ(page.find("ppsvPagina")->text, QString::fromUtf8("Página 1 de 1"));
    // The print time comes from the fixture's clock, printed as "dd/MM/yyyy - hh:mm".
    EXPECT_EQ(page.find("ppsvData")->text, "15/05/2024 - 09:00");
    EXPECT_EQ(page.find("ppDBCalcRegistros")->text, "Registros listados: 3");
    QStringList captions;
    for (const ReportItem *item : page.findAll("pplbColuna"))
        captions << item->text;
    EXPECT_EQ(captions, QStringList({QString::fromUtf8("Código"), QString::fromUtf8("Descrição")}));

    // The order set for the listing is removed afterwards, leaving the index name empty.
    EXPECT_EQ(cargo.indexName(), "");
    EXPECT_EQ(cargo["CodCargo"].asFloat(), current);
    expectInsideMargins(doc);
}

TEST_F(ListingTest, LongListingRunsOverPagesWithPageOfPagesAndRunningCount)
{
    // Adds 120 sectors, codes 10 to 129, with numbers zero-padded to three digits so their text
    // order follows the code order; with the standard rows' two this gives 122 records.
    for (int i = 10; i < 130; ++i)
        rows.cadastro("Setor", i, QString("Setor %1").arg(i, 3, 10, QChar('0')));
    data.refreshAll();
    const ReportDocument doc = BuildRelCadastro(data.dm().dsSetor, "Setores", kPortugues);

    ASSERT_GE(doc.pages.size(), 3u);
    EXPECT_EQ(doc.recordCount, 122);
    int listed = 0;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        const ReportPage &page = doc.pages[p];
        listed += int(column(page, 1).size());
        EXPECT_EQ(page.find("ppsvPagina")->text,
                  QString::fromUtf8("Página %1 de %2").arg(p + 1).arg(doc.pages.size()));
        // The count in each footer is a running total of the rows on this page and all before it,
        // not this page's own count.
        EXPECT_EQ(page.find("ppDBCalcRegistros")->text, QString("Registros listados: %1").arg(listed));
        // No row reaches into the footer.
        for (const ReportItem *item : page.findAll("col1"))
            EXPECT_LE(item->rect.bottom(), ListingPage::bodyBottom() + 1e-9);
    }
    EXPECT_EQ(listed, 122);
    expectInsideMargins(doc);
}

TEST_F(ListingTest, CompaniesAreListedByCompanyNameWithTheirDocumentMasked)
{
    const ReportDocument doc = BuildRelEmpresa(data.dm(), kPortugues);
    ASSERT_EQ(doc.pages.size(), 1u);
    const ReportPage &page = doc.pages[0];
    EXPECT_EQ(page.find("pplbTitulo")->text, "Cadastro de Empresas");
    QStringList names, documents;
    for (const ReportItem *item : page.findAll("RazaoSocial"))
        names << item->text;
    for (const ReportItem *item : page.findAll("CNPJ"))
        documents << item->text;
    EXPECT_EQ(names, QStringList({QString::fromUtf8("Açougue Boi Bravo"), QString::fromUtf8("Padaria Pão Dourado Ltda.")}));
    // The companies come in name order; the first one's document prints in the CPF pattern and the
    // second one's in the CNPJ pattern.
    EXPECT_EQ(documents, QStringList({"987.654.321-00", "12.345.678/0001-95"}));
    EXPECT_EQ(page.findAll("RazaoSocial")[0]->font.color, kReportNavy);
    const QStringList texts = page.texts();
    for (const char *caption : {"Razão Social:", "Atividade:", "CGC:", "Inscr. Estadual:", "Rua/Av.:", "Número:",
                                "Bairro:", "CEP:", "Cidade:", "UF:", "São Paulo", "Panificação"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_EQ(page.find("ppDBCalcRegistros")->text, "Registros listados: 2");
    // The company registry's listing order is dropped afterwards as well.
    EXPECT_EQ(data.dm().tbEmpresa.indexName(), "");
    expectInsideMargins(doc);
}

TEST_F(ListingTest, CompleteEmployeeListingShowsEachEmployeesBlockInNameOrder)
{
    const ReportDocument doc = BuildRelFuncionario(*ponto, false, kPortugues);
    ASSERT_EQ(doc.pages.size(), 1u);
    const ReportPage &page = doc.pages[0];
    EXPECT_EQ(page.find("pplbTitulo")->text, QString::fromUtf8("Cadastro de Funcionários"));
    QStringList names, badges;
    for (const ReportItem *item : page.findAll("Nome"))
        names << item->text;
    for (const ReportItem *item : page.findAll("Cracha"))
        badges << item->text;
    EXPECT_EQ(names, QStringList({QString::fromUtf8("Ângela Araújo"), QString::fromUtf8("Bruno Simões"),
                                  QString::fromUtf8("Cláudia Müller"), QString::fromUtf8("João Conceição")}));
    // The list as it shows: the employee dismissed before the period is not listed.
    EXPECT_EQ(badges, QStringList({"0000000007", "0000000015", "0000000008", "0000000042"}));
    EXPECT_EQ(page.findAll("Cracha")[0]->font.color, kReportNavy);
    const QStringList texts = page.texts();
    for (const char *text : {"Cargo:", "Empresa:", "Departamento:", "Setor:", "Centro de Custo:", "Admissão:",
                             "Rescisão:", "Registro:", "CTPS:", "Série:", "Balconista", "Administrativo", "Loja",
                             "Açougue Boi Bravo", "02/03/2020", "12345", "001", "CPF:"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    // The CPF as the employee page shows it; empty for the employees without one.
    QStringList cpfs;
    for (const ReportItem *item : page.findAll("CPF"))
        cpfs << item->text;
    // Every employee has a CPF item, empty when there is no number, so the list keeps one entry
    // per employee.
    EXPECT_EQ(cpfs, QStringList({"", "", "", "123.456.789-09"}));
    EXPECT_EQ(page.find("ppDBCalcRegistros")->text, "Registros listados: 4");
    expectInsideMargins(doc);
}

TEST_F(ListingTest, SimplifiedEmployeeListingHasOneLinePerEmployeeAndASubtitle)
{
    // true asks for the simplified form: one line per employee, with name, badge and cargo in
    // columns 0 to 2.
    const ReportDocument doc = BuildRelFuncionario(*ponto, true, kPortugues);
    const ReportPage &page = doc.pages.at(0);
    EXPECT_EQ(page.find("pplbTitulo")->text, QString::fromUtf8("Cadastro de Funcionários"));
    EXPECT_EQ(page.find("pplbSubtitulo")->text, QString::fromUtf8("Relatório Simplificado"));
    EXPECT_EQ(column(page, 0).first(), QString::fromUtf8("Ângela Araújo"));
    EXPECT_EQ(column(page, 1), QStringList({"0000000007", "0000000015", "0000000008", "0000000042"}));
    EXPECT_EQ(column(page, 2), QStringList({"Balconista", QString::fromUtf8("açougueiro"), "Padeiro", "Padeiro"}));
    expectInsideMargins(doc);
}

TEST_F(ListingTest, EmployeeWalkLoadsNoDayRecordsAndReturnsToTheRememberedEmployee)
{
    Cursor &list = data.dm().tbFuncionario;
    ASSERT_TRUE(list.locate("Cracha", {15}));
    QList<double> scrolledTo;
    // Records the badge on each scroll of the list, to see which moves a handler would notice.
    list.AfterScroll = [&](Cursor &c) { scrolledTo << c["Cracha"].asFloat(); };

    BuildRelFuncionario(*ponto, true, kPortugues);

    // Nothing during the walk; afterwards the first employee, then the remembered one.
    EXPECT_EQ(scrolledTo, QList<double>({7, 15}));
    EXPECT_EQ(list["Cracha"].asFloat(), 15);
    // The list is back on its name index and its handler is still attached after the walk.
    EXPECT_EQ(list.indexName(), "inNome");
    ASSERT_TRUE(bool(list.AfterScroll));
}

TEST_F(ListingTest, SpanishListingsTakeTheContainersSpanishTexts)
{
    const ReportDocument doc = BuildRelFuncionario(*ponto, true, kEspanhol);
    const ReportPage &page = doc.pages.at(0);
    EXPECT_EQ(page.find("pplbTitulo")->text, "Catastro de Funcionarios");
    EXPECT_EQ(page.find("pplbSubtitulo")->text, "Informe Simplificado");
    EXPECT_TRUE(page.texts().contains("Nombre"));
    // The plain registry listing also takes its column captions from the language it is given.
    EXPECT_EQ(BuildRelCadastro(data.dm().dsSetor, "x", kEspanhol).pages[0].findAll("pplbColuna")[1]->text,
              QString::fromUtf8("Descripción"));
}

TEST_F(ListingTest, AbsenceReasonsAreListedByDescriptionWithTheWeeklyRestAsACheckBox)
{
    // No language is passed here; the texts come out in Portuguese.
    const ReportDocument doc = BuildRelMotivoAbono(data.dm());
    const ReportPage &page = doc.pages.at(0);
    EXPECT_EQ(page.find("pplbTitulo")->text, "Cadastro de Motivos de Abono");
    EXPECT_EQ(column(page, 1), QStringList({"abono do gerente", QString::fromUtf8("Atestado médico"),
                                            QString::fromUtf8("Falta não justificada")}));
    // Codes follow the description order, not their own: 3, 1, 2.
    EXPECT_EQ(column(page, 0), QStringList({"3", "1", "2"}));
    EXPECT_EQ(column(page, 2), QStringList({"Abono", "Atest", "Falta"}));
    EXPECT_EQ(column(page, 4), QStringList({QString::fromUtf8("Não computa"), "Horas trabalhadas", "Horas faltosas"}));
    std::vector<bool> checks;
    for (const ReportItem *item : page.findAll("DSR")) {
        // The DSR column prints as check boxes whose checked state carries the value.
        EXPECT_EQ(item->kind, ReportItem::Kind::CheckBox);
        checks.push_back(item->checked);
    }
    EXPECT_EQ(checks, std::vector<bool>({false, false, true}));
    QStringList captions;
    for (const ReportItem *item : page.findAll("pplbColuna"))
        captions << item->text;
    EXPECT_EQ(captions, QStringList({QString::fromUtf8("Código"), QString::fromUtf8("Descrição"), "Abreviatura",
                                     "Desconta DSR", "Computa horas como..."}));
    EXPECT_EQ(data.dm().tbMotivoAbono.indexName(), "");
    expectInsideMargins(doc);
}

TEST(ListingLayoutTest, AnEmptyRegistryPrintsOnePageWithNoRecords)
{
    ListingSpec listing{"rpCadastro", "Vazio", {}, {{"A", 20, 10, Qt::AlignLeft}}};
    // An empty record list still gets one page with a zero count; default ListingTexts give the
    // Portuguese footer, and the time passed in is the one printed.
    const ReportDocument doc = LayoutListing(listing, {}, ListingTexts{}, QDateTime(QDate(2024, 1, 2), QTime(8, 5)));
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.pages[0].find("ppDBCalcRegistros")->text, "Registros listados: 0");
    EXPECT_EQ(doc.pages[0].find("ppsvData")->text, "02/01/2024 - 08:05");
}

TEST(ListingLayoutTest, MaskTextFillsDigitPositionsAndKeepsLiterals)
{
    // The field after the last semicolon is the fill character: digits fill the 9 positions in
    // order, literals stay, and unfilled positions take the fill. Eleven digits in this 14-digit
    // mask leave the last three positions as spaces, and an empty value leaves only literals and
    // spaces; with "_" all eleven positions are filled, so no fill shows.
    EXPECT_EQ(FormatMaskText("99.999.999/9999-99;0; ", "12345678000195"), "12.345.678/0001-95");
    EXPECT_EQ(FormatMaskText("99.999.999/9999-99;0; ", "98765432100"), "98.765.432/100 -  ");
    EXPECT_EQ(FormatMaskText("999.999.999-99;0;_", "98765432100"), "987.654.321-00");
    EXPECT_EQ(FormatMaskText("99.999.999/9999-99;0; ", ""), "  .   .   /    -  ");
}

#if defined(__GLIBC__) && defined(FE_DIVBYZERO)
TEST(ListingLayoutTest, FloatExceptionsAreMaskedForTheRunAndTheDefaultIsSetAfterwards)
{
    // feenableexcept and fegetexcept are glibc extensions, which is why the test is built only
    // under the guard above.
    feenableexcept(FE_DIVBYZERO);
    {
        // While the guard lives no floating-point exception traps, so dividing by zero gives
        // infinity instead of a signal.
        FloatExceptionsMasked masked;
        EXPECT_EQ(fegetexcept(), 0);
        volatile double zero = 0;
        // volatile makes the division happen when the test runs, under the masked environment.
        volatile double r = 1 / zero;   // no trap while masked
        EXPECT_TRUE(std::isinf(r));
    }
    // After the guard the environment is the default one, so the division-by-zero trap enabled
    // before it is not turned back on.
    EXPECT_EQ(fegetexcept(), 0);   // the default environment traps nothing
}
#endif
