/*
 * Builds and runs one employee's attendance page: a top strip with employee navigation, the
 * timetable in use and the period buttons, a title bar, two header rows, the grid of days bound to
 * `ponto_.tbPonto`, and a totals row laid over the grid. Each grid cell's colours come from
 * `cellParams`, which turns a row's values into a `PunchCell` with `punchCell` and hands it to
 * `PunchCellColours`. `PunchGridView` passes its mouse and key events to the page's handlers,
 * which enable the marking menu, keep the current cell on allowed columns, and move punches
 * through `ponto_.punchMove`. Actions that belong to the owner (`onMoveMonth`, `onMarkDay`,
 * `onEditPunches` and the others) are optional callbacks, each tested before it is called.
 */
#include "attendance/ui/PaPontoFuncionario.h"

#include "calc/Redefinition.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "engine/DataSource.h"
#include "platform/CursorAction.h"
#include "platform/MessageService.h"
#include "platform/ui/CursorTableModel.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/TitleBar.h"
#include "settings/Catalogue.h"
#include "settings/Configuracao.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Model column c shows field `kGridFields[c]`, so this order must match the title keys in
// `applyLanguage` and the hours colours, where column 7+i takes `kHoursColours[i]`.
const char *const kGridFields[kPunchGridColumns] = {
    "ValorDtPonto", "ValorPonto1",    "ValorPonto2",      "ValorPonto3",      "ValorPonto4",
    "ValorPonto5",  "ValorPonto6",    "HoraTrabalhada",   "HoraFaltosa",      "Atraso",
    "HoraExtra",    "HoraExtraFolga", "HoraExtraNoturna", "HoraExtraFolgaNoturna", "HoraNoturna"};

// Title colours of the column header and of the totals row's sums (hours columns 7-14).
const QColor kHoursColours[8] = {Qt::black,           QColor(gridcolour::Red),  QColor(gridcolour::Grey),
                                 QColor(gridcolour::Blue), QColor(gridcolour::Blue), QColor(gridcolour::Blue),
                                 QColor(gridcolour::Blue), QColor(gridcolour::Maroon)};
// Runs parallel to `kHoursColours`: entry i is the tooltip of title column 7+i.
const char *const kHoursHints[8] = {"Hora Trabalhada",    "Hora Faltosa",        "Atraso",
                                    "Hora Extra Normal",  "Hora Extra de Folga", "Hora Extra Noturna",
                                    "Hora Extra de Folga Noturna", "Hora Noturna"};

// The grid paints its own selected cell (silver): the style's highlight is left out.
class PlainSelectionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base fills the option first; clearing the selected and focus flags afterwards means the
    // style draws no highlight, so only the colours from `cellParams` show.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    }
};

// One row height, used by every text row and copied into the day grid. Because the days reuse the
// title row's height, rows and titles line up.
int gridRowHeight(const QFontMetrics &metrics) { return metrics.height() + 2; }

// A one-row grid of fixed texts: the headers and the totals row.
QTableWidget *textRow(const char *name, int columns, QWidget *parent)
{
    // One row by `columns` columns, each item pre-created and centred, so callers can call
    // `item(0, c)` without checking for null.
    auto *t = new QTableWidget(1, columns, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    // Display only: no editing, no selection, no focus and no scroll bars.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int c = 0; c < columns; ++c) {
        auto *item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        t->setItem(0, c, item);
    }
    // Rows as high as the font needs (16 to 20 pixels at the default fonts),
    // so that a month of 31 days fits a 1366×768 screen.
    const int row = gridRowHeight(t->fontMetrics());
    t->verticalHeader()->setMinimumSectionSize(row);
    t->verticalHeader()->setDefaultSectionSize(row);
    // The widget height is fixed at one row plus two pixels, so the page layout never stretches
    // these rows.
    t->setFixedHeight(row + 2);
    t->setRowHeight(0, row);
    return t;
}

// A label showing one field of a cursor's current record.
class DbText : public QLabel {
public:
    // Each data, scroll, state and field event of the source calls `showValue`, so the label
    // follows whichever record is current in `cursor`. The last call fills the label at once.
    DbText(const char *name, Cursor *cursor, const QString &field, QWidget *parent)
        : QLabel(parent), source_(cursor), field_(field)
    {
        setObjectName(QString::fromLatin1(name));
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setMinimumWidth(40);
        source_.onDataChange = source_.onScroll = source_.onStateChange = [this] { showValue(); };
        source_.onFieldChange = [this](Field *) { showValue(); };
        showValue();
    }
    // The field of the current record as its text.
    void showValue()
    {
        Cursor *c = source_.dataSet();
        // Text only when the cursor exists, is open and has records, and the field name is found.
        // In every other case the label is emptied.
        Field *f = c && c->active() && !c->isEmpty() ? c->findField(field_) : nullptr;
        setText(f ? f->displayText() : QString());
    }

private:
    DataSource source_;
    QString field_;
};

