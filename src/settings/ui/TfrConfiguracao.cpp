/*
 * Builds the settings dialog in code and ties its controls to the shared configuracao() record.
 * Every control carries an objectName, so the "TfrConfiguracao" catalogue can translate it on each
 * show. Most controls write into the record as they change, guarded by loading_ while loadControls
 * fills them. Database work goes through a ConfiguracaoSession made on first need, and only while
 * the registry data module exists; without it the record's restore() or save() is called instead.
 * OK and Cancel end in close(), so closeEvent, closeRequest and the session's CloseQuery decide
 * whether the window closes and with which result.
 */
#include "settings/ui/TfrConfiguracao.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/MessageService.h"
#include "platform/CursorAction.h"
#include "settings/Catalogue.h"
#include "settings/Configuracao.h"
#include "settings/ConfiguracaoSession.h"
#include "settings/Language.h"
#include "settings/PeriodStart.h"
#include "settings/ui/ApplyLanguage.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrConfiguracao::TfrConfiguracao(QWidget *parent) : QDialog(parent)
{
    setObjectName("TfrConfiguracao");
    setWindowTitle(QString::fromUtf8("Configurações do Solvane"));
    setModal(true);

    lbDiaInicioPonto = new QLabel(QString::fromUtf8("Dia do Início do Ponto"), this);
    lbDiaInicioPonto->setObjectName("lbDiaInicioPonto");
    cbDiaInicioPonto = new QComboBox(this);
    cbDiaInicioPonto->setObjectName("cbDiaInicioPonto");
    cbDiaInicioPonto->setEditable(true);
    cbDiaInicioPonto->setInsertPolicy(QComboBox::NoInsert);
    // Only days 1 to 28 are listed. Days 29 to 31 can still be typed, since the box is editable,
    // and NoInsert keeps typed values out of the list.
    for (int d = 1; d <= 28; ++d)
        cbDiaInicioPonto->addItem(QString::asprintf("%.2d", d));
    cbDiaInicioPonto->setToolTip(QString::fromUtf8("Dia do início do período do ponto"));
    cbDiaInicioPonto->setFixedWidth(60);
    // The typed day is checked when the field loses focus, on Enter and on picking an item, so a
    // bad value can bring up the message more than once.
    cbDiaInicioPonto->lineEdit()->installEventFilter(this);
    connect(cbDiaInicioPonto->lineEdit(), &QLineEdit::returnPressed, this, [this] { cbDiaInicioPontoExit(); });
    connect(cbDiaInicioPonto, &QComboBox::activated, this, [this] { cbDiaInicioPontoExit(); });

    auto check = [this](const char *name, const QString &text) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    cbCalculoHoraFaltosa = check("cbCalculoHoraFaltosa", QString::fromUtf8("Calcula Hora Faltosa em um Dia Faltoso"));
    cbExibirDemitidos = check("cbExibirDemitidos", QString::fromUtf8("Exibir Funcionários Demitidos"));
    cbBloqDadosFun = check("cbBloqDadosFun", QString::fromUtf8("Bloquear Alteração Dados/Funcionários"));
    ckGeraNoturno = check("ckGeraNoturno", QString::fromUtf8("Gerar Adicional Noturno (22:00 às 05:00)"));
    cbDesabilitaHoraExtra = check("cbDesabilitaHoraExtra", QString::fromUtf8("Desabilita Hora Extra"));
    cbPermiteEdicao = check("cbPermiteEdicao", QString::fromUtf8("Permite Edição"));
    // Hidden boxes still follow the settings: cbBloqDadosFun and ckGeraNoturno are loaded and
    // written like the visible ones, while the other two are only forced off.
    for (QCheckBox *hidden : {cbBloqDadosFun, ckGeraNoturno, cbDesabilitaHoraExtra, cbPermiteEdicao})
        hidden->hide();
    cbDesabilitaHoraExtra->setChecked(false);
    cbPermiteEdicao->setChecked(false);

    Configuracao &cfg = configuracao();
    connect(cbCalculoHoraFaltosa, &QCheckBox::toggled, this, [this, &cfg](bool on) {
        // While loadControls fills the controls, their change signals must not write back into the
        // record.
        if (!loading_)
            cfg.cbCalculoHoraFaltosa_Checked = on;
    });
    // clicked, unlike toggled, fires only for the user, so loading the controls never refreshes
    // the employee table.
    connect(cbExibirDemitidos, &QCheckBox::clicked, this, [this] { cbExibirDemitidosClick(); });
    connect(cbBloqDadosFun, &QCheckBox::toggled, this, [this, &cfg](bool on) {
        if (!loading_)
            cfg.cbBloqDadosFun_Checked = on;
    });
    connect(ckGeraNoturno, &QCheckBox::toggled, this, [this, &cfg](bool on) {
        if (!loading_)
            cfg.ckGeraNoturno_Checked = on;
    });

    rgDDSR = new QGroupBox(QString::fromUtf8(" Cálculo do DDSR "), this);
    rgDDSR->setObjectName("rgDDSR");
    rbDDSRDiaFaltoso = new QRadioButton(QString::fromUtf8("por Dia Faltoso"), rgDDSR);
    rbDDSRHoraFaltosa = new QRadioButton(QString::fromUtf8("por Hora Faltosa, a partir de:"), rgDDSR);
    meHoraFaltosaDDSR = new QLineEdit(rgDDSR);
    meHoraFaltosaDDSR->setObjectName("meHoraFaltosaDDSR");
    meHoraFaltosaDDSR->setInputMask(QStringLiteral("90:00; "));
    meHoraFaltosaDDSR->setFixedWidth(52);
    auto *ddsr = new QGridLayout(rgDDSR);
    ddsr->addWidget(rbDDSRDiaFaltoso, 0, 0);
    ddsr->addWidget(rbDDSRHoraFaltosa, 1, 0);
    ddsr->addWidget(meHoraFaltosaDDSR, 1, 1);
    ddsr->setColumnStretch(2, 1);
    connect(rbDDSRDiaFaltoso, &QRadioButton::toggled, this, [this, &cfg](bool on) {
        // Only the button being switched on writes, so the other button switching off cannot
        // overwrite the index.
        if (!loading_ && on)
            cfg.rgDDSR_ItemIndex = 0;
    });
    connect(rbDDSRHoraFaltosa, &QRadioButton::toggled, this, [this, &cfg](bool on) {
        if (!loading_ && on)
            cfg.rgDDSR_ItemIndex = 1;
    });
    connect(meHoraFaltosaDDSR, &QLineEdit::textChanged, this, [this, &cfg](const QString &t) {
        if (!loading_)
            cfg.meHoraFaltosaDDSR_Text = t;
    });

    gbPastaTabelas = new QGroupBox(QStringLiteral("Pasta das Tabelas"), this);
    gbPastaTabelas->setObjectName("gbPastaTabelas");
    PastaTabelas = new QLineEdit(gbPastaTabelas);
    PastaTabelas->setObjectName("PastaTabelas");
    PastaTabelas->setMinimumWidth(300);
    // textEdited fires only for typing, not for setText, so loading and browsing leave the record
    // alone. The record keeps "/" separators.
    connect(PastaTabelas, &QLineEdit::textEdited, this, [&cfg](const QString &t) {
        cfg.PastaTabelas_Text = QDir::fromNativeSeparators(t);
    });
    btPastaTabelas = new QToolButton(gbPastaTabelas);
    btPastaTabelas->setObjectName("btPastaTabelas");
    btPastaTabelas->setText(QStringLiteral("..."));
    btPastaTabelas->setToolTip(QStringLiteral("Selecionar a pasta das tabelas"));
    connect(btPastaTabelas, &QToolButton::clicked, this, [this] { btPastaTabelasClick(); });
    btVerificarTabelas = new QPushButton(QStringLiteral("Verificar e reparar tabelas"), gbPastaTabelas);
    btVerificarTabelas->setObjectName("btVerificarTabelas");
    btVerificarTabelas->setToolTip(
        QString::fromUtf8("Verifica cada tabela por inteiro e recupera as que estiverem danificadas"));
    // Not auto-default, so giving it focus does not make it the button that Enter presses.
    btVerificarTabelas->setAutoDefault(false);
    connect(btVerificarTabelas, &QPushButton::clicked, this, [this] { btVerificarTabelasClick(); });
    auto *pasta = new QGridLayout(gbPastaTabelas);
    pasta->addWidget(PastaTabelas, 0, 0);
    pasta->addWidget(btPastaTabelas, 0, 1);
    pasta->addWidget(btVerificarTabelas, 1, 0, 1, 2, Qt::AlignLeft);
    pasta->setColumnStretch(0, 1);

    // The language of the user interface, kept per user.
    lbIdioma = new QLabel(QStringLiteral("Idioma:"), this);
    lbIdioma->setObjectName("lbIdioma");
    cbIdioma = new QComboBox(this);
    cbIdioma->setObjectName("cbIdioma");
    for (const QString &language : languageNames())
        cbIdioma->addItem(languageOwnName(language), language);
    lbIdioma->setBuddy(cbIdioma);

    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName("bbOK");
    bbOK->setDefault(true);
    bbCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bbCancelar->setObjectName("bbCancelar");
    connect(bbOK, &QPushButton::clicked, this, [this] { bbOKClick(); });
    connect(bbCancelar, &QPushButton::clicked, this, [this] { bbCancelarClick(); });

    auto *dia = new QHBoxLayout;
    dia->addWidget(lbDiaInicioPonto);
    dia->addWidget(cbDiaInicioPonto);
    dia->addStretch(1);
    dia->addWidget(lbIdioma);
    dia->addWidget(cbIdioma);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbOK);
    buttons->addWidget(bbCancelar);
    auto *main = new QVBoxLayout(this);
    main->addLayout(dia);
    main->addWidget(cbCalculoHoraFaltosa);
    main->addWidget(cbExibirDemitidos);
    main->addWidget(rgDDSR);
    main->addWidget(gbPastaTabelas);
    main->addStretch(1);
    main->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(440, 0)));

    // Kept as a replaceable function. This default opens a folder dialog titled like the group
    // box, starting at the field's text.
    chooseFolder = [this](const QString &current) {
        return QFileDialog::getExistingDirectory(this, gbPastaTabelas->title(), current);
    };
    loadControls();
}

