/*
 * Builds a modal registry dialog with a record tool bar, a read-only grid and two edits for code
 * and description, and binds them to the cursor of whatever data source the opener set, anew on
 * every show. FormShow rebuilds the grid model, binds the navigator and edits, starts an insert
 * when Modo is "Inserir" and then sets Modo back to "Editar". Saving through the tool bar or
 * through Enter in the last field runs dbsbSalvaBeforeAction, which applies the shared registry
 * checks and calls Abort with the failing field focused. Derived windows hook in through
 * catalogueName, lastField, bindExtra and addColumns.
 */
#include "registry/ui/TfrCadastro.h"
#include "engine/Cursor.h"
#include "engine/DataSource.h"
#include "platform/MessageService.h"
#include "platform/CursorAction.h"
#include "platform/ui/CursorTableModel.h"
#include "platform/ui/DbLineEdit.h"
#include "registry/RegistryRules.h"
#include "registry/ui/BoundControls.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

TfrCadastro::TfrCadastro(QWidget *parent) : QDialog(parent)
{
    setObjectName("TfrCadastro");
    setModal(true);

    dbnCadastro = new DbNavigator(this);
    dbnCadastro->setObjectName("dbnCadastro");
    dbnCadastro->setButtonName(DbNavigator::Insert, "dbsbNovo", "Insere um novo registro");
    dbnCadastro->setButtonName(DbNavigator::Delete, "dbsbExclui", "Exclui o registro selecionado");
    dbnCadastro->setButtonName(DbNavigator::Post, "dbsbSalva", QString::fromUtf8("Salva as alterações"));
    dbnCadastro->setButtonName(DbNavigator::Cancel, "dbsbCancela", QString::fromUtf8("Cancela a operação"));
    dbnCadastro->setButtonName(DbNavigator::First, "dbsbPrimeiro", "Primeiro registro");
    dbnCadastro->setButtonName(DbNavigator::Prior, "dbsbAnterior", "Registro anterior");
    dbnCadastro->setButtonName(DbNavigator::Next, "dbsbProximo", QString::fromUtf8("Próximo registro"));
    dbnCadastro->setButtonName(DbNavigator::Last, "dbsbUltimo", QString::fromUtf8("Último registro"));
    // Only Post gets the save checks; every other button passes straight through.
    dbnCadastro->beforeAction = [this](DbNavigator::Button b) {
        if (b == DbNavigator::Post)
            dbsbSalvaBeforeAction();
    };
    dbnCadastro->afterAction = [this](DbNavigator::Button b) {
        if (b == DbNavigator::Insert)
            dbeCodigo->setFocus();
    };

    rxdbgCadastro = new QTableView(this);
    rxdbgCadastro->setObjectName("rxdbgCadastro");
    rxdbgCadastro->setSelectionBehavior(QAbstractItemView::SelectRows);
    rxdbgCadastro->setSelectionMode(QAbstractItemView::SingleSelection);
    rxdbgCadastro->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rxdbgCadastro->setToolTip("Clique sobre o título da coluna para ordenar os registros");
    rxdbgCadastro->verticalHeader()->hide();
    rxdbgCadastro->verticalHeader()->setDefaultSectionSize(20);
    rxdbgCadastro->horizontalHeader()->setSectionsClickable(true);
    rxdbgCadastro->horizontalHeader()->setHighlightSections(false);
    connect(rxdbgCadastro->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { rxdbgCadastroTitleClick(column); });

    dbeCodigo = new DbLineEdit(this);
    dbeCodigo->setObjectName("dbeCodigo");
    dbeCodigo->setFixedWidth(70);
    // After a reported problem Abort() is called; otherwise the trimmed text is stored as a
    // number, so " 12 " becomes 12.0 and a blank entry becomes null.
    dbeCodigo->onTextTyped = [](Field &f, const QString &typed) {
        const QString problem = registryCodeProblem(typed);
        if (!problem.isEmpty()) {
            showMessage(problem, atencao(), MsgIcon::Information);
            Abort();
        }
        f.setValue(typed.trimmed().isEmpty() ? QVariant() : QVariant(typed.trimmed().toDouble()));
    };
    dbeDescricao = new DbLineEdit(this);
    dbeDescricao->setObjectName("dbeDescricao");
    // A description that does not fit is reported rather than cut short.
    dbeDescricao->limitToFieldSize = false;
    dbeDescricao->onTextTyped = [](Field &f, const QString &typed) {
        // A field size of 0 skips the length check; with size 40 and 45 characters typed the
        // message reads "no máximo 40 ... foram informados 45". Empty text is stored as null.
        if (f.size() > 0 && typed.size() > f.size()) {
            showMessage(QString::fromUtf8("A Descrição deve ter no máximo %1 caracteres; foram informados %2.")
                            .arg(f.size())
                            .arg(typed.size()),
                        atencao(), MsgIcon::Information);
            Abort();
        }
        f.setValue(typed.isEmpty() ? QVariant() : QVariant(typed));
    };
    lbCodigo = new QLabel(QString::fromUtf8("Código"), this);
    lbCodigo->setObjectName("lbCodigo");
    lbDescricao = new QLabel(QString::fromUtf8("Descrição"), this);
    lbDescricao->setObjectName("lbDescricao");

    fieldsLayout = new QGridLayout;
    fieldsLayout->setVerticalSpacing(2);
    fieldsLayout->addWidget(lbCodigo, 0, 0);
    fieldsLayout->addWidget(dbeCodigo, 1, 0);
    fieldsLayout->addWidget(lbDescricao, 0, 1);
    fieldsLayout->addWidget(dbeDescricao, 1, 1);
    fieldsLayout->setColumnStretch(1, 1);

    auto *main = new QVBoxLayout(this);
    main->addWidget(dbnCadastro);
    main->addWidget(rxdbgCadastro, 1);
    main->addLayout(fieldsLayout);
    resize(320, 360);
}