// A flat tool button; `setAutoRaise` draws its frame only while the mouse is over it.
QToolButton *periodButton(const char *name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// The grid's data source, owned through `sources_` and wired in the constructor.
struct PaPontoFuncionario::Sources {
    DataSource punches;
};

// ---------------------------------------------------------------- the grid view

PunchGridView::PunchGridView(PaPontoFuncionario &page, QWidget *parent) : QTableView(parent), page_(page) {}

// The base handler runs first, so the current index is already the pressed cell when `gridPressed`
// reads it.
void PunchGridView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    page_.gridPressed(event->button(), event->modifiers());
}

void PunchGridView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    // The release point is passed on so `gridReleased` can find the drop cell with `indexAt`.
    page_.gridReleased(event->position().toPoint(), event->button(), event->modifiers());
}

void PunchGridView::keyPressEvent(QKeyEvent *event)
{
    // The modifiers must be exactly Ctrl. Ctrl+Shift+X, for example, falls through to the base
    // handler.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_X) {
        page_.cutPunch();
        return;
    }
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_V) {
        page_.pastePunch();
        return;
    }
    // Enter does what the double click does on the current cell.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
        // Returning skips the base handler, so Enter does not also move the current cell.
        page_.gridDoubleClicked();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Mouse-reason events are dropped: `gridPressed` already opened the menu on the right-button
// press, and handling them here would open it twice.
void PunchGridView::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button opens the menu on its press; the menu key opens it here.
    if (event->reason() == QContextMenuEvent::Keyboard)
        page_.contextMenuFromKeyboard();
}

// The base handler moves the current cell first; `keyReleased` then reports the new column and
// clamps it.
void PunchGridView::keyReleaseEvent(QKeyEvent *event)
{
    QTableView::keyReleaseEvent(event);
    page_.keyReleased();
}

void PunchGridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    page_.gridDoubleClicked();
}

// ---------------------------------------------------------------- the page