TfrConfiguracao::~TfrConfiguracao() = default;

ConfiguracaoSession &TfrConfiguracao::session()
{
    // The data modules are made after this window: the session waits for them.
    if (!session_)
        session_ = std::make_unique<ConfiguracaoSession>(*DmCadastro(), DmPonto());
    return *session_;
}

bool TfrConfiguracao::closingAllowed() const { return session_ && session_->closingAllowed; }

void TfrConfiguracao::loadControls()
{
    const Configuracao &cfg = configuracao();
    loading_ = true;
    cbDiaInicioPonto->setEditText(cfg.cbDiaInicioPonto_Text);
    cbCalculoHoraFaltosa->setChecked(cfg.cbCalculoHoraFaltosa_Checked);
    cbExibirDemitidos->setChecked(cfg.cbExibirDemitidos_Checked);
    cbBloqDadosFun->setChecked(cfg.cbBloqDadosFun_Checked);
    ckGeraNoturno->setChecked(cfg.ckGeraNoturno_Checked);
    rbDDSRDiaFaltoso->setChecked(cfg.rgDDSR_ItemIndex == 0);
    rbDDSRHoraFaltosa->setChecked(cfg.rgDDSR_ItemIndex == 1);
    meHoraFaltosaDDSR->setText(cfg.meHoraFaltosaDDSR_Text);
    PastaTabelas->setText(QDir::toNativeSeparators(cfg.PastaTabelas_Text));
    // A stored language not among the items gives index -1, which is raised to 0, Português.
    cbIdioma->setCurrentIndex(std::max(0, cbIdioma->findData(chosenLanguage())));
    loading_ = false;
}

