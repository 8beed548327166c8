/*
 * Builds the modal company dialog bound to dm_.tbEmpresa: a record tool bar, the bound edits, a
 * state combo with a free-text alternative, and a logo picture kept in the Logomarca field. A
 * DataSource on the cursor keeps the window in step: scrolling, data and state changes reapply the
 * CNPJ mask and the logo, and entering Edit remembers the record's code. Leaving the code or CNPJ
 * edit warns about duplicates found through tbEmpresaProcura, and the navigator's Post and Delete
 * run the save and employee checks first. While alive the window registers link_, giving the
 * cursor rules the typed CNPJ digits and a way to focus it.
 */
#include "registry/ui/TfrEmpresa.h"
#include "data/TDmCadastro.h"
#include "platform/MessageService.h"
#include "platform/CursorAction.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/FieldHighlight.h"
#include "registry/DocumentNumbers.h"
#include "registry/RegistryRules.h"
#include "registry/ui/BoundControls.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const Catalogue &empresaCatalogue() { return catalogue(QStringLiteral("TfrEmpresa")); }

} // namespace

// The 27 state abbreviations offered by the combo, built once on first call.
const QStringList &TfrEmpresa::estados()
{
    static const QStringList list = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                     "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    return list;
}

// Each edit is created as a child of the window and bound to the named field of tbEmpresa.
DbLineEdit *TfrEmpresa::addEdit(const char *name, const char *field)
{
    auto *e = new DbLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->bind(&dm_.tbEmpresa, QString::fromLatin1(field));
    return e;
}

