/*
 * Edits one schedule table over two data-module cursors: the header (tbTabelaHorario) with its
 * tolerance grid and code and description edits, and its week rows (tbTabelaSemana) in a grid with
 * masked time cells. The navigator's Insert and Post go through before and after handlers that
 * call the ScheduleTables rules and Abort when a rule refuses. UpdateControlStates runs on every
 * header state change and on show. While the header is being edited, the week grid and the copy
 * button are disabled, and the code is editable only during an insert. A pending week-row edit is
 * posted when the grid's current column changes or when focus leaves the grid. The window installs
 * the data module's showAvisoTabela callback and clears it in its destructor.
 */
#include "time/ui/Tfrmtabelahorario.h"
#include "ui_Tfrmtabelahorario.h"

#include "data/TDmCadastro.h"
#include "platform/ui/CursorTableModel.h"
#include "platform/ui/MaskedCellDelegate.h"
#include "platform/ui/TwoLevelHeaderView.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"
#include "time/ScheduleTables.h"
#include "time/ui/TFormAvisoTabela.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Field names of the six week time columns in grid order: pairs of entry and exit for the first,
// second and extra periods. The index divided by 2 picks the pair's colour.
const char *const kWeekTimes[] = {"Entrada1", "Saida1", "Entrada2", "Saida2", "Entrada3", "Saida3"};

// Both Edit and Insert count as editing. Any other state counts as browsing.
bool isEditing(const Cursor &c) { return c.state() == DataSetState::Edit || c.state() == DataSetState::Insert; }

QFont boldFont()
{
    QFont f;
    f.setBold(true);
    return f;
}

} // namespace

Tfrmtabelahorario::Tfrmtabelahorario(TDmCadastro &dm, QWidget *parent)
    : QDialog(parent), ui(new Ui::Tfrmtabelahorario), dm_(dm), dsTabela_(&dm.tbTabelaHorario)
{
    ui->setupUi(this);
    // The automatic-punch group starts hidden, and no code in this window shows it again.
    ui->gbBatidaAutomatica->setVisible(false);

    DbNavigator *nav = ui->dbnTabela;
    nav->setCursor(&dm.tbTabelaHorario);
    nav->setButtonName(DbNavigator::First, "dbsbPrimeiro", QString::fromUtf8("Primeiro registro"));
    nav->setButtonName(DbNavigator::Prior, "dbsbAnterior", QString::fromUtf8("Registro anterior"));
    nav->setButtonName(DbNavigator::Next, "dbsbProximo", QString::fromUtf8("Próximo registro"));
    nav->setButtonName(DbNavigator::Last, "dbsbUltimo", QString::fromUtf8("Último registro"));
    nav->setButtonName(DbNavigator::Insert, "dbsbNovo", QString::fromUtf8("Insere um novo registro"));
    nav->setButtonName(DbNavigator::Delete, "dbsbExclui", QString::fromUtf8("Exclui o registro selecionado"));
    nav->setButtonName(DbNavigator::Post, "dbsbSalva", QString::fromUtf8("Salva as alterações"));
    nav->setButtonName(DbNavigator::Cancel, "dbsbCancela", QString::fromUtf8("Cancela a operação"));
    // Only Insert and Post have before-hooks. Their handlers call Abort when the rules refuse, and
    // After is hooked only for Insert, to move focus.
    nav->beforeAction = [this](DbNavigator::Button b) {
        if (b == DbNavigator::Insert)
            dbsbNovoBeforeAction();
        else if (b == DbNavigator::Post)
            dbsbSalvaBeforeAction();
    };
    nav->afterAction = [this](DbNavigator::Button b) {
        if (b == DbNavigator::Insert)
            dbsbNovoAfterAction();
    };

    ui->dbeCodigo->bind(&dm.tbTabelaHorario, "CodTabHor");
    ui->dbeDescricao->bind(&dm.tbTabelaHorario, "Descricao");

    setUpWeekGrid();
    setUpToleranceGrid();

    ui->cbCopiar->addItems(copyChoices());
    connect(ui->BtnCopiar, &QPushButton::clicked, this, [this] { BtnCopiarClick(); });

    // The header cursor's state changes drive the enabling. The direct call right after sets the
    // initial state before any change arrives.
    dsTabela_.onStateChange = [this] { UpdateControlStates(); };
    UpdateControlStates();

    // The callback captures this. The destructor resets it so the data module cannot call into a
    // destroyed window.
    dm.showAvisoTabela = [this] {
        TFormAvisoTabela aviso(this);
        aviso.exec();
    };
}

