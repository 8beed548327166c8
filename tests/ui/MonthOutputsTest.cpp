// The windows of the month's outputs driven as a clerk would: "Espelho de
// Ponto", "Totais por Funcionário" and "Exportar Dados para Folha de
// Pagamento" over a generated month. The preview is replaced by a hook and
// the file dialogs by answers. Set VYMAR_RENDER_DIR to get pictures of the
// windows in both languages and the PDFs.
#include "payroll/PayrollExport.h"
#include "payroll/ui/TfrExportaFolha.h"
#include "payroll/ui/TfrTotaisFuncionario.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "registry/ui/TfrFiltroFuncionarioProcura.h"
#include "reports/TotaisFuncionario.h"
#include "reports/ui/ReportRenderer.h"
#include "reports/ui/TfrEspelhoPonto.h"
#include "settings/Language.h"
#include "support/MonthWorld.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"
#include "support/WindowTesting.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

namespace {

struct World {
    MonthWorld month;
    ScriptedMessageService messages;
    TempFolder files;
    std::vector<ReportDocument> shown;

    World()
    {
        // Makes the employee with Cracha 2 the current row of tbFuncionario before AtualizaPeriodo
        // runs, so the attendance page holds that employee's days; the espelho test then expects
        // badge 0000000002 on the preview.
        month.data.dm().tbFuncionario.locate("Cracha", {2});
        month.ponto->AtualizaPeriodo();
        // The preview is replaced by a hook that appends each document to shown, so a test can
        // count previews and read their pages without any preview window opening.
        setReportPreviewHook([this](const ReportDocument &doc) { shown.push_back(doc); });
    }
    ~World()
    {
        // Clears the hook, whose lambda captures this, and goes back to Portuguese, so a test that
        // returns early from a failed check still leaves neither a hook into a destroyed World nor
        // Spanish texts for the next test.
        setReportPreviewHook(nullptr);
        setActiveLanguage(kPortugues);
    }
    // The file dialogs answer with a file of the test's folder.
    void answerFiles(MonthOutputWindow &w, const QString &name)
    {
        // Whatever caption, folder and filter the window passes, escolheArquivo returns the named
        // file in the temporary folder, so no file dialog opens.
        w.escolheArquivo = [this, name](const QString &, const QString &, const QString &) { return files.file(name); };
    }
};

// Renders at 1366x768 in Portuguese, then in Spanish, then returns to Portuguese. Each language
// switch is followed by hide and show, so the window is shown again under that language before the
// next render and before the test goes on.
void renderBoth(QWidget &w, const QString &name)
{
    w.resize(1366, 768);
    render(w, name + "_pt");
    setActiveLanguage(kEspanhol);
    w.hide();
    w.show();
    render(w, name + "_es");
    setActiveLanguage(kPortugues);
    w.hide();
    w.show();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so a missing output fails the startsWith
    // and count checks instead of stopping the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class MonthOutputsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The run stops at once if Arial lacks 'ç', because the pictures and the text checks of
        // every test depend on Portuguese letters.
        QVERIFY2(QFontMetrics(QFont("Arial")).inFontUcs4(U'ç'), "a font with Portuguese letters is needed");
    }

    void espelhoPreviewsTheCurrentEmployeeOverTheAttendancePeriod()
    {
        World w;
        // The period is set before the window is built, and the checks below expect the window to
        // take its dates from it: 1 to 15 April.
        w.month.ponto->period = {QDate(2024, 4, 1), QDate(2024, 4, 15)};
        TfrEspelhoPonto espelho(*w.month.ponto);
        espelho.show();
        QCOMPARE(espelho.dtInicio->date(), QDate(2024, 4, 1));
        QCOMPARE(espelho.dtFinal->date(), QDate(2024, 4, 15));
        QVERIFY(espelho.rbFuncionarioAtual->isChecked());
        QVERIFY(!espelho.frFiltroFuncionarioProcura->rxdblcFiltroEmpresa->isEnabled());
        renderBoth(espelho, "TfrEspelhoPonto");

        QTest::mouseClick(espelho.btVisualizar, Qt::LeftButton);
        QCOMPARE(w.shown.size(), size_t(1));
        QCOMPARE(w.shown[0].pages.size(), size_t(1));
        QCOMPARE(w.shown[0].pages[0].find("ppEspCracha")->text, QString("0000000002"));
        // One ppEspData per day of 1 to 15 April gives 15 entries on the single page.
        QCOMPARE(w.shown[0].pages[0].findAll("ppEspData").size(), size_t(15));
        // Previewing must leave the employee table on the badge it started on.
        QCOMPARE(w.month.data.dm().tbFuncionario["Cracha"].asFloat(), 2.0);

        // Collective over another period, as PDF.
        espelho.rbSelecionados->setChecked(true);
        espelho.frFiltroFuncionarioProcura->choose(0, "2");
        espelho.dtFinal->setDate(QDate(2024, 4, 30));
        w.answerFiles(espelho, "espelho.pdf");
        // The PDF is made for the selected employees over 1 to 30 April. There must be no message,
        // and the file must begin with the %PDF signature.
        QTest::mouseClick(espelho.btPdf, Qt::LeftButton);
        QVERIFY(w.messages.shown.empty());
        QVERIFY(readAll(w.files.file("espelho.pdf")).startsWith("%PDF"));
        // The PDFs are copied out only when VYMAR_RENDER_DIR is set. The Spanish PDF is made by
        // clicking again with Spanish active, and Portuguese is restored right after.
        const QString dir = qEnvironmentVariable("VYMAR_RENDER_DIR");
        if (!dir.isEmpty()) {
            QFile::copy(w.files.file("espelho.pdf"), dir + "/espelho_pt.pdf");
            setActiveLanguage(kEspanhol);
            w.answerFiles(espelho, "espelho_es.pdf");
            QTest::mouseClick(espelho.btPdf, Qt::LeftButton);
            setActiveLanguage(kPortugues);
            QFile::copy(w.files.file("espelho_es.pdf"), dir + "/espelho_es.pdf");
        }
        // The page went back to its own period.
        QCOMPARE(w.month.ponto->tbPonto.recordCount(), 15);
    }

