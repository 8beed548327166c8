/*
 * Shows a single bold label, 1.2 times the default size, in a fixed-size layout as a busy window
 * that does not block: showBusy places it and paints it at once, closeBusy only hides it, so one
 * instance can be shown again.
 */
#include "app/TfrProcessando.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrProcessando::TfrProcessando(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("frProcessando");
    setWindowTitle("Solvane");
    paProcessando = new QLabel(QString::fromUtf8("Processando. Aguarde..."), this);
    paProcessando->setObjectName("paProcessando");
    paProcessando->setAlignment(Qt::AlignCenter);
    paProcessando->setFrameShape(QFrame::Panel);
    paProcessando->setFrameShadow(QFrame::Raised);
    QFont f = paProcessando->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    paProcessando->setFont(f);
    paProcessando->setMinimumSize(240, 60);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(paProcessando);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrProcessando::showBusy()
{
    show();
    adjustSize();
    // Centred over the window that opened it, else on the screen.
    const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry()
                                      : (screen() ? screen()->availableGeometry() : QRect());
    // Example: over a 1000×800 frame at (0,0), a 248×68 window is moved to (499,399) - (123,33) =
    // (376,366).
    if (area.isValid())
        move(area.center() - rect().center());
    raise();
    repaint();
    // Lets the show and move take effect while keys and clicks stay queued during the walk.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrProcessando::closeBusy() { hide(); }