TfrEmpresa::TfrEmpresa(TDmCadastro &dm, QWidget *parent) : QDialog(parent), dm_(dm)
{
    setObjectName("TfrEmpresa");
    setWindowTitle("Cadastro de Empresas");
    setModal(true);
    Cursor &c = dm_.tbEmpresa;

    dbnEmpresa = new DbNavigator(this);
    dbnEmpresa->setObjectName("dbnEmpresa");
    dbnEmpresa->setButtonName(DbNavigator::Insert, "dbsbNovo", "Insere um novo registro");
    dbnEmpresa->setButtonName(DbNavigator::Delete, "dbsbExclui", "Exclui o registro selecionado");
    dbnEmpresa->setButtonName(DbNavigator::Post, "dbsbSalva", QString::fromUtf8("Salva as alterações"));
    dbnEmpresa->setButtonName(DbNavigator::Cancel, "dbsbCancela", QString::fromUtf8("Cancela a operação"));
    dbnEmpresa->setButtonName(DbNavigator::First, "dbsbPrimeiro", "Primeiro registro");
    dbnEmpresa->setButtonName(DbNavigator::Prior, "dbsbAnterior", "Registro anterior");
    dbnEmpresa->setButtonName(DbNavigator::Next, "dbsbProximo", QString::fromUtf8("Próximo registro"));
    dbnEmpresa->setButtonName(DbNavigator::Last, "dbsbUltimo", QString::fromUtf8("Último registro"));
    dbnEmpresa->setCursor(&c);

    dbeCodEmpresa = addEdit("dbeCodEmpresa", "CodEmpresa");
    dbeNomeFantasia = addEdit("dbeNomeFantasia", "NomeFantasia");
    dbeRazaoSocial = addEdit("dbeRazaoSocial", "RazaoSocial");
    dbeCNPJ = addEdit("dbeCNPJ", "CNPJ");
    dbeRua = addEdit("dbeRua", "Rua");
    dbeNumero = addEdit("dbeNumero", "Numero");
    dbeComplemento = addEdit("dbeComplemento", "Complemento");
    dbeBairro = addEdit("dbeBairro", "Bairro");
    dbeCEP = addEdit("dbeCEP", "CEP");
    dbeCidade = addEdit("dbeCidade", "Cidade");
    dbedtUF = addEdit("dbedtUF", "UF");
    dbeIE = addEdit("dbeIE", "IE");
    dbeIM = addEdit("dbeIM", "IM");
    dbeRamoAtividade = addEdit("dbeRamoAtividade", "RamoAtividade");
    dbeTelefone = addEdit("dbeTelefone", "Telefone");
    dbeFax = addEdit("dbeFax", "Fax");
    dbeRamal = addEdit("dbeRamal", "Ramal");
    dbeContato = addEdit("dbeContato", "Contato");
    dbeEmail = addEdit("dbeEmail", "Email");
    dbcbUF = new DbComboBox(this);
    dbcbUF->setObjectName("dbcbUF");
    dbcbUF->addItems(estados());
    dbcbUF->bind(&c, "UF");

    // Entry rules: the field masks, the code and the document.
    applyEditMask(dbeCEP, c["CEP"].editMask);
    applyEditMask(dbeTelefone, c["Telefone"].editMask);
    applyEditMask(dbeFax, c["Fax"].editMask);
    // After a reported problem Abort() is called; otherwise the trimmed text is stored as an
    // integer and a blank entry as null.
    dbeCodEmpresa->onTextTyped = [](Field &f, const QString &typed) {
        const QString problem = companyCodeProblem(typed);
        if (!problem.isEmpty()) {
            showMessage(problem, atencao(), MsgIcon::Information);
            Abort();
        }
        f.setValue(typed.trimmed().isEmpty() ? QVariant() : QVariant(typed.trimmed().toInt()));
    };
    // Only a problem whose text says "apenas números" is refused here; others pass. The mask
    // characters are stripped before storing, so "12.3/4-5" is stored as "12345" and an entry
    // without digits as null.
    dbeCNPJ->onTextTyped = [](Field &f, const QString &typed) {
        // Letters are refused at once; the number of digits is a save check.
        const QString problem = documentProblem(typed);
        if (problem.contains(QString::fromUtf8("apenas números"))) {
            showMessage(problem, atencao(), MsgIcon::Information);
            Abort();
        }
        const QString digits = digitsOnly(typed);
        f.setValue(digits.isEmpty() ? QVariant() : QVariant(digits));
    };

    // The CNPJ edit shows the mask the data module chose for the record.
    source_ = std::make_unique<DataSource>(&c);
    // These handlers are wrapped again below for the logo, so the mask update must stay in the
    // saved onScroll.
    auto followMask = [this] { followCnpjMask(); };
    source_->onScroll = followMask;
    source_->onDataChange = followMask;
    // codeAtEdit_ is taken only on the first notice of Edit and cleared in any other state, so it
    // keeps the code the record had before the user changed it: editing company 7 and typing 9
    // checks 9, typing 7 again does not complain.
    source_->onStateChange = [this, followMask] {
        Cursor &cur = dm_.tbEmpresa;
        if (cur.state() == DataSetState::Edit && codeAtEdit_ < 0)
            codeAtEdit_ = cur["CodEmpresa"].asInteger();
        if (cur.state() != DataSetState::Edit)
            codeAtEdit_ = -1;
        followMask();
    };
    // -1 means no edit is in progress.
    codeAtEdit_ = -1;

    connect(dbeCodEmpresa, &QLineEdit::editingFinished, this, [this] { codeLeft(); });
    connect(dbeCNPJ, &QLineEdit::editingFinished, this, [this] { cnpjLeft(); });
    // With Spanish active, leaving the CEP goes to the free-text state edit when it is visible,
    // and leaving that goes to the telephone rather than following the tab order.
    connect(dbeCEP, &QLineEdit::editingFinished, this, [this] {
        if (isSpanishActive() && dbedtUF->isVisible())
            dbedtUF->setFocus();
    });
    connect(dbedtUF, &QLineEdit::editingFinished, this, [this] {
        if (isSpanishActive())
            dbeTelefone->setFocus();
    });

    dbnEmpresa->beforeAction = [this](DbNavigator::Button b) {
        if (b == DbNavigator::Post)
            dbsbSalvaBeforeAction();
        else if (b == DbNavigator::Delete)
            dbsbExcluiBeforeAction();
    };
    // The code can be changed only while inserting; Post and Cancel lock it again.
    dbnEmpresa->afterAction = [this](DbNavigator::Button b) {
        // The data module chooses the mask after the post, when the edits
        // have already been told of it.
        followCnpjMask();
        if (b == DbNavigator::Insert) {
            dbeNomeFantasia->setFocus();
            setCodeEnabled(true);
        } else if (b == DbNavigator::Post) {
            setCodeEnabled(false);
        } else if (b == DbNavigator::Cancel) {
            setCodeEnabled(false);
            dbeNomeFantasia->setFocus();
        }
    };

    // Logo.
    logo = new QLabel(this);
    logo->setObjectName("logo");
    logo->setFrameShape(QFrame::StyledPanel);
    logo->setScaledContents(true);
    logo->setFixedSize(150, 110);
    spAbreImagem = new QToolButton(this);
    spAbreImagem->setObjectName("spAbreImagem");
    spAbreImagem->setToolTip("Abrir Imagem");
    spAbreImagem->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    spLimpaImagem = new QToolButton(this);
    spLimpaImagem->setObjectName("spLimpaImagem");
    spLimpaImagem->setToolTip("Excluir Imagem");
    spLimpaImagem->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    connect(spAbreImagem, &QToolButton::clicked, this, [this] { spAbreImagemClick(); });
    connect(spLimpaImagem, &QToolButton::clicked, this, [this] { spLimpaImagemClick(); });
    // logoChanged holds the mask-following handler set above, so scrolling and data changes now
    // update both the mask and the logo.
    auto logoChanged = source_->onScroll;
    source_->onScroll = [this, logoChanged] { logoChanged(); showLogo(); };
    source_->onDataChange = [this, logoChanged] { logoChanged(); showLogo(); };
    // Only a change of Logomarca reloads the picture; other fields leave it alone.
    source_->onFieldChange = [this](Field *f) {
        if (f && f->name() == QLatin1String("Logomarca"))
            showLogo();
    };
    // Returns an empty string when the dialog is cancelled, which makes the open-picture click do
    // nothing.
    choosePicture = [this] {
        const QString title = empresaCatalogue().text(CatalogueSection::stOtherStrings,
                                                      QStringLiteral("OpenPictureDialog1.Title"), activeLanguage());
        return QFileDialog::getOpenFileName(this, title, QString(),
                                            QStringLiteral("Imagens (*.bmp *.jpg *.jpeg *.png *.gif);;Todos (*.*)"));
    };

    // Layout: label over field, in rows as on the form.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    // Each form row takes two grid rows, label above field: form row 3 uses grid rows 6 and 7. The
    // buddy lets the label's shortcut focus the field.
    auto place = [this, grid](const char *labelName, const char *caption, QWidget *w, int row, int col,
                              int span = 1) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(labelName));
        l->setBuddy(w);
        grid->addWidget(l, row * 2, col, 1, span);
        grid->addWidget(w, row * 2 + 1, col, 1, span);
        return l;
    };
    lbCodEmpresa = place("lbCodEmpresa", "Código", dbeCodEmpresa, 0, 0);
    place("lbNomeFantasia", "Nome Fantasia", dbeNomeFantasia, 0, 1, 3);
    place("lbRazaoSocial", "Razão Social", dbeRazaoSocial, 1, 0, 3);
    place("lbCNPJ", "CNPJ/CPF", dbeCNPJ, 1, 3);
    place("lbRua", "Rua/Av.", dbeRua, 2, 0, 2);
    place("lbNumero", "Número", dbeNumero, 2, 2);
    place("lbComplemento", "Complemento", dbeComplemento, 2, 3);
    place("lbBairro", "Bairro", dbeBairro, 3, 0);
    place("lbCEP", "CEP", dbeCEP, 3, 1);
    place("lbCidade", "Cidade", dbeCidade, 3, 2);
    // Both state controls share one cell; showEvent shows only the one that suits the active
    // language.
    auto *uf = new QWidget(this);
    auto *ufLayout = new QHBoxLayout(uf);
    ufLayout->setContentsMargins(0, 0, 0, 0);
    ufLayout->addWidget(dbcbUF);
    ufLayout->addWidget(dbedtUF);
    ufLayout->addStretch(1);
    dbcbUF->setFixedWidth(64);
    dbedtUF->setFixedWidth(64);
    place("lbUF", "UF", uf, 3, 3);
    place("lbIE", "Inscr. Estadual", dbeIE, 4, 0);
    place("lbIM", "Inscr. Municipal", dbeIM, 4, 1);
    place("lbRamoAtividade", "Ramo de Atividade", dbeRamoAtividade, 4, 2, 2);
    place("lbTelefone", "Telefone", dbeTelefone, 5, 0);
    place("lbFax", "Fax", dbeFax, 5, 1);
    place("lbRamal", "Ramal", dbeRamal, 5, 2);
    place("lbContato", "Contato", dbeContato, 5, 3);
    place("lbEmail", "E-mail", dbeEmail, 6, 0, 4);
    for (int col = 0; col < 4; ++col)
        grid->setColumnMinimumWidth(col, 140);
    dbeCNPJ->setMinimumWidth(150);

    auto *logoBox = new QVBoxLayout;
    auto *lbLogomarca = new QLabel("Logomarca", this);
    lbLogomarca->setObjectName("lbLogomarca");
    logoBox->addWidget(lbLogomarca);
    logoBox->addWidget(logo);
    auto *logoButtons = new QHBoxLayout;
    logoButtons->addWidget(spAbreImagem);
    logoButtons->addWidget(spLimpaImagem);
    logoButtons->addStretch(1);
    logoBox->addLayout(logoButtons);
    logoBox->addStretch(1);

    auto *body = new QHBoxLayout;
    body->addLayout(grid, 1);
    body->addSpacing(8);
    body->addLayout(logoBox);
    auto *main = new QVBoxLayout(this);
    main->addWidget(dbnEmpresa);
    main->addLayout(body);

    // The code edit leads, then each listed widget tabs to the next; the loop stops one short so
    // the last has no successor.
    setTabOrder(dbeCodEmpresa, dbeNomeFantasia);
    QWidget *order[] = {dbeNomeFantasia, dbeRazaoSocial, dbeCNPJ, dbeRua, dbeNumero, dbeComplemento, dbeBairro,
                        dbeCEP, dbcbUF, dbedtUF, dbeCidade, dbeIE, dbeIM, dbeRamoAtividade, dbeTelefone, dbeFax,
                        dbeRamal, dbeContato, dbeEmail};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // The cursor rules that depend on this window.
    link_.cnpjText = [this] { return digitsOnly(dbeCNPJ->text()); };
    link_.focusCnpj = [this] {
        dbeCNPJ->setFocus();
        highlightFieldLabel(dbeCNPJ);
    };
    // The destructor unregisters only while this link is still the registered one.
    setCompanyWindow(&link_);

    // Applies the mask and logo of the record current when the window is built.
    followMask();
    showLogo();
}