PaPontoFuncionario::PaPontoFuncionario(TDmCadastro &cadastro, TDmPonto &ponto, QGroupBox *gbPeriodo,
                                       QWidget *parent)
    : QWidget(parent), cadastro_(cadastro), ponto_(ponto), sources_(std::make_unique<Sources>())
{
    setObjectName(QStringLiteral("PaPontoFuncionario"));

    // The employee list's navigation: the day stays the same for the next employee.
    dbnFuncionario = new DbNavigator(this);
    dbnFuncionario->setObjectName(QStringLiteral("dbnPontoFuncionario"));
    // Only navigation is offered: the insert, delete, post and cancel buttons are hidden.
    for (auto b : {DbNavigator::Insert, DbNavigator::Delete, DbNavigator::Post, DbNavigator::Cancel})
        dbnFuncionario->setButtonVisible(b, false);
    dbnFuncionario->setButtonName(DbNavigator::First, QStringLiteral("sbPrimeiro"), QStringLiteral("Primeiro registro"));
    dbnFuncionario->setButtonName(DbNavigator::Prior, QStringLiteral("sbAnterior"), QStringLiteral("Registro anterior"));
    dbnFuncionario->setButtonName(DbNavigator::Next, QStringLiteral("sbProximo"), QStringLiteral("Próximo registro"));
    dbnFuncionario->setButtonName(DbNavigator::Last, QStringLiteral("sbUltimo"), QStringLiteral("Último registro"));
    dbnFuncionario->setCursor(&cadastro_.tbFuncionario);
    // Saved before the employee changes. An invalid date when there are no day records.
    dbnFuncionario->beforeAction = [this](DbNavigator::Button) {
        Cursor &p = ponto_.tbPonto;
        rememberedDay_ = p.active() && !p.isEmpty() ? p["DtPonto"].asDate() : QDate();
    };
    // After navigation, tries to land on the same date for the new employee by the key (Cracha,
    // date). A failure is absorbed by `runCursorAction`. The recalculation runs after every
    // action, with whatever date was saved.
    dbnFuncionario->afterAction = [this](DbNavigator::Button) {
        Cursor &f = cadastro_.tbFuncionario;
        if (rememberedDay_.isValid() && !f.isEmpty())
            runCursorAction([&] { ponto_.tbPonto.findKey({f["Cracha"].asFloat(), rememberedDay_}); });
        RecalculaFuncionarioAtual(ponto_, rememberedDay_);
    };

    gbHorario = new QGroupBox(QString::fromUtf8(" Horário "), this);
    gbHorario->setObjectName(QStringLiteral("gbHorario"));
    dbtTabelaUsada = new DbText("dbtTabelaUsada", &ponto_.tbPonto, QStringLiteral("TabelaUsada"), gbHorario);
    dbtTabelaUsada->setMinimumWidth(100);
    (new QHBoxLayout(gbHorario))->addWidget(dbtTabelaUsada);

    gbFuncionario = new QGroupBox(QString::fromUtf8(" Funcionário "), this);
    gbFuncionario->setObjectName(QStringLiteral("gbFuncionario"));
    dbtCracha = new DbText("dbtCracha", &cadastro_.tbFuncionario, QStringLiteral("Cracha"), gbFuncionario);
    // Wide enough for eleven zero digits plus 8 pixels.
    dbtCracha->setMinimumWidth(dbtCracha->fontMetrics().horizontalAdvance(QStringLiteral("00000000000")) + 8);
    dbtNome = new DbText("dbtNome", &cadastro_.tbFuncionario, QStringLiteral("Nome"), gbFuncionario);
    dbtNome->setMinimumWidth(80);
    dbtDescCargo = new DbText("dbtDescCargo", &cadastro_.tbFuncionario, QStringLiteral("DescCargo"), gbFuncionario);
    dbtDescCargo->setMinimumWidth(60);
    auto *funcionario = new QHBoxLayout(gbFuncionario);
    funcionario->addWidget(dbtCracha);
    funcionario->addWidget(dbtNome, 1);
    funcionario->addWidget(dbtDescCargo);

    sbMesAnterior = periodButton("sbMesAnterior", QStringLiteral("◀"), QString::fromUtf8("Mês anterior"), gbPeriodo);
    sbEditaPeriodo = periodButton("sbEditaPeriodo", QStringLiteral("…"),
                                  QString::fromUtf8("Configura o período do apontamento"), gbPeriodo);
    sbMesPosterior = periodButton("sbMesPosterior", QStringLiteral("▶"), QString::fromUtf8("Próximo mês"), gbPeriodo);
    // The buttons are placed only when the period group has a horizontal layout: previous month
    // first, then next month and edit at the end. With any other layout they are created but not
    // placed.
    if (auto *periodo = qobject_cast<QHBoxLayout *>(gbPeriodo->layout())) {
        periodo->insertWidget(0, sbMesAnterior);
        periodo->addWidget(sbMesPosterior);
        periodo->addWidget(sbEditaPeriodo);
    }
    // Months move by −1 or +1. With no callback set, a click does nothing.
    connect(sbMesAnterior, &QToolButton::clicked, this, [this] { if (onMoveMonth) onMoveMonth(-1); });
    connect(sbMesPosterior, &QToolButton::clicked, this, [this] { if (onMoveMonth) onMoveMonth(1); });
    connect(sbEditaPeriodo, &QToolButton::clicked, this, [this] { if (onEditPeriod) onEditPeriod(); });

    lbPontoFuncionario = titleBar("lbPontoFuncionario", QString::fromUtf8("  Ponto do Funcionário"), this);
    // The search in force sits at the right end of the bar, clear of the employee's data.
    lbLocalizaAtivo = new QLabel(lbPontoFuncionario);
    lbLocalizaAtivo->setObjectName(QStringLiteral("lbLocalizaAtivo"));
    lbLocalizaAtivo->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: #FFE082; padding: 0; }"));
    lbLocalizaAtivo->hide();
    // The stretch pushes the search label to the right edge; the 8-pixel right margin keeps it off
    // the border.
    auto *barra = new QHBoxLayout(lbPontoFuncionario);
    barra->setContentsMargins(0, 0, 8, 0);
    barra->addStretch(1);
    barra->addWidget(lbLocalizaAtivo);

    sgCabecalhoPontoFuncionario = textRow("sgCabecalhoPontoFuncionario", 5, this);
    sgPontoFuncionario = textRow("sgPontoFuncionario", kPunchGridColumns, this);
    // Title columns 7 to 14 take the hours colours and hints; column 7+i uses index i.
    for (int i = 0; i < 8; ++i) {
        QTableWidgetItem *title = sgPontoFuncionario->item(0, 7 + i);
        title->setForeground(kHoursColours[i]);
        title->setToolTip(QString::fromLatin1(kHoursHints[i]));
    }

    gradeArea_ = new QWidget(this);
    gradeArea_->setObjectName(QStringLiteral("paGrade"));
    rxdbgPontoFuncionario = new PunchGridView(*this, gradeArea_);
    rxdbgPontoFuncionario->setObjectName(QStringLiteral("rxdbgPontoFuncionario"));
    model = new CursorTableModel(&ponto_.tbPonto, rxdbgPontoFuncionario);
    for (const char *field : kGridFields)
        model->addColumn(QString::fromLatin1(field), QString(), Qt::AlignCenter, true);
    model->setReadOnly(true);
    // Only foreground and background are answered; any other role returns an empty QVariant and
    // keeps the model's own value. Tolerance marking is on when no `toleranceMarking` callback is
    // set, otherwise it follows that callback.
    model->cellParams = [this](int row, int column, int role, const CursorTableModel::RowValues &values) -> QVariant {
        if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
            return {};
        const CellColours c = PunchCellColours(
            punchCell(row, column, values),
            {configuracao().cbCalculoHoraFaltosa_Checked, !toleranceMarking || toleranceMarking()});
        return role == Qt::ForegroundRole ? QVariant(QColor::fromRgba(c.font))
                                          : QVariant(QColor::fromRgba(c.background));
    };
    rxdbgPontoFuncionario->setModel(model);
    // The view gets the delegate that drops the style's highlight, so the silver selected cell is
    // the only marking.
    rxdbgPontoFuncionario->setItemDelegate(new PlainSelectionDelegate(rxdbgPontoFuncionario));
    rxdbgPontoFuncionario->horizontalHeader()->hide();
    rxdbgPontoFuncionario->verticalHeader()->hide();
    rxdbgPontoFuncionario->setShowGrid(false);
    rxdbgPontoFuncionario->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rxdbgPontoFuncionario->setSelectionMode(QAbstractItemView::SingleSelection);
    rxdbgPontoFuncionario->setSelectionBehavior(QAbstractItemView::SelectItems);
    rxdbgPontoFuncionario->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Day rows take the height of the title row, so the grid's rows match the header.
    rxdbgPontoFuncionario->verticalHeader()->setMinimumSectionSize(sgPontoFuncionario->rowHeight(0));
    rxdbgPontoFuncionario->verticalHeader()->setDefaultSectionSize(sgPontoFuncionario->rowHeight(0));
    model->bindView(rxdbgPontoFuncionario);
    // The row of a selected date cell is drawn highlighted: a new current cell redraws the grid.
    connect(rxdbgPontoFuncionario->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { rxdbgPontoFuncionario->viewport()->update(); });
    // Any data change in `tbPonto` places the totals again, because the number of days decides
    // whether they sit under the last day or at the bottom.
    sources_->punches.setDataSet(&ponto_.tbPonto);
    sources_->punches.onDataChange = [this] { placeTotals(); };

    pmApontar = new QMenu(this);
    pmApontar->setObjectName(QStringLiteral("pmApontar"));
    mipmApontarRegistro = pmApontar->addAction(QStringLiteral("Apontar Registro"));
    mipmApontarRegistro->setObjectName(QStringLiteral("mipmApontarRegistro"));
    // Passes `selectedSlot`: columns 1 to 4 give their slot, any other column gives 0.
    connect(mipmApontarRegistro, &QAction::triggered, this,
            [this] { if (onMarkRegister) onMarkRegister(selectedSlot()); });
    mipmApontarPeriodos = pmApontar->addAction(QString::fromUtf8("Apontar Período"));
    mipmApontarPeriodos->setObjectName(QStringLiteral("mipmApontarPeriodos"));
    mipmApontarDia = pmApontar->addAction(QStringLiteral("Apontar Dia"));
    mipmApontarDia->setObjectName(QStringLiteral("mipmApontarDia"));
    // Passes the pair of the selected column: 1 for columns 1–2, 2 for 3–4, 0 otherwise.
    connect(mipmApontarPeriodos, &QAction::triggered, this,
            [this] { if (onMarkPeriod) onMarkPeriod(pairHint(selectedColumn())); });
    connect(mipmApontarDia, &QAction::triggered, this, [this] { if (onMarkDay) onMarkDay(); });

    // A child of `gradeArea_`, like the grid, so `placeTotals` can lay it over the grid. Its sum
    // columns 2 to 9 take the hours colours, column 2+i using index i.
    sgTotalPontoFuncionario = textRow("sgTotalPontoFuncionario", 10, gradeArea_);
    for (int i = 0; i < 8; ++i)
        sgTotalPontoFuncionario->item(0, 2 + i)->setForeground(kHoursColours[i]);
    // The first totals cell is left-aligned, unlike the centred rest.
    sgTotalPontoFuncionario->item(0, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // A compact top strip: the days below get the height.
    for (QGroupBox *group : {gbHorario, gbFuncionario, gbPeriodo})
        if (group->layout())
            group->layout()->setContentsMargins(6, 1, 6, 3);
    // Navigator, timetable, employee and period side by side. The employee group takes twice the
    // spare width the timetable does.
    auto *top = new QHBoxLayout;
    top->addWidget(dbnFuncionario, 0, Qt::AlignBottom);
    top->addWidget(gbHorario, 1);
    top->addWidget(gbFuncionario, 2);
    top->addWidget(gbPeriodo);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 2, 4, 2);
    root->setSpacing(1);
    root->addLayout(top);
    root->addWidget(lbPontoFuncionario);
    root->addWidget(sgCabecalhoPontoFuncionario);
    root->addWidget(sgPontoFuncionario);
    root->addWidget(gradeArea_, 1);
    applyLanguage();
}

