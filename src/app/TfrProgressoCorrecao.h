#pragma once
// The repair progress window: its bar is the one handed to the table check and
// repair. It is created at start and stays hidden unless the caller shows it
// with the name of the table being worked on.
#include "platform/Progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// A small spinning indicator, so that the window looks alive between two
// moves of the bar. It turns only while visible.
class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *timer_;
    int step_ = 0;
};

class TfrProgressoCorrecao : public QDialog {
    Q_OBJECT
public:
    explicit TfrProgressoCorrecao(QWidget *parent = nullptr);

    BusyIndicator *aniCorrecao;
    QLabel *lbAtencao;
    QLabel *NomeTabela;  // bold
    QLabel *lbTentando;
    QLabel *lbProgresso;
    QProgressBar *pbCorrecao;

    void setNomeTabela(const QString &tableName);
    // Shows the window (without taking the input from the window below) with
    // the table's name and lets it paint; hideWindow() puts it away again.
    void showFor(const QString &tableName);
    void hideWindow();

    // Shows the window for a table for the length of a scope.
    class Showing {
    public:
        Showing(TfrProgressoCorrecao &window, const QString &tableName) : window_(window)
        {
            window_.showFor(tableName);
        }
        ~Showing() { window_.hideWindow(); }
        Showing(const Showing &) = delete;
        Showing &operator=(const Showing &) = delete;

    private:
        TfrProgressoCorrecao &window_;
    };

protected:
    void showEvent(QShowEvent *event) override;
};

// The window's bar as the progress bar of the table check: each move sets the
// position, repaints at once and lets pending window events run, since the
// check runs on the window thread.
class RepairProgressBar final : public ProgressBar {
public:
    explicit RepairProgressBar(QProgressBar *bar) : bar_(bar) {}
    explicit RepairProgressBar(TfrProgressoCorrecao &window);
    void setVisible(bool visible) override;
    void setPosition(int percent) override;

private:
    QProgressBar *bar_;
};
