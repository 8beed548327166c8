/*
 * Builds and drives the main window. The constructor lays out the status panels, a tool bar made
 * from a table of buttons, the menu connections, the period group and the two dialogs it keeps,
 * then applies the language. The heavy work waits for the first show, which creates the employee
 * and attendance pages over the data modules, sets the default period and starts a one-shot timer
 * that recalculates the current employee. The two pages share one client area: switching hides one
 * and shows the other, posting a pending employee first and remembering the day to return to. The
 * period itself belongs to the attendance data module; setPeriod and showPeriod keep the group's
 * labels in step with it.
 */
#include "app/TfrPrincipalSolvane.h"
#include "ui_TfrPrincipalSolvane.h"

#include "app/Artwork.h"
#include "app/BrandingPanel.h"
#include "app/DevelopmentNotice.h"
#include "app/TfrPeriodoPonto.h"
#include "app/TfrSobreSolvane.h"
#include "attendance/ui/PaPontoFuncionario.h"
#include "calc/Redefinition.h"
#include "platform/Branding.h"
#include "platform/ui/ExternalOpen.h"
#include "platform/ui/MenuAccelerators.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/Clock.h"
#include "platform/CursorAction.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/WaitCursor.h"
#include "registry/EmployeeHandlers.h"
#include "registry/ui/BoundControls.h"
#include "registry/ui/PaCadastroFuncionario.h"
#include "settings/Catalogue.h"
#include "settings/Configuracao.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"
#include "settings/ui/TfrConfiguracao.h"
#include "time/clocktime.h"

#include <QApplication>
#include <QCloseEvent>
#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The window background, set in the palette with autofill so the area around the pages is this
// grey rather than the style's default.
const QColor panelGrey(0xF0, 0xF0, 0xF0);

// The third panel of the status bar: filled, with the image of the status
// bar's tag drawn from its left edge, 10 pixels above its top.
class StatusImagePanel : public QLabel {
public:
    // Autofill paints the background before paintEvent draws the image over it.
    explicit StatusImagePanel(QStatusBar *bar) : QLabel(bar), bar_(bar) { setAutoFillBackground(true); }

protected:
    // The label's frame and background are painted first, then the image on top; the bar's "tag"
    // property picks the image, and applyLanguage sets it to 0.
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        QPainter p(this);
        // The -10 offset places the image's top ten pixels above the panel, so only the part below
        // them shows.
        p.drawPixmap(QPoint(0, -10), artwork::statusImage(bar_->property("tag").toInt()));
    }

private:
    // Not owned: the panel is a child of this bar, so the bar outlives it.
    QStatusBar *bar_;
};

// Widths of panels 0 to 3 in the order the constructor adds them; index 2 is the image panel.
constexpr int statusPanelWidths[] = {100, 200, 35, 50};
// The pictures are sized from it: 288 - 24 = 264 pixels wide for the logo, 288 - 16 = 272 for each
// banner.
constexpr int brandingWidth = 288;
// Every tool button gets this fixed size; fitToolCaptions leaves 84 - 6 = 78 pixels for a caption.
constexpr QSize toolButtonSize(84, 52);
constexpr int toolSeparatorWidth = 8;
// Name of the dynamic property in which each tool button keeps its key, so applyLanguage can set
// the shortcut again after the captions change.
constexpr const char *kToolKey = "vymarToolKey";
} // namespace