PaPontoFuncionario::~PaPontoFuncionario() = default;

void PaPontoFuncionario::applyLanguage()
{
    // Group titles are fixed texts. Column titles come from the catalogue, where columns 1, 3 and
    // 5 share one key and columns 2, 4 and 6 share another.
    const Catalogue &cat = catalogue("TfrPrincipalSolvane");
    const QString groups[5] = {QString(), QString::fromUtf8("1º Periodo"), QString::fromUtf8("2º Periodo"),
                               QStringLiteral("Extra"), QStringLiteral("Totalizadores")};
    for (int c = 0; c < 5; ++c)
        sgCabecalhoPontoFuncionario->item(0, c)->setText(groups[c]);
    const char *const keys[kPunchGridColumns] = {"STR_31", "STR_32", "STR_33", "STR_32", "STR_33",
                                                 "STR_32", "STR_33", "STR_34", "STR_35", "STR_36",
                                                 "STR_37", "STR_38", "STR_39", "STR_40", "STR_41"};
    for (int c = 0; c < kPunchGridColumns; ++c)
        sgPontoFuncionario->item(0, c)->setText(cat.text(QString::fromLatin1(keys[c])));
}

void PaPontoFuncionario::showSearch(const QString &text)
{
    // The catalogue text's placeholder is filled with `text`. An empty search hides the label.
    lbLocalizaAtivo->setText(catalogue("TfrPrincipalSolvane").text(QStringLiteral("STR_47")).arg(text));
    lbLocalizaAtivo->setToolTip(lbLocalizaAtivo->text());
    lbLocalizaAtivo->setVisible(!text.isEmpty());
}

