#pragma once
// The busy window "Processando. Aguarde..." shown while a collective marking
// walks the employees: captioned "Solvane", centred, without title-bar
// buttons and not resizable. Created once and reused.
#include "marking/DayMarking.h"

#include <QDialog>

class QLabel;

class TfrProcessando : public QDialog, public BusyWindow {
    Q_OBJECT
public:
    explicit TfrProcessando(QWidget *parent = nullptr);

    QLabel *paProcessando;

    // Shown without blocking, painted at once (the walk runs no event loop).
    void showBusy() override;
    void closeBusy() override;
};