TfrPrincipalSolvane::TfrPrincipalSolvane(QWidget *parent)
    : QMainWindow(parent), ui(new Ui::TfrPrincipalSolvane)
{
    // Must run first: everything below uses the designed widgets (Status, the image labels, the
    // menu actions, the page containers).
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

    // Four sunken panels; only index 2 draws the status image. statusPanels keeps them in
    // left-to-right order.
    for (int i = 0; i < 4; ++i) {
        auto *panel = i == 2 ? new StatusImagePanel(ui->Status) : new QLabel(ui->Status);
        panel->setObjectName(QStringLiteral("Status_Panel%1").arg(i));
        panel->setFixedWidth(statusPanelWidths[i]);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        ui->Status->addWidget(panel);
        statusPanels[i] = panel;
    }

    // Fixed at the top, neither movable nor floatable, and without a context menu, so the bar
    // cannot be hidden.
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    // Each button has a function key (Ctrl+Q for "Sair"), shown in its hint.
    const struct {
        QToolButton **button;
        const char *name, *caption;
        artwork::ToolGlyph glyph;
        QKeySequence key;
    } tools[] = {{&btEmpresas, "btEmpresas", "Empresas", artwork::ToolGlyph::Company, Qt::Key_F4},
                 {&btCartaoPonto, "btCartaoPonto", "Cartão de Ponto", artwork::ToolGlyph::Card, Qt::Key_F5},
                 {&btFuncionarios, "btFuncionarios", "Funcionários", artwork::ToolGlyph::People, Qt::Key_F6},
                 {&btHorarios, "btHorarios", "Horários", artwork::ToolGlyph::Clock, Qt::Key_F7},
                 {&btBancoHoras, "btBancoHoras", "Banco de Horas", artwork::ToolGlyph::HourBank, Qt::Key_F8},
                 {&btIncluirPonto, "btIncluirPonto", "Incluir Ponto", artwork::ToolGlyph::EditPunch, Qt::Key_F2},
                 {&btCalcular, "btCalcular", "Calcular", artwork::ToolGlyph::Calculate, Qt::Key_F9},
                 {&btSair, "btSair", "Sair", artwork::ToolGlyph::Exit, QKeySequence(Qt::CTRL | Qt::Key_Q)}};
    // Buttons are made in table order with a fixed-width gap before each one but the first;
    // writing through t.button fills the member pointers that the connections below and
    // fitToolCaptions use.
    for (const auto &t : tools) {
        if (t.button != &btEmpresas) {
            auto *gap = new QWidget(ToolBar1);
            gap->setFixedWidth(toolSeparatorWidth);
            ToolBar1->addWidget(gap);
        }
        auto *button = new QToolButton(ToolBar1);
        button->setObjectName(QString::fromLatin1(t.name));
        button->setText(QString::fromUtf8(t.caption));
        button->setIcon(QIcon(artwork::toolGlyph(t.glyph, QSize(32, 32))));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFixedSize(toolButtonSize);
        button->setAutoRaise(true);
        // The key is only stored here; applyLanguage turns it into the shortcut once the captions
        // are final.
        button->setProperty(kToolKey, t.key);
        ToolBar1->addWidget(button);
        *t.button = button;
    }
    connect(btCartaoPonto, &QToolButton::clicked, this, [this] { btCartaoPontoClick(); });
    connect(btFuncionarios, &QToolButton::clicked, this, [this] { btFuncionariosClick(); });
    // "Banco de Horas" only shows the development notice.
    connect(btBancoHoras, &QToolButton::clicked, this, [] { ShowDevelopmentNotice(); });
    // Goes through closeEvent, so mayClose is asked before the window closes.
    connect(btSair, &QToolButton::clicked, this, &QWidget::close);
    // F10 goes to the menu bar, on its first menu.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    // Opens the first menu by making it the bar's active action; with an empty menu bar the key
    // does nothing.
    connect(menuKey, &QShortcut::activated, this, [this] {
        if (!menuBar()->actions().isEmpty())
            menuBar()->setActiveAction(menuBar()->actions().constFirst());
    });

    branding = new BrandingPanel(ui->imgLogo, ui->imgHalverin, ui->imgOrvante, ui->imgRevenda, this);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Single shot, 500 ms: started by firstShowSteps, so its tick runs after control has gone back
    // to the event loop.
    Timer->setInterval(500);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });

    // The captions are the configured site and support address; the site item opens a web address,
    // the e-mail item a new message with the support subject.
    ui->miSite->setText(QString::fromLatin1(branding::OrvanteSite));
    ui->miEmail->setText(QString::fromLatin1(branding::OrvanteSuporte));
    connect(ui->miSite, &QAction::triggered, this,
            [] { openExternal(webAddress(QString::fromLatin1(branding::OrvanteSite))); });
    connect(ui->miEmail, &QAction::triggered, this, [] {
        openExternal(mailMessage(QString::fromLatin1(branding::OrvanteSuporte),
                                 QString::fromLatin1(branding::SupportSubject)));
    });
    connect(ui->miSobreSolvane, &QAction::triggered, this, [this] { miSobreSolvaneClick(); });
    connect(ui->miSair, &QAction::triggered, this, &TfrPrincipalSolvane::miSairClick);
    connect(ui->miConfiguracao, &QAction::triggered, this, [this] { miConfiguracaoClick(); });
    connect(ui->miCadFuncionario, &QAction::triggered, this, [this] { showEmployeePage(); });

    // The attendance period of the attendance page.
    gbPeriodo = new QGroupBox(QString::fromUtf8(" Período do apontamento "), ui->paPontoFuncionario);
    gbPeriodo->setObjectName("gbPeriodo");
    lbInicioPeriodo = new QLabel(gbPeriodo);
    lbInicioPeriodo->setObjectName("lbInicioPeriodo");
    lbFinalPeriodo = new QLabel(gbPeriodo);
    lbFinalPeriodo->setObjectName("lbFinalPeriodo");
    // Reads as "de <start> a <end>".
    auto *periodo = new QHBoxLayout(gbPeriodo);
    periodo->addWidget(new QLabel(QStringLiteral("de"), gbPeriodo));
    periodo->addWidget(lbInicioPeriodo);
    periodo->addWidget(new QLabel(QString::fromUtf8("a"), gbPeriodo));
    periodo->addWidget(lbFinalPeriodo);
    // Until firstShowSteps empties it, this layout holds only the period group; firstShowSteps
    // needs this layout to exist.
    auto *ponto = new QVBoxLayout(ui->paPontoFuncionario);
    ponto->setContentsMargins(0, 0, 0, 0);
    ponto->addWidget(gbPeriodo, 0, Qt::AlignLeft);
    ponto->addStretch(1);
    // Stays empty until firstShowSteps adds the employee page to it.
    auto *cadastro = new QVBoxLayout(ui->paCadastroFuncionario);
    cadastro->setContentsMargins(0, 0, 0, 0);

    frPeriodoPonto = new TfrPeriodoPonto(this);
    frPeriodoPonto->onDefaultPeriod = [this] { defaultPeriodUntilYesterday(); };
    // Runs on every close of the dialog: the labels show the new dates, then the attendance module
    // reloads the period.
    frPeriodoPonto->onApplied = [this] {
        showPeriod();
        // DmPonto can return null (before the data modules exist), so each use is guarded.
        if (TDmPonto *ponto = DmPonto())
            ponto->AtualizaPeriodo();
    };

    frConfiguracao = new TfrConfiguracao(this);
    // A new period start day in the settings recomputes the default period.
    frConfiguracao->onStartDayChanged = [this] { defaultPeriodUntilYesterday(); };

    // Maximized; restored, never smaller than the attendance page can use.
    setMinimumSize(800, 560);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Last, because it reads the tool buttons' captions and stored keys, which now exist.
    applyLanguage();
}