    void espelhoSaysSoWhenThePeriodHasNoDayRecords()
    {
        World w;
        TfrEspelhoPonto espelho(*w.month.ponto);
        espelho.show();
        // The generated month has no punches in June, so the PDF export is refused with a message
        // naming the period, and no file is created.
        espelho.setPeriodo(QDate(2024, 6, 1), QDate(2024, 6, 30));
        w.answerFiles(espelho, "vazio.pdf");
        QTest::mouseClick(espelho.btPdf, Qt::LeftButton);
        QCOMPARE(w.messages.lastText(), QString::fromUtf8("Não há registros de ponto no período de 01/06/2024 a 30/06/2024."));
        QVERIFY(!QFile::exists(w.files.file("vazio.pdf")));
        // A start after the end is refused with its own message before anything is previewed.
        espelho.setPeriodo(QDate(2024, 4, 30), QDate(2024, 4, 1));
        QTest::mouseClick(espelho.btVisualizar, Qt::LeftButton);
        QCOMPARE(w.messages.lastText(), QString::fromUtf8("O início do período é posterior ao final."));
        QVERIFY(w.shown.empty());
    }

    void totaisListsThePagesFiguresAndExportsCsv()
    {
        World w;
        TfrTotaisFuncionario totais(*w.month.ponto);
        totais.show();
        QTest::mouseClick(totais.btAtualizar, Qt::LeftButton);
        QCOMPARE(int(totais.figures().size()), 9);
        auto *model = static_cast<QStandardItemModel *>(totais.tvTotais->model());
        // The model has ten rows: nine employees plus a last row labelled "Totais" in column 1.
        QCOMPARE(model->rowCount(), 10);
        for (int r = 0; r < 9; ++r) {
            // Row r is checked against the attendance page's own totals for badge r+1. Only
            // columns 2 to 9 are compared, and the first two cells are skipped.
            const QStringList cells = w.month.pageTotals(r + 1).cells();
            for (int c = 0; c < 8; ++c)
                QCOMPARE(model->item(r, c + 2)->text(), cells[c + 2]);
        }
        QCOMPARE(model->item(9, 1)->text(), QString("Totais"));
        totais.resize(1366, 768);
        render(totais, "TfrTotaisFuncionario_filled");
        renderBoth(totais, "TfrTotaisFuncionario");

        w.answerFiles(totais, "totais.csv");
        QTest::mouseClick(totais.btExportarCsv, Qt::LeftButton);
        const QByteArray csv = readAll(w.files.file("totais.csv"));
        // The file must start with the UTF-8 byte order mark EF BB BF.
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        QVERIFY(QString::fromUtf8(csv).contains(QString::fromUtf8("Crachá;Nome;H.Trabalhada")));
        // There are 11 CRLF line ends: one header, the nine employees and one more line, which
        // matches the table's ten rows plus a header.
        QCOMPARE(csv.count("\r\n"), 11);
        QVERIFY(w.messages.lastText().startsWith(QString::fromUtf8("Totais de 9 funcionários gravados em")));

        QTest::mouseClick(totais.btVisualizar, Qt::LeftButton);
        QCOMPARE(w.shown.size(), size_t(1));
        QCOMPARE(w.shown[0].name, QString("rpTotaisFuncionario"));
        const QString dir = qEnvironmentVariable("VYMAR_RENDER_DIR");
        if (!dir.isEmpty()) {
            // The Portuguese PDF is written from the captured document. The Spanish one is rebuilt
            // by BuildRelTotais from the same figures and period.
            WriteReportPdf(w.shown[0], dir + "/totais_pt.pdf");
            WriteReportPdf(BuildRelTotais(totais.figures(), totais.inicio(), totais.final(), kEspanhol),
                           dir + "/totais_es.pdf");
        }

        // A folder that cannot be written: a clear message, nothing written.
        {
            // The export is clicked while readOnly is alive. The checks run after the block ends,
            // and each expects the failure message and no outo.csv.
            ReadOnlyFolder readOnly(w.files.path());
            w.answerFiles(totais, "outro.csv");
            QTest::mouseClick(totais.btExportarCsv, Qt::LeftButton);
        }
        QVERIFY(w.messages.lastText().startsWith(QString::fromUtf8("Não foi possível gravar o arquivo")));
        QVERIFY(!QFile::exists(w.files.file("outro.csv")));
    }

