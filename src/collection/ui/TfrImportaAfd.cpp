/*
 * Drives a two-page dialog over AFD clock files. The file list is re-analysed after every add or
 * remove by calling ImportaArquivosAfd in analysis mode, and Importar calls it again in import
 * mode. The pending page lists identifiers from the collection store and calls TransfereMarcacoes.
 * All three long tasks follow one pattern: reset cancelar_, call running(true) to lock the
 * controls, pass progresso as the callback, then call running(false). Because progresso pumps the
 * event loop, Cancelar or a window close can set cancelar_ mid-run, and each run's summary is kept
 * in resumo_ and rendered through catalogue texts by descreve.
 */
#include "collection/ui/TfrImportaAfd.h"

#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/ui/WaitCursor.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"
#include "time/clocktime.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Used both as the dialog's object name and as the key of the text catalogue that texto and
// ApplyLanguage read.
const QString kCatalogue = QStringLiteral("TfrImportaAfd");

// Sets the object name and returns the widget so creation fits in one expression. The text is
// applied only to buttons and to QLabel itself; other widgets ignore the third argument, which is
// why gbOpcoes gets its title separately.
template <typename T>
T *named(T *widget, const char *name, const QString &text = {})
{
    widget->setObjectName(QString::fromLatin1(name));
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>)
        widget->setText(text);
    return widget;
}

QString idKindText(AfdIdKind kind)
{
    // Nenhum falls out of the switch and yields an empty string, so a row of that kind shows a
    // blank Tipo cell.
    switch (kind) {
    case AfdIdKind::Pis: return QStringLiteral("PIS");
    case AfdIdKind::Cpf: return QStringLiteral("CPF");
    case AfdIdKind::CpfDezDigitos: return QStringLiteral("CPF (10)");
    case AfdIdKind::Nenhum: break;
    }
    return {};
}

QString dateOrDash(const QDate &d)
{
    // Invalid (null) dates print as a single dash, so table cells and report lines are never
    // blank.
    return d.isValid() ? DateText(d) : QStringLiteral("-");
}

} // namespace

