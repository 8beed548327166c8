/*
 * Window that produces the timesheet in three ways from one generator, BuildEspelho, fed into
 * different page sinks. Preview uses a collector that keeps every page in a document. Printing
 * uses a ReportPrintJob, and PDF uses a ReportPdfWriter; both take pages as they come. Each button
 * first passes checkRun(), then builds the frame document for the active language, which gives the
 * name and paper. It then runs the generator under a wait cursor with the progress bar.
 */
#include "reports/ui/TfrEspelhoPonto.h"
#include "platform/CursorAction.h"
#include "platform/MessageService.h"
#include "platform/ui/WaitCursor.h"
#include "reports/render/ReportPainter.h"
#include "reports/ui/ReportRenderer.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrEspelhoPonto::TfrEspelhoPonto(TDmPonto &ponto, QWidget *parent)
    : MonthOutputWindow(ponto, "TfrEspelhoPonto", true, parent)
{
    setObjectName("TfrEspelhoPonto");
    setWindowTitle("Espelho de Ponto");
    auto button = [&](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(name);
        return b;
    };
    btVisualizar = button("btVisualizar", "Visualizar");
    btImprimir = button("btImprimir", "Imprimir...");
    btPdf = button("btPdf", "Salvar PDF...");
    btFechar = button("btFechar", "Fechar");
    btVisualizar->setDefault(true);
    buttons->addStretch(1);
    for (QPushButton *b : {btVisualizar, btImprimir, btPdf, btFechar})
        buttons->addWidget(b);
    content->addStretch(1);
    connect(btVisualizar, &QPushButton::clicked, this, [this] { btVisualizarClick(); });
    connect(btImprimir, &QPushButton::clicked, this, [this] { btImprimirClick(); });
    connect(btPdf, &QPushButton::clicked, this, [this] { btPdfClick(); });
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
}

EspelhoOptions TfrEspelhoPonto::options() const
{
    // The run takes the chosen period, the employee selection and the active language.
    return EspelhoOptions{inicio(), final(), selecao(), activeLanguage()};
}

bool TfrEspelhoPonto::runInto(ReportPageSink &sink)
{
    const EspelhoOptions o = options();
    WaitCursor wait;
    // runCursorAction returns false when the generator could not run; the progress bar is ended
    // either way.
    const bool ran = runCursorAction([&] { BuildEspelho(ponto_, o, sink, progress()); });
    endProgress();
    return ran;
}

void TfrEspelhoPonto::btVisualizarClick()
{
    if (!checkRun())
        return;
    // The preview holds its pages anyway.
    ReportDocument doc = EspelhoFrame(activeLanguage());
    // The collector adds each generated page to doc, which the preview then shows whole.
    ReportPageCollector collector(doc);
    if (runInto(collector))
        PreviewReport(doc, this);
}

void TfrEspelhoPonto::btImprimirClick()
{
    if (!checkRun())
        return;
    QPrinter printer(QPrinter::HighResolution);
    const ReportDocument frame = EspelhoFrame(activeLanguage());
    // The paper is set before the question, so the print dialog shows the report's paper.
    SetReportPage(printer, frame);
    // A function set in escolheImpressora replaces the print dialog; either way, false means
    // printing was cancelled.
    const bool chosen = escolheImpressora ? escolheImpressora(printer) : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
    if (!chosen)
        return;
    ReportPrintJob job(printer, frame);
    // Nothing is generated when the printer's painter could not begin.
    if (job.ok())
        runInto(job);
}

void TfrEspelhoPonto::btPdfClick()
{
    if (!checkRun())
        return;
    const Catalogue &cat = catalogue("TfrEspelhoPonto");
    const QString suggested = QDir::home().filePath(
        QString("Espelho de Ponto %1.pdf").arg(inicio().toString("yyyy-MM")));
    const QString path = chooseFile(cat.text("STR_01"), suggested, "PDF (*.pdf)");
    if (path.isEmpty())
        return;
    ReportPdfWriter writer(path, EspelhoFrame(activeLanguage()));
    // The three steps short-circuit: no run when the writer could not open its temporary file, and
    // no rename when the run failed.
    if (writer.ok() && runInto(writer) && writer.finish())
        return;
    // The message is shown only for writer errors, because a failed run already showed its own.
    // Leaving the function destroys the writer, which deletes the unfinished temporary file.
    if (!writer.ok())
        cat.messageBox(cat.text("STR_02").arg(QDir::toNativeSeparators(path), writer.error()), QString(),
                       MsgIcon::Error, mbOK);
}
