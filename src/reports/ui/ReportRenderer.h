#pragma once
// Draws a laid-out report on any paint device: the preview, the printer and
// PDF files. Items are placed in millimetres from the paper's top-left
// corner, so the device's page is set to the report's paper without margins.
#include "reports/ReportDocument.h"
#include "reports/render/ReportPainter.h"

#include <QPainter>
#include <functional>

class QPrinter;
class QWidget;

// Every page of the report on a printer (the preview prints through this too).
void PrintReport(const ReportDocument &doc, QPrinter &printer);

// A printer job fed page after page as the pages come.
class ReportPrintJob final : public ReportPageSink {
public:
    // `format` gives the document name and the paper.
    ReportPrintJob(QPrinter &printer, const ReportDocument &format);
    void addPage(const ReportPage &page) override;
    bool ok() const { return painter_.isActive(); }

private:
    QPrinter &printer_;
    QPainter painter_;
    QPointF origin_;
    double dotsPerMm_ = 0;
    bool first_ = true;
};

// The preview window of a report, maximized, with printing. Modal.
void ShowReportPreview(const ReportDocument &doc, QWidget *parent);
// Tests and tools replace the preview (nullptr restores the window).
using ReportPreviewHook = std::function<void(const ReportDocument &)>;
void setReportPreviewHook(ReportPreviewHook hook);
// Runs the hook when one is set, the preview window otherwise.
void PreviewReport(const ReportDocument &doc, QWidget *parent);
