/*
 * A modal dialog for choosing the attendance period on two month calendars, start and end, each
 * with its date shown in bold above it. On each show it applies the language, gives the calendars
 * a matching locale and copies *period into them. A click on either calendar runs the period
 * rules, which adjust the other end. "Padrão" asks onDefaultPeriod and reloads *period. Any close
 * writes both calendar dates into *period and then calls onApplied. settingDates_ stops the
 * dialog's own date changes from running the click rules again.
 */
#include "app/TfrPeriodoPonto.h"

#include "app/Artwork.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"
#include "time/clocktime.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

QCalendarWidget *monthCalendar(const char *name, QWidget *parent)
{
    auto *calendar = new QCalendarWidget(parent);
    calendar->setObjectName(QLatin1String(name));
    // A calendar with no week-number column and no grid lines.
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    return calendar;
}

QLabel *dateLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // The label is kept at least as wide as "00/00/0000" in bold plus 4 pixels, so a date of that
    // width fits.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 4);
    return label;
}

} // namespace

TfrPeriodoPonto::TfrPeriodoPonto(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frPeriodoPonto"));
    setWindowTitle(QString::fromUtf8("Seleciona o Período do Ponto"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lbTituloInicio = new QLabel(QString::fromUtf8("Início:"), this);
    lbTituloInicio->setObjectName(QStringLiteral("lbTituloInicio"));
    lbTituloFinal = new QLabel(QStringLiteral("Final:"), this);
    lbTituloFinal->setObjectName(QStringLiteral("lbTituloFinal"));
    lbInicio = dateLabel("lbInicio", this);
    lbFinal = dateLabel("lbFinal", this);
    mcInicioPeriodo = monthCalendar("mcInicioPeriodo", this);
    mcFinalPeriodo = monthCalendar("mcFinalPeriodo", this);
    // A date chosen with the mouse or the keyboard runs the same rule; the
    // dates the dialog sets itself do not.
    connect(mcInicioPeriodo, &QCalendarWidget::selectionChanged, this, [this] {
        if (!settingDates_)
            mcInicioPeriodoClick();
    });
    connect(mcFinalPeriodo, &QCalendarWidget::selectionChanged, this, [this] {
        if (!settingDates_)
            mcFinalPeriodoClick();
    });

    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btPadrao = new QPushButton(QString::fromUtf8("Padrão"), this);
    btPadrao->setObjectName(QStringLiteral("btPadrao"));
    btPadrao->setToolTip(QString::fromUtf8("Volta para o período padrão"));
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    // The calendars keep Enter for themselves: it accepts, as OK does.
    for (QCalendarWidget *calendar : {mcInicioPeriodo, mcFinalPeriodo})
        connect(calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    connect(btPadrao, &QPushButton::clicked, this, [this] { btPadraoClick(); });

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    // Each caption row holds a title and its date, left-aligned by the stretch after them.
    const auto caption = [](QLabel *title, QLabel *date) {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(title);
        row->addWidget(date);
        row->addStretch(1);
        return row;
    };
    grid->addLayout(caption(lbTituloInicio, lbInicio), 0, 0);
    grid->addLayout(caption(lbTituloFinal, lbFinal), 0, 1);
    grid->addWidget(mcInicioPeriodo, 1, 0);
    grid->addWidget(mcFinalPeriodo, 1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btPadrao);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The dialog takes the fixed size of its layout and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrPeriodoPonto::showEvent(QShowEvent *event)
{
    // The language and the calendar locale are set again on every show, so a language changed
    // since the last opening is followed.
    ApplyLanguage(this, catalogue(QStringLiteral("TfrPeriodoPonto")), activeLanguage());
    // Month and weekday names in the language of the texts.
    const QLocale locale = isSpanishActive() ? QLocale(QLocale::Spanish, QLocale::Spain)
                                             : QLocale(QLocale::Portuguese, QLocale::Brazil);
    mcInicioPeriodo->setLocale(locale);
    mcFinalPeriodo->setLocale(locale);
    // The period is copied in before the base showEvent, and the dialog is centred after it.
    takePeriod();
    QDialog::showEvent(event);
    artwork::centreOnScreen(this);
    btOK->setFocus();
}

void TfrPeriodoPonto::takePeriod()
{
    // Without a period the calendars and labels keep what they last had.
    if (!period)
        return;
    // The rollback puts settingDates_ back to its previous value when the method returns.
    const QScopedValueRollback<bool> guard(settingDates_, true);
    // An invalid date leaves its calendar on its old selection but blanks its label.
    if (period->start.isValid())
        mcInicioPeriodo->setSelectedDate(period->start);
    if (period->end.isValid())
        mcFinalPeriodo->setSelectedDate(period->end);
    lbInicio->setText(period->start.isValid() ? DateText(period->start) : QString());
    lbFinal->setText(period->end.isValid() ? DateText(period->end) : QString());
}

void TfrPeriodoPonto::showCalendarDates()
{
    lbInicio->setText(DateText(mcInicioPeriodo->selectedDate()));
    lbFinal->setText(DateText(mcFinalPeriodo->selectedDate()));
}

void TfrPeriodoPonto::mcInicioPeriodoClick()
{
    // Only the end is written back. The start stays where the user clicked.
    const AttendancePeriod p = PeriodAfterStartClick(mcInicioPeriodo->selectedDate(), mcFinalPeriodo->selectedDate());
    const QScopedValueRollback<bool> guard(settingDates_, true);
    mcFinalPeriodo->setSelectedDate(p.end);
    showCalendarDates();
}

void TfrPeriodoPonto::mcFinalPeriodoClick()
{
    // For an end click both dates can move, so both calendars are set while the guard is on.
    const AttendancePeriod p = PeriodAfterEndClick(mcInicioPeriodo->selectedDate(), mcFinalPeriodo->selectedDate());
    const QScopedValueRollback<bool> guard(settingDates_, true);
    mcFinalPeriodo->setSelectedDate(p.end);
    mcInicioPeriodo->setSelectedDate(p.start);
    showCalendarDates();
}

void TfrPeriodoPonto::btPadraoClick()
{
    // takePeriod then copies *period back into the calendars, so whatever the hook left there is
    // shown.
    if (onDefaultPeriod)
        onDefaultPeriod();
    takePeriod();
}

void TfrPeriodoPonto::done(int result)
{
    // Closing always applies: there is no cancel.
    const bool closing = isVisible();
    if (closing && period)
        *period = {mcInicioPeriodo->selectedDate(), mcFinalPeriodo->selectedDate()};
    QDialog::done(result);
    // onApplied runs after the dialog is hidden and *period is updated.
    if (closing && onApplied)
        onApplied();
}