TfrImportaAfd::TfrImportaAfd(TDmPonto &ponto, QWidget *parent) : QDialog(parent), ponto_(ponto)
{
    setObjectName(kCatalogue);
    setWindowTitle(QString::fromUtf8("Importar Marcações do Relógio (AFD)"));
    resize(820, 600);

    // Pages and controls are created without a parent; addTab and the layouts below reparent them
    // to the dialog, which then owns and deletes them.
    pcPaginas = named(new QTabWidget(this), "pcPaginas");
    tsImportar = named(new QWidget, "tsImportar");
    tsPendentes = named(new QWidget, "tsPendentes");
    pcPaginas->addTab(tsImportar, QString::fromUtf8("Importar"));
    pcPaginas->addTab(tsPendentes, QString::fromUtf8("Marcações pendentes"));

    // The import page.
    lbArquivos = named(new QLabel, "lbArquivos", QString::fromUtf8("Arquivos AFD:"));
    // Extended selection lets Remover delete several files in one click.
    lbxArquivos = named(new QListWidget, "lbxArquivos");
    lbxArquivos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbxArquivos->setMaximumHeight(90);
    lbArquivos->setBuddy(lbxArquivos);
    btAdicionar = named(new QPushButton, "btAdicionar", QString::fromUtf8("&Adicionar..."));
    btRemover = named(new QPushButton, "btRemover", QString::fromUtf8("&Remover"));
    auto *fileButtons = new QVBoxLayout;
    fileButtons->addWidget(btAdicionar);
    fileButtons->addWidget(btRemover);
    fileButtons->addStretch();
    auto *files = new QHBoxLayout;
    files->addWidget(lbxArquivos, 1);
    files->addLayout(fileButtons);

    gbOpcoes = named(new QGroupBox, "gbOpcoes");
    gbOpcoes->setTitle(QString::fromUtf8(" Opções "));
    ckCalcular = named(new QCheckBox, "ckCalcular", QString::fromUtf8("&Calcular após importar"));
    ckCalcular->setChecked(true);
    ckAceitarCrc = named(new QCheckBox, "ckAceitarCrc", QString::fromUtf8("Aceitar marcações com CRC in&válido"));
    lbIntervalo = named(new QLabel, "lbIntervalo", QString::fromUtf8("Intervalo &mínimo entre marcações:"));
    edIntervalo = named(new QTimeEdit, "edIntervalo");
    edIntervalo->setDisplayFormat(QStringLiteral("HH:mm"));
    // The default minimum gap is two minutes; opcoes turns this HH:mm value into minutes.
    edIntervalo->setTime(QTime(0, 2));
    lbIntervalo->setBuddy(edIntervalo);
    auto *options = new QGridLayout(gbOpcoes);
    options->addWidget(ckCalcular, 0, 0, 1, 2);
    options->addWidget(ckAceitarCrc, 1, 0, 1, 2);
    options->addWidget(lbIntervalo, 2, 0);
    options->addWidget(edIntervalo, 2, 1, Qt::AlignLeft);
    options->setColumnStretch(2, 1);

    lbAnalise = named(new QLabel, "lbAnalise", QString::fromUtf8("Análise dos arquivos:"));
    meAnalise = named(new QPlainTextEdit, "meAnalise");
    meAnalise->setReadOnly(true);
    pbProgresso = named(new QProgressBar, "pbProgresso");
    pbProgresso->setRange(0, 100);
    lbSituacao = named(new QLabel, "lbSituacao");

    auto *page = new QVBoxLayout(tsImportar);
    page->addWidget(lbArquivos);
    page->addLayout(files);
    page->addWidget(gbOpcoes);
    page->addWidget(lbAnalise);
    page->addWidget(meAnalise, 1);
    page->addWidget(lbSituacao);
    page->addWidget(pbProgresso);

    // The pending page.
    lbPendentes = named(new QLabel, "lbPendentes",
                        QString::fromUtf8("Identificadores sem funcionário: informe o CPF ou o PIS no cadastro do "
                                          "funcionário e clique em \"Transferir\"."));
    lbPendentes->setWordWrap(true);
    // Six columns, filled in this order by mostraPendentes.
    tvPendentes = named(new QTableWidget(0, 6), "tvPendentes");
    tvPendentes->setHorizontalHeaderLabels({QString::fromUtf8("Tipo"), QString::fromUtf8("Número"),
                                            QString::fromUtf8("Nome no arquivo"), QString::fromUtf8("Marcações"),
                                            QString::fromUtf8("Primeira"), QString::fromUtf8("Última")});
    tvPendentes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvPendentes->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvPendentes->verticalHeader()->setVisible(false);
    tvPendentes->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    btAbrirFuncionarios = named(new QPushButton, "btAbrirFuncionarios", QString::fromUtf8("Abrir &Cadastro de Funcionários"));
    btTransferir = named(new QPushButton, "btTransferir", QString::fromUtf8("&Transferir"));
    auto *pendingButtons = new QHBoxLayout;
    pendingButtons->addWidget(btAbrirFuncionarios);
    pendingButtons->addStretch();
    pendingButtons->addWidget(btTransferir);
    auto *pending = new QVBoxLayout(tsPendentes);
    pending->addWidget(lbPendentes);
    pending->addWidget(tvPendentes, 1);
    pending->addLayout(pendingButtons);

    btImportar = named(new QPushButton, "btImportar", QString::fromUtf8("&Importar"));
    btCancelar = named(new QPushButton, "btCancelar", QString::fromUtf8("Cancelar"));
    btFechar = named(new QPushButton, "btFechar", QString::fromUtf8("&Fechar"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btImportar);
    buttons->addWidget(btCancelar);
    buttons->addWidget(btFechar);
    auto *main = new QVBoxLayout(this);
    main->addWidget(pcPaginas, 1);
    main->addLayout(buttons);

    // When escolheArquivos is set it replaces the modal file dialog. An empty result, such as a
    // cancelled dialog, still goes through adicionaArquivos and so re-analyses the list.
    connect(btAdicionar, &QPushButton::clicked, this, [this] {
        adicionaArquivos(escolheArquivos ? escolheArquivos()
                                         : QFileDialog::getOpenFileNames(this, texto("STR_13"), {}, texto("STR_14")));
    });
    connect(btRemover, &QPushButton::clicked, this, [this] {
        // Deleting a QListWidgetItem removes it from its list, so the list has already shrunk when
        // it is analysed again.
        qDeleteAll(lbxArquivos->selectedItems());
        analisa();
    });
    connect(btImportar, &QPushButton::clicked, this, &TfrImportaAfd::btImportarClick);
    connect(btCancelar, &QPushButton::clicked, this, &TfrImportaAfd::btCancelarClick);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::close);
    connect(btTransferir, &QPushButton::clicked, this, &TfrImportaAfd::btTransferirClick);
    // Closes the dialog, then calls abreFuncionarios only if one was set.
    connect(btAbrirFuncionarios, &QPushButton::clicked, this, [this] {
        close();
        if (abreFuncionarios)
            abreFuncionarios();
    });
    // The pending table is reloaded from the store on every visit to its page, and Importar is
    // visible only on the import page.
    connect(pcPaginas, &QTabWidget::currentChanged, this, [this](int page) {
        if (pcPaginas->widget(page) == tsPendentes)
            mostraPendentes();
        btImportar->setVisible(pcPaginas->widget(page) == tsImportar);
    });
    // Sets the idle state: Cancelar is disabled, and Importar is disabled because the file list
    // starts empty.
    running(false);
}