Tfrmtabelahorario::~Tfrmtabelahorario()
{
    dm_.showAvisoTabela = nullptr;
    delete ui;
}

void Tfrmtabelahorario::setUpWeekGrid()
{
    semanaModel = new CursorTableModel(&dm_.tbTabelaSemana, this);
    CursorTableModel &m = *semanaModel;
    const int dia = m.addColumn("DescricaoSemana", "Dia da Semana", Qt::AlignLeft | Qt::AlignVCenter, true);
    m.column(dia).background = QColor(Qt::white);
    const char *titles[] = {"1º Período|Entrada", "1º Período|Saída", "2º Período|Entrada",
                            "2º Período|Saída",   "Extra|Entrada",     "Extra|Saída"};
    // First period in the tool-tip yellow, second in salmon, extra in green.
    const QColor colours[] = {QColor(255, 255, 225), QColor(240, 202, 166), QColor(192, 220, 192)};
    for (int i = 0; i < 6; ++i) {
        const int c = m.addColumn(kWeekTimes[i], QString::fromUtf8(titles[i]), Qt::AlignCenter);
        // i = 0,1 picks the first colour, 2,3 the second, and 4,5 the extra one.
        m.column(c).background = colours[i / 2];
        // Text typed into a time cell is stored through setScheduleTimeText, not written straight
        // into the field.
        m.column(c).setText = setScheduleTimeText;
    }
    const int dsr = m.addColumn("DSR", "DSR", Qt::AlignCenter);
    const int dunt = m.addColumn("DUNT", "DUNT", Qt::AlignCenter);
    for (int c : {dsr, dunt})
        m.column(c).background = QColor(192, 192, 192);
    m.column(dsr).titleFont = boldFont();
    m.column(dsr).titleColor = Qt::red;
    m.column(dunt).titleFont = boldFont();
    m.column(dunt).titleColor = Qt::blue;

    // Row font: a weekly rest day in red bold, else a DUNT day in blue bold;
    // the day name is always bold.
    m.cellParams = [this, dia](int, int column, int role, const CursorTableModel::RowValues &values) -> QVariant {
        const Field *dsrField = dm_.tbTabelaSemana.findField("DSR");
        const Field *duntField = dm_.tbTabelaSemana.findField("DUNT");
        const bool isDsr = dsrField && values[size_t(dsrField->index())].toBool();
        const bool isDunt = duntField && values[size_t(duntField->index())].toBool();
        if (role == Qt::FontRole) {
            QFont f;
            f.setBold(column == dia || isDsr || isDunt);
            return f;
        }
        if (role == Qt::ForegroundRole && (isDsr || isDunt))
            return QColor(isDsr ? Qt::red : Qt::blue);
        return {};
    };

    QTableView *grid = ui->DBGridEhSemana;
    grid->setHorizontalHeader(new TwoLevelHeaderView(grid));
    semanaModel->bindView(grid);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // One masked delegate serves every column of the grid, the day-name column included.
    grid->setItemDelegate(new MaskedCellDelegate("99:99;_", grid));
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->setColumnWidth(dia, 110);
    // Columns 1 to 6 are the time columns, because the day column was added first and took index
    // 0.
    for (int c = 1; c <= 6; ++c)
        grid->setColumnWidth(c, 74);
    grid->setColumnWidth(dsr, 48);
    grid->setColumnWidth(dunt, 52);
    // Leaving a column or the grid posts a pending edit of the week row.
    connect(grid->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this] { postPendingWeekRow(dm_); });
    // The filter watches this grid for focus leaving it, as handled in eventFilter.
    grid->installEventFilter(this);
}

