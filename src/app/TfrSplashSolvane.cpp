/*
 * Frameless modal splash that places the picture, the description, the version and a red notice
 * label at fixed positions, with an OK button that counts down. Each showing applies the active
 * language, centres the window, resets the counter to 5 and starts Timer1. Each tick lowers the
 * counter and relabels the button, and the dialog accepts itself once the counter drops below
 * zero. Hiding stops the timer, so closing with OK also ends the countdown.
 */
#include "app/TfrSplashSolvane.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"

#include "app/Artwork.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
const QSize splashSize(520, 320);

// For example, 3 gives "(3) - OK".
QString okCaption(int counter) { return QStringLiteral("(%1) - OK").arg(counter); }
} // namespace

TfrSplashSolvane::TfrSplashSolvane(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TfrSplashSolvane"));
    setFixedSize(splashSize);
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    imgSplash = new QLabel(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    // The picture label covers the whole 520×320 window; the labels created after it are siblings
    // stacked above it.
    imgSplash->setGeometry(rect());
    imgSplash->setPixmap(artwork::splashPicture(splashSize));

    lbDescricao = new QLabel(QStringLiteral("Software para Digitação de Ponto"), this);
    lbDescricao->setObjectName(QStringLiteral("lbDescricao"));
    QFont f = lbDescricao->font();
    f.setPointSize(13);
    f.setBold(true);
    lbDescricao->setFont(f);
    lbDescricao->setStyleSheet(QStringLiteral("color: #3A4654;"));
    lbDescricao->setGeometry(36, 186, 448, 28);

    lbVersao = new QLabel(this);
    lbVersao->setObjectName(QStringLiteral("lbVersao"));
    lbVersao->setText(QStringLiteral("Versão 1.0"));
    lbVersao->setStyleSheet(QStringLiteral("color: #5A6572;"));
    lbVersao->setGeometry(36, 216, 200, 22);

    lbAviso = new QLabel(QString(), this);
    lbAviso->setObjectName(QStringLiteral("lbAviso"));
    lbAviso->setStyleSheet(QStringLiteral("color: red;"));
    lbAviso->setGeometry(36, 246, 300, 22);

    btOk = new QPushButton(okCaption(5), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btOk->setGeometry(392, 272, 108, 30);
    connect(btOk, &QPushButton::clicked, this, &QDialog::accept);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TfrSplashSolvane::Timer1Timer);
}

void TfrSplashSolvane::setTickInterval(int ms) { Timer1->setInterval(ms); }

void TfrSplashSolvane::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The language is applied on every showing, not once at construction.
    ApplyLanguage(this, catalogue("TfrSplashSolvane"), activeLanguage());
    artwork::centreOnScreen(this);
    // Counter and caption are reset here, so a second showing counts down from 5 again.
    counter_ = 5;
    btOk->setText(okCaption(counter_));
    btOk->setFocus();
    Timer1->start();
}

void TfrSplashSolvane::hideEvent(QHideEvent *event)
{
    Timer1->stop();
    QDialog::hideEvent(event);
}

void TfrSplashSolvane::Timer1Timer()
{
    --counter_;
    btOk->setText(okCaption(counter_));
    // Lets the new caption paint before a possible accept.
    QCoreApplication::processEvents();
    // The check comes after the relabel, so the button counts down to "(-1) - OK" and the dialog
    // closes on the sixth tick, about six seconds at 1000 ms.
    if (counter_ < 0)
        accept();
}
