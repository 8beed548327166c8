#include "app/TfrPrincipalSolvane.h"
#include "ui_TfrPrincipalSolvane.h"

#include "app/Artwork.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/Clock.h"
#include "platform/CursorAction.h"
#include "registry/EmployeeHandlers.h"
#include "registry/ui/PaCadastroFuncionario.h"
#include "settings/Catalogue.h"
#include "settings/Configuracao.h"
#include "settings/Language.h"
#include "settings/PeriodStart.h"
#include "settings/ui/ApplyLanguage.h"
#include "settings/ui/TfrConfiguracao.h"
#include "time/clocktime.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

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
    connect(ui->miConfiguracao, &QAction::triggered, this, [this] { miConfiguracaoClick(); });
    connect(ui->miCadFuncionario, &QAction::triggered, this, [this] { showEmployeePage(); });

    // The attendance period of the attendance page.
    auto *gbPeriodo = new QGroupBox(QString::fromUtf8(" Período do apontamento "), ui->paPontoFuncionario);
    gbPeriodo->setObjectName("gbPeriodo");
    lbInicioPeriodo = new QLabel(gbPeriodo);
    lbInicioPeriodo->setObjectName("lbInicioPeriodo");
    lbFinalPeriodo = new QLabel(gbPeriodo);
    lbFinalPeriodo->setObjectName("lbFinalPeriodo");
    auto *periodo = new QHBoxLayout(gbPeriodo);
    periodo->addWidget(new QLabel(QStringLiteral("de"), gbPeriodo));
    periodo->addWidget(lbInicioPeriodo);
    periodo->addWidget(new QLabel(QString::fromUtf8("à"), gbPeriodo));
    periodo->addWidget(lbFinalPeriodo);
    auto *ponto = new QVBoxLayout(ui->paPontoFuncionario);
    ponto->addWidget(gbPeriodo, 0, Qt::AlignLeft);
    ponto->addStretch(1);
    auto *cadastro = new QVBoxLayout(ui->paCadastroFuncionario);
    cadastro->setContentsMargins(0, 0, 0, 0);

    frConfiguracao = new TfrConfiguracao(this);
    frConfiguracao->onStartDayChanged = [this] { defaultPeriodUntilYesterday(); };

    setWindowState(windowState() | Qt::WindowMaximized);
    applyLanguage();
}

void TfrPrincipalSolvane::applyLanguage()
{
    // The main window always takes the first language of its list.
    setActiveLanguage(languageNames().first());
    ui->Status->setProperty("tag", 0);
    ApplyLanguage(this, catalogue("TfrPrincipalSolvane"), activeLanguage());
    if (paginaFuncionario)
        paginaFuncionario->applyLanguage();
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
    firstShowSteps();
}

void TfrPrincipalSolvane::firstShowSteps()
{
    TDmCadastro *dm = DmCadastro();
    if (!dm)
        return;
    if (TDmPonto *ponto = DmPonto())
        ponto->view = this;
    // The only company is the company of every new employee.
    defaultCompany = QVariant();
    if (dm->tbEmpresa.active() && dm->tbEmpresa.recordCount() == 1)
        defaultCompany = dm->tbEmpresa.rowValues(0)[size_t(dm->tbEmpresa["CodEmpresa"].index())];
    if (!paginaFuncionario) {
        paginaFuncionario = new PaCadastroFuncionario(*dm, ui->paCadastroFuncionario);
        ui->paCadastroFuncionario->layout()->addWidget(paginaFuncionario);
    }
    paginaFuncionario->defaultCompany = defaultCompany;
    paginaFuncionario->bindAll();
    defaultPeriodUntilYesterday();
    if (TDmPonto *ponto = DmPonto())
        ponto->AtualizaPeriodo();
    configuracao().restore();
    frConfiguracao->loadControls();
    if (Field *cracha = dm->tbFuncionario.findField(QStringLiteral("Cracha")))
        cracha->displayFormat = QStringLiteral("0000000000");
}

QString TfrPrincipalSolvane::periodStartText() const { return lbInicioPeriodo->text(); }
QString TfrPrincipalSolvane::periodEndText() const { return lbFinalPeriodo->text(); }
void TfrPrincipalSolvane::showTotals(const PeriodTotals &, int) {}

void TfrPrincipalSolvane::setRepairProgressBar(ProgressBar *bar) { frConfiguracao->progressBar = bar; }

void TfrPrincipalSolvane::CalculaPeriodoPadrao()
{
    const DefaultPeriod p = ::CalculaPeriodoPadrao(configuracao().cbDiaInicioPonto_Text, referenceDate.date());
    lbInicioPeriodo->setText(p.start);
    lbFinalPeriodo->setText(p.end);
    if (TDmCadastro *dm = DmCadastro())
        if (dm->tbFuncionario.active())
            runCursorAction([dm] { dm->tbFuncionario.refresh(); });
}

void TfrPrincipalSolvane::defaultPeriodUntilYesterday()
{
    const QDateTime now = currentClock().now();
    referenceDate = now.addDays(-1);
    CalculaPeriodoPadrao();
    const QDate yesterday = now.date().addDays(-1);
    const auto end = TryParseDate(lbFinalPeriodo->text());
    if (end && ValueToDate(*end) > yesterday)
        lbFinalPeriodo->setText(DateText(yesterday));
}

void TfrPrincipalSolvane::miConfiguracaoClick()
{
    TDmCadastro *dm = DmCadastro();
    TDmPonto *ponto = DmPonto();
    auto markOf = [](Cursor *c) { return c && c->active() && !c->isEmpty() ? c->getBookmark() : kNoBookmark; };
    const Bookmark funcionario = dm ? markOf(&dm->tbFuncionario) : kNoBookmark;
    const Bookmark dia = ponto ? markOf(&ponto->tbPonto) : kNoBookmark;
    frConfiguracao->exec();
    applyLanguage();
    if (dm) {
        dm->languageName = activeLanguage();
        Cursor &f = dm->tbFuncionario;
        if (f.active() && !f.isEmpty()) {
            if (f.bookmarkValid(funcionario))
                runCursorAction([&] { f.gotoBookmark(funcionario); });
            if (ponto && ponto->tbPonto.bookmarkValid(dia))
                runCursorAction([&] { ponto->tbPonto.gotoBookmark(dia); });
        }
    }
    defaultPeriodUntilYesterday();
    if (ponto)
        ponto->AtualizaPeriodo();
}

void TfrPrincipalSolvane::showEmployeePage()
{
    ui->paPontoFuncionario->setVisible(false);
    ui->paCadastroFuncionario->setVisible(true);
    if (TDmCadastro *dm = DmCadastro())
        runCursorAction([dm] { refreshScheduledWeek(*dm); });
}

void TfrPrincipalSolvane::showAttendancePage()
{
    ui->paCadastroFuncionario->setVisible(false);
    ui->paPontoFuncionario->setVisible(true);
}

void TfrPrincipalSolvane::closeEvent(QCloseEvent *event)
{
    if (onClose)
        onClose();
    QMainWindow::closeEvent(event);
}
