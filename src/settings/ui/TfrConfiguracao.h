#pragma once
// The settings window "Configurações do Solvane". Created once with the main
// window and kept for the run; its controls edit the settings of the run
// (configuracao()) as they change, and closing it saves them. It closes only
// through OK or Cancel (after either was pressed once, any close works).
#include <QDialog>
#include <functional>
#include <memory>

class ConfiguracaoSession;
class ProgressBar;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TfrConfiguracao : public QDialog {
    Q_OBJECT
public:
    explicit TfrConfiguracao(QWidget *parent = nullptr);
    ~TfrConfiguracao() override;

    QLabel *lbDiaInicioPonto;
    QComboBox *cbDiaInicioPonto;
    QCheckBox *cbCalculoHoraFaltosa;
    QCheckBox *cbExibirDemitidos;
    QCheckBox *cbBloqDadosFun;        // hidden
    QCheckBox *ckGeraNoturno;         // hidden
    QCheckBox *cbDesabilitaHoraExtra; // hidden, always off
    QCheckBox *cbPermiteEdicao;       // hidden, always off
    QGroupBox *rgDDSR;
    QRadioButton *rbDDSRDiaFaltoso, *rbDDSRHoraFaltosa;
    QLineEdit *meHoraFaltosaDDSR;
    QGroupBox *gbPastaTabelas;
    QLineEdit *PastaTabelas;
    QToolButton *btPastaTabelas;
    QLabel *lbIdioma;
    QComboBox *cbIdioma;   // "Português" / "Español", kept per user by OK
    QPushButton *btVerificarTabelas;
    QPushButton *bbOK;
    QPushButton *bbCancelar;

    // The folder dialog of the browse button; returns the chosen folder or "" (tests replace it).
    std::function<QString(const QString &current)> chooseFolder;
    // The bar of the repair progress window, for the tables made in a new folder.
    ProgressBar *progressBar = nullptr;
    // Run after the period start day changed, for the main window to recompute its period.
    std::function<void()> onStartDayChanged;

    // The controls show the settings of the run.
    void loadControls();
    // Handlers.
    bool cbDiaInicioPontoExit();
    void cbExibirDemitidosClick();
    void btPastaTabelasClick();
    void btVerificarTabelasClick();
    void bbOKClick();
    void bbCancelarClick();
    bool closingAllowed() const;

    void applyLanguage();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ConfiguracaoSession &session();
    bool closeRequest();
    std::unique_ptr<ConfiguracaoSession> session_;
    bool loading_ = false;
};