TfrImportaAfd::~TfrImportaAfd() = default;

QString TfrImportaAfd::texto(const QString &key) const
{
    // Looks up a key such as STR_13 in this dialog's own catalogue.
    return catalogue(kCatalogue).text(key);
}

TransferOptions TfrImportaAfd::opcoes() const
{
    TransferOptions o;
    o.calcularAposImportar = ckCalcular->isChecked();
    o.aceitarCrcInvalido = ckAceitarCrc->isChecked();
    const QTime t = edIntervalo->time();
    // Minutes are hour*60+minute, so 00:02 gives 2 and 01:30 gives 90. The HH:mm edit shows no
    // seconds, and none are counted.
    o.intervaloMinimoMinutos = t.hour() * 60 + t.minute();
    return o;
}

void TfrImportaAfd::showEvent(QShowEvent *event)
{
    // Texts are reapplied on every show, so a language changed since the last opening takes
    // effect. The progress bar and status of an earlier run are also cleared.
    ApplyLanguage(this, catalogue(kCatalogue), activeLanguage());
    pbProgresso->setValue(0);
    lbSituacao->clear();
    QDialog::showEvent(event);
}

void TfrImportaAfd::closeEvent(QCloseEvent *event)
{
    // A running import is stopped, not abandoned: the window closes after it.
    if (rodando_) {
        cancelar_ = true;
        // Ignoring the event keeps the window open; the next progresso call then returns false,
        // which ends the running task.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrImportaAfd::running(bool on)
{
    // rodando_ is the flag closeEvent checks. Every long task brackets its work with running(true)
    // and running(false).
    rodando_ = on;
    btCancelar->setEnabled(on);
    // While running, these controls are all disabled and Cancelar is the one enabled, so the file
    // list and options cannot change under the task.
    for (QWidget *w : {static_cast<QWidget *>(btImportar), static_cast<QWidget *>(btAdicionar),
                       static_cast<QWidget *>(btRemover), static_cast<QWidget *>(gbOpcoes),
                       static_cast<QWidget *>(btFechar), static_cast<QWidget *>(btTransferir)})
        w->setEnabled(!on);
    // When idle, Importar is enabled only if at least one file is listed; this overrides the
    // blanket enable above.
    if (!on)
        btImportar->setEnabled(lbxArquivos->count() > 0);
}

bool TfrImportaAfd::progresso(int percent, const QString &step)
{
    // processEvents delivers pending clicks, so Cancelar (btCancelarClick) or a window close can
    // set cancelar_ between steps. The return is true until that happens.
    pbProgresso->setValue(percent);
    lbSituacao->setText(step);
    QCoreApplication::processEvents();
    return !cancelar_;
}

void TfrImportaAfd::adicionaArquivos(const QStringList &files)
{
    for (const QString &f : files) {
        // An exact text match skips a path already listed, so adding the same file twice leaves
        // one entry.
        if (!lbxArquivos->findItems(f, Qt::MatchExactly).isEmpty())
            continue;
        lbxArquivos->addItem(f);
    }
    // The whole list is re-analysed after each call, even when every file was a duplicate.
    analisa();
}

QString TfrImportaAfd::descreveTransferencia(const TransferSummary &t) const
{
    // Builds two lines. STR_07 takes the transferred count, employees and days, and STR_08 takes
    // six counters in the order its placeholders expect.
    return texto("STR_07").arg(t.transferidas).arg(t.funcionarios).arg(t.dias) + "\n"
           + texto("STR_08")
                 .arg(t.semFuncionario)
                 .arg(t.desconsideradas)
                 .arg(t.excedentes)
                 .arg(t.diaOcupado)
                 .arg(t.foraContrato)
                 .arg(t.crcInvalido);
}

QString TfrImportaAfd::descreve(const AfdImportSummary &s, bool importado) const
{
    QStringList lines;
    // The heading differs between a dry analysis (STR_15) and an actual import (STR_16).
    lines << texto(importado ? "STR_16" : "STR_15");
    for (const AfdFileResult &f : s.arquivos) {
        lines << texto("STR_01").arg(f.arquivo);
        // A file with a problem gets only its name and that problem; its warnings, segments,
        // counts and line problems are skipped.
        if (!f.problema.isEmpty()) {
            lines << texto("STR_06").arg(f.problema);
            continue;
        }
        for (const QString &w : f.avisos)
            lines << texto("STR_12").arg(w);
        for (const AfdSegmentSummary &seg : f.segmentos) {
            lines << texto("STR_02")
                         .arg(seg.indice)
                         .arg(afdVariantName(seg.variante), seg.cabecalho.rep.isEmpty() ? "-" : seg.cabecalho.rep,
                              seg.cabecalho.empregador.isEmpty() ? "-" : seg.cabecalho.empregador,
                              dateOrDash(seg.primeiraMarcacao), dateOrDash(seg.ultimaMarcacao));
            QStringList types;
            // Record types 1 to 9 are listed only when their count is non-zero. For example, one
            // type-2 record and 450 type-3 records give "2: 1, 3: 450"; slot 0 is never read here.
            for (int type = 1; type <= 9; ++type)
                if (seg.registrosPorTipo[size_t(type)])
                    types << QString("%1: %2").arg(type).arg(seg.registrosPorTipo[size_t(type)]);
            lines << texto("STR_03").arg(types.join(QStringLiteral(", ")));
            for (const QString &w : seg.avisos)
                lines << texto("STR_12").arg(w);
        }
        lines << texto("STR_04").arg(f.marcacoesNovas).arg(f.jaImportadas).arg(f.conflitos).arg(f.recusadas);
        for (const AfdLineProblem &p : s.problemas)
            if (p.arquivo == f.arquivo && p.linha > 0)
                lines << texto("STR_05").arg(p.linha).arg(p.motivo);
    }
    // Only an import adds the transfer counts, the transfer's own problem lines and, when
    // cancelled, the cancel notice.
    if (importado) {
        lines << QString() << descreveTransferencia(s.transferencia);
        lines << s.transferencia.problemas;
        if (s.cancelado)
            lines << QString() << texto("STR_09");
    }
    return lines.join('\n');
}

QStringList TfrImportaAfd::arquivos() const
{
    QStringList files;
    // Files are returned in list order, which is the order they were added.
    for (int i = 0; i < lbxArquivos->count(); ++i)
        files << lbxArquivos->item(i)->text();
    return files;
}

AfdImportSummary TfrImportaAfd::importa(const QStringList &files, bool analise)
{
    // A ColetasStore is opened on the registry database folder on each call, which is the same
    // place the pending page and Transferir read.
    ColetasStore store(ponto_.cadastro.dbCadastro.directory());
    AfdImportOptions options;
    options.transfer = opcoes();
    // One call serves both analysis and import; only this flag differs. The transfer options are
    // read from the widgets at call time.
    options.analise = analise;
    return ImportaArquivosAfd(ponto_, store, files, options,
                              [this](int percent, const QString &step) { return progresso(percent, step); });
}

void TfrImportaAfd::analisa()
{
    const QStringList files = arquivos();
    meAnalise->clear();
    // The previous summary is dropped first, so resumo() reports no stale run when the list is
    // empty or the analysis throws.
    resumo_ = {};
    if (files.isEmpty()) {
        running(false);
        return;
    }
    // The busy cursor is held until the method returns, including through the catch.
    WaitCursor wait;
    cancelar_ = false;
    running(true);
    // An exception's message is placed in the analysis box; no message box is raised here.
    try {
        resumo_ = importa(files, true);
        meAnalise->setPlainText(descreve(resumo_, false));
    } catch (const std::exception &e) {
        meAnalise->setPlainText(QString::fromStdString(e.what()));
    }
    running(false);
    // Analysis leaves no progress or status behind; only an import keeps them.
    pbProgresso->setValue(0);
    lbSituacao->clear();
}

void TfrImportaAfd::btImportarClick()
{
    const QStringList files = arquivos();
    // With no files, an information box is shown and nothing is locked or run.
    if (files.isEmpty()) {
        catalogue(kCatalogue).messageBox(texto("STR_10"), {}, MsgIcon::Information);
        return;
    }
    WaitCursor wait;
    cancelar_ = false;
    running(true);
    try {
        // resumo_ is replaced even on cancel, so the summary shows what was committed along with
        // the cancel notice.
        resumo_ = importa(files, false);
        meAnalise->setPlainText(descreve(resumo_, true));
        lbSituacao->setText(resumo_.cancelado ? texto("STR_09") : texto("STR_17"));
        // 100% is set only on completion; a cancelled run leaves the bar where progresso last put
        // it.
        if (!resumo_.cancelado)
            pbProgresso->setValue(100);
    } catch (const std::exception &e) {
        // Unlocks before the error box; the return then skips the running(false) after the try.
        running(false);
        catalogue(kCatalogue).messageBox(texto("STR_18") + "\n\n" + QString::fromStdString(e.what()), {}, MsgIcon::Error);
        return;
    }
    running(false);
}

void TfrImportaAfd::btTransferirClick()
{
    WaitCursor wait;
    cancelar_ = false;
    // Transfer reuses the same cancel and progress mechanism, with the fixed step text STR_19.
    running(true);
    try {
        ColetasStore store(ponto_.cadastro.dbCadastro.directory());
        const TransferSummary t = TransfereMarcacoes(ponto_, store, opcoes(), [this](int percent) {
            return progresso(percent, texto("STR_19"));
        });
        // Controls are unlocked and the pending table is refreshed before the summary box, so the
        // table already shows what still waits.
        running(false);
        mostraPendentes();
        catalogue(kCatalogue).messageBox(descreveTransferencia(t), {}, MsgIcon::Information);
    } catch (const std::exception &e) {
        running(false);
        catalogue(kCatalogue).messageBox(texto("STR_18") + "\n\n" + QString::fromStdString(e.what()), {}, MsgIcon::Error);
    }
}

void TfrImportaAfd::mostraPendentes()
{
    // Cleared first, so if reading the store throws, the table stays empty instead of keeping old
    // rows.
    tvPendentes->setRowCount(0);
    try {
        ColetasStore store(ponto_.cadastro.dbCadastro.directory());
        const std::vector<PendingIdentifier> pending = store.pending();
        // Rows are allocated up front; setItem gives each new QTableWidgetItem to the table, which
        // owns it.
        tvPendentes->setRowCount(int(pending.size()));
        for (int row = 0; row < int(pending.size()); ++row) {
            const PendingIdentifier &p = pending[size_t(row)];
            const QStringList cells = {idKindText(p.tipo),  p.identificador,        p.nome,
                                       QString::number(p.marcacoes), dateOrDash(p.primeira), dateOrDash(p.ultima)};
            for (int c = 0; c < cells.size(); ++c)
                tvPendentes->setItem(row, c, new QTableWidgetItem(cells[c]));
        }
        // Columns are first fitted to their contents, then the name column is set to stretch again
        // so it takes the remaining width.
        tvPendentes->resizeColumnsToContents();
        tvPendentes->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    } catch (const std::exception &e) {
        catalogue(kCatalogue).messageBox(texto("STR_18") + "\n\n" + QString::fromStdString(e.what()), {}, MsgIcon::Error);
    }
}