// The order matters: the language is set before ApplyLanguage translates with it, and captions
// change before fitToolCaptions measures them and before the loop below sets the shortcuts again.
void TfrPrincipalSolvane::applyLanguage()
{
    // The language the user chose (Portuguese until one is chosen).
    setActiveLanguage(chosenLanguage());
    ui->Status->setProperty("tag", 0);
    ui->Status->update();
    ApplyLanguage(this, catalogue("TfrPrincipalSolvane"), activeLanguage());
    // Both pages are null until the first show, so at construction only the window itself is
    // translated.
    if (paginaFuncionario)
        paginaFuncionario->applyLanguage();
    if (paginaPonto) {
        paginaPonto->applyLanguage();   // the headers of the summary grids
        // Column widths are fitted again after the headers changed.
        paginaPonto->AjustaColunas();
    }
    fitToolCaptions();
    assignAccelerators(menuBar());
    // Each tool button's key (a new caption drops a button's shortcut), named in its hint.
    for (QToolButton *b : ToolBar1->findChildren<QToolButton *>()) {
        const QKeySequence key = b->property(kToolKey).value<QKeySequence>();
        // Any tool button in the bar without the property yields an empty sequence and is skipped.
        if (key.isEmpty())
            continue;
        b->setShortcut(key);
        // The hint reads, for example, "Sair (Ctrl+Q)" in the platform's own notation.
        b->setToolTip(QStringLiteral("%1 (%2)").arg(b->text(), key.toString(QKeySequence::NativeText)));
    }
}

