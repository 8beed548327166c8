#pragma once
// "Importar Marcações do Relógio (AFD)": the files chosen are analysed at
// once (nothing written: per segment the variant, clock, employer, dates and
// records by type; the punches new, already imported, refused with their
// line and reason), the options of the transfer, "Importar" with a progress
// bar and a cancel that keeps what was committed, and the summary. The
// second page, "Marcações pendentes", lists the identifiers no employee
// holds, opens the employee registry to fill in a CPF or PIS, and
// "Transferir" transfers what waits.
#include "collection/AfdImport.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimeEdit;
class TDmPonto;

class TfrImportaAfd : public QDialog {
    Q_OBJECT
public:
    explicit TfrImportaAfd(TDmPonto &ponto, QWidget *parent = nullptr);
    ~TfrImportaAfd() override;

    QTabWidget *pcPaginas;
    QWidget *tsImportar, *tsPendentes;
    QLabel *lbArquivos;
    QListWidget *lbxArquivos;
    QPushButton *btAdicionar, *btRemover;
    QGroupBox *gbOpcoes;
    QCheckBox *ckCalcular, *ckAceitarCrc;
    QLabel *lbIntervalo;
    QTimeEdit *edIntervalo;
    QLabel *lbAnalise;
    QPlainTextEdit *meAnalise;
    QProgressBar *pbProgresso;
    QLabel *lbSituacao;
    QPushButton *btImportar, *btCancelar, *btFechar;
    QLabel *lbPendentes;
    QTableWidget *tvPendentes;    // Tipo, Número, Nome no arquivo, Marcações, Primeira, Última
    QPushButton *btAbrirFuncionarios, *btTransferir;

    // The files the clerk picks; a file dialog by default, tests answer for the user.
    std::function<QStringList()> escolheArquivos;
    // Shows the employee registry (the window closes first).
    std::function<void()> abreFuncionarios;

    // The options as the window shows them.
    TransferOptions opcoes() const;
    void adicionaArquivos(const QStringList &files);
    // The analysis of the chosen files, shown; nothing is written.
    void analisa();
    // Imports the chosen files; the summary is shown.
    void btImportarClick();
    void btCancelarClick() { cancelar_ = true; }
    void btTransferirClick();
    void mostraPendentes();
    // The last run's summary (analysis or import).
    const AfdImportSummary &resumo() const { return resumo_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString texto(const QString &key) const;
    QStringList arquivos() const;
    // Reads the files into the store (or only compares them, `analise`) with the progress shown.
    AfdImportSummary importa(const QStringList &files, bool analise);
    QString descreve(const AfdImportSummary &summary, bool importado) const;
    QString descreveTransferencia(const TransferSummary &t) const;
    bool progresso(int percent, const QString &step);
    void running(bool on);

    TDmPonto &ponto_;
    AfdImportSummary resumo_;
    bool cancelar_ = false;
    bool rodando_ = false;
};