// Only the four scheduled slots count. For example, column 5 or 6 gives 0, the same as the date
// column.
int PaPontoFuncionario::selectedSlot() const
{
    const int column = selectedColumn();
    return column >= 1 && column <= 4 ? column : 0;
}

// 0 when nothing is current, which reads the same as the date column.
int PaPontoFuncionario::selectedColumn() const
{
    const QModelIndex current = rxdbgPontoFuncionario->currentIndex();
    return current.isValid() ? current.column() : 0;
}

// Reads the row's own value vector rather than the cursor, since the row being painted is usually
// not the current record. A field lookup maps each name to its index in that vector.
PunchCell PaPontoFuncionario::punchCell(int row, int column, const std::vector<QVariant> &values) const
{
    Cursor &p = ponto_.tbPonto;
    auto value = [&](const QString &name) -> QVariant {
        Field *f = p.findField(name);
        // A missing field, or an index past the vector's end, gives an invalid QVariant.
        return f && size_t(f->index()) < values.size() ? values[size_t(f->index())] : QVariant();
    };
    auto time = [&](const QString &name) -> OptTime {
        const QVariant v = value(name);
        // A null or invalid value becomes an empty time, so "no punch" and "no schedule" stay
        // apart from 00:00.
        return v.isNull() || !v.isValid() ? OptTime() : OptTime(v.toDouble());
    };
    PunchCell cell;
    cell.column = column;
    cell.text = model->index(row, column).data().toString();
    const QModelIndex current = rxdbgPontoFuncionario->currentIndex();
    cell.selected = current.isValid() && current.row() == row && current.column() == column;
    // Set for every cell of the row whose date cell is current, so the whole day is drawn
    // highlighted.
    cell.markedDay = current.isValid() && current.column() == 0 && current.row() == row;
    cell.diaFaltoso = value(QStringLiteral("DiaFaltoso")).toBool();
    cell.verde = value(QStringLiteral("Verde")).toBool();
    // Only slots 1 to 4 carry a reason, totaliser, schedule and tolerances. Columns 5 and 6 keep
    // the defaults.
    if (column >= 1 && column <= 4) {
        const QVariant abono = value(TDmPonto::slotName("CodAbono", column));
        if (!abono.isNull() && abono.isValid()) {
            cell.codAbono = abono.toInt();
            const AbsenceReason *reason = ponto_.reason(*cell.codAbono);
            // An unknown reason code leaves `reasonCountsAsMissing` false.
            cell.reasonCountsAsMissing = reason && reason->Computa == QString::fromUtf8("Horas faltosas");
        }
        // An empty totaliser converts to 0.
        cell.codTotalizador = value(TDmPonto::slotName("CodTotalizador", column)).toInt();
        cell.horaPonto = time(TDmPonto::slotName("HoraPonto", column));
        const char *const scheduled[4] = {"EntManha", "SaiManha", "EntTarde", "SaiTarde"};
        // Slot index to scheduled field. For example, column 3 gives `scheduled[2]`, EntTarde.
        cell.scheduled = time(QString::fromLatin1(scheduled[column - 1]));
        // Columns 1 and 3 are entries and use the entry tolerances; columns 2 and 4 use the exit
        // ones.
        const bool entry = column == 1 || column == 3;
        cell.tolAntes = time(entry ? QStringLiteral("TolAntEnt") : QStringLiteral("TolAntSai"));
        cell.tolApos = time(entry ? QStringLiteral("TolApoEnt") : QStringLiteral("TolApoSai"));
    }
    return cell;
}