TfrEmpresa::~TfrEmpresa()
{
    // An unfinished insert or edit is cancelled before the window goes away.
    cancelPending();
    if (companyWindow() == &link_)
        setCompanyWindow(nullptr);
}

void TfrEmpresa::showEvent(QShowEvent *event)
{
    dbedtUF->hide();
    ApplyLanguage(this, empresaCatalogue(), activeLanguage());
    // Spanish shows the free-text state edit and hides the combo; any other language shows the
    // combo and keeps the edit hidden.
    if (isSpanishActive()) {
        // A free text for the state, over the Brazilian list.
        dbedtUF->show();
        dbcbUF->hide();
    } else
        dbcbUF->show();
    // Each show starts with the code editable; the navigator actions lock it again after Post or
    // Cancel.
    setCodeEnabled(true);
    QDialog::showEvent(event);
    dbeNomeFantasia->setFocus();
}

void TfrEmpresa::followCnpjMask()
{
    Cursor &c = dm_.tbEmpresa;
    // An inactive cursor has no record to take a mask from.
    if (!c.active())
        return;
    const EditMask m = parseEditMask(c["CNPJ"].editMask);
    // The mask is replaced only when it differs, so an unchanged mask leaves the edit's text as it
    // is.
    if (dbeCNPJ->inputMask() != m.inputMask)
        dbeCNPJ->setInputMask(m.inputMask);
    dbeCNPJ->showField();
}

