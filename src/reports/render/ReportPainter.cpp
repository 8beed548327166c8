/*
 * Paints laid-out report pages on any QPainter, sets a paged device to the report's exact paper
 * with no margins, and writes PDF files. PaintReportPage works in millimetres by scaling the
 * painter and draws text, lines, frames, check boxes and the clock picture. ReportPdfWriter writes
 * to a temporary file beside the target and starts its painter on the first page, adding a new
 * page for each page after that. In finish() it ends painting, closes the PDF and renames the
 * temporary file onto the target. After the first error it ignores further pages, and its
 * destructor deletes a temporary file that was never renamed.
 */
#include "reports/render/ReportPainter.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <cmath>

namespace {

// The colour is given as 0xRRGGBB; the top byte is forced to full opacity.
QColor colorOf(quint32 rgb) { return QColor::fromRgb(QRgb(0xff000000u | rgb)); }

QFont fontOf(const ReportFont &f)
{
    QFont font;
    // Families are tried in order, so the fallbacks apply where Arial is not installed.
    font.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans"});
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    return font;
}

// The small picture of the labels: a clock face.
void paintClock(QPainter &p, const QRectF &r)
{
    // The face is a square on the smaller side, centred in the rectangle, so a wide rectangle
    // still gets a round clock.
    const double side = std::min(r.width(), r.height());
    const QRectF face(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    QPen pen(colorOf(kReportNavy), side * 0.07);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(face.adjusted(side * 0.05, side * 0.05, -side * 0.05, -side * 0.05));
    const QPointF c = face.center();
    for (int h = 0; h < 12; ++h) {
        // Angles run clockwise from twelve because x uses sin and y subtracts cos. For example, h
        // = 3 gives a = π/2, which is a point straight to the right of the centre.
        const double a = h * M_PI / 6;
        // Ticks at 12, 3, 6 and 9 run from 0.30 to 0.40 of the side; the others are shorter,
        // starting at 0.35.
        const double r1 = side * (h % 3 == 0 ? 0.30 : 0.35), r2 = side * 0.40;
        p.drawLine(QPointF(c.x() + r1 * std::sin(a), c.y() - r1 * std::cos(a)),
                   QPointF(c.x() + r2 * std::sin(a), c.y() - r2 * std::cos(a)));
    }
    p.drawLine(c, QPointF(c.x(), c.y() - side * 0.27));       // minutes at twelve
    // Hour hand: short, pointing just below three o'clock.
    p.drawLine(c, QPointF(c.x() + side * 0.18, c.y() + side * 0.05));
}

} // namespace

void PaintReportPage(QPainter &painter, const ReportPage &page, double dotsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // From here on, one unit is one millimetre of paper, so item rectangles and line widths are in
    // millimetres.
    painter.scale(dotsPerMm, dotsPerMm);
    for (const ReportItem &item : page.items) {
        switch (item.kind) {
        case ReportItem::Kind::Text: {
            if (item.text.isEmpty())
                break;
            // Fonts in points on a page in millimetres: scale the font back
            // to device pixels so that glyph sizes stay exact.
            painter.save();
            // Undoes the millimetre scale, so the rectangle below is converted to device pixels by
            // hand while the font keeps its point size.
            painter.scale(1 / dotsPerMm, 1 / dotsPerMm);
            QFont font = fontOf(item.font);
            painter.setFont(font);
            painter.setPen(colorOf(item.font.color));
            const QRectF r(item.rect.x() * dotsPerMm, item.rect.y() * dotsPerMm, item.rect.width() * dotsPerMm,
                           item.rect.height() * dotsPerMm);
            // Clipped to its box, as a report label is.
            painter.setClipRect(r.adjusted(0, -r.height() * 0.2, 0, r.height() * 0.2));
            painter.drawText(r, int(item.alignment) | Qt::TextSingleLine, item.text);
            painter.restore();
            break;
        }
        case ReportItem::Kind::Line:
            painter.setPen(QPen(Qt::black, item.lineWidth));
            // A line runs from the rectangle's top-left to its bottom-right corner, so a
            // horizontal rule is a rectangle of zero height.
            painter.drawLine(item.rect.topLeft(), item.rect.bottomRight());
            break;
        case ReportItem::Kind::Frame:
            painter.setPen(QPen(QColor(160, 160, 160), item.lineWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
            break;
        case ReportItem::Kind::CheckBox: {
            painter.setPen(QPen(Qt::black, 0.25));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(item.rect);
            if (item.checked) {
                const QRectF r = item.rect;
                QPainterPath tick;
                tick.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
                tick.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.78);
                tick.lineTo(r.left() + r.width() * 0.82, r.top() + r.height() * 0.22);
                painter.setPen(QPen(Qt::black, 0.45, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.drawPath(tick);
            }
            break;
        }
        case ReportItem::Kind::Image:
            // Only the picture named "relogio" is drawn; any other image item leaves its area
            // blank.
            if (item.text == "relogio")
                paintClock(painter, item.rect);
            break;
        }
    }
    painter.restore();
}

void SetReportPage(QPagedPaintDevice &device, const ReportDocument &doc)
{
    // ExactMatch keeps the report's own size instead of snapping it to the nearest standard paper.
    const QPageSize size(doc.paper, QPageSize::Millimeter, doc.paperName, QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}


bool WriteReportPdf(const ReportDocument &doc, const QString &path)
{
    // If the constructor failed, addPage does nothing and finish() returns false, so the target is
    // never touched.
    ReportPdfWriter writer(path, doc);
    for (const ReportPage &page : doc.pages)
        writer.addPage(page);
    return writer.finish();
}

// The PDF goes to a temporary file beside the target that takes the
// target's name (replacing it at once) only when the last page is written.
struct ReportPdfWriter::Output {
    QString target, temporary;
    std::unique_ptr<QPdfWriter> pdf;
    QPainter painter;
};

ReportPdfWriter::ReportPdfWriter(const QString &path, const ReportDocument &format)
    : out_(std::make_unique<Output>())
{
    out_->target = QFileInfo(path).absoluteFilePath();
    // The temporary file sits in the target's folder, named after the target with six unique
    // characters replacing the X's.
    QTemporaryFile temporary(out_->target + ".XXXXXX");
    // The file must survive close(), because QPdfWriter opens it again by name.
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
        error_ = temporary.errorString();
        return;
    }
    out_->temporary = temporary.fileName();
    temporary.close();
    out_->pdf = std::make_unique<QPdfWriter>(out_->temporary);
    out_->pdf->setTitle(format.name);
    out_->pdf->setCreator("Vymar II");
    out_->pdf->setResolution(300);
    SetReportPage(*out_->pdf, format);
    // The resolution is read back from the device instead of assumed; at 300 dpi it is 300 / 25.4
    // ≈ 11.81 dots per millimetre.
    dotsPerMm_ = out_->pdf->resolution() / 25.4;
}

ReportPdfWriter::~ReportPdfWriter()
{
    // Ends the painter before the QPdfWriter is destroyed. A temporary name left uncleared means
    // finish() never succeeded, so that file is deleted.
    if (out_->painter.isActive())
        out_->painter.end();
    out_->pdf.reset();
    if (!out_->temporary.isEmpty())
        QFile::remove(out_->temporary);
}

bool ReportPdfWriter::ok() const { return error_.isEmpty(); }

void ReportPdfWriter::addPage(const ReportPage &page)
{
    if (!ok())
        return;
    if (!out_->painter.isActive()) {
        // The first page comes from beginning the painter; newPage() is used only for the pages
        // after it.
        if (!out_->painter.begin(out_->pdf.get())) {
            error_ = QStringLiteral("cannot write %1").arg(out_->temporary);
            return;
        }
    } else if (!out_->pdf->newPage()) {
        error_ = QStringLiteral("cannot write %1").arg(out_->temporary);
        return;
    }
    PaintReportPage(out_->painter, page, dotsPerMm_);
    ++pages_;
}

bool ReportPdfWriter::finish()
{
    if (!ok())
        return false;
    // A report with no pages still begins and ends a painter, so finish() produces a file.
    if (!out_->painter.isActive() && !out_->painter.begin(out_->pdf.get()))
        error_ = QStringLiteral("cannot write %1").arg(out_->temporary);
    // The "&& ok()" keeps the first error instead of overwriting it.
    if (out_->painter.isActive() && !out_->painter.end() && ok())
        error_ = QStringLiteral("cannot write %1").arg(out_->temporary);
    // Destroying the QPdfWriter closes the file before it is renamed.
    out_->pdf.reset();
    if (!ok())
        return false;
    // If the rename fails, the system's message for errno becomes the error, and the destructor
    // deletes the temporary file.
    if (std::rename(QFile::encodeName(out_->temporary).constData(), QFile::encodeName(out_->target).constData()) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Clearing the name tells the destructor there is nothing left to delete.
    out_->temporary.clear();
    return true;
}
