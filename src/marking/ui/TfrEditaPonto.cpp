/*
 * Modal editor for the punch times of the days in tbPontoEdita. A table bound through
 * CursorTableModel shows the date, the weekday and six HoraPonto columns. Its delegate writes each
 * typed time through the typed-time rule before the cell is left, and keeps the cell open when the
 * time is refused. run checks PodeEditarPonto, then executes a window built on the stack;
 * showEvent opens the editing view once and selects the starting slot; Enter advances through
 * AvancaEdicaoPonto and Delete clears through ApagaBatida. done posts any open edit, stays open
 * while the post fails, then closes the view with the hooks; editing_ ties the open view to the
 * window.
 */
#include "marking/ui/TfrEditaPonto.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/CursorAction.h"
#include "platform/ui/CursorTableModel.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/MaskedCellDelegate.h"
#include "platform/ui/TwoLevelHeaderView.h"
#include "time/clocktime.h"

#include <QCoreApplication>
#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The punch fields' edit mask "!90:00;1;_" (an optional and a required hour
// digit, ":", two minute digits) in Qt's letters.
const char *const kPunchMask = "09:99;_";

bool editing(const Cursor &c) { return c.state() == DataSetState::Edit || c.state() == DataSetState::Insert; }

// The grid's indicator column: an arrow on the current day, a bar while it is being edited.
class IndicatorHeader : public QHeaderView {
public:
    // Fixed at 14 pixels; the grid's width calculation includes this width.
    IndicatorHeader(const Cursor &cursor, QWidget *parent) : QHeaderView(Qt::Vertical, parent), cursor_(cursor)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedWidth(14);
    }

protected:
    // Every section is painted as a button face with a bottom and a right divider. Only the
    // current row gets a mark: a 2x10 bar while the editing cursor is in edit, otherwise a
    // triangle pointing right.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();
        painter->fillRect(rect, palette().button());
        painter->setPen(palette().mid().color());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->drawLine(rect.topRight(), rect.bottomRight());
        // The header is built with the grid as parent, so the parent is the view whose current row
        // is marked.
        const QAbstractItemView *view = qobject_cast<const QAbstractItemView *>(parent());
        if (view && view->currentIndex().row() == logicalIndex) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(Qt::black);
            const QPoint c = rect.center();
            if (editing(cursor_)) {
                painter->drawRect(QRect(c.x() - 1, c.y() - 5, 2, 10));
            } else {
                const QPointF arrow[] = {{c.x() - 2.5, c.y() - 4.5}, {c.x() + 2.5, c.y() + 0.5},
                                         {c.x() - 2.5, c.y() + 5.5}};
                painter->drawPolygon(arrow, 3);
            }
        }
        painter->restore();
    }

private:
    // A reference, so the editing cursor must outlive the header.
    const Cursor &cursor_;
};

} // namespace

// The punch cells' editor. What the user typed goes to the field (the
// typed-time rule) before Enter, Tab or an arrow leaves the cell; a refused
// time keeps the cell in edit.
class PunchCellDelegate : public MaskedCellDelegate {
public:
    // Every cell this delegate edits uses the punch mask.
    explicit PunchCellDelegate(QObject *parent) : MaskedCellDelegate(kPunchMask, parent) {}

    // With no commit set, every cell counts as accepted.
    std::function<bool(QWidget *, const QModelIndex &)> commit;   // false when refused
    std::function<void()> onEnter;

    // QPointer reads null once the editor is deleted.
    QPointer<QLineEdit> editor;
    // Kept persistent so the cell still resolves if rows change during the commit.
    QPersistentModelIndex editedIndex;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // createEditor is const, but the editor and its cell must be remembered for finish and the
        // event filter.
        auto *self = const_cast<PunchCellDelegate *>(this);
        self->editor = static_cast<QLineEdit *>(MaskedCellDelegate::createEditor(parent, option, index));
        self->editedIndex = index;
        return editor;
    }

    // The editor of the cell being typed into; a closed one lingers until deleted.
    QLineEdit *activeEditor() const { return editor && !editor->isHidden() ? editor.data() : nullptr; }

    // Ends the cell being typed into: false when its time was refused.
    bool finish()
    {
        // With no open editor there is nothing to refuse.
        if (!activeEditor())
            return true;
        if (!commitNow(editor))
            return false;
        // NoHint closes the editor without moving to another cell.
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(object);
        // Only the live editor is handled here; events of other objects and of closed editors go
        // to the base.
        if (!edit || edit != activeEditor())
            return MaskedCellDelegate::eventFilter(object, event);
        // The message box of a refused time takes the focus: the cell must
        // neither be stored again nor closed meanwhile.
        if (committing_ && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
            return true;
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter is always consumed. A refused time leaves the editor open and onEnter
                // uncalled; an accepted one closes the cell, then onEnter moves on.
                if (finish() && onEnter)
                    onEnter();
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // A refused time swallows the key, so the cell stays in edit; an accepted one lets
                // the base navigate.
                if (!commitNow(edit))
                    return true;
                break;
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the grid: a refused time leaves the old value in place.
            if (!commitNow(edit))
                setEditorData(edit, editedIndex);
        }
        return MaskedCellDelegate::eventFilter(object, event);
    }