void TfrEmpresa::setCodeEnabled(bool enabled)
{
    dbeCodEmpresa->setEnabled(enabled);
    lbCodEmpresa->setEnabled(enabled);
}

void TfrEmpresa::codeLeft()
{
    Cursor &c = dm_.tbEmpresa;
    // Only checked while inserting or editing, and a blank code is left to the save checks.
    if (c.state() != DataSetState::Insert && c.state() != DataSetState::Edit)
        return;
    const QString typed = dbeCodEmpresa->text().trimmed();
    if (typed.isEmpty())
        return;
    const int code = typed.toInt();
    // The company being edited keeps its own code without complaint.
    if (c.state() == DataSetState::Edit && code == codeAtEdit_)
        return;
    // A taken code only warns and refocuses; nothing is aborted and the typed value stays.
    if (companyCodeTaken(dm_.tbEmpresaProcura, code)) {
        showMessage(QString::fromUtf8("Já existe uma empresa com este código cadastrado."), atencao(),
                    MsgIcon::Information);
        if (dbeCodEmpresa->isEnabled())
            dbeCodEmpresa->setFocus();
    }
}

void TfrEmpresa::cnpjLeft()
{
    Cursor &c = dm_.tbEmpresa;
    // Skipped when the cursor is closed or empty and browsing, since there is no record to
    // compare.
    if (!c.active() || (c.isEmpty() && c.state() == DataSetState::Browse))
        return;
    const QString cnpj = link_.cnpjText();
    if (cnpj.isEmpty())
        return;
    // The current record's own code is passed so its own CNPJ does not count as taken.
    if (cnpjTakenByOther(dm_.tbEmpresaProcura, cnpj, c["CodEmpresa"].asInteger())) {
        empresaCatalogue().messageBox(empresaCatalogue().text(QStringLiteral("STR_01")), QString(), MsgIcon::Warning,
                                      mbOK);
        dbeCNPJ->setFocus();
    }
}

