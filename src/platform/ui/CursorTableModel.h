#pragma once
// A grid's model over a cursor: one row per record of the cursor's view, one
// column per chosen field. The model observes the cursor through its own data
// source, so it follows every change whoever makes it; the cursor stays the
// single owner of the data and of the current record.
//
// - Rows are read with Cursor::rowValues and kept until the cursor reports a
//   change; the current row always shows the live record, edits included.
//   While the cursor inserts, the new record shows as an extra last row.
//   setCurrentRecordOnly shows just the current record as a single row.
// - Current row: bindView() makes a view's current row and the cursor's
//   current record follow each other both ways.
// - Editing a cell edits the cursor's current record: the cursor moves to the
//   cell's row, enters edit and the field takes the value (through the
//   column's setText handler when it has one, the place for a window's entry
//   rule). Check boxes of boolean fields toggle the same way.
// - Titles: setHeaderData on the horizontal header renames a column, so a
//   language catalogue can reach it; "Top|Bottom" is a two-level title that
//   TwoLevelHeaderView draws with "Top" spanning its neighbours.
// - Looks: a column carries its alignment, background and title font/colour;
//   cellParams can answer any role for one cell (a row's font from its values).
#include "engine/Cursor.h"
#include "engine/DataSource.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <functional>
#include <optional>
#include <vector>

class QAbstractItemView;

class CursorTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using RowValues = std::vector<QVariant>;   // every field of the cursor, in field order

    struct Column {
        QString field;
        QString title;                                   // "Top|Bottom": two-level title
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool readOnly = false;
        QBrush background;                               // Qt::NoBrush: the view's
        std::optional<QFont> titleFont;
        QColor titleColor;                               // invalid: the header's
        // Stores a typed text in the field (the cursor is in edit on the row).
        // May throw SilentAbort to reject the text after showing why.
        std::function<void(Field &, const QString &)> setText;
    };

    explicit CursorTableModel(Cursor *cursor, QObject *parent = nullptr);
    ~CursorTableModel() override;

    Cursor *cursor() const { return cursor_; }
    // Adds a column and returns its index.
    int addColumn(const QString &field, const QString &title,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, bool readOnly = false);
    Column &column(int index) { return columns_[size_t(index)]; }
    const Column &column(int index) const { return columns_[size_t(index)]; }
    int columnOf(const QString &field) const;            // -1 when not shown
    // Shows only the cursor's current record, as one row (a form-like grid).
    void setCurrentRecordOnly(bool only);
    // A read-only grid refuses every edit.
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }

    // Extra looks of one cell: return a value for `role` (Qt::FontRole,
    // Qt::ForegroundRole, Qt::BackgroundRole, ...) or an invalid QVariant to
    // keep the column's. `values` holds every field of the row.
    std::function<QVariant(int row, int column, int role, const RowValues &values)> cellParams;

    // The field of a column in the open cursor (nullptr when closed or unknown).
    Field *fieldOf(int column) const;
    // The model row of the cursor's current record, -1 when there is none.
    int cursorRow() const;
    // Moves the cursor to a row (posting or cancelling a pending edit on the
    // way, as the cursor does); false when a rule refused.
    bool moveCursorTo(int row);

    // Makes the view's current row and the cursor's current record follow each other.
    void bindView(QAbstractItemView *view);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

signals:
    // The cursor's current record is now at this model row (-1: none).
    void cursorRowChanged(int row);

private:
    const RowValues &rowValues(int row) const;
    const RowValues &liveValues() const;
    bool insertRowShown() const;
    void reset();
    void followCursor();

    Cursor *cursor_;
    DataSource source_;
    std::vector<Column> columns_;
    bool readOnly_ = false;
    bool currentOnly_ = false;
    mutable QHash<int, RowValues> cache_;                 // stored rows other than the current one
    mutable RowValues live_;                              // the current record, re-read on each access
    int shownRows_ = 0;                                   // row count last told to the views
    bool movingCursor_ = false;
};