// Shrinks the font in 0.5-point steps until every caption fits. Example: starting at 9 pt, if the
// widest caption needs 84 pixels at 9 and 76 at 8.5, 8.5 pt is used. If nothing fits, the last
// size tried (6 pt from a whole start) is kept. A pixel-sized font gives pointSizeF -1, so the
// loop never runs and the font is applied unchanged.
void TfrPrincipalSolvane::fitToolCaptions()
{
    // The buttons keep their size: the captions of the language in force
    // share the largest font, down to 6 points, that shows each of them whole.
    QToolButton *const buttons[] = {btEmpresas,   btCartaoPonto,  btFuncionarios, btHorarios,
                                    btBancoHoras, btIncluirPonto, btCalcular,     btSair};
    QFont font = ToolBar1->font();
    const int room = toolButtonSize.width() - 6;
    for (qreal size = font.pointSizeF(); size >= 6; size -= 0.5) {
        font.setPointSizeF(size);
        const QFontMetrics metrics(font);
        if (std::all_of(std::begin(buttons), std::end(buttons),
                        [&](const QToolButton *b) { return metrics.horizontalAdvance(b->text()) <= room; }))
            break;
    }
    for (QToolButton *b : buttons)
        b->setFont(font);
}

// Only ui is deleted by hand; the widgets made with this window as parent go with it.
TfrPrincipalSolvane::~TfrPrincipalSolvane() { delete ui; }

void TfrPrincipalSolvane::miSairClick()
{
    if (mayClose())
        QApplication::quit();
}

// True before the first show (no employee page yet); otherwise the page's navigator decides on its
// pending changes.
bool TfrPrincipalSolvane::mayClose()
{
    return !paginaFuncionario || mayCloseWithPendingChanges(*paginaFuncionario->dbnFuncionario);
}