private:
    bool commitNow(QLineEdit *edit)
    {
        // No commit or a vanished cell counts as success, so the editor can close.
        if (!commit || !editedIndex.isValid())
            return true;
        // The flag is set for the duration of the commit, so the focus loss and hide caused by a
        // refusal message are ignored.
        committing_ = true;
        const bool ok = commit(edit, editedIndex);
        committing_ = false;
        return ok;
    }

    bool committing_ = false;
};

TfrEditaPonto::TfrEditaPonto(TDmPonto &ponto, QWidget *parent) : QDialog(parent), ponto_(ponto)
{
    setObjectName("frEditaPonto");
    setWindowTitle("Edita Ponto");
    setModal(true);

    gbFuncionario = new QGroupBox(QString::fromUtf8("Funcionário"), this);
    gbFuncionario->setObjectName("gbFuncionario");
    lbCracha = new QLabel(QString::fromUtf8("Crachá:"), gbFuncionario);
    lbCracha->setObjectName("lbCracha");
    dbtCracha = new QLabel(gbFuncionario);
    dbtCracha->setObjectName("dbtCracha");
    lbNome = new QLabel("Nome:", gbFuncionario);
    lbNome->setObjectName("lbNome");
    dbtNome = new QLabel(gbFuncionario);
    dbtNome->setObjectName("dbtNome");
    QFont bold = dbtNome->font();
    bold.setBold(true);
    dbtCracha->setFont(bold);
    dbtNome->setFont(bold);
    auto *employee = new QHBoxLayout(gbFuncionario);
    employee->addWidget(lbCracha);
    employee->addWidget(dbtCracha);
    employee->addSpacing(16);
    employee->addWidget(lbNome);
    employee->addWidget(dbtNome, 1);

    Cursor &edita = ponto.tbPontoEdita;
    model = new CursorTableModel(&edita, this);
    CursorTableModel &m = *model;
    // Each period pair shares a background: slots 1-2 the tooltip colour, 3-4 the second, 5-6 the
    // extra green.
    const QColor light3d(0xE3, 0xE3, 0xE3), tooltip(0xFF, 0xFF, 0xE1), second(0xF0, 0xCA, 0xA6),
        extra(0xC0, 0xDC, 0xC0);
    // The text before '|' is the upper header shared by the columns of a group, for example
    // Referência over Data Ponto and DiaSemana.
    m.addColumn("DtPonto", QString::fromUtf8("Referência|Data Ponto"), Qt::AlignCenter, true);
    m.addColumn("DiaSemana", QString::fromUtf8("Referência|DiaSemana"), Qt::AlignLeft | Qt::AlignVCenter, true);
    m.column(0).background = m.column(1).background = light3d;
    const char *titles[] = {"1º Período|Entrada", "1º Período|Saída", "2º Período|Entrada",
                            "2º Período|Saída",   "Extra|Entrada",     "Extra|Saída"};
    const QColor colours[] = {tooltip, second, extra};
    for (int n = 1; n <= 6; ++n) {
        const int c = m.addColumn(TDmPonto::slotName("HoraPonto", n), QString::fromUtf8(titles[n - 1]), Qt::AlignCenter);
        // (n - 1) / 2 picks the pair; for example, n = 4 gives 1, the second period's colour.
        m.column(c).background = colours[(n - 1) / 2];
        // Cleared empties the field, and an accepted time reaches it through the callback.
        // Rejected calls Abort(), refusing the write so the delegate keeps the cell open.
        m.column(c).setText = [](Field &field, const QString &typed) {
            const TypedTimeResult r = HoraDigitada(typed, [&field](double value) { field.setAsFloat(value); });
            if (r.outcome == TypedTimeResult::Outcome::Cleared)
                field.clear();
            else if (r.outcome == TypedTimeResult::Outcome::Rejected)
                Abort();
        };
    }
    // Weekends in green.
    m.cellParams = [&edita](int, int, int role, const CursorTableModel::RowValues &values) -> QVariant {
        // Only the text colour is supplied; every other role keeps the model's default.
        if (role != Qt::ForegroundRole)
            return {};
        const Field *dt = edita.findField("DtPonto");
        // The date field's index must fall within the row's values; otherwise no colour is given.
        if (!dt || size_t(dt->index()) >= values.size())
            return {};
        const QDate day = values[size_t(dt->index())].toDate();
        // Saturdays and Sundays are drawn in dark green.
        if (day.isValid() && (day.dayOfWeek() == Qt::Saturday || day.dayOfWeek() == Qt::Sunday))
            return QColor(0x00, 0x80, 0x00);
        return {};
    };

    DBGridEhEdit = new QTableView(this);
    DBGridEhEdit->setObjectName("DBGridEhEdit");
    DBGridEhEdit->setHorizontalHeader(new TwoLevelHeaderView(DBGridEhEdit));
    DBGridEhEdit->setVerticalHeader(new IndicatorHeader(edita, DBGridEhEdit));
    model->bindView(DBGridEhEdit);
    DBGridEhEdit->verticalHeader()->setDefaultSectionSize(20);
    DBGridEhEdit->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGridEhEdit->horizontalHeader()->setSectionsClickable(false);
    DBGridEhEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar always shows, so the fixed width computed below always includes it.
    DBGridEhEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGridEhEdit->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEhEdit->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGridEhEdit->setTabKeyNavigation(true);
    // Printable keys rarely reach AnyKeyPressed, because the grid's event filter opens and clears
    // the cell first.
    DBGridEhEdit->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    delegate_ = new PunchCellDelegate(DBGridEhEdit);
    delegate_->commit = [this](QWidget *editor, const QModelIndex &index) { return commitEditor(editor, index); };
    delegate_->onEnter = [this] { DBGridEhEditEnter(); };
    DBGridEhEdit->setItemDelegate(delegate_);
    DBGridEhEdit->setColumnWidth(0, 84);
    DBGridEhEdit->setColumnWidth(1, 84);
    // Punch columns are 66 pixels wide; the two reference columns are 84.
    for (int c = kEditaPontoPrimeiraBatida; c <= kEditaPontoUltimaBatida; ++c)
        DBGridEhEdit->setColumnWidth(c, 66);
    // Width is the 14-pixel indicator, two frames, the scroll bar and the columns: 84 + 84 + 6 ×
    // 66 = 564 pixels of columns.
    int width = DBGridEhEdit->verticalHeader()->width() + 2 * DBGridEhEdit->frameWidth() +
                DBGridEhEdit->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < model->columnCount(); ++c)
        width += DBGridEhEdit->columnWidth(c);
    DBGridEhEdit->setFixedSize(width, 420);
    // The dialog filters the grid's keys for Enter, Delete and typing that replaces a cell.
    DBGridEhEdit->installEventFilter(this);
    // The indicator follows the current day and whether it is being edited.
    auto repaintIndicator = [this] { DBGridEhEdit->verticalHeader()->viewport()->update(); };
    connect(DBGridEhEdit->selectionModel(), &QItemSelectionModel::currentChanged, this, repaintIndicator);
    // Edits change the model, so the indicator switches between arrow and bar as the day enters or
    // leaves edit.
    connect(model, &QAbstractItemModel::dataChanged, this, repaintIndicator);

    btFechar = new QPushButton("Fechar", this);
    btFechar->setObjectName("btFechar");
    // With autoDefault off, Enter in the grid does not press Fechar.
    btFechar->setAutoDefault(false);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btFechar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbFuncionario);
    layout->addWidget(DBGridEhEdit);
    layout->addLayout(buttons);
    // The dialog takes the size of its fixed-size grid and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrEditaPonto::~TfrEditaPonto()
{
    // Destroyed without closing (its owner went first): the editing view
    // is open only while the window is.
    if (editing_)
        ponto_.tbPontoEdita.close();
}

