#pragma once
// The program's own pictures (splash, logo, branding banners), drawn at run
// time so that they stay sharp at any size and need no image files.
#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

namespace artwork {

// The splash picture: white, with the program's mark and name at the top.
QPixmap splashPicture(QSize size);
// The program's logo for the branding panel.
QPixmap vymarLogo(QSize size);
// A banner with a company's name and tagline over a soft band of its colour.
QPixmap companyBanner(QSize size, const QString &name, const QString &tagline, QColor colour);

// The pictures of the main tool bar's buttons.
enum class ToolGlyph { Company, Card, People, Clock, HourBank, EditPunch, Calculate, Exit };
QPixmap toolGlyph(ToolGlyph glyph, QSize size);

// The status bar's image list (three 32 × 32 images): a light in green (0),
// amber (1) or red (2) in the lower part, since the status bar draws its
// image from 10 pixels above the panel's top.
inline constexpr int kStatusImageCount = 3;
QPixmap statusImage(int index);

// Moves a top-level window to the centre of its screen.
void centreOnScreen(QWidget *window);

} // namespace artwork
