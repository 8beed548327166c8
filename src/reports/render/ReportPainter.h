#pragma once
// Draws a laid-out report on a paint device and writes PDF files. Items are
// placed in millimetres from the paper's top-left corner, so the device's
// page is set to the report's paper without margins. Needs QtGui only, so
// that the command line writes the same PDF as the program.
#include "reports/ReportDocument.h"

#include <memory>

class QPainter;
class QPagedPaintDevice;

// One page, the painter's origin being the paper's top-left corner.
void PaintReportPage(QPainter &painter, const ReportPage &page, double dotsPerMm);
// Paper of the report, no margins, portrait.
void SetReportPage(QPagedPaintDevice &device, const ReportDocument &doc);
// Writes the report as a PDF file; false when the file cannot be written.
bool WriteReportPdf(const ReportDocument &doc, const QString &path);

// A PDF file written page after page as the pages come, never holding them.
// The file appears under its name only when finish() succeeds; a writer
// that ends without it leaves nothing behind (nor changes an existing file).
class ReportPdfWriter final : public ReportPageSink {
public:
    // `format` gives the document name and the paper.
    ReportPdfWriter(const QString &path, const ReportDocument &format);
    ~ReportPdfWriter() override;
    ReportPdfWriter(const ReportPdfWriter &) = delete;
    ReportPdfWriter &operator=(const ReportPdfWriter &) = delete;

    void addPage(const ReportPage &page) override;
    bool finish();
    bool ok() const;
    // Why the file could not be written (the system's words).
    const QString &error() const { return error_; }
    int pages() const { return pages_; }

private:
    struct Output;
    std::unique_ptr<Output> out_;
    QString error_;
    double dotsPerMm_ = 300 / 25.4;
    int pages_ = 0;
};