void Tfrmtabelahorario::setUpToleranceGrid()
{
    toleranciaModel = new CursorTableModel(&dm_.tbTabelaHorario, this);
    CursorTableModel &m = *toleranciaModel;
    // Only the header's current record is shown, so this grid has a single row: the tolerances of
    // the table being edited.
    m.setCurrentRecordOnly(true);
    const std::pair<const char *, const char *> columns[] = {{"TolAntEnt", "Entrada|Antes"},
                                                             {"TolApoEnt", "Entrada|Após"},
                                                             {"TolAntSai", "Saída|Antes"},
                                                             {"TolApoSai", "Saída|Após"}};
    for (const auto &[field, title] : columns) {
        const int c = m.addColumn(field, QString::fromUtf8(title), Qt::AlignCenter);
        m.column(c).setText = setScheduleTimeText;
    }
    QTableView *grid = ui->DBGridEhTolerancia;
    grid->setHorizontalHeader(new TwoLevelHeaderView(grid));
    m.bindView(grid);
    grid->verticalHeader()->setVisible(false);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setItemDelegate(new MaskedCellDelegate("99:99;_", grid));
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    for (int c = 0; c < 4; ++c)
        grid->setColumnWidth(c, 80);
    grid->installEventFilter(this);
}

bool Tfrmtabelahorario::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace is always consumed (true is returned), even with no current cell, so the grid
    // never sees it.
    if (watched == ui->DBGridEhTolerancia && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace) {
        // Backspace clears the focused tolerance.
        const QModelIndex index = ui->DBGridEhTolerancia->currentIndex();
        if (index.isValid())
            toleranciaModel->setData(index, QString(), Qt::EditRole);
        return true;
    }
    if (watched == ui->DBGridEhSemana && event->type() == QEvent::FocusOut) {
        // Once the focus has settled: a cell editor of the grid is still the grid.
        QTimer::singleShot(0, this, [this] {
            QWidget *focus = QApplication::focusWidget();
            if (!focus || (focus != ui->DBGridEhSemana && !ui->DBGridEhSemana->isAncestorOf(focus)))
                postPendingWeekRow(dm_);
        });
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmtabelahorario::UpdateControlStates()
{
    const Cursor &tabela = dm_.tbTabelaHorario;
    const bool headerEditing = isEditing(tabela);
    // The week rows cannot be edited or copied while the header has an unsaved edit or insert.
    ui->DBGridEhSemana->setEnabled(!headerEditing);
    ui->BtnCopiar->setEnabled(!headerEditing);
    const bool inserting = tabela.state() == DataSetState::Insert;
    ui->dbeCodigo->setEnabled(inserting);
    ui->lbCodigo->setEnabled(inserting);
}

void Tfrmtabelahorario::dbsbNovoBeforeAction()
{
    // A false result stops the insert before the cursor changes.
    if (!prepareNewScheduleTable(dm_))
        Abort();
}

void Tfrmtabelahorario::dbsbNovoAfterAction() { ui->dbeCodigo->setFocus(); }

void Tfrmtabelahorario::dbsbSalvaBeforeAction()
{
    ui->DBGridEhTolerancia->setFocus();
    const ScheduleSaveCheck check = checkScheduleTableSave(dm_, ui->dbeCodigo->text(), ui->dbeDescricao->text());
    if (check.ok)
        return;
    // Any other focus value gives no edit, and only the Abort follows.
    DbLineEdit *edit = check.focus == ScheduleSaveCheck::Code          ? ui->dbeCodigo
                       : check.focus == ScheduleSaveCheck::Description ? ui->dbeDescricao
                                                                       : nullptr;
    // The code edit is disabled outside Insert, so a check that points at it during an edit only
    // aborts.
    if (edit && edit->isEnabled() && edit->isVisible()) {
        edit->setFocus();
        if (check.select)
            edit->selectAll();
    }
    Abort();
}

void Tfrmtabelahorario::BtnCopiarClick()
{
    // Text typed into the list that is not one of its items selects nothing.
    int item = ui->cbCopiar->currentIndex();
    if (item >= 0 && ui->cbCopiar->currentText() != ui->cbCopiar->itemText(item))
        item = -1;
    copyWeekRows(dm_, item);
}

void Tfrmtabelahorario::showEvent(QShowEvent *event)
{
    // Captions are translated again on every show. The copy choice goes back to the first item,
    // and the states are refreshed in case the cursors changed while the window was hidden.
    ApplyLanguage(this, catalogue("Tfrmtabelahorario"), activeLanguage());
    ui->cbCopiar->setCurrentIndex(0);
    UpdateControlStates();
    QDialog::showEvent(event);
}

// Closing by the title bar or Escape ends here (QDialog's close runs reject).
void Tfrmtabelahorario::reject()
{
    // When prepareCloseScheduleWindow returns false the window stays open. The title-bar close and
    // Escape both end up here.
    if (prepareCloseScheduleWindow(dm_))
        QDialog::reject();
}