    void folhaExportsWithTheSavedChoicesAndRefusesBadOnes()
    {
        World w;
        TfrExportaFolha folha(*w.month.ponto);
        folha.show();
        // The export window starts at 1 April, the generated month's first day.
        QCOMPARE(folha.dtInicio->date(), QDate(2024, 4, 1));
        renderBoth(folha, "TfrExportaFolha");
        // Row 0 gets code 001 and row 9 gets FALTA, and both are checked in column 2. The settings
        // check below finds row 0's code saved under HorasTrabalhadas_Codigo.
        folha.tvEventos->item(0, 1)->setText("001");
        folha.tvEventos->item(0, 2)->setCheckState(Qt::Checked);
        folha.tvEventos->item(9, 1)->setText("FALTA");
        folha.tvEventos->item(9, 2)->setCheckState(Qt::Checked);
        folha.rbCracha->setChecked(true);
        folha.edArquivo->setText(w.files.file("folha.csv"));
        // btExportarClick returns whether the export succeeded. On failure, the last message shown
        // becomes the text of the failed check.
        QVERIFY2(folha.btExportarClick(), qPrintable(w.messages.lastText()));
        const QByteArray csv = readAll(w.files.file("folha.csv"));
        // The expected first line holds badge 1, the name as single-byte Latin-1 rather than
        // UTF-8, 202404 and code 001, separated by semicolons.
        QVERIFY(csv.startsWith("1;Funcion\xe1rio 0001 Concei\xe7\xe3o;202404;001;"));
        QVERIFY(w.messages.lastText().startsWith("Exportadas "));
        // The choices were kept in their own section.
        const IniFile ini(settingsFilePath());
        QCOMPARE(ini.value("FolhaPagamento", "HorasTrabalhadas_Codigo"), QString("001"));
        QCOMPARE(ini.value("FolhaPagamento", "Identificador"), QString("Cracha"));

        // Fixed width: a template without the quantity, then a width of 0.
        folha.rbFixo->setChecked(true);
        folha.edArquivo->setText(w.files.file("folha.txt"));
        const int quantity = 3;
        // In the fixed-width template, row 3 is the quantity field. With it unchecked the export
        // is refused before any file is written.
        folha.tvModelo->item(quantity, 1)->setCheckState(Qt::Unchecked);
        QVERIFY(!folha.btExportarClick());
        QCOMPARE(w.messages.lastText(), QString::fromUtf8("O modelo do texto de largura fixa precisa do campo Quantidade."));
        folha.tvModelo->item(quantity, 1)->setCheckState(Qt::Checked);
        // Column 2 of template row 0 holds a spin box with the width of the "Funcionário" field. A
        // width of 0 is refused by name.
        static_cast<QSpinBox *>(folha.tvModelo->cellWidget(0, 2))->setValue(0);
        QVERIFY(!folha.btExportarClick());
        QCOMPARE(w.messages.lastText(), QString::fromUtf8("A largura do campo \"Funcionário\" não pode ser 0."));
        QVERIFY(!QFile::exists(w.files.file("folha.txt")));
        static_cast<QSpinBox *>(folha.tvModelo->cellWidget(0, 2))->setValue(6);
        QVERIFY(folha.btExportarClick());
        // At width 6, badge 1 is written zero-padded as 000001, then 202404, code 001 and trailing
        // spaces.
        QVERIFY(readAll(w.files.file("folha.txt")).startsWith("000001202404001       "));

        // A read-only folder: nothing written, the old file kept.
        {
            ReadOnlyFolder readOnly(w.files.path());
            // The export fails while the folder is read-only. Afterwards folha.txt still starts
            // with the content of the earlier export.
            QVERIFY(!folha.btExportarClick());
        }
        QVERIFY(w.messages.lastText().startsWith(QString::fromUtf8("Não foi possível gravar o arquivo")));
        QVERIFY(readAll(w.files.file("folha.txt")).startsWith("000001202404001"));
    }
};

QTEST_MAIN(MonthOutputsTest)
#include "MonthOutputsTest.moc"
