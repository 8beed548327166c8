#pragma once
// The splash window shown while the data folder is resolved at start-up: it
// counts down from five seconds on its button and closes by itself.
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class TfrSplashSolvane : public QDialog {
    Q_OBJECT
public:
    explicit TfrSplashSolvane(QWidget *parent = nullptr);

    QLabel *imgSplash;
    QLabel *lbVersao;
    QLabel *lbDescricao;
    QLabel *lbAviso;   // empty, red
    QPushButton *btOk;
    QTimer *Timer1;    // one-second countdown

    int counter() const { return counter_; }
    // Tests shorten the tick; the program keeps one second.
    void setTickInterval(int ms);

public slots:
    // One tick of the countdown.
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int counter_ = 5;
};