void TfrConfiguracao::applyLanguage()
{
    ApplyLanguage(this, catalogue(QStringLiteral("TfrConfiguracao")), activeLanguage());
}

void TfrConfiguracao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // With the data module the session reloads the settings; without it the record's restore()
    // runs. Either way the controls are refilled and translated on every show.
    if (DmCadastro())
        session().FormShow();
    else
        configuracao().restore();
    loadControls();
    applyLanguage();
}

bool TfrConfiguracao::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbDiaInicioPonto->lineEdit() && event->type() == QEvent::FocusOut)
        cbDiaInicioPontoExit();
    // The event is never consumed, so the field still loses focus normally.
    return QDialog::eventFilter(watched, event);
}

// Returns whether the typed day was accepted. Example: "7" is rewritten to "07" in the field and
// the record. onStartDayChanged runs only when the stored value changes, so leaving the field
// again with "07" does not call it.
bool TfrConfiguracao::cbDiaInicioPontoExit()
{
    QString problem;
    const auto day = rewriteStartDay(cbDiaInicioPonto->currentText(), &problem);
    if (!day) {
        // The field keeps what was typed; the setting keeps its value.
        showMessage(problem, QString::fromUtf8("Atenção"), MsgIcon::Information);
        return false;
    }
    cbDiaInicioPonto->setEditText(*day);
    if (configuracao().cbDiaInicioPonto_Text != *day) {
        configuracao().cbDiaInicioPonto_Text = *day;
        if (onStartDayChanged)
            onStartDayChanged();
    }
    return true;
}