// ---------------------------------------------------------------- layout

void PaPontoFuncionario::resizeEvent(QResizeEvent *event)
{
    // Every resize recomputes the widths from the new header width.
    QWidget::resizeEvent(event);
    AjustaColunas();
}

void PaPontoFuncionario::AjustaColunas()
{
    // The widths come from the group header's width. The title row and the day grid get the same
    // array, so their columns stay aligned.
    const GridWidths w = AjustaColunasWidths(sgCabecalhoPontoFuncionario->width());
    for (int c = 0; c < 5; ++c)
        sgCabecalhoPontoFuncionario->setColumnWidth(c, w.groupHeader[size_t(c)]);
    for (int c = 0; c < kPunchGridColumns; ++c) {
        sgPontoFuncionario->setColumnWidth(c, w.grid[size_t(c)]);
        rxdbgPontoFuncionario->setColumnWidth(c, w.grid[size_t(c)]);
    }
    for (int c = 0; c < 10; ++c)
        sgTotalPontoFuncionario->setColumnWidth(c, w.totals[size_t(c)]);
    // Titles are refitted after the widths change, then the totals are placed for the new size.
    fitTitles();
    placeTotals();
}

void PaPontoFuncionario::fitTitles()
{
    // Narrow columns take a smaller font, down to 6 points, rather than cut a title.
    QFont font = this->font();
    // Steps down by half a point from the current size and stops at the first size where every
    // title fits with 6 pixels to spare. If none fits, the last size tried is kept. A font set in
    // pixels has `pointSizeF()` of −1, so the loop does not run and the font is unchanged.
    for (qreal size = font.pointSizeF(); size >= 6; size -= 0.5) {
        font.setPointSizeF(size);
        const QFontMetrics metrics(font);
        bool fits = true;
        for (int c = 0; c < kPunchGridColumns && fits; ++c)
            fits = metrics.horizontalAdvance(sgPontoFuncionario->item(0, c)->text()) + 6 <=
                   sgPontoFuncionario->columnWidth(c);
        if (fits)
            break;
    }
    // The chosen font goes to every title, including those that already fitted, so the row is
    // uniform.
    for (int c = 0; c < kPunchGridColumns; ++c)
        sgPontoFuncionario->item(0, c)->setFont(font);
}

