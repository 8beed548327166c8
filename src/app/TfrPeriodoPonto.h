#pragma once
// The period dialog "Seleciona o Período do Ponto": two month calendars for
// the start and the end of the attendance period, "OK" and "Padrão". It edits
// the main window's two period labels; whichever way it closes, the labels
// take its dates and the caller reloads the period.
#include <QDate>
#include <QDialog>
#include <functional>

class QCalendarWidget;
class QLabel;
class QPushButton;

// The two dates of the period being chosen in the dialog.
struct PeriodDates {
    QDate start;
    QDate end;
    bool operator==(const PeriodDates &) const = default;
};

// The longest period the end calendar accepts, in days after the start.
inline constexpr int kMaxPeriodDays = 365;

// A click on the start calendar: an end before the start moves up to it.
PeriodDates PeriodAfterStartClick(const QDate &start, const QDate &end);
// A click on the end calendar: the end is held to start + 365 days, and a
// start after the end moves down to it.
PeriodDates PeriodAfterEndClick(const QDate &start, const QDate &end);

class TfrPeriodoPonto : public QDialog {
    Q_OBJECT
public:
    explicit TfrPeriodoPonto(QWidget *parent = nullptr);

    // The period it edits: the main window's two labels ("dd/mm/yyyy").
    QLabel *periodStart = nullptr, *periodEnd = nullptr;
    // Run by "Padrão": writes the default period into those labels.
    std::function<void()> onDefaultPeriod;
    // Run whenever the dialog closes, after the labels took the dialog's
    // dates (the caller reloads the period).
    std::function<void()> onApplied;

    QLabel *lbTituloInicio, *lbTituloFinal;   // "Início:" and "Final:"
    QLabel *lbInicio, *lbFinal;               // the dates being chosen
    QCalendarWidget *mcInicioPeriodo, *mcFinalPeriodo;
    QPushButton *btOK, *btPadrao;
    int helpContext = 13;

    void mcInicioPeriodoClick();
    void mcFinalPeriodoClick();
    void btPadraoClick();

    // Every way of closing (OK, title bar, Escape) comes through here.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The dialog's labels from the period labels, each calendar from its label.
    void takePeriodLabels();
    void showCalendarDates();
    bool settingDates_ = false;
};