bool TfrEditaPonto::run(TDmPonto &ponto, QWidget *parent, const PunchEditingHooks &hooks, int slot)
{
    // Nothing opens when editing is not allowed; false tells the caller.
    if (!PodeEditarPonto(ponto))
        return false;
    // The window lives only for this call, so its destructor runs as soon as exec returns.
    TfrEditaPonto window(ponto, parent);
    window.hooks = hooks;
    window.startSlot = slot;
    window.exec();
    // True means the window was shown, whatever button closed it.
    return true;
}

void TfrEditaPonto::showEvent(QShowEvent *event)
{
    // The view opens once per showing cycle; done clears editing_, so a later showing opens it
    // again.
    if (!editing_) {
        Cursor &funcionario = ponto_.cadastro.tbFuncionario;
        const bool haveEmployee = funcionario.active() && !funcionario.isEmpty();
        dbtCracha->setText(haveEmployee ? funcionario["Cracha"].displayText() : QString());
        dbtNome->setText(haveEmployee ? funcionario["Nome"].asString() : QString());
        // editing_ is true only if opening succeeded. diaPrincipal_ is handed back to
        // FechaEdicaoPonto on close.
        editing_ = runCursorAction([this] { diaPrincipal_ = AbreEdicaoPonto(ponto_); });
    }
    QDialog::showEvent(event);
    DBGridEhEdit->setFocus();
    // startSlot is clamped to 1..6; for example, 0 selects the first punch column and 9 the sixth.
    selectColumn(kEditaPontoPrimeiraBatida + std::clamp(startSlot, 1, 6) - 1);
    DBGridEhEdit->scrollTo(DBGridEhEdit->currentIndex());
}

