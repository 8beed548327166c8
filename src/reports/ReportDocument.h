#pragma once
// A laid-out report: pages of simple items (texts, rules, frames, check
// boxes) placed in millimetres from the top-left corner of the paper. The
// reports build one of these from the data when they run; the preview, the
// printer and the PDF writer only draw it. Keeping the layout free of any
// paint device lets the tests read what a page holds.
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <vector>

inline constexpr quint32 kReportBlack = 0x000000;
inline constexpr quint32 kReportNavy = 0x000080;

struct ReportFont {
    double pointSize = 8;
    bool bold = false;
    quint32 color = kReportBlack;   // 0xRRGGBB
};

struct ReportItem {
    enum class Kind { Text, Line, Frame, CheckBox, Image };
    Kind kind = Kind::Text;
    QRectF rect;                    // mm; a line runs from top-left to bottom-right
    QString text;                   // texts; for images the picture's name ("relogio")
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool checked = false;           // check boxes
    double lineWidth = 0.3;         // mm, lines and frames
    QString name;                   // the component the item comes from (pplbMes, ...)
};

struct ReportPage {
    std::vector<ReportItem> items;

    // The texts of the page in order, and the first item of a component.
    QStringList texts() const;
    const ReportItem *find(const QString &name) const;
    std::vector<const ReportItem *> findAll(const QString &name) const;
};

struct ReportDocument {
    QString name;                   // document name (printer queue, PDF title)
    QString title;                  // caption of the preview
    QSizeF paper{210, 297};         // mm, portrait
    QString paperName = "A4";
    std::vector<ReportPage> pages;
    int recordCount = 0;            // records printed
};

// Where the pages of a long report go as they are made (a PDF file, the
// printer), so that a run never holds all of them.
class ReportPageSink {
public:
    virtual ~ReportPageSink() = default;
    virtual void addPage(const ReportPage &page) = 0;
};

// Keeps the pages in a document (the preview, the tests).
class ReportPageCollector final : public ReportPageSink {
public:
    explicit ReportPageCollector(ReportDocument &doc) : doc_(doc) {}
    void addPage(const ReportPage &page) override { doc_.pages.push_back(page); }

private:
    ReportDocument &doc_;
};

// Item builders.
ReportItem ReportText(const QRectF &rect, const QString &text, const ReportFont &font,
                      Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop, const QString &name = {});
ReportItem ReportLine(double x1, double y1, double x2, double y2, double width = 0.3);
ReportItem ReportFrame(const QRectF &rect, double width = 0.2);
ReportItem ReportCheckBox(const QRectF &rect, bool checked);
ReportItem ReportImage(const QRectF &rect, const QString &picture, const QString &name = {});

// Moves every item of a band made at the origin by (dx, dy).
void OffsetItems(std::vector<ReportItem> &items, double dx, double dy);

// "99.999.999/9999-99;0; " applied to a stored value: each digit position
// takes the next character of the value (the blank character once the value
// runs out), the other characters of the mask are copied.
QString FormatMaskText(const QString &editMask, const QString &value);
