/*
 * Draws the program's pictures with QPainter onto new pixmaps at the requested size: the splash,
 * the logo, a company banner, the tool bar glyphs and the status lights. The first two share
 * drawMark for the clock tile and drawName for the bold title, and the banner also uses drawName.
 * Positions and pen widths are fractions of the pixmap's height or width, so each layout scales
 * with the size asked for. Each function builds and returns its own pixmap and keeps no state
 * between calls beyond constant colours. centreOnScreen works on a window rather than a picture.
 */
#include "app/Artwork.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>
#include <QtMath>

namespace artwork {

namespace {

// These two colours are shared by the mark, the splash's accent line and the names. The tile
// gradient runs from teal at the top-left to deepBlue at the bottom-right.
const QColor deepBlue(0x1F, 0x4E, 0x8C);
const QColor teal(0x1B, 0x9A, 0xAA);

// The program's mark: a clock face on a rounded tile, for punches and hours.
void drawMark(QPainter &p, const QRectF &r)
{
    // drawMark changes pen and brush several times, and save/restore hands the caller's painter
    // state back unchanged.
    p.save();
    QLinearGradient tile(r.topLeft(), r.bottomRight());
    tile.setColorAt(0, teal);
    tile.setColorAt(1, deepBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(r, r.width() * 0.22, r.height() * 0.22);

    const QPointF c = r.center();
    // The dial radius is a third of the tile width, so a 100-pixel tile gets a face of radius 33.
    const qreal radius = r.width() * 0.33;
    p.setBrush(Qt::white);
    p.drawEllipse(c, radius, radius);

    p.setPen(QPen(deepBlue, qMax<qreal>(1.0, r.width() * 0.025), Qt::SolidLine, Qt::RoundCap));
    // Twelve ticks sit 30 degrees apart. The direction (sin a, −cos a) puts 0° at twelve o'clock
    // and turns clockwise, because screen y grows downward. Ticks at 12, 3, 6 and 9 start at 74%
    // of the radius and the others at 84%, all ending at 92%, so the quarter ticks are longer.
    for (int h = 0; h < 12; ++h) {
        const qreal a = qDegreesToRadians(h * 30.0);
        const qreal inner = radius * (h % 3 == 0 ? 0.74 : 0.84);
        p.drawLine(c + QPointF(qSin(a), -qCos(a)) * inner, c + QPointF(qSin(a), -qCos(a)) * radius * 0.92);
    }
    // Hands at eight o'clock sharp: the start of a working day.
    p.setPen(QPen(deepBlue, qMax<qreal>(1.5, r.width() * 0.06), Qt::SolidLine, Qt::RoundCap));
    // 240° from twelve points the short hand at eight. The long hand points straight up along −y.
    p.drawLine(c, c + QPointF(qSin(qDegreesToRadians(240.0)), -qCos(qDegreesToRadians(240.0))) * radius * 0.5);
    p.setPen(QPen(teal, qMax<qreal>(1.2, r.width() * 0.045), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(0, -radius * 0.72));
    p.setPen(Qt::NoPen);
    p.setBrush(deepBlue);
    p.drawEllipse(c, radius * 0.08, radius * 0.08);
    p.restore();
}

// The painter's font and pen are set here and left set, so text drawn afterwards starts from this
// bold font. Pixel size is clamped to at least 1, since a size below one pixel would be truncated
// to 0 by the int cast.
void drawName(QPainter &p, const QRectF &r, const QString &text, QColor colour, qreal pixelSize, int flags)
{
    QFont f = p.font();
    f.setFamily(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(qMax(1, int(pixelSize)));
    p.setFont(f);
    p.setPen(colour);
    p.drawText(r, flags, text);
}

} // namespace

QPixmap splashPicture(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();

    // A soft band across the top and a thin accent line under it.
    QLinearGradient band(0, 0, w, 0);
    band.setColorAt(0, QColor(0xE8, 0xF3, 0xF6));
    band.setColorAt(1, QColor(0xF6, 0xF9, 0xFD));
    // The band covers the top 52% of the height, and the accent line just under it is at least 2
    // pixels thick.
    p.fillRect(QRectF(0, 0, w, h * 0.52), band);
    QLinearGradient accent(0, 0, w, 0);
    accent.setColorAt(0, teal);
    accent.setColorAt(1, deepBlue);
    p.fillRect(QRectF(0, h * 0.52, w, qMax<qreal>(2, h * 0.012)), accent);

    // Faint arcs in the corner, like the sweep of a clock hand.
    p.setPen(QPen(QColor(0x1B, 0x9A, 0xAA, 40), 2));
    for (int i = 1; i <= 4; ++i) {
        const qreal rr = h * 0.22 * i;
        // Angles are in sixteenths of a degree. Starting at 180° (nine o'clock) and sweeping 90°
        // counter-clockwise draws the lower-left quarter of circles centred on the top-right
        // corner, with radii of 22%, 44%, 66% and 88% of the height.
        p.drawArc(QRectF(w - rr, -rr, 2 * rr, 2 * rr), 180 * 16, 90 * 16);
    }

    // The mark is 30% of the height, inset 7% of the width and 11% of the height. The name's box
    // starts 4% of the width to its right and is as wide as the whole pixmap, so long text runs
    // off the right edge.
    const qreal markSize = h * 0.30;
    const QRectF mark(w * 0.07, h * 0.11, markSize, markSize);
    drawMark(p, mark);
    drawName(p, QRectF(mark.right() + w * 0.04, mark.top(), w, markSize), QStringLiteral("Vymar II"), deepBlue,
             h * 0.16, Qt::AlignLeft | Qt::AlignVCenter);
    return pm;
}

QPixmap vymarLogo(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = size.height();
    // The mark takes 78% of the height and is centred vertically. The name's box ends at 70% of
    // the height and the subtitle starts at 72%, so the two lines never overlap.
    const qreal markSize = h * 0.78;
    const QRectF mark(h * 0.11, (h - markSize) / 2, markSize, markSize);
    drawMark(p, mark);
    const QRectF textArea(mark.right() + h * 0.18, 0, size.width() - mark.right() - h * 0.18, h);
    drawName(p, textArea.adjusted(0, 0, 0, -h * 0.30), QStringLiteral("Vymar II"), deepBlue, h * 0.36,
             Qt::AlignLeft | Qt::AlignBottom);
    // f starts from the font drawName left on the painter. The subtitle keeps that family and only
    // drops bold and shrinks to 15% of the height.
    QFont f = p.font();
    f.setBold(false);
    f.setPixelSize(qMax(1, int(h * 0.15)));
    p.setFont(f);
    p.setPen(QColor(0x55, 0x5F, 0x6B));
    p.drawText(textArea.adjusted(0, h * 0.72, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Digitação de Ponto"));
    return pm;
}

QPixmap companyBanner(QSize size, const QString &name, const QString &tagline, QColor colour)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The 6-pixel inset keeps the 1-pixel border and its rounded corners inside the pixmap.
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(6, 6, -6, -6);

    // The company's colour washed out towards white.
    const QColor light(255 - (255 - colour.red()) * 15 / 100, 255 - (255 - colour.green()) * 15 / 100,
                       255 - (255 - colour.blue()) * 15 / 100);
    QLinearGradient bg(r.topLeft(), r.topRight());
    bg.setColorAt(0, light);
    bg.setColorAt(1, Qt::white);
    p.setPen(QPen(QColor(colour.red(), colour.green(), colour.blue(), 110), 1));
    p.setBrush(bg);
    p.drawRoundedRect(r, 8, 8);

    // A stripe of the company's colour on the left edge.
    QPainterPath stripe;
    stripe.addRoundedRect(QRectF(r.left(), r.top(), 10, r.height()), 5, 5);
    p.fillPath(stripe, colour);

    // Text starts 22 pixels in, clearing the 10-pixel stripe. The name sits in the top 55% of the
    // height, and the tagline starts at 60%.
    const QRectF text = r.adjusted(22, 0, -10, 0);
    drawName(p, text.adjusted(0, 0, 0, -r.height() * 0.45), name, colour.darker(130), r.height() * 0.34,
             Qt::AlignLeft | Qt::AlignBottom);
    QFont f = p.font();
    f.setBold(false);
    f.setPixelSize(qMax(1, int(r.height() * 0.17)));
    p.setFont(f);
    p.setPen(QColor(0x55, 0x5F, 0x6B));
    p.drawText(text.adjusted(0, r.height() * 0.60, 0, 0), Qt::AlignLeft | Qt::AlignTop, tagline);
    return pm;
}

QPixmap toolGlyph(ToolGlyph glyph, QSize size)
{
    QPixmap pix(size);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width(), h = size.height();
    const QColor ink(0x1F, 0x4E, 0x79), accent(0x2E, 0x7D, 0x32), warm(0xC2, 0x5B, 0x12);
    // The pen width is w / 16, so a 32-pixel glyph gets 2-pixel lines. clockFace draws with
    // whatever pen is current and adds hands pointing to twelve and three.
    QPen pen(ink, w / 16.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    auto clockFace = [&](QRectF r, QColor fill) {
        p.setBrush(fill);
        p.drawEllipse(r);
        const QPointF c = r.center();
        p.drawLine(c, c + QPointF(0, -r.height() * 0.32));
        p.drawLine(c, c + QPointF(r.width() * 0.25, 0));
    };
    // The switch has no default, so a value outside the enum returns a transparent pixmap with
    // nothing drawn.
    switch (glyph) {
    case ToolGlyph::Company:
        p.setBrush(QColor(0xDD, 0xE8, 0xF3));
        p.drawRect(QRectF(w * 0.2, h * 0.15, w * 0.6, h * 0.75));
        p.setBrush(ink);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col)
                p.drawRect(QRectF(w * (0.3 + col * 0.25), h * (0.25 + row * 0.18), w * 0.12, h * 0.08));
        break;
    case ToolGlyph::Card:
        p.setBrush(QColor(0xFF, 0xF8, 0xE1));
        p.drawRoundedRect(QRectF(w * 0.15, h * 0.1, w * 0.7, h * 0.8), w * 0.06, w * 0.06);
        for (int line = 0; line < 4; ++line)
            p.drawLine(QPointF(w * 0.28, h * (0.3 + line * 0.15)), QPointF(w * 0.72, h * (0.3 + line * 0.15)));
        break;
    case ToolGlyph::People:
        p.setBrush(QColor(0xDD, 0xE8, 0xF3));
        p.drawEllipse(QRectF(w * 0.35, h * 0.1, w * 0.3, h * 0.3));
        p.drawRoundedRect(QRectF(w * 0.2, h * 0.48, w * 0.6, h * 0.42), w * 0.15, w * 0.15);
        break;
    case ToolGlyph::Clock:
        clockFace(QRectF(w * 0.12, h * 0.12, w * 0.76, h * 0.76), QColor(0xDD, 0xE8, 0xF3));
        break;
    case ToolGlyph::HourBank:
        p.setBrush(QColor(0xFF, 0xE0, 0x82));
        for (int coin = 0; coin < 3; ++coin)
            p.drawEllipse(QRectF(w * 0.08, h * (0.62 - coin * 0.12), w * 0.42, h * 0.22));
        clockFace(QRectF(w * 0.42, h * 0.1, w * 0.5, h * 0.5), QColor(0xDD, 0xE8, 0xF3));
        break;
    case ToolGlyph::EditPunch:
        p.setBrush(QColor(0xFF, 0xF8, 0xE1));
        p.drawRect(QRectF(w * 0.12, h * 0.12, w * 0.55, h * 0.76));
        p.setPen(QPen(warm, w / 10.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(w * 0.85, h * 0.2), QPointF(w * 0.45, h * 0.75));
        break;
    case ToolGlyph::Calculate:
        p.setBrush(QColor(0xE8, 0xF5, 0xE9));
        p.drawRoundedRect(QRectF(w * 0.2, h * 0.08, w * 0.6, h * 0.84), w * 0.06, w * 0.06);
        p.setBrush(accent);
        p.drawRect(QRectF(w * 0.3, h * 0.16, w * 0.4, h * 0.16));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawEllipse(QRectF(w * (0.3 + col * 0.14), h * (0.42 + row * 0.15), w * 0.1, w * 0.1));
        break;
    case ToolGlyph::Exit:
        p.setBrush(QColor(0xF3, 0xE5, 0xDD));
        p.drawRect(QRectF(w * 0.15, h * 0.1, w * 0.4, h * 0.8));
        p.setPen(QPen(warm, w / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(w * 0.45, h * 0.5), QPointF(w * 0.9, h * 0.5));
        p.drawLine(QPointF(w * 0.75, h * 0.35), QPointF(w * 0.9, h * 0.5));
        p.drawLine(QPointF(w * 0.75, h * 0.65), QPointF(w * 0.9, h * 0.5));
        break;
    }
    return pix;
}

QPixmap statusImage(int index)
{
    static const QColor lights[kStatusImageCount] = {QColor(0x2E, 0x7D, 0x32), QColor(0xF9, 0xA8, 0x25),
                                                     QColor(0xC6, 0x28, 0x28)};
    QPixmap pix(32, 32);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    // The index is clamped to 0..2, so −1 gives green and 5 gives red. The gradient's centre
    // (13,18) lies up and to the left of the light's centre (16,21), which places the bright spot
    // off-centre.
    const QColor light = lights[qBound(0, index, kStatusImageCount - 1)];
    QRadialGradient shine(QPointF(13, 18), 9);
    shine.setColorAt(0, light.lighter(160));
    shine.setColorAt(1, light);
    p.setPen(QPen(light.darker(150), 1));
    p.setBrush(shine);
    p.drawEllipse(QRectF(9, 14, 14, 14));
    return pix;
}

void centreOnScreen(QWidget *window)
{
    // Falls back to the primary screen when the window has none yet, and does nothing if no screen
    // exists. Frame geometry includes the title bar, so the whole frame is centred.
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace artwork