void TfrConfiguracao::cbExibirDemitidosClick()
{
    // The record takes the box's new state before the employee table is touched.
    configuracao().cbExibirDemitidos_Checked = cbExibirDemitidos->isChecked();
    if (TDmCadastro *dm = DmCadastro()) {
        Cursor &f = dm->tbFuncionario;
        // Nothing happens when the employee table is closed; otherwise it moves to its first row
        // and is refreshed inside runCursorAction.
        if (f.active())
            runCursorAction([&f] {
                f.first();
                f.refresh();
            });
    }
}

void TfrConfiguracao::btPastaTabelasClick()
{
    const QString chosen = chooseFolder ? chooseFolder(PastaTabelas->text()) : QString();
    // An empty result means the dialog was cancelled. Without the data module no folder can be
    // prepared, so nothing happens.
    if (chosen.isEmpty() || !DmCadastro())
        return;
    bool changed = false;
    {
        // The wait cursor covers only the folder change and ends before the field is updated and
        // the window repainted.
        WaitCursor wait;
        changed = session().ChangeFolder(chosen, progressBar);
    }
    // When the folder is refused, the field keeps its previous text.
    if (changed)
        PastaTabelas->setText(QDir::toNativeSeparators(configuracao().PastaTabelas_Text));
    repaint();
}

void TfrConfiguracao::btVerificarTabelasClick()
{
    if (!DmCadastro())
        return;
    WaitCursor wait;
    session().VerifyAndRepairTables(progressBar);
}

void TfrConfiguracao::bbOKClick()
{
    // A start day typed and not yet left counts, or keeps the window open.
    if (!cbDiaInicioPontoExit())
        return;
    // The field's text is taken even when only code set it, and it is stored with "/" separators.
    configuracao().PastaTabelas_Text = QDir::fromNativeSeparators(PastaTabelas->text());
    // The language choice is stored per user now, but it takes effect only when the window closes.
    setChosenLanguage(cbIdioma->currentData().toString());
    // The result is set before close(), since closeEvent passes it on to done().
    setResult(QDialog::Accepted);
    if (DmCadastro())
        session().Ok();
    close();
}

void TfrConfiguracao::bbCancelarClick()
{
    // Goes through the session when the data module exists, otherwise through the record's
    // restore(); the controls are then refilled from the record so they show what was kept.
    if (DmCadastro())
        session().Cancel();
    else
        configuracao().restore();
    loadControls();
    setResult(QDialog::Rejected);
    close();
}

// Escape goes through Cancel too, so it discards changes just as the button does.
void TfrConfiguracao::reject() { bbCancelarClick(); }

bool TfrConfiguracao::closeRequest()
{
    // Without the data module the record's save() runs, and false keeps the window open.
    if (!DmCadastro()) {
        configuracao().save();
        return false;
    }
    bool closed = false;
    {
        WaitCursor wait;
        closed = session().CloseQuery();
    }
    if (!closed) {
        // The window stays open, and the field shows the folder the record now holds.
        PastaTabelas->setText(QDir::toNativeSeparators(configuracao().PastaTabelas_Text));
        return false;
    }
    // The language the user chose (kept only by OK) is the active one.
    setActiveLanguage(chosenLanguage());
    if (TDmCadastro *dm = DmCadastro())
        dm->languageName = activeLanguage();
    applyLanguage();
    return true;
}

void TfrConfiguracao::closeEvent(QCloseEvent *event)
{
    if (!closeRequest()) {
        event->ignore();
        return;
    }
    event->accept();
    // Unless the session allowed closing, the dialog ends as Rejected, whatever result was set.
    QDialog::done(session_ && session_->closingAllowed ? result() : QDialog::Rejected);
}
