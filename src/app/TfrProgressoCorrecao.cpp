/*
 * Builds the always-on-top repair progress window and the spinner inside it, and lets the table
 * check drive the window's bar through the ProgressBar interface. The caller shows the window with
 * showFor, which names the table, sets the bar to 0 and pumps events so the window paints before
 * the check starts. RepairProgressBar then drives pbCorrecao directly, repainting and pumping
 * events on every move because the check holds the window thread. BusyIndicator moves one spoke
 * per timer tick only while it is shown, so hiding the window also stops its timer.
 */
#include "app/TfrProgressoCorrecao.h"

#include "app/Artwork.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Number of spokes drawn and the modulus of step_: one full turn takes 12 ticks of 80 ms, 960 ms
// in all.
constexpr int spokes = 12;
}

BusyIndicator::BusyIndicator(QWidget *parent) : QWidget(parent), timer_(new QTimer(this))
{
    setFixedSize(sizeHint());
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Wraps from 11 back to 0, so step_ is always a valid spoke index for paintEvent.
        step_ = (step_ + 1) % spokes;
        update();
    });
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The timer starts only once the widget is shown, so a hidden indicator schedules no repaints.
    timer_->start();
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    // Stopping before the base handler means no tick repaints a widget that is being hidden.
    timer_->stop();
    QWidget::hideEvent(event);
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    // The spokes end two pixels inside half the shorter side; at the 48×48 size hint, outer is 22.
    const qreal outer = qMin(width(), height()) / 2.0 - 2;
    const QColor base(0x1F, 0x4E, 0x8C);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is darkest; those behind it fade.
        const int age = (step_ - i + spokes) % spokes;
        QColor c = base;
        // Alpha runs from 1.0 for age 0 down to 1 − 11/12 × 0.85 ≈ 0.22 for the oldest spoke, so
        // no spoke disappears completely.
        c.setAlphaF(1.0 - age / qreal(spokes) * 0.85);
        p.setPen(QPen(c, outer * 0.16, Qt::SolidLine, Qt::RoundCap));
        // save/restore undoes each rotation, so spoke i sits at i × 30° from the upright instead
        // of the angles adding up.
        p.save();
        p.rotate(i * 360.0 / spokes);
        // Each spoke runs from 45% of outer out to the rim, which leaves the centre hollow.
        p.drawLine(QPointF(0, -outer * 0.45), QPointF(0, -outer));
        p.restore();
    }
}

TfrProgressoCorrecao::TfrProgressoCorrecao(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint
                          | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TfrProgressoCorrecao"));
    setWindowTitle(QStringLiteral("Solvane - Corrigindo Tabela..."));

    aniCorrecao = new BusyIndicator(this);
    aniCorrecao->setObjectName(QStringLiteral("aniCorrecao"));

    lbAtencao = new QLabel(QStringLiteral("Atenção!! Foi detectado um erro ao abrir o arquivo "), this);
    lbAtencao->setObjectName(QStringLiteral("lbAtencao"));
    NomeTabela = new QLabel(QStringLiteral("Nome.db"), this);
    NomeTabela->setObjectName(QStringLiteral("NomeTabela"));
    QFont bold = NomeTabela->font();
    bold.setBold(true);
    NomeTabela->setFont(bold);
    lbTentando = new QLabel(QStringLiteral("O Solvane está tentando corrigir automaticamente esse arquivo..."), this);
    lbTentando->setObjectName(QStringLiteral("lbTentando"));
    lbProgresso = new QLabel(QStringLiteral("Progresso da Correção"), this);
    lbProgresso->setObjectName(QStringLiteral("lbProgresso"));
    pbCorrecao = new QProgressBar(this);
    pbCorrecao->setObjectName(QStringLiteral("pbCorrecao"));
    pbCorrecao->setRange(0, 100);
    pbCorrecao->setValue(0);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(lbAtencao);
    texts->addWidget(NomeTabela);
    texts->addWidget(lbTentando);

    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(aniCorrecao, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addLayout(top);
    layout->addSpacing(10);
    layout->addWidget(lbProgresso);
    layout->addWidget(pbCorrecao);

    // The width is at least 460 and the height comes from the layout; a fixed size keeps the
    // window from being resized while it shows progress.
    setFixedSize(sizeHint().expandedTo(QSize(460, 0)));
}

void TfrProgressoCorrecao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    artwork::centreOnScreen(this);
}

void TfrProgressoCorrecao::setNomeTabela(const QString &tableName) { NomeTabela->setText(tableName); }

void TfrProgressoCorrecao::showFor(const QString &tableName)
{
    setNomeTabela(tableName);
    pbCorrecao->setValue(0);
    // Showing without activating leaves keyboard focus in the window the user was working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    show();
    raise();
    // repaint and processEvents make the window appear before the caller's blocking work begins,
    // since no event loop runs until that work returns.
    repaint();
    QCoreApplication::processEvents();
}

void TfrProgressoCorrecao::hideWindow() { hide(); }

RepairProgressBar::RepairProgressBar(TfrProgressoCorrecao &window) : bar_(window.pbCorrecao) {}

void RepairProgressBar::setVisible(bool visible) { bar_->setVisible(visible); }

void RepairProgressBar::setPosition(int percent)
{
    // Out-of-range values are clamped: 130 shows as 100 and −5 as 0.
    bar_->setValue(qBound(0, percent, 100));
    // The immediate repaint plus event pumping let the bar and the spinner move while the check
    // holds the thread.
    bar_->repaint();
    QCoreApplication::processEvents();
}