// shown_ keeps later shows from repeating the setup; onFirstShow runs first because the steps need
// the data modules and tables it prepares.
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
    // Without the registry module nothing is set up: the pages stay null and mayClose allows
    // closing.
    TDmCadastro *dm = DmCadastro();
    if (!dm)
        return;
    if (TDmPonto *ponto = DmPonto())
        ponto->view = this;
    // The only company is the company of every new employee.
    defaultCompany = QVariant();
    // Exactly one company becomes the default; none or several leave a null QVariant.
    if (dm->tbEmpresa.active() && dm->tbEmpresa.recordCount() == 1)
        defaultCompany = dm->tbEmpresa.rowValues(0)[size_t(dm->tbEmpresa["CodEmpresa"].index())];
    if (!paginaFuncionario) {
        paginaFuncionario = new PaCadastroFuncionario(*dm, ui->paCadastroFuncionario);
        ui->paCadastroFuncionario->layout()->addWidget(paginaFuncionario);
    }
    if (!paginaPonto && DmPonto()) {
        // The period group moves into the page, beside the employee.
        QLayout *page = ui->paPontoFuncionario->layout();
        // Deleting the layout items leaves gbPeriodo alive; it is handed to the page.
        while (QLayoutItem *item = page->takeAt(0))
            delete item;
        paginaPonto = new PaPontoFuncionario(*dm, *DmPonto(), gbPeriodo, ui->paPontoFuncionario);
        page->addWidget(paginaPonto);
        paginaPonto->onMoveMonth = [this](int months) { moveMonth(months); };
        paginaPonto->onEditPeriod = [this] { editPeriod(); };
        // The marking hooks may be unset, so each call checks first.
        paginaPonto->onMarkDay = [this] { if (onMarkDay) onMarkDay(); };
        paginaPonto->onMarkRegister = [this](int slot) { if (onMarkRegister) onMarkRegister(slot); };
        paginaPonto->onEditPunches = [this] { if (onEditPunches) onEditPunches(); };
        paginaPonto->onMarkPeriod = [this](int pairHint) { if (onMarkPeriod) onMarkPeriod(pairHint); };
        paginaPonto->onSelectedColumn = [this](int column) { selectedColumnChanged(column); };
        paginaPonto->toleranceMarking = [this] {
            auto *toggle = findChild<QAction *>(QStringLiteral("miAtivaTolerancia"));
            // Tolerance counts as on when the menu item is missing or checked.
            return !toggle || toggle->isChecked();
        };
    }
    paginaFuncionario->defaultCompany = defaultCompany;
    paginaFuncionario->bindAll();
    // The default period must be in the module before AtualizaPeriodo loads it.
    defaultPeriodUntilYesterday();
    if (TDmPonto *ponto = DmPonto())
        ponto->AtualizaPeriodo();
    // Settings are restored and the dialog's controls filled again at the timer's tick.
    configuracao().restore();
    frConfiguracao->loadControls();
    if (Field *cracha = dm->tbFuncionario.findField(QStringLiteral("Cracha")))
        cracha->displayFormat = QStringLiteral("0000000000");
    Timer->start();
    branding->loadStored();
}

void TfrPrincipalSolvane::TimerTimer()
{
    // Stop is harmless on a single-shot timer and leaves it inactive.
    Timer->stop();
    configuracao().restore();
    frConfiguracao->loadControls();
    if (TDmPonto *ponto = DmPonto()) {
        WaitCursor wait;
        RecalculaFuncionarioAtual(*ponto);
    }
}

void TfrPrincipalSolvane::miSobreSolvaneClick()
{
    TfrSobreSolvane sobre(this);
    sobre.exec();
}

void TfrPrincipalSolvane::enableAttendanceItems(bool enabled)
{
    for (const char *name : {"miApontarDia", "miApontarRegistro", "miAtivaTolerancia", "miCalculo",
                             "miRedefinirFolgas"})
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name)))
            item->setEnabled(enabled);
}

bool TfrPrincipalSolvane::postPendingEmployee()
{
    TDmCadastro *dm = DmCadastro();
    // No module means nothing to post, which counts as success.
    if (!dm)
        return true;
    Cursor &f = dm->tbFuncionario;
    // What was typed in the focused field belongs to the record.
    if (!DbLineEdit::commitFocused())
        return false;
    // Posts only in Edit or Insert state; the result is runCursorAction's, so a failed post
    // returns false.
    return runCursorAction([&] {
        if (f.state() == DataSetState::Edit || f.state() == DataSetState::Insert)
            f.post();
    });
}

bool TfrPrincipalSolvane::miPontoFuncionarioClick()
{
    TDmCadastro *dm = DmCadastro();
    if (!dm)
        return false;
    Cursor &f = dm->tbFuncionario;
    if (!postPendingEmployee())
        return false;   // the employee could not be saved: the page stays as it is
    // The employee is already posted when a failure to switch to the name index returns false.
    if (f.active() && !runCursorAction([&] { f.setIndexName(QStringLiteral("inNome")); }))
        return false;
    enableAttendanceItems(true);
    // Registers are marked from a punch cell, days from the date column.
    selectedColumnChanged(paginaPonto ? paginaPonto->selectedColumn() : 0);
    if (TDmPonto *ponto = DmPonto())
        ponto->AtualizaPeriodo();
    return true;
}

