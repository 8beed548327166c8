/*
 * Adapts a cursor to Qt's item model. The private data source receives the cursor's notifications
 * and turns them into model resets, dataChanged and cursorRowChanged. Rows other than the current
 * one are read once through Cursor::rowValues and cached by row number. The row under edit or
 * insert, and the single row in current-record-only mode, are read live from the fields on every
 * access. shownRows_ keeps the row count the views were last told, so a change that leaves the
 * count alone repaints instead of resetting. bindView links a view's current index and the cursor
 * both ways, and movingCursor_ stops the echo.
 */
#include "platform/ui/CursorTableModel.h"
#include "platform/CursorAction.h"
#include "platform/ui/FieldText.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

CursorTableModel::CursorTableModel(Cursor *cursor, QObject *parent)
    : QAbstractTableModel(parent), cursor_(cursor), source_(cursor)
{
    // Any data change may alter any row, so the whole cache goes; reset then picks between a
    // repaint and a full model reset by comparing row counts.
    source_.onDataChange = [this] { reset(); };
    // Starting or ending an insert adds or removes the extra last row, so the count differs and a
    // reset follows. Other state changes only alter the current row's values, so only that row is
    // repainted.
    source_.onStateChange = [this] {
        if (rowCount() != shownRows_)
            reset();
        else if (const int r = cursorRow(); r >= 0)
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    };
    source_.onScroll = [this] { followCursor(); };
    source_.onFieldChange = [this](Field *) {
        if (const int r = cursorRow(); r >= 0)
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    };
    // Recorded here so the first reset can tell whether the count has changed since construction.
    shownRows_ = rowCount();
}

CursorTableModel::~CursorTableModel() = default;

int CursorTableModel::addColumn(const QString &field, const QString &title, Qt::Alignment alignment, bool readOnly)
{
    // Columns are only ever appended, so the new column's index is the old size.
    const int i = int(columns_.size());
    beginInsertColumns({}, i, i);
    Column c;
    c.field = field;
    c.title = title;
    c.alignment = alignment;
    c.readOnly = readOnly;
    columns_.push_back(std::move(c));
    endInsertColumns();
    return i;
}

int CursorTableModel::columnOf(const QString &field) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Field *CursorTableModel::fieldOf(int column) const
{
    if (!cursor_ || column < 0 || column >= int(columns_.size()))
        return nullptr;
    // The field is looked up by name on each call. A column whose field the cursor lacks yields
    // nullptr, and data() then shows an empty cell.
    return cursor_->findField(columns_[size_t(column)].field);
}

void CursorTableModel::setCurrentRecordOnly(bool only)
{
    currentOnly_ = only;
    reset();
}

bool CursorTableModel::insertRowShown() const
{
    // The extra insert row exists only in the full view. In current-record-only mode the record
    // being inserted is the single row.
    return !currentOnly_ && cursor_ && cursor_->state() == DataSetState::Insert;
}

int CursorTableModel::cursorRow() const
{
    if (!cursor_ || !cursor_->active())
        return -1;
    if (currentOnly_)
        return rowCount() > 0 ? 0 : -1;
    // The insert row follows the stored records, so with 5 records it is row 5. Otherwise recNo is
    // 1-based, so record 3 is row 2.
    if (insertRowShown())
        return cursor_->recordCount();
    return cursor_->isEmpty() ? -1 : cursor_->recNo() - 1;
}

int CursorTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !cursor_ || !cursor_->active())
        return 0;
    if (currentOnly_)
        return cursor_->isEmpty() && cursor_->state() != DataSetState::Insert ? 0 : 1;
    return cursor_->recordCount() + (insertRowShown() ? 1 : 0);
}

int CursorTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

const CursorTableModel::RowValues &CursorTableModel::rowValues(int row) const
{
    const DataSetState state = cursor_->state();
    const bool current = row == cursorRow();
    // The cache is never used for a record being edited, because its values change as the user
    // types. live_ is overwritten on each call, so the returned reference holds only until the
    // next live read.
    if (currentOnly_ || (current && (state == DataSetState::Edit || state == DataSetState::Insert)))
        return liveValues();  // the record being edited: read every time
    auto it = cache_.find(row);
    if (it != cache_.end())
        return *it;
    // The cache fills lazily, one row at a time. Only reset and followCursor clear entries.
    return *cache_.insert(row, cursor_->rowValues(row));
}

const CursorTableModel::RowValues &CursorTableModel::liveValues() const
{
    live_.clear();
    for (const auto &f : cursor_->fields())
        live_.push_back(f->value());
    return live_;
}

QVariant CursorTableModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows past the current count, which a view can still ask for before it hears of a
    // shrink.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Column &col = columns_[size_t(index.column())];
    const Field *field = fieldOf(index.column());
    if (!field)
        return {};
    const RowValues &values = rowValues(index.row());
    // cellParams is never consulted for the display and edit texts, which always come from the
    // field's formatting. It can override any other role, including alignment and background.
    if (role != Qt::DisplayRole && role != Qt::EditRole && cellParams) {
        const QVariant v = cellParams(index.row(), index.column(), role, values);
        if (v.isValid())
            return v;
    }
    // Values are indexed by the field's position in the cursor, not by the column. A row shorter
    // than that position gives an empty value.
    const QVariant value = field->index() < int(values.size()) ? values[size_t(field->index())] : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return fieldDisplayText(*field, value);
    case Qt::EditRole:
        return fieldEditText(*field, value);
    case Qt::CheckStateRole:
        if (field->type() == FieldType::Boolean)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col.alignment);
    case Qt::BackgroundRole:
        // An empty brush is returned as an invalid value so the view paints its own background.
        return col.background.style() == Qt::NoBrush ? QVariant() : QVariant(col.background);
    default:
        return {};
    }
}