QWidget *TfrEmpresa::widgetOf(CompanyField field) const
{
    switch (field) {
    case CompanyField::NomeFantasia: return dbeNomeFantasia;
    case CompanyField::CodEmpresa: return dbeCodEmpresa;
    case CompanyField::RazaoSocial: return dbeRazaoSocial;
    case CompanyField::Rua: return dbeRua;
    case CompanyField::Numero: return dbeNumero;
    case CompanyField::Bairro: return dbeBairro;
    case CompanyField::CEP: return dbeCEP;
    case CompanyField::Cidade: return dbeCidade;
    // The state maps to whichever of its two controls the active language shows.
    case CompanyField::UF: return isSpanishActive() ? static_cast<QWidget *>(dbedtUF) : dbcbUF;
    case CompanyField::Telefone: return dbeTelefone;
    case CompanyField::Contato: return dbeContato;
    case CompanyField::CNPJ: return dbeCNPJ;
    }
    // Reached only for a value without a case, which the caller treats as nothing to focus.
    return nullptr;
}

void TfrEmpresa::dbsbSalvaBeforeAction()
{
    // Moving focus first makes the edit being typed in lose focus and emit editingFinished, so its
    // leave handler runs before the checks.
    dbeNomeFantasia->setFocus();
    if (const auto failure = runCompanySaveChecks(dm_.tbEmpresa, dm_.tbEmpresaProcura, link_.cnpjText())) {
        QWidget *w = widgetOf(failure->field);
        // A failing field that is hidden or disabled, such as the locked code, is not focused, but
        // Abort() still follows.
        if (w && w->isEnabled() && w->isVisible())
            w->setFocus();
        Abort();
    }
}

void TfrEmpresa::dbsbExcluiBeforeAction()
{
    Cursor &c = dm_.tbEmpresa;
    // A company still referenced by an employee found through tbFuncionarioProcura cannot be
    // deleted.
    if (companyHasEmployees(dm_.tbFuncionarioProcura, c["CodEmpresa"].asInteger())) {
        showMessage(QString::fromUtf8("A empresa atual não pode ser excluída pois possui funcionários vinculados."),
                    atencao(), MsgIcon::Information);
        Abort();
    }
}

void TfrEmpresa::spAbreImagemClick()
{
    const QString file = choosePicture ? choosePicture() : QString();
    if (file.isEmpty())
        return;
    QFile f(file);
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    // A file that cannot be opened leaves bytes empty, which also yields a null image, so both
    // cases get the same message.
    if (QImage::fromData(bytes).isNull()) {
        showMessage(QString::fromUtf8("O arquivo escolhido não é uma imagem que o programa possa abrir."), atencao(),
                    MsgIcon::Information);
        return;
    }
    // The file's picture goes straight into the field.
    Cursor &c = dm_.tbEmpresa;
    // The file's bytes are stored as read, not re-encoded; the cursor enters Edit, so the change
    // waits for Post or Cancel.
    runCursorAction([&] {
        c.edit();
        c["Logomarca"].setValue(bytes);
    });
    showLogo();
}

void TfrEmpresa::spLimpaImagemClick()
{
    Cursor &c = dm_.tbEmpresa;
    runCursorAction([&] {
        c.edit();
        c["Logomarca"].clear();
    });
    showLogo();
}

void TfrEmpresa::showLogo()
{
    Cursor &c = dm_.tbEmpresa;
    QPixmap picture;
    // An empty browsing cursor, or bytes that do not load, leave the pixmap null, which clears the
    // label.
    if (c.active() && !(c.isEmpty() && c.state() == DataSetState::Browse))
        picture.loadFromData(c["Logomarca"].asBytes());
    logo->setPixmap(picture);
}

void TfrEmpresa::cancelPending()
{
    Cursor &c = dm_.tbEmpresa;
    // Only an active cursor in Insert or Edit has anything to cancel.
    if (c.active() && (c.state() == DataSetState::Insert || c.state() == DataSetState::Edit))
        c.cancel();
}

void TfrEmpresa::done(int result)
{
    // Esc, the title-bar button and the closing buttons all end here.
    if (!mayCloseWithPendingChanges(*dbnEmpresa))
        return;
    QDialog::done(result);
}
