#include "reports/ui/ReportRenderer.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cmath>

namespace {

ReportPreviewHook &previewHook()
{
    static ReportPreviewHook hook;
    return hook;
}

QColor colorOf(quint32 rgb) { return QColor::fromRgb(QRgb(0xff000000u | rgb)); }

QFont fontOf(const ReportFont &f)
{
    QFont font;
    font.setFamilies({"Arial", "Liberation Sans", "DejaVu Sans"});
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    return font;
}

// The small picture of the labels: a clock face.
void paintClock(QPainter &p, const QRectF &r)
{
    const double side = std::min(r.width(), r.height());
    const QRectF face(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    QPen pen(colorOf(kReportNavy), side * 0.07);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(face.adjusted(side * 0.05, side * 0.05, -side * 0.05, -side * 0.05));
    const QPointF c = face.center();
    for (int h = 0; h < 12; ++h) {
        const double a = h * M_PI / 6;
        const double r1 = side * (h % 3 == 0 ? 0.30 : 0.35), r2 = side * 0.40;
        p.drawLine(QPointF(c.x() + r1 * std::sin(a), c.y() - r1 * std::cos(a)),
                   QPointF(c.x() + r2 * std::sin(a), c.y() - r2 * std::cos(a)));
    }
    p.drawLine(c, QPointF(c.x(), c.y() - side * 0.27));       // minutes at twelve
    p.drawLine(c, QPointF(c.x() + side * 0.18, c.y() + side * 0.05));
}

} // namespace

void PaintReportPage(QPainter &painter, const ReportPage &page, double dotsPerMm)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.scale(dotsPerMm, dotsPerMm);
    for (const ReportItem &item : page.items) {
        switch (item.kind) {
        case ReportItem::Kind::Text: {
            if (item.text.isEmpty())
                break;
            // Fonts in points on a page in millimetres: scale the font back
            // to device pixels so that glyph sizes stay exact.
            painter.save();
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
            if (item.text == "relogio")
                paintClock(painter, item.rect);
            break;
        }
    }
    painter.restore();
}

void SetReportPage(QPagedPaintDevice &device, const ReportDocument &doc)
{
    const QPageSize size(doc.paper, QPageSize::Millimeter, doc.paperName, QPageSize::ExactMatch);
    device.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

namespace {

void paintAll(const ReportDocument &doc, QPagedPaintDevice &device, QPainter &painter, double dotsPerMm,
              const QPointF &paperOrigin)
{
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        painter.save();
        painter.translate(paperOrigin);
        PaintReportPage(painter, doc.pages[i], dotsPerMm);
        painter.restore();
    }
}

} // namespace

void PrintReport(const ReportDocument &doc, QPrinter &printer)
{
    printer.setDocName(doc.name);
    printer.setFullPage(true);
    SetReportPage(printer, doc);
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    const double dotsPerMm = printer.resolution() / 25.4;
    // With the full page the device's origin is the paper's corner.
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    paintAll(doc, printer, painter, dotsPerMm, paper.topLeft() - page.topLeft());
}

bool WriteReportPdf(const ReportDocument &doc, const QString &path)
{
    QPdfWriter writer(path);
    writer.setTitle(doc.name);
    writer.setCreator("Vymar II");
    writer.setResolution(300);
    SetReportPage(writer, doc);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    paintAll(doc, writer, painter, writer.resolution() / 25.4, QPointF(0, 0));
    return painter.end();
}

void ShowReportPreview(const ReportDocument &doc, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    SetReportPage(printer, doc);
    printer.setDocName(doc.name);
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
    if (previewHook())
        previewHook()(doc);
    else
        ShowReportPreview(doc, parent);
}