void PaPontoFuncionario::placeTotals()
{
    // Under the last day when the days fit in the grid, otherwise at the bottom.
    const QRect area = gradeArea_->rect();
    // The title widget's height (row plus two pixels), not its row height.
    const int rowHeight = sgPontoFuncionario->height();
    const int totalsHeight = sgTotalPontoFuncionario->height();
    const int n = ponto_.tbPonto.active() ? ponto_.tbPonto.recordCount() : 0;
    // Each day counts as one pixel less than the title widget. For example, a 20-pixel title and
    // 31 days give 31 × 19 = 589.
    const int daysHeight = n * (rowHeight - 1);
    // The days fit only if a full title height of room remains below them. With no records,
    // `daysHeight` is 0 and the totals go to the bottom.
    if (daysHeight > 0 && area.height() - rowHeight >= daysHeight) {
        rxdbgPontoFuncionario->setGeometry(area);
        // Placed right under the last row and 16 pixels narrower than the area.
        sgTotalPontoFuncionario->setGeometry(0, n * rxdbgPontoFuncionario->rowHeight(0), area.width() - 16,
                                             totalsHeight);
    } else {
        // Otherwise the grid loses the totals' height (never below 0) and the totals fill the
        // bottom strip.
        rxdbgPontoFuncionario->setGeometry(0, 0, area.width(), std::max(0, area.height() - totalsHeight));
        sgTotalPontoFuncionario->setGeometry(0, area.height() - totalsHeight, area.width(), totalsHeight);
    }
    // Keeps the totals drawn above the grid they overlap.
    sgTotalPontoFuncionario->raise();
}

void PaPontoFuncionario::showTotals(const PeriodTotals &totals, int)
{
    // At most ten cells are copied. If `cells()` gives fewer, the remaining cells keep their old
    // text. The second argument is ignored.
    const QStringList cells = totals.cells();
    for (int c = 0; c < 10 && c < cells.size(); ++c)
        sgTotalPontoFuncionario->item(0, c)->setText(cells[c]);
    placeTotals();
}

// ---------------------------------------------------------------- moving a punch

QString PaPontoFuncionario::cellText(int row, int column) const
{
    return model->index(row, column).data().toString();
}

void PaPontoFuncionario::startMove(int column)
{
    // `start` takes the punch of this slot of the current day record, replacing any pending move;
    // a cell with no time leaves nothing pending.
    ponto_.punchMove.start(ponto_.tbPonto, column);
}

bool PaPontoFuncionario::dropPunch(int row, int targetColumn)
{
    // The day record current in the cursor is the selected row's.
    if (row != rxdbgPontoFuncionario->currentIndex().row())
        return false;
    Cursor &p = ponto_.tbPonto;
    bool moved = false;
    // When the action fails, a record left in edit state is cancelled so no half-done move stays
    // open. The move itself stays pending.
    if (!runCursorAction([&] { moved = ponto_.punchMove.land(p, targetColumn); })) {
        if (p.state() == DataSetState::Edit)
            p.cancel();
        return false;
    }
    // The recalculation notice appears only when a punch actually moved.
    if (moved)
        showMessage(QString::fromUtf8("Devido a mudança na marcação de ponto, os cálculos devem ser refeitos."),
                    atencao(), MsgIcon::Information);
    return moved;
}

// Slots 1–2 form pair 1 and slots 3–4 form pair 2; any other column gives 0.
int PaPontoFuncionario::pairHint(int column) { return column == 1 || column == 2 ? 1 : column == 3 || column == 4 ? 2 : 0; }

// The date column enables only Apontar Dia; any other column enables only the register and period
// items. The owner is told the column afterwards.
void PaPontoFuncionario::enableMarkingItems(int column)
{
    mipmApontarRegistro->setEnabled(column != 0);
    mipmApontarPeriodos->setEnabled(column != 0);
    mipmApontarDia->setEnabled(column == 0);
    if (onSelectedColumn)
        onSelectedColumn(column);
}

