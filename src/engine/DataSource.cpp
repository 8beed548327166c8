/*
 * Keeps a data source attached to at most one cursor, detaching from the old cursor before
 * attaching to the new one.
 */
#include "engine/DataSource.h"
#include "engine/Cursor.h"

DataSource::DataSource(Cursor *cursor) { setDataSet(cursor); }

DataSource::~DataSource() { setDataSet(nullptr); }

void DataSource::setDataSet(Cursor *cursor)
{
    if (cursor_ == cursor)
        return;
    if (cursor_)
        cursor_->detach(this);
    cursor_ = cursor;
    if (cursor_)
        cursor_->attach(this);
}