Qt::ItemFlags CursorTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Field *field = fieldOf(index.column());
    // A cell is editable only when the grid, the column and the field all allow it and the field
    // is a data field. Boolean fields get a check box instead of a text editor, so the view writes
    // them through CheckStateRole.
    const bool editable = field && !readOnly_ && !columns_[size_t(index.column())].readOnly &&
                          field->kind() == FieldKind::Data && !field->readOnly;
    if (editable)
        f |= field->type() == FieldType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool CursorTableModel::moveCursorTo(int row)
{
    // Cases that need no move (closed cursor, same row, current-record-only mode) report success,
    // so callers go on to edit.
    if (!cursor_ || !cursor_->active() || row < 0 || row == cursorRow() || currentOnly_)
        return true;
    return runCursorAction([&] {
        const DataSetState s = cursor_->state();
        if (s == DataSetState::Edit || s == DataSetState::Insert) {
            // A pending edit is posted when modified and cancelled otherwise. If a rule refuses
            // the post, runCursorAction reports false and the cursor stays where it was.
            if (cursor_->modified())
                cursor_->post();
            else
                cursor_->cancel();
        }
        // A row at or past the stored records, such as the insert row, is not navigated to.
        if (row < cursor_->recordCount())
            cursor_->setRecNo(row + 1);
    });
}

bool CursorTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    if (role != Qt::EditRole && role != Qt::CheckStateRole)
        return false;
    // The cursor moves first so that the edit lands on the clicked row's record, not on the
    // previous current one.
    if (!moveCursorTo(index.row()))
        return false;
    const Column &col = columns_[size_t(index.column())];
    const bool ok = runCursorAction([&] {
        cursor_->edit();
        Field &field = cursor_->fieldByName(col.field);
        if (role == Qt::CheckStateRole) {
            // A check-state write on a non-boolean field is refused through Abort, so setData
            // returns false.
            if (field.type() != FieldType::Boolean)
                Abort();
            field.setValue(value.toInt() == Qt::Checked);
            return;
        }
        const QString text = value.toString();
        // A column's handler replaces type parsing entirely, so it alone decides what the text
        // means for the field.
        if (col.setText) {
            col.setText(field, text);
            return;
        }
        QVariant v;
        if (!parseFieldText(field, text, v))
            Abort();
        field.setValue(v);
    });
    // The row is repainted even when the edit was refused, so the cell shows the field's value
    // again rather than the rejected text.
    if (const int r = cursorRow(); r >= 0)
        emit dataChanged(this->index(r, 0), this->index(r, columnCount() - 1));
    return ok;
}

QVariant CursorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return {};
    const Column &col = columns_[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return col.title;
    case Qt::TextAlignmentRole:
        // Titles are centred whatever the column's own alignment.
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::FontRole:
        return col.titleFont ? QVariant(*col.titleFont) : QVariant();
    case Qt::ForegroundRole:
        return col.titleColor.isValid() ? QVariant(col.titleColor) : QVariant();
    default:
        return {};
    }
}

bool CursorTableModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()) ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    // The title is stored as given, so a two-level "Top|Bottom" title survives a rename.
    columns_[size_t(section)].title = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void CursorTableModel::reset()
{
    if (rowCount() == shownRows_ && shownRows_ > 0) {
        // Same rows, new values (a post, a refresh): views keep their current cell and editors.
        cache_.clear();
        emit dataChanged(index(0, 0), index(shownRows_ - 1, columnCount() - 1));
        emit cursorRowChanged(cursorRow());
        return;
    }
    // With no rows shown there is no valid range to repaint, so a count of zero takes the full
    // reset even when it has not changed.
    beginResetModel();
    cache_.clear();
    live_.clear();
    // Updated between begin and end, so views see the new count as soon as the reset completes.
    shownRows_ = rowCount();
    endResetModel();
    emit cursorRowChanged(cursorRow());
}

void CursorTableModel::followCursor()
{
    // Scrolling reloads nothing, but the record under the old and new current
    // rows may have been re-read by the cursor: drop them from the cache.
    cache_.remove(cursorRow());
    // In current-record-only mode the single row now holds a different record, so it must be
    // repainted.
    if (currentOnly_ && rowCount() > 0)
        emit dataChanged(index(0, 0), index(0, columnCount() - 1));
    emit cursorRowChanged(cursorRow());
}

void CursorTableModel::bindView(QAbstractItemView *view)
{
    // Avoids resetting a view that already shows this model.
    if (view->model() != this)
        view->setModel(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, view](const QModelIndex &current) {
                // movingCursor_ is set while the model itself moves the view, so that move is not
                // sent back to the cursor.
                if (movingCursor_ || !current.isValid() || current.row() == cursorRow())
                    return;
                if (!moveCursorTo(current.row())) {
                    // Refused: the view goes back to the cursor's record once this signal is over.
                    QMetaObject::invokeMethod(this, [this] { emit cursorRowChanged(cursorRow()); },
                                              Qt::QueuedConnection);
                }
            });
    connect(this, &CursorTableModel::cursorRowChanged, view, [this, view](int row) {
        if (row < 0 || row == view->currentIndex().row())
            return;
        movingCursor_ = true;
        // Keeps the column the user was in; with no current cell the first column is used.
        view->setCurrentIndex(index(row, qMax(0, view->currentIndex().column())));
        movingCursor_ = false;
    });
    // Brings the view onto the cursor's record straight away, before any notification arrives.
    emit cursorRowChanged(cursorRow());
}
