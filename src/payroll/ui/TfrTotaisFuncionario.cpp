/*
 * Reads each filtered employee's totals for the chosen period and shows them in a table, one row
 * per employee and a bold row of column totals. The same figures then feed the preview, the
 * printout, the PDF and the CSV. shownFor_ records which choices the figures were read for, as the
 * period's two dates joined with the filter expression. showEvent empties it. btAtualizarClick
 * sets it after a successful read. Each output action calls ensureFigures first, so it re-reads
 * whenever the period or filter changed since the last read.
 */
#include "payroll/ui/TfrTotaisFuncionario.h"
#include "payroll/PayrollExport.h"
#include "platform/CursorAction.h"
#include "platform/MessageService.h"
#include "platform/ui/WaitCursor.h"
#include "reports/TotaisFuncionario.h"
#include "reports/render/ReportPainter.h"
#include "reports/ui/ReportRenderer.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "time/clocktime.h"

#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TfrTotaisFuncionario::TfrTotaisFuncionario(TDmPonto &ponto, QWidget *parent)
    : MonthOutputWindow(ponto, "TfrTotaisFuncionario", false, parent)
{
    setObjectName("TfrTotaisFuncionario");
    setWindowTitle(QString::fromUtf8("Totais por Funcionário"));
    tvTotais = new QTableView(this);
    tvTotais->setObjectName("tvTotais");
    model_ = new QStandardItemModel(0, 12, tvTotais);
    tvTotais->setModel(model_);
    tvTotais->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvTotais->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvTotais->verticalHeader()->hide();
    tvTotais->verticalHeader()->setDefaultSectionSize(20);
    tvTotais->setMinimumWidth(760);
    content->addWidget(tvTotais, 1);

    // Builds a push button with its caption and object name. The object name lets the button be
    // found by name.
    auto button = [&](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        return b;
    };
    btAtualizar = button("btAtualizar", "Atualizar");
    btVisualizar = button("btVisualizar", "Visualizar");
    btImprimir = button("btImprimir", "Imprimir...");
    btPdf = button("btPdf", "Salvar PDF...");
    btExportarCsv = button("btExportarCsv", "Exportar CSV");
    btFechar = button("btFechar", "Fechar");
    // As the default button, Atualizar is the one pressed by Enter in the dialog.
    btAtualizar->setDefault(true);
    buttons->addWidget(btAtualizar);
    buttons->addStretch(1);
    for (QPushButton *b : {btVisualizar, btImprimir, btPdf, btExportarCsv, btFechar})
        buttons->addWidget(b);
    connect(btAtualizar, &QPushButton::clicked, this, [this] { btAtualizarClick(); });
    connect(btVisualizar, &QPushButton::clicked, this, [this] { btVisualizarClick(); });
    connect(btImprimir, &QPushButton::clicked, this, [this] { btImprimirClick(); });
    connect(btPdf, &QPushButton::clicked, this, [this] { btPdfClick(); });
    connect(btExportarCsv, &QPushButton::clicked, this, [this] { btExportarCsvClick(); });
    // Fechar closes the dialog through reject, with no figures written anywhere.
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    resize(1180, 600);
}

void TfrTotaisFuncionario::showEvent(QShowEvent *event)
{
    MonthOutputWindow::showEvent(event);
    // Clearing both the figures and their key on every show starts the table empty. The first
    // output action after showing then always reads again.
    figures_.clear();
    shownFor_.clear();
    fillTable();
}

bool TfrTotaisFuncionario::btAtualizarClick()
{
    // Nothing is read, and the earlier figures stay, when checkRun refuses.
    if (!checkRun())
        return false;
    // Reading into a local vector means a failed or aborted run leaves figures_ and shownFor_
    // exactly as they were.
    std::vector<EmployeeFigures> read;
    bool ran = false;
    {
        WaitCursor wait;
        ran = runCursorAction([&] { read = CollectMonthFigures(ponto_, inicio(), final(), selecao(), progress()); });
        // endProgress runs whether or not the action succeeded. runCursorAction has already caught
        // engine errors and silent aborts.
        endProgress();
    }
    if (!ran)
        return false;
    figures_ = std::move(read);
    // This key has the same form as the one compared in ensureFigures. Changing either date or the
    // filter expression makes the stored figures stale.
    shownFor_ = DateText(inicio()) + DateText(final()) + selecao().expression();
    fillTable();
    return true;
}

bool TfrTotaisFuncionario::ensureFigures()
{
    // An empty key means nothing was read since the window was shown, so the figures are always
    // read then.
    if (!shownFor_.isEmpty() && shownFor_ == DateText(inicio()) + DateText(final()) + selecao().expression())
        return true;
    return btAtualizarClick();
}