void TfrPrincipalSolvane::btCartaoPontoClick()
{
    // The wait cursor covers posting, positioning and recalculation.
    WaitCursor wait;
    if (!miPontoFuncionarioClick())
        return;   // the pending employee failed its checks and said why
    TDmCadastro *dm = DmCadastro();
    TDmPonto *ponto = DmPonto();
    // Puts the day cursor back on returnDay for the current employee, found by badge and date;
    // skipped when returnDay was never set or either table is empty or closed.
    if (dm && ponto && returnDay.isValid() && ponto->tbPonto.active() && dm->tbFuncionario.active() &&
        !dm->tbFuncionario.isEmpty())
        runCursorAction([&] { ponto->tbPonto.findKey({dm->tbFuncionario["Cracha"].asFloat(), returnDay}); });
    showAttendancePage();
    if (ponto)
        RecalculaFuncionarioAtual(*ponto, returnDay);
}

void TfrPrincipalSolvane::btFuncionariosClick()
{
    TDmPonto *ponto = DmPonto();
    if (ponto && ponto->tbPonto.active() && !ponto->tbPonto.isEmpty())
        returnDay = ponto->tbPonto["DtPonto"].asDate();
    showEmployeePage();
}

void TfrPrincipalSolvane::showTotals(const PeriodTotals &totals, int dayCount)
{
    if (paginaPonto)
        paginaPonto->showTotals(totals, dayCount);
}

void TfrPrincipalSolvane::moveMonth(int months)
{
    // Example: one month back from 15 March gives 15 February; from 31 March addMonths clamps to
    // the last day of February.
    referenceDate = referenceDate.addMonths(months);
    CalculaPeriodoPadrao();
    if (TDmPonto *ponto = DmPonto()) {
        WaitCursor wait;
        ponto->AtualizaPeriodo();
        RecalculaFuncionarioAtual(*ponto);
    }
}

void TfrPrincipalSolvane::editPeriod()
{
    TDmPonto *ponto = DmPonto();
    // The dialog edits the module's period in place, or gets null without the module.
    frPeriodoPonto->period = ponto ? &ponto->period : nullptr;
    frPeriodoPonto->exec();
    TDmCadastro *dm = DmCadastro();
    // The employee list is refreshed after the dialog, since its filter reads the period start.
    if (dm && dm->tbFuncionario.active())
        runCursorAction([dm] { dm->tbFuncionario.refresh(); });
    if (ponto) {
        WaitCursor wait;
        RecalculaFuncionarioAtual(*ponto);
    }
}

void TfrPrincipalSolvane::selectedColumnChanged(int column)
{
    // Column 0 is the date column; any other is a punch column.
    const bool punchColumn = column != 0;
    for (const char *name : {"miApontarPeriodo", "miApontarRegistro"})
        if (auto *item = findChild<QAction *>(QString::fromLatin1(name)))
            item->setEnabled(punchColumn);
    if (auto *dia = findChild<QAction *>(QStringLiteral("miApontarDia")))
        dia->setEnabled(!punchColumn);
}

void TfrPrincipalSolvane::setRepairProgressBar(ProgressBar *bar) { frConfiguracao->progressBar = bar; }

void TfrPrincipalSolvane::setPeriod(const AttendancePeriod &period)
{
    if (TDmPonto *ponto = DmPonto())
        ponto->period = period;
    showPeriod();
    if (TDmCadastro *dm = DmCadastro())
        if (dm->tbFuncionario.active())
            runCursorAction([dm] { dm->tbFuncionario.refresh(); });
}

