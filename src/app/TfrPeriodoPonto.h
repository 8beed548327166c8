#pragma once
// The period dialog "Seleciona o Período do Ponto": two month calendars for
// the start and the end of the attendance period, "OK" and "Padrão". It edits
// the attendance period; whichever way it closes, the period takes its dates
// and the caller reloads the period.
#include "attendance/AttendancePeriod.h"

#include <QDialog>
#include <functional>

class QCalendarWidget;
class QLabel;
class QPushButton;

class TfrPeriodoPonto : public QDialog {
    Q_OBJECT
public:
    explicit TfrPeriodoPonto(QWidget *parent = nullptr);

    // The period it edits.
    AttendancePeriod *period = nullptr;
    // Run by "Padrão": sets the default period.
    std::function<void()> onDefaultPeriod;
    // Run whenever the dialog closes, after the period took the dialog's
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
    // Both calendars and their labels from the period.
    void takePeriod();
    void showCalendarDates();
    bool settingDates_ = false;
};