void TfrTotaisFuncionario::fillTable()
{
    const QString language = activeLanguage();
    const QStringList titles = TotaisColumnTitles(language);
    // Old rows are dropped before refilling. The header labels are set again each time, so they
    // follow the active language.
    model_->setRowCount(0);
    model_->setHorizontalHeaderLabels(titles);
    // Each row holds the badge and the name, then one formatted hour sum per kTotalColumns entry
    // (read through its member pointer), then the absence-day count and ddsr.
    auto row = [&](const QString &badge, const QString &name, const PeriodTotals &t, bool bold) {
        QList<QStandardItem *> items = {new QStandardItem(badge), new QStandardItem(name)};
        for (const TotalColumn &c : kTotalColumns)
            items << new QStandardItem(FormataTotalHoras(t.*c.sum));
        items << new QStandardItem(QString::number(t.diasFaltosos)) << new QStandardItem(QString::number(t.ddsr));
        for (int i = 0; i < items.size(); ++i) {
            // Every column after badge and name holds a number and is right-aligned. Bold applies
            // to every cell of the totals row.
            if (i >= 2)
                items[i]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (bold) {
                QFont f = items[i]->font();
                f.setBold(true);
                items[i]->setFont(f);
            }
        }
        model_->appendRow(items);
    };
    for (const EmployeeFigures &e : figures_)
        row(BadgeText(e.cracha), e.nome, e.totals, false);
    // The totals row has an empty badge. It is added only when at least one employee was read, so
    // an empty result shows no rows at all.
    if (!figures_.empty())
        row(QString(), TotaisText("ppTotais", language), SumTotals(figures_), true);
    tvTotais->resizeColumnsToContents();
    // The name column takes the width left after the other columns fit their contents.
    tvTotais->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

void TfrTotaisFuncionario::btVisualizarClick()
{
    // The preview opens only when the figures are current or were just read successfully.
    if (ensureFigures())
        PreviewReport(BuildRelTotais(figures_, inicio(), final(), activeLanguage()), this);
}

void TfrTotaisFuncionario::btImprimirClick()
{
    if (!ensureFigures())
        return;
    const ReportDocument doc = BuildRelTotais(figures_, inicio(), final(), activeLanguage());
    QPrinter printer(QPrinter::HighResolution);
    SetReportPage(printer, doc);
    // When escolheImpressora is set, it replaces the print dialog. Nothing is printed unless the
    // printer choice is accepted.
    const bool chosen = escolheImpressora ? escolheImpressora(printer) : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (chosen)
        PrintReport(doc, printer);
}

void TfrTotaisFuncionario::btPdfClick()
{
    if (!ensureFigures())
        return;
    const Catalogue &cat = catalogue("TfrTotaisFuncionario");
    // The proposed file is in the home folder, named after the period start's year and month in
    // yyyy-MM form. An empty path means the user cancelled.
    const QString path = chooseFile(cat.text("STR_02"),
                                    QDir::home().filePath(QString("Totais %1.pdf").arg(inicio().toString("yyyy-MM"))),
                                    "PDF (*.pdf)");
    if (path.isEmpty())
        return;
    const ReportDocument doc = BuildRelTotais(figures_, inicio(), final(), activeLanguage());
    ReportPdfWriter writer(path, doc);
    for (const ReportPage &page : doc.pages)
        writer.addPage(page);
    // A failed finish shows the path in native form together with the writer's own error text.
    if (!writer.finish())
        cat.messageBox(cat.text("STR_03").arg(QDir::toNativeSeparators(path), writer.error()), QString(),
                       MsgIcon::Error, mbOK);
}

void TfrTotaisFuncionario::btExportarCsvClick()
{
    if (!ensureFigures())
        return;
    const Catalogue &cat = catalogue("TfrTotaisFuncionario");
    const QString path = chooseFile(cat.text("STR_01"),
                                    QDir::home().filePath(QString("Totais %1.csv").arg(inicio().toString("yyyy-MM"))),
                                    "CSV (*.csv)");
    if (path.isEmpty())
        return;
    const QString language = activeLanguage();
    QString error;
    // The CSV gets its column titles and totals label in the active language. On failure the error
    // is shown and the success message is skipped.
    if (!WriteFileAtomically(path, TotalsCsv(figures_, TotaisColumnTitles(language), TotaisText("ppTotais", language)),
                             &error)) {
        cat.messageBox(error, QString(), MsgIcon::Error, mbOK);
        return;
    }
    // The count reported is the number of employees; the totals row is not counted.
    cat.messageBox(cat.text("STR_04").arg(figures_.size()).arg(QDir::toNativeSeparators(path)), QString(),
                   MsgIcon::Information, mbOK);
}