bool TfrEditaPonto::editingCell() const { return delegate_->activeEditor() != nullptr; }

void TfrEditaPonto::selectColumn(int column)
{
    // Stays on the cursor's row; with no row, the selection is left as it is.
    const int row = model->cursorRow();
    if (row >= 0)
        DBGridEhEdit->setCurrentIndex(model->index(row, column));
}

bool TfrEditaPonto::commitEditor(QWidget *editor, const QModelIndex &index)
{
    const QString typed = static_cast<QLineEdit *>(editor)->text();
    // A cell left as it was shown is no edit.
    QLineEdit shown;
    // The stored text goes through the same mask, so it gets the same blanks and separator as the
    // editor, and an untouched cell compares equal and writes nothing.
    shown.setInputMask(kPunchMask);
    shown.setText(index.data(Qt::EditRole).toString());
    if (typed == shown.text())
        return true;
    // The model's setData runs the column's setText, so a rejected time returns false here.
    return model->setData(index, typed, Qt::EditRole);
}

void TfrEditaPonto::DBGridEhEditEnter()
{
    Cursor &edita = ponto_.tbPontoEdita;
    // With no days there is nothing to advance.
    if (!edita.active() || edita.isEmpty())
        return;
    int column = DBGridEhEdit->currentIndex().column();
    // With no current cell, Enter starts from the first punch column.
    if (column < 0)
        column = kEditaPontoPrimeiraBatida;
    int next = column;
    // The new column is selected only if the step succeeded.
    if (runCursorAction([&] { next = AvancaEdicaoPonto(edita, column); }))
        selectColumn(next);
}

void TfrEditaPonto::DBGridEhEditDelete()
{
    Cursor &edita = ponto_.tbPontoEdita;
    const int column = DBGridEhEdit->currentIndex().column();
    // Only punch columns can be cleared; the date and weekday columns ignore Delete.
    if (!edita.active() || column < kEditaPontoPrimeiraBatida || column > kEditaPontoUltimaBatida)
        return;
    runCursorAction([&] { ApagaBatida(edita, column); });
}

bool TfrEditaPonto::eventFilter(QObject *watched, QEvent *event)
{
    // Only a grid with no open cell editor handles these keys here; the delegate handles keys
    // inside an editor.
    if (watched == DBGridEhEdit && event->type() == QEvent::KeyPress && !editingCell()) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            DBGridEhEditEnter();
            return true;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            DBGridEhEditDelete();
            return true;
        default: {
            // Typing on a punch cell replaces what it holds, as the mask starts from an empty cell.
            const QModelIndex current = DBGridEhEdit->currentIndex();
            const QString text = key->text();
            // Only a printable character without Ctrl or Alt starts editing, and only on a punch
            // column.
            if (current.isValid() && current.column() >= kEditaPontoPrimeiraBatida && !text.isEmpty() &&
                text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                DBGridEhEdit->edit(current);
                // The editor can be absent if the view did not open one, and then the key goes to
                // the base.
                if (QLineEdit *editor = delegate_->activeEditor()) {
                    editor->clear();
                    editor->setCursorPosition(0);
                    // The key is sent again to the emptied editor, so the first character lands in
                    // the mask's first position.
                    QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), text);
                    QCoreApplication::sendEvent(editor, &typed);
                    return true;
                }
            }
            break;
        }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrEditaPonto::done(int result)
{
    if (editing_) {
        Cursor &edita = ponto_.tbPontoEdita;
        // A cell still being typed into goes to the field first; a refused
        // time keeps the old value.
        if (QLineEdit *editor = delegate_->activeEditor(); editor && !delegate_->finish())
            emit delegate_->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        if (!runCursorAction([&] {
                if (editing(edita))
                    edita.post();
            }))
            return;   // the day stays in edit for correction
        // Cleared before closing the view, so neither a reshowing nor the destructor closes it
        // twice.
        editing_ = false;
        // The hooks given to run let the caller react when the view closes with the main day.
        runCursorAction([&] { FechaEdicaoPonto(ponto_, diaPrincipal_, hooks); });
    }
    // Reached only when nothing was left in edit or the post succeeded.
    QDialog::done(result);
}
