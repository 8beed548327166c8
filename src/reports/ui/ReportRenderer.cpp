/*
 * Sends laid-out reports to printers and the print preview. ReportPrintJob sets the printer to the
 * report's paper at full page, begins one painter and paints each page shifted so that the paper's
 * corner is the origin. PrintReport feeds every page through a job. ShowReportPreview runs Qt's
 * preview dialog, which calls PrintReport whenever it repaints. PreviewReport uses the replaceable
 * hook instead of the window when one is set.
 */
#include "reports/ui/ReportRenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>

#include <cmath>

namespace {

ReportPreviewHook &previewHook()
{
    // Function-local static: created on first use and shared by setReportPreviewHook and
    // PreviewReport.
    static ReportPreviewHook hook;
    return hook;
}

} // namespace

ReportPrintJob::ReportPrintJob(QPrinter &printer, const ReportDocument &format) : printer_(printer)
{
    printer.setDocName(format.name);
    printer.setFullPage(true);
    SetReportPage(printer, format);
    // When the painter cannot begin, ok() stays false and addPage ignores every page.
    if (!painter_.begin(&printer))
        return;
    dotsPerMm_ = printer.resolution() / 25.4;
    // With the full page the device's origin is the paper's corner.
    origin_ = printer.paperRect(QPrinter::DevicePixel).topLeft() - printer.pageRect(QPrinter::DevicePixel).topLeft();
}

void ReportPrintJob::addPage(const ReportPage &page)
{
    if (!ok())
        return;
    // newPage() goes between pages, never before the first.
    if (!first_)
        printer_.newPage();
    first_ = false;
    painter_.save();
    painter_.translate(origin_);
    PaintReportPage(painter_, page, dotsPerMm_);
    painter_.restore();
}

void PrintReport(const ReportDocument &doc, QPrinter &printer)
{
    ReportPrintJob job(printer, doc);
    for (const ReportPage &page : doc.pages)
        job.addPage(page);
}

void ShowReportPreview(const ReportDocument &doc, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    SetReportPage(printer, doc);
    // The print dialog suggests the caption with ".pdf" in the folder the
    // program is working in (when under the home folder): the user's documents.
    const QString caption = doc.title.isEmpty() ? doc.name : doc.title;
    printer.setDocName(caption);
    const QString workingFolder = QDir::currentPath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The working folder is changed only when the documents folder exists or can be made; the
    // guard below puts it back once the dialog has closed.
    if (!documents.isEmpty() && QDir().mkpath(documents))
        QDir::setCurrent(documents);
    const auto backToWorkingFolder = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(doc.title.isEmpty() ? doc.name : doc.title);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&doc](QPrinter *p) { PrintReport(doc, *p); });
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

void setReportPreviewHook(ReportPreviewHook hook) { previewHook() = std::move(hook); }

void PreviewReport(const ReportDocument &doc, QWidget *parent)
{
    // An empty std::function tests false, so a hook reset with nullptr brings back the window.
    if (previewHook())
        previewHook()(doc);
    else
        ShowReportPreview(doc, parent);
}
