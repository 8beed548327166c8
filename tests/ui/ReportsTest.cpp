// The report containers and the label window, driven as a user would. The
// preview is replaced by a hook that keeps the document. Set VYMAR_RENDER_DIR
// to get a PNG of the label window and a PDF of every report.
#include "data/TDmPonto.h"
#include "engine/DataSource.h"
#include "reports/RegistryListings.h"
#include "reports/ReportData.h"
#include "reports/ui/ReportRenderer.h"
#include "reports/ui/TfrEtiqueta.h"
#include "reports/ui/TfrRelatorio.h"
#include "reports/ui/TfrRelatorioSolvane.h"
#include "settings/Language.h"
#include "support/DataFixture.h"
#include "support/TotalsRow.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"
#include "support/WindowTesting.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace {

// Bundles one fixture per test: members are built in declaration order, so rows and ponto see a
// filled data module. The date handed to the fixture is the today the label tests expect, which is
// why March 2019 comes preselected.
struct World {
    // Fresh folder per World whose user.ini receives the label margins, so margins saved in one
    // test never reach the next one.
    TempFolder userStore;
    DataFixture data{QDate(2019, 3, 10)};
    ReportData rows{data};
    // Handed to ponto as its view at construction; it only has to outlive ponto.
    TotalsRow labels;
    std::unique_ptr<TDmPonto> ponto;
    // Every document passed to the preview hook, in order of printing; tests count and inspect
    // these instead of a preview window.
    std::vector<ReportDocument> shown;

    World()
    {
        // Redirects the margin store into this World's folder until the destructor clears the
        // override.
        LabelMargins::setStoreFileOverride(userStore.path() + "user.ini");
        rows.standard();
        // Schedule 1 carries the times 08:00, 12:00, 13:00, 17:48 in its second row; the label
        // test later reads 08:00 as pplbEntrada1 and 17:48 as pplbSaida2.
        data.addTabela(1, "Comercial", {{1, "", "", "", "", "", "", true}, {2, "08:00", "12:00", "13:00", "17:48", "", ""}});
        // Employees 42, 7 and 8 all get table 1 from 2018-01-01, a start before the March 2019
        // period set below.
        for (double cracha : {42.0, 7.0, 8.0})
            data.addAgendamento(cracha, 1, QDate(2018, 1, 1));
        // Cursors are refreshed after the rows are added and before TDmPonto is built on the data
        // module.
        data.refreshAll();
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->view = &labels;
        ponto->period = {QDate(2019, 3, 1), QDate(2019, 3, 31)};
        // The hook captures this, so it must be removed before World dies. With VYMAR_RENDER_DIR
        // set, the third document named rpCadastro goes to dir/rpCadastro_3.pdf; a name not
        // starting with rp is written as rpEtiqFuncionario_N.pdf.
        setReportPreviewHook([this](const ReportDocument &doc) {
            shown.push_back(doc);
            const QString dir = qEnvironmentVariable("VYMAR_RENDER_DIR");
            if (!dir.isEmpty())
                WriteReportPdf(doc, QString("%1/%2_%3.pdf")
                                        .arg(dir, doc.name.startsWith("rp") ? doc.name : "rpEtiqFuncionario")
                                        .arg(shown.size()));
        });
    }
    // Undoes every global change the tests make: the hook holding this, the margin store override,
    // and a Spanish language left active by a test.
    ~World()
    {
        setReportPreviewHook(nullptr);
        LabelMargins::setStoreFileOverride({});
        setActiveLanguage(kPortugues);
    }
};

// findText gives -1 for a missing text, which clears the selection instead of failing; the combo
// is returned so calls can be chained.
QComboBox *chooseText(QComboBox *combo, const QString &text)
{
    combo->setCurrentIndex(combo->findText(text));
    return combo;
}

} // namespace

class ReportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Checked once for the whole run, since every expected string with ç or ã depends on the
        // font showing it.
        QFont font("Arial");
        QVERIFY2(QFontMetrics(font).inFontUcs4(U'ç'), "a font with Portuguese letters is needed");
    }

    void labelWindowSelectsThisMonthAndEmptiesTheFilterEachTimeItShows()
    {
        World w;
        TfrRelatorio relatorio(*w.ponto);
        TfrEtiqueta etiqueta(w.data.dm(), relatorio);
        etiqueta.show();
        QCOMPARE(etiqueta.windowTitle(), QString::fromUtf8("Etiqueta de identif. do cartão de ponto"));
        QCOMPARE(etiqueta.cbMes->currentText(), QString::fromUtf8("Março"));
        QCOMPARE(etiqueta.cbAno->currentText(), QString("2019"));
        // The year list starts at 2000 and ends one year after today: 2020 for the fixture's 2019.
        QCOMPARE(etiqueta.cbAno->itemText(0), QString("2000"));
        QCOMPARE(etiqueta.cbAno->itemText(etiqueta.cbAno->count() - 1), QString("2020"));
        QCOMPARE(etiqueta.cbEmpresa->count(), 2);
        QCOMPARE(etiqueta.cbEmpresa->itemText(0), QString::fromUtf8("Açougue Boi Bravo"));
        QCOMPARE(etiqueta.cbCargo->itemText(0), QString::fromUtf8("açougueiro"));
        // 27.2 and 23.3 are the defaults that btPadrao restores in the next test.
        QCOMPARE(etiqueta.seEsquerda->value(), 27.2);
        QCOMPARE(etiqueta.seSuperior->value(), 23.3);
        QCOMPARE(etiqueta.seEsquerda->maximum(), 50.0);
        QCOMPARE(etiqueta.seEsquerda->singleStep(), 0.1);
        // Writes a PNG only when VYMAR_RENDER_DIR is set.
        render(etiqueta, "frEtiqueta");

        // A cargo filter and another month are chosen, then the window is hidden and today is
        // moved, to show that the next show resets both.
        chooseText(etiqueta.cbCargo, "Padeiro");
        etiqueta.cbMes->setCurrentIndex(0);
        etiqueta.hide();
        w.data.clock().set(QDateTime(QDate(2026, 12, 12), QTime(8, 0)));
        etiqueta.show();
        // The cargo filter is emptied on each show, and the month follows the new today.
        QCOMPARE(etiqueta.cbCargo->currentIndex(), -1);
        QCOMPARE(etiqueta.cbMes->currentText(), QString("Dezembro"));
        // The list reaches the year after today's, today's year selected.
        QCOMPARE(etiqueta.cbAno->currentText(), QString("2026"));
        QCOMPARE(etiqueta.cbAno->itemText(etiqueta.cbAno->count() - 1), QString("2027"));
        QCOMPARE(etiqueta.cbAno->itemText(0), QString("2000"));
    }

    void padraoAndMarginsKeptForTheNextRun()
    {
        World w;
        TfrRelatorio relatorio(*w.ponto);
        {
            TfrEtiqueta etiqueta(w.data.dm(), relatorio);
            etiqueta.show();
            etiqueta.seEsquerda->setValue(30);
            etiqueta.seSuperior->setValue(10.5);
            etiqueta.hide();
        }
        TfrEtiqueta again(w.data.dm(), relatorio);
        QCOMPARE(again.seEsquerda->value(), 30.0);
        QCOMPARE(again.seSuperior->value(), 10.5);
        // Puts the report margins off the defaults so that btPadrao visibly rewrites them.
        relatorio.etiqueta.applyMargins(40, 40);
        QTest::mouseClick(again.btPadrao, Qt::LeftButton);
        QCOMPARE(again.seEsquerda->value(), 27.2);
        QCOMPARE(again.seSuperior->value(), 23.3);
        QCOMPARE(relatorio.etiqueta.top, 23.3);
        QCOMPARE(relatorio.etiqueta.column1, 27.2);
        // column2 stays 83.8 to the right of column1: 27.2 + 83.8 = 111.0; with a left margin of
        // 30 the next test expects 113.8.
        QCOMPARE(relatorio.etiqueta.column2, 111.0);
    }

    void imprimirPrintsTheChosenEmployeesLabels()
    {
        World w;
        TfrRelatorio relatorio(*w.ponto);
        TfrEtiqueta etiqueta(w.data.dm(), relatorio);
        etiqueta.show();
        etiqueta.seEsquerda->setValue(30);
        chooseText(etiqueta.cbEmpresa, QString::fromUtf8("Padaria Pão Dourado Ltda."));
        chooseText(etiqueta.cbCentroCusto, "Loja");
        // Printing hides the window, stores the month text and the filter built from the chosen
        // company and cost center, and hands one document to the hook.
        QTest::mouseClick(etiqueta.btImprimir, Qt::LeftButton);

        QVERIFY(!etiqueta.isVisible());
        QCOMPARE(relatorio.pplbMes, QString::fromUtf8("Março/2019"));
        QCOMPARE(relatorio.ultimoFiltroEtiqueta, QString("CodEmpresa= 1 and CodCC=3"));
        QCOMPARE(relatorio.etiqueta.column2, 113.8);
        QCOMPARE(w.shown.size(), size_t(1));
        const ReportPage &page = w.shown[0].pages.at(0);
        // Two employees match company 1 and cost center 3, so page one holds two Nome items.
        QCOMPARE(page.findAll("Nome").size(), size_t(2));
        QCOMPARE(page.find("pplbMes")->text, QString::fromUtf8("Março/2019"));
        QCOMPARE(page.find("pplbEntrada1")->text, QString("08:00"));
        QCOMPARE(page.find("pplbSaida2")->text, QString("17:48"));
        // After printing the filter text is empty while the filtered flag remains set.
        QCOMPARE(w.data.dm().tbFuncionario.filter(), QString());
        QVERIFY(w.data.dm().tbFuncionario.filtered());
    }

    void labelMenuItemKeepsTheEmployeeAndTheDays()
    {
        World w;
        TfrRelatorio relatorio(*w.ponto);
        TfrEtiqueta etiqueta(w.data.dm(), relatorio);
        Cursor &list = w.data.dm().tbFuncionario;
        // AtualizaPeriodo is called after locating employee 8 so tbPonto holds that employee's
        // days; moving four rows picks a day other than the first, so the restore check means
        // something.
        w.ponto->tbPonto.open();
        QVERIFY(list.locate("Cracha", {8}));
        w.ponto->AtualizaPeriodo();
        w.ponto->tbPonto.moveBy(4);
        const QDate day = w.ponto->tbPonto["DtPonto"].asDate();
        // Queued with a zero delay, so it runs from the event loop after the call at 183 has
        // started. Moving the list to its last row there makes the checks at 184 and 185 show the
        // employee and the day are put back afterwards.
        QTimer::singleShot(0, &etiqueta, [&] {
            list.last();
            QTest::mouseClick(etiqueta.btImprimir, Qt::LeftButton);
        });
        ExecutaEtiquetaFuncionario(etiqueta, *w.ponto);
        QCOMPARE(list["Cracha"].asFloat(), 8.0);
        QCOMPARE(w.ponto->tbPonto["DtPonto"].asDate(), day);
        QCOMPARE(w.shown.size(), size_t(1));
    }

    void listingsRunFromTheContainersInTheActiveLanguage()
    {
        World w;
        TfrRelatorio relatorio(*w.ponto);
        TfrRelatorioSolvane solvane(w.data.dm());
        // The report container is only used for its methods and is never shown.
        QVERIFY(!relatorio.isVisible());
        QCOMPARE(relatorio.windowTitle(), QString::fromUtf8("Relatórios"));

        // The second argument is a string key; the title shown comes from it in the active
        // language.
        relatorio.ImprimeCadastro(w.data.dm().dsCargo, "STR_06");
        QCOMPARE(relatorio.lbCadastroTitulo->text(), QString::fromUtf8("Relatório de Cargos"));
        relatorio.ImprimeCadastro(w.data.dm().dsSetor, "STR_07");
        relatorio.ImprimeCadastro(w.data.dm().dsDepartamento, "STR_08");
        relatorio.ImprimeCadastro(w.data.dm().dsCentroCusto, "STR_09");
        relatorio.ImprimeEmpresa();
        relatorio.ImprimeFuncionario();
        relatorio.ImprimeFuncionarioSimples();
        solvane.ImprimeMotivoAbono();
        // Four registry listings, then company, two employee listings and the abono listing: eight
        // documents.
        QCOMPARE(w.shown.size(), size_t(8));
        const QStringList titles = {"Relatório de Cargos", "Relatório de Setores", "Relatório de Departamentos",
                                    "Relatório de Centros de Custo", "Cadastro de Empresas",
                                    "Cadastro de Funcionários", "Cadastro de Funcionários",
                                    "Cadastro de Motivos de Abono"};
        for (int i = 0; i < titles.size(); ++i)
            QCOMPARE(w.shown[size_t(i)].pages.at(0).find("pplbTitulo")->text, titles[i]);

        // The switch applies to the next report and also retitles a container that already exists.
        setActiveLanguage(kEspanhol);
        relatorio.ImprimeCadastro(w.data.dm().dsCentroCusto, "STR_09");
        QCOMPARE(w.shown.back().pages.at(0).find("pplbTitulo")->text, QString("Informe de Centros de Coste"));
        QCOMPARE(relatorio.windowTitle(), QString("Informes"));
        relatorio.ImprimeEmpresa();
        QVERIFY(w.shown.back().pages.at(0).texts().contains(QString::fromUtf8("Razón Social:")));
    }

    void spanishLabelWindow()
    {
        World w;
        // The language is set before either window is built, so both are built in Spanish.
        setActiveLanguage(kEspanhol);
        TfrRelatorio relatorio(*w.ponto);
        TfrEtiqueta etiqueta(w.data.dm(), relatorio);
        etiqueta.show();
        QCOMPARE(etiqueta.gbFiltro->title(), QString(" Filtrar funcionarios por "));
        QCOMPARE(etiqueta.cbMes->currentText(), QString("Marzo"));
        render(etiqueta, "frEtiqueta_es");
        QTest::mouseClick(etiqueta.btImprimir, Qt::LeftButton);
        QCOMPARE(relatorio.pplbMes, QString("Marzo/2019"));
        QVERIFY(w.shown.back().pages.at(0).texts().contains("Horario"));
    }

    void previewWindowOpensMaximizedOnTheReport()
    {
        World w;
        const ReportDocument doc = BuildRelMotivoAbono(w.data.dm());
        QString title;
        bool maximized = false;
        // ShowReportPreview blocks in a modal window; 300 ms later this reads that window and
        // closes it. With no modal window it returns and leaves title empty, which fails the
        // comparison at 253.
        QTimer::singleShot(300, [&] {
            QWidget *preview = QApplication::activeModalWidget();
            if (!preview)
                return;
            title = preview->windowTitle();
            maximized = preview->windowState() & Qt::WindowMaximized;
            render(*preview, "preview");
            preview->close();
        });
        ShowReportPreview(doc, nullptr);
        QCOMPARE(title, QString("Cadastro de Motivos de Abono"));
        QVERIFY(maximized);
    }

    void pdfOfAReportHoldsItsPages()
    {
        World w;
        // Adds 120 sectors, 10 to 129, to lengthen the listing before the page count is compared.
        for (int i = 10; i < 130; ++i)
            w.rows.cadastro("Setor", i, QString::fromUtf8("Seção %1").arg(i));
        w.data.refreshAll();
        const ReportDocument doc = BuildRelCadastro(w.data.dm().dsSetor, QString::fromUtf8("Relatório de Setores"),
                                                    kPortugues);
        TempFolder out;
        const QString path = out.path() + "setores.pdf";
        QVERIFY(WriteReportPdf(doc, path));
        if (!qEnvironmentVariable("VYMAR_RENDER_DIR").isEmpty())
            WriteReportPdf(doc, qEnvironmentVariable("VYMAR_RENDER_DIR") + "/rpCadastro_paginas.pdf");
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        int pages = 0;
        // Counts page objects: /Type /Page not followed by s, so the /Type /Pages tree node is not
        // counted. Latin-1 maps each byte to one character, so binary streams cannot break the
        // match.
        for (auto it = QRegularExpression("/Type\\s*/Page(?!s)").globalMatch(QString::fromLatin1(bytes)); it.hasNext();
             it.next())
            ++pages;
        QCOMPARE(pages, int(doc.pages.size()));
        // Writing into a folder that does not exist returns false.
        QVERIFY(!WriteReportPdf(doc, out.path() + "missing/folder/x.pdf"));
    }
};

QTEST_MAIN(ReportsTest)
#include "ReportsTest.moc"