void TfrPrincipalSolvane::showPeriod()
{
    const TDmPonto *ponto = DmPonto();
    const AttendancePeriod period = ponto ? ponto->period : AttendancePeriod{};
    // An invalid date shows as an empty label.
    lbInicioPeriodo->setText(period.start.isValid() ? DateText(period.start) : QString());
    lbFinalPeriodo->setText(period.end.isValid() ? DateText(period.end) : QString());
}

void TfrPrincipalSolvane::CalculaPeriodoPadrao()
{
    // The free function builds the period from the configured start day and the reference date.
    setPeriod(::CalculaPeriodoPadrao(configuracao().cbDiaInicioPonto_Text, referenceDate.date()));
}

void TfrPrincipalSolvane::defaultPeriodUntilYesterday()
{
    const QDateTime now = currentClock().now();
    // Yesterday becomes the reference, so moveMonth steps from it.
    referenceDate = now.addDays(-1);
    setPeriod(::defaultPeriodUntilYesterday(configuracao().cbDiaInicioPonto_Text, now));
}

void TfrPrincipalSolvane::keepingPositions(const std::function<void()> &action)
{
    TDmCadastro *dm = DmCadastro();
    TDmPonto *ponto = DmPonto();
    // Inactive, empty or missing cursors give kNoBookmark instead of a bookmark.
    auto markOf = [](Cursor *c) { return c && c->active() && !c->isEmpty() ? c->getBookmark() : kNoBookmark; };
    const Bookmark funcionario = dm ? markOf(&dm->tbFuncionario) : kNoBookmark;
    const Bookmark dia = ponto ? markOf(&ponto->tbPonto) : kNoBookmark;
    action();
    if (!dm)
        return;
    // Only when the employee list is not empty.
    Cursor &f = dm->tbFuncionario;
    // Both positions are restored only when the employee list has records; bookmarkValid skips
    // records that disappeared.
    if (f.active() && !f.isEmpty()) {
        if (f.bookmarkValid(funcionario))
            runCursorAction([&] { f.gotoBookmark(funcionario); });
        if (ponto && ponto->tbPonto.bookmarkValid(dia))
            runCursorAction([&] { ponto->tbPonto.gotoBookmark(dia); });
    }
}

void TfrPrincipalSolvane::miConfiguracaoClick()
{
    // The settings dialog runs inside keepingPositions; the language chosen there is applied and
    // handed to the registry module.
    keepingPositions([this] {
        frConfiguracao->exec();
        applyLanguage();
        if (TDmCadastro *dm = DmCadastro())
            dm->languageName = activeLanguage();
    });
    // A changed start day or date settings give a new default period, reloaded here.
    defaultPeriodUntilYesterday();
    if (TDmPonto *ponto = DmPonto())
        ponto->AtualizaPeriodo();
}

void TfrPrincipalSolvane::showEmployeePage()
{
    // Disables the attendance items before the page switches.
    enableAttendanceItems(false);
    ui->paPontoFuncionario->setVisible(false);
    ui->paCadastroFuncionario->setVisible(true);
    if (TDmCadastro *dm = DmCadastro())
        runCursorAction([dm] { refreshScheduledWeek(*dm); });
}

void TfrPrincipalSolvane::showAttendancePage()
{
    ui->paCadastroFuncionario->setVisible(false);
    ui->paPontoFuncionario->setVisible(true);
    if (paginaPonto) {
        // The employee page's search stays in force: the page says so.
        if (TDmCadastro *dm = DmCadastro())
            paginaPonto->showSearch(dm->nomeProcura);
        paginaPonto->AjustaColunas();
        paginaPonto->rxdbgPontoFuncionario->setFocus();
    }
}

// An ignored event keeps the window open and skips onClose; otherwise onClose runs before the base
// class closes the window.
void TfrPrincipalSolvane::closeEvent(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    if (onClose)
        onClose();
    QMainWindow::closeEvent(event);
}
