#pragma once
// The main window: menu, the two pages of the client area, the branding panel
// on the right and the status bar. It opens maximized.
#include <QMainWindow>
#include <array>
#include <functional>

class QLabel;

namespace Ui {
class TfrPrincipalSolvane;
}

class TfrPrincipalSolvane : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrPrincipalSolvane(QWidget *parent = nullptr);
    ~TfrPrincipalSolvane() override;

    // The designed controls, by their names (mmPrincipal, miSair, paImagens, Status, ...).
    Ui::TfrPrincipalSolvane *ui;

    // The four panels of the status bar, left to right (100, 200, 35 and 50 pixels).
    std::array<QLabel *, 4> statusPanels{};

    // Takes the first language of the list ("Português") and applies it to the
    // window: at creation and after the settings window closes with OK.
    void applyLanguage();

    // Run once, when the window is first shown (opening of the tables).
    std::function<void()> onFirstShow;
    // Run when the window closes (closing of every table).
    std::function<void()> onClose;

public slots:
    // "Sair" of the menu ends the application at once.
    void miSairClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool shown_ = false;
};