// Only disables, so it must run after `enableMarkingItems`. Column 0 and the hours columns are
// left as they were.
void PaPontoFuncionario::prepareContextMenu(int column)
{
    // A slot without a scheduled time, and the extra pair, cannot be marked.
    if (column >= 1 && column <= 4) {
        const char *const scheduled[4] = {"EntManha", "SaiManha", "EntTarde", "SaiTarde"};
        Cursor &p = ponto_.tbPonto;
        // With no record open, or no scheduled time for this slot, the slot cannot be marked.
        Field *f = p.active() && !p.isEmpty() ? p.findField(QString::fromLatin1(scheduled[column - 1])) : nullptr;
        if (!f || f->isNull()) {
            mipmApontarRegistro->setEnabled(false);
            mipmApontarPeriodos->setEnabled(false);
        }
    } else if (column == 5 || column == 6) {
        mipmApontarRegistro->setEnabled(false);
        mipmApontarPeriodos->setEnabled(false);
    }
}

// The date column marks the day; slots 1 to 4 edit the punches. Slots 5–6 and the hours columns do
// nothing.
void PaPontoFuncionario::gridDoubleClicked()
{
    const int column = selectedColumn();
    if (column == 0 && onMarkDay)
        onMarkDay();
    else if (column >= 1 && column <= 4 && onEditPunches)
        onEditPunches();
}

void PaPontoFuncionario::contextMenuFromKeyboard()
{
    const QModelIndex current = rxdbgPontoFuncionario->currentIndex();
    if (!current.isValid())
        return;
    enableMarkingItems(current.column());
    prepareContextMenu(current.column());
    const QRect cell = rxdbgPontoFuncionario->visualRect(current);
    // Opens below the current cell's bottom-left corner, mapped from viewport to screen
    // coordinates.
    pmApontar->popup(rxdbgPontoFuncionario->viewport()->mapToGlobal(cell.bottomLeft()));
}

void PaPontoFuncionario::gridPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = rxdbgPontoFuncionario->currentIndex();
    if (!current.isValid())
        return;
    enableMarkingItems(current.column());
    // A press on an hours column moves the current cell back to slot 6, and no menu opens there.
    // The menu items were already set for the column that was pressed.
    if (current.column() > 6) {
        rxdbgPontoFuncionario->setCurrentIndex(model->index(current.row(), 6));
    } else if (button == Qt::RightButton) {
        prepareContextMenu(current.column());
        pmApontar->popup(QCursor::pos());
    }
    // The column is read again after that clamp. Only a plain Ctrl+left press on slots 1–6 that
    // show a movable punch starts a drag.
    const int column = rxdbgPontoFuncionario->currentIndex().column();
    if (column >= 1 && column <= 6 && button == Qt::LeftButton && modifiers == Qt::ControlModifier &&
        HoldsMovablePunch(cellText(current.row(), column))) {
        rxdbgPontoFuncionario->viewport()->setCursor(Qt::DragMoveCursor);
        startMove(column);
    }
    rxdbgPontoFuncionario->viewport()->update();
}

void PaPontoFuncionario::gridReleased(const QPoint &at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // The drag cursor is reset on every release. Only a Ctrl+left release drops, and `indexAt` is
    // invalid outside the cells.
    rxdbgPontoFuncionario->viewport()->unsetCursor();
    if (button != Qt::LeftButton || modifiers != Qt::ControlModifier)
        return;
    const QModelIndex target = rxdbgPontoFuncionario->indexAt(at);
    if (target.isValid())
        dropPunch(target.row(), target.column());
}

void PaPontoFuncionario::cutPunch()
{
    const QModelIndex current = rxdbgPontoFuncionario->currentIndex();
    // Only slots 1 to 6 can be cut; `start` also ignores cells that show no time.
    if (current.isValid() && current.column() >= 1 && current.column() <= 6)
        startMove(current.column());
}

void PaPontoFuncionario::pastePunch()
{
    const QModelIndex current = rxdbgPontoFuncionario->currentIndex();
    // Pastes on the current cell, so the row check in `dropPunch` always passes. `land` refuses a
    // column outside 1–6.
    if (current.isValid())
        dropPunch(current.row(), current.column());
}

void PaPontoFuncionario::keyReleased()
{
    const QModelIndex current = rxdbgPontoFuncionario->currentIndex();
    if (!current.isValid())
        return;
    if (onSelectedColumn)
        onSelectedColumn(current.column());
    // Keyboard moves update the owner and the day item, but not the register and period items.
    mipmApontarDia->setEnabled(current.column() == 0);
    // The keyboard rests on the date and the first four punches.
    if (current.column() > 4)
        rxdbgPontoFuncionario->setCurrentIndex(model->index(current.row(), 4));
    rxdbgPontoFuncionario->viewport()->update();
}
