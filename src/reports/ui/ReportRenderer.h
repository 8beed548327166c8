#pragma once
// Draws a laid-out report on any paint device: the preview, the printer and
// PDF files. Items are placed in millimetres from the paper's top-left
// corner, so the device's page is set to the report's paper without margins.
#include "reports/ReportDocument.h"

#include <functional>

class QPainter;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// One page, the painter's origin being the paper's top-left corner.
void PaintReportPage(QPainter &painter, const ReportPage &page, double dotsPerMm);
// Paper of the report, no margins, portrait.
void SetReportPage(QPagedPaintDevice &device, const ReportDocument &doc);
// Every page of the report on a printer (the preview prints through this too).
void PrintReport(const ReportDocument &doc, QPrinter &printer);
// Writes the report as a PDF file; false when the file cannot be written.
bool WriteReportPdf(const ReportDocument &doc, const QString &path);

// The preview window of a report, maximized, with printing. Modal.
void ShowReportPreview(const ReportDocument &doc, QWidget *parent);
// Tests and tools replace the preview (nullptr restores the window).
using ReportPreviewHook = std::function<void(const ReportDocument &)>;
void setReportPreviewHook(ReportPreviewHook hook);
// Runs the hook when one is set, the preview window otherwise.
void PreviewReport(const ReportDocument &doc, QWidget *parent);
