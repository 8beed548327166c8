#include "app/TfrPrincipalSolvane.h"
#include "ui_TfrPrincipalSolvane.h"

#include "app/Artwork.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"

#include <QApplication>
#include <QLabel>

namespace {
const QColor panelGrey(0xF0, 0xF0, 0xF0);
constexpr int statusPanelWidths[] = {100, 200, 35, 50};
constexpr int brandingWidth = 288;
} // namespace

TfrPrincipalSolvane::TfrPrincipalSolvane(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::TfrPrincipalSolvane)
{
    ui->setupUi(this);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, panelGrey);
    setPalette(pal);
    setAutoFillBackground(true);

    ui->imgLogo->setPixmap(artwork::vymarLogo(QSize(brandingWidth - 24, 84)));
    ui->imgHalverin->setPixmap(artwork::companyBanner(QSize(brandingWidth - 16, 80), QStringLiteral("Halverin"),
                                                      QStringLiteral("Sistemas de Gestão"), QColor(0x2E, 0x7D, 0x32)));
    ui->imgOrvante->setPixmap(artwork::companyBanner(QSize(brandingWidth - 16, 80), QStringLiteral("Orvante"),
                                                     QStringLiteral("Tecnologia em Ponto"), QColor(0xC2, 0x5B, 0x12)));

    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(ui->Status);
        panel->setObjectName(QStringLiteral("Status_Panel%1").arg(i));
        panel->setFixedWidth(statusPanelWidths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        ui->Status->addWidget(panel);
        statusPanels[i] = panel;
    }

    connect(ui->miSair, &QAction::triggered, this, &TfrPrincipalSolvane::miSairClick);

    setWindowState(windowState() | Qt::WindowMaximized);
    applyLanguage();
}

void TfrPrincipalSolvane::applyLanguage()
{
    // The main window always takes the first language of its list.
    setActiveLanguage(languageNames().first());
    ui->Status->setProperty("tag", 0);
    ApplyLanguage(this, catalogue("TfrPrincipalSolvane"), activeLanguage());
}

TfrPrincipalSolvane::~TfrPrincipalSolvane() { delete ui; }

void TfrPrincipalSolvane::miSairClick() { QApplication::quit(); }

void TfrPrincipalSolvane::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    if (onFirstShow)
        onFirstShow();
}

void TfrPrincipalSolvane::closeEvent(QCloseEvent *event)
{
    if (onClose)
        onClose();
    QMainWindow::closeEvent(event);
}