TfrCadastro::~TfrCadastro()
{
    // model_ is a member and is destroyed before QDialog deletes the child view, so the view is
    // detached first to keep it from holding a deleted model.
    rxdbgCadastro->setModel(nullptr);
}

// Null when no data source was set or the source has no data set.
Cursor *TfrCadastro::cursor() const { return DataSource_ ? DataSource_->dataSet() : nullptr; }

QLineEdit *TfrCadastro::lastField() const { return dbeDescricao; }

// The base grid has only code and description; derived windows add their columns here.
void TfrCadastro::addColumns() {}

void TfrCadastro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Binding happens on each show because the opener may point the window at another data source
    // between showings.
    FormShow();
}

void TfrCadastro::FormShow()
{
    Cursor *c = cursor();
    // Without a cursor nothing is bound and Modo is left as the opener set it.
    if (!c)
        return;
    // The view is detached before make_unique replaces model_, which deletes the old model.
    rxdbgCadastro->setModel(nullptr);
    model_ = std::make_unique<CursorTableModel>(c);
    model_->setReadOnly(true);
    // The cursor's first field is taken as the code and its second as the description.
    const QString codeField = c->fields().at(0)->name();
    const QString descField = c->fields().at(1)->name();
    model_->addColumn(codeField, QString::fromUtf8("Código"));
    model_->addColumn(descField, QString::fromUtf8("Descrição"));
    addColumns();
    rxdbgCadastro->setModel(model_.get());
    model_->bindView(rxdbgCadastro);
    rxdbgCadastro->setColumnWidth(0, 50);
    // The description column is 209 wide alone, narrowed to 170 when addColumns added more
    // columns.
    rxdbgCadastro->setColumnWidth(1, model_->columnCount() > 2 ? 170 : 209);
    dbnCadastro->setCursor(c);
    dbeCodigo->bind(c, codeField);
    dbeDescricao->bind(c, descField);
    // Earlier connections are dropped first; otherwise each show would add another handler and one
    // Enter would post several times.
    disconnect(lastField(), &QLineEdit::returnPressed, this, nullptr);
    connect(lastField(), &QLineEdit::returnPressed, this, [this] { enterPressed(); });
    bindExtra();
    dbeCodigo->setFocus();
    // Resetting Modo afterwards means only the first show after the opener asked for "Inserir"
    // starts a new record.
    if (Modo == QLatin1String("Inserir"))
        runCursorAction([c] { c->insert(); });
    Modo = QStringLiteral("Editar");
    ApplyLanguage(this, catalogue(catalogueName()), activeLanguage());
}

// Maps the clicked grid column to the 1-based position of its field in the cursor; clicking
// description, the cursor's second field, gives 2. An unmatched field leaves 0, and without an
// order from registryOrderFor the index is left unchanged.
void TfrCadastro::rxdbgCadastroTitleClick(int column)
{
    Cursor *c = cursor();
    Field *f = model_ ? model_->fieldOf(column) : nullptr;
    if (!c || !f)
        return;
    int number = 0;
    for (int i = 0; i < c->fieldCount(); ++i)
        if (c->fields().at(size_t(i)).get() == f)
            number = i + 1;
    const std::optional<QString> index = registryOrderFor(c->tableName(), number);
    if (index)
        runCursorAction([c, &index] { c->setIndexName(*index); });
}

void TfrCadastro::dbsbSalvaBeforeAction()
{
    Cursor *c = cursor();
    if (!c)
        return;
    const auto failure = runRegistrySaveChecks(*c);
    if (!failure)
        return;
    // Any failure not on the code is shown on the description edit.
    DbLineEdit *w = failure->field == RegistryField::Codigo ? dbeCodigo : dbeDescricao;
    if (w->isEnabled() && w->isVisible())
        w->setFocus();
    Abort();
}

void TfrCadastro::enterPressed()
{
    Cursor *c = cursor();
    // Only acts while inserting; Enter while browsing or editing does nothing.
    if (!c || c->state() != DataSetState::Insert)
        return;
    auto *edit = qobject_cast<DbLineEdit *>(lastField());
    // The last edit's text is committed to the field first, so the post sees what was just typed;
    // a refused commit stops here.
    if (edit && !edit->commit())
        return;
    // The checks run inside the action, so a failed check reports the post as not done and the
    // record stays open for correction.
    const bool posted = runCursorAction([this, c] {
        dbsbSalvaBeforeAction();
        c->post();
    });
    if (!posted)
        return;
    // Only after a successful post is the next record started, with focus back on the code.
    runCursorAction([c] { c->insert(); });
    dbeCodigo->setFocus();
}

void TfrCadastro::done(int result)
{
    // Esc, the title-bar button and the closing buttons all end here.
    if (!mayCloseWithPendingChanges(*dbnCadastro))
        return;
    QDialog::done(result);
}
