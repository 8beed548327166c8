#pragma once
// Windows observe a cursor through a data source: told when the cursor's
// state changes, when the set of records changes, when the current record
// moves, and when a field of the current record is edited.
#include <functional>

class Cursor;
class Field;

class DataSource {
public:
    explicit DataSource(Cursor *cursor = nullptr);
    ~DataSource();
    DataSource(const DataSource &) = delete;
    DataSource &operator=(const DataSource &) = delete;

    Cursor *dataSet() const { return cursor_; }
    void setDataSet(Cursor *cursor);

    std::function<void()> onStateChange;
    std::function<void()> onDataChange;              // records reloaded, inserted or deleted
    std::function<void()> onScroll;                  // current record moved
    std::function<void(Field *)> onFieldChange;      // a field of the current record edited

private:
    Cursor *cursor_ = nullptr;
};
