/*
 * Runs a dataset over one table of the SQLite database, or over the result rows of a Query, and
 * lets callers browse, search and edit it. The view is kept in rows_ as the row ids that the
 * range, filter and order let through; pos_ points into it, and buffer_ holds the current record
 * with its lookup and calculated fields filled in. Opening binds the fields and lists the view,
 * and each move loads a record, refreshes detail cursors and notifies the attached data sources.
 * Edits go from buffer_ to the table through cached prepared statements. Each write raises the
 * table's writeCount, which marks every cached listing, read-ahead and lookup result as stale.
 */
#include "engine/Cursor.h"
#include "engine/ValueSlot.h"
#include "engine/DataSource.h"
#include "engine/FilterExpression.h"

#include <algorithm>
#include <optional>

namespace {

// Both an invalid QVariant and a null one count as an empty value.
bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Two empty values are equal and an empty value never equals a filled one; otherwise the QVariants
// are compared as they are, without any conversion.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) == isNullValue(b);
    return a == b;
}

// The collation of a key field in the order and ranges of an index: that of
// the index on every field, numbers included (a collation never applies to a
// number), so that SQLite walks the index instead of sorting the view.
QString collateFor(const IndexDef *ix, FieldType)
{
    // An order by field names has no index, so it gets no collation; so does an index without the
    // case-insensitive option.
    return ix && (ix->options & ixCaseInsensitive) ? QString(" COLLATE ") + kFoldCollation : QString();
}

} // namespace

namespace {
// This counter is shared by every cursor and is atomic, so each call returns a value no earlier
// call returned, starting at 1; a new value marks the field list as changed.
quint64 nextFieldSetId()
{
    static std::atomic<quint64> last{0};
    return ++last;
}
} // namespace

// Every cursor takes its own field-set id when it is built and registers with its database; the
// destructor unregisters it.
Cursor::Cursor(Database &db, QString name, QString tableName)
    : db_(db), name_(std::move(name)), tableName_(std::move(tableName)), fieldSetId_(nextFieldSetId())
{
    db_.registerCursor(this);
}

Cursor::~Cursor()
{
    // Unlinks in both directions, so that neither the master nor the details keep a pointer to
    // this cursor once it is gone.
    if (master_)
        master_->details_.erase(std::remove(master_->details_.begin(), master_->details_.end(), this),
                                master_->details_.end());
    for (Cursor *d : details_)
        d->master_ = nullptr;
    // The loop runs over a copy, so a source that detaches itself from inside setDataSet does not
    // change the vector being walked.
    for (DataSource *ds : std::vector<DataSource *>(sources_))
        ds->setDataSet(nullptr);
    fetchStmt_.reset();
    insertStmt_.reset();
    updateStmts_.clear();
    lookupStmts_.clear();
    db_.unregisterCursor(this);
}

void Cursor::setTableName(const QString &t)
{
    // Changing the table under an open cursor would leave the bound fields and prepared statements
    // pointing at the old table, so it is refused.
    if (active())
        throw EngineError(QString("Cannot change the table of the open cursor %1").arg(name_));
    tableName_ = t;
}

// ---------------------------------------------------------------- fields

Field &Cursor::addField(const QString &name)
{
    // Stored fields take their columns in bindFields at open, so they can only be declared while
    // closed; the type and size given here are replaced by the table's.
    if (active())
        throw EngineError(QString("Cannot add fields to the open cursor %1").arg(name_));
    declared_ = true;
    invalidateFieldCaches();
    fields_.push_back(std::make_unique<Field>(*this, name, FieldKind::Data, FieldType::String, 0));
    // index_ is the field's slot in buffer_ and always matches its place in fields_.
    fields_.back()->index_ = int(fields_.size()) - 1;
    return *fields_.back();
}

// A calculated field has no column; its slot in buffer_ is filled by the OnCalcFields handler,
// through computeCalcFields.
Field &Cursor::addCalcField(const QString &name, FieldType type, int size)
{
    invalidateFieldCaches();
    fields_.push_back(std::make_unique<Field>(*this, name, FieldKind::Calculated, type, size));
    fields_.back()->index_ = int(fields_.size()) - 1;
    return *fields_.back();
}

// The value comes from computeLookups: the values of this cursor's keyFields are searched in
// lookupDataSet's lookupKeyFields, and lookupResultField is returned. The field is read-only.
Field &Cursor::addLookupField(const QString &name, FieldType type, int size, const QString &keyFields,
                              Cursor *lookupDataSet, const QString &lookupKeyFields,
                              const QString &lookupResultField)
{
    invalidateFieldCaches();
    fields_.push_back(std::make_unique<Field>(*this, name, FieldKind::Lookup, type, size));
    Field &f = *fields_.back();
    f.index_ = int(fields_.size()) - 1;
    f.keyFields = keyFields;
    f.lookupDataSet = lookupDataSet;
    f.lookupKeyFields = lookupKeyFields;
    f.lookupResultField = lookupResultField;
    f.readOnly = true;
    return f;
}

// Must run whenever fields_ changes: the name cache and the three lists hold Field pointers, and
// the memoised view text includes the filter fields.
void Cursor::invalidateFieldCaches()
{
    fieldNameCache_.clear();
    fieldLists_.valid = false;
    fieldSetId_ = nextFieldSetId();
    viewSqlMemo_ = {};
}

// Sorts the fields into stored, calculated and lookup lists, keeping their declared order, and
// keeps the result until the next invalidateFieldCaches.
const Cursor::FieldLists &Cursor::fieldLists() const
{
    if (!fieldLists_.valid) {
        fieldLists_ = FieldLists{};
        for (const auto &f : fields_)
            (f->kind() == FieldKind::Data         ? fieldLists_.data
             : f->kind() == FieldKind::Calculated ? fieldLists_.calculated
                                                  : fieldLists_.lookup)
                .push_back(f.get());
        fieldLists_.valid = true;
    }
    return fieldLists_;
}

// Names match without regard to case, and the first field that matches wins. Only names that were
// found are remembered, so a name that misses is searched again each time.
Field *Cursor::findField(const QString &name) const
{
    // Names are looked up for every field of every fetched record: remember
    // each spelling asked for (forgotten whenever the field list changes).
    if (auto it = fieldNameCache_.find(name); it != fieldNameCache_.end())
        return it->second;
    Field *found = nullptr;
    for (const auto &f : fields_)
        if (f->name().compare(name, Qt::CaseInsensitive) == 0) {
            found = f.get();
            break;
        }
    if (found)
        fieldNameCache_.emplace(name, found);
    return found;
}

// Same search as findField, but a missing name becomes a NotFound error that names the cursor and
// the field.
Field &Cursor::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw EngineError(QString("%1: Field '%2' not found").arg(name_, name), EngineError::NotFound);
    return *f;
}

// A static empty value, so that functions returning a reference have something to return when a
// field has no value.
const QVariant &Cursor::emptyValue()
{
    static const QVariant empty;
    return empty;
}

namespace {
// A value already of the field's type (and size) needs no conversion.
bool matchesFieldType(const QVariant &v, const Field &f)
{
    switch (f.type()) {
    case FieldType::Float:
    case FieldType::Time: return v.typeId() == QMetaType::Double;
    case FieldType::Boolean: return v.typeId() == QMetaType::Bool;
    case FieldType::String:
        return v.typeId() == QMetaType::QString && (f.size() <= 0 || v.toString().size() <= f.size());
    default: return false;
    }
}
} // namespace

void Cursor::refuseCalculatedValue(const Field &f) const
{
    throw EngineError(QString("%1: Field '%2' is set outside the calculation of fields").arg(name_, f.name()));
}

// Stored fields accept values only in Edit or Insert. Calculated fields accept them there and also
// during the OnCalcFields handler. A lookup field is always refused here.
void Cursor::setBufferValue(Field &f, const QVariant &v)
{
    const bool calc = f.kind() == FieldKind::Calculated;
    if (!(state_ == DataSetState::Edit || state_ == DataSetState::Insert ||
          (state_ == DataSetState::CalcFields && calc)))
        throw EngineError(QString("%1: Dataset not in edit or insert mode").arg(name_));
    if (f.kind() == FieldKind::Lookup && state_ != DataSetState::CalcFields)
        throw EngineError(QString("%1: Field '%2' cannot be modified").arg(name_, f.name()));
    // Fast path for the calculated fields that are set while each record is fetched: a value that
    // already has the field's type is stored without conversion, checks or notices.
    if (state_ == DataSetState::CalcFields && calc && matchesFieldType(v, f)) {
        // The calculated fields of every fetched record: no conversion needed.
        buffer_[size_t(f.index())] = v;
        return;
    }
    QVariant converted;
    // A conversion failure is thrown again with the field name added, so the message tells which
    // field was wrong.
    try {
        converted = coerceToField(v, f.type(), f.size());
    } catch (const EngineError &e) {
        throw EngineError(QString("%1 (field '%2')").arg(e.message(), f.name()));
    }
    QVariant &slot = buffer_[size_t(f.index())];
    // Calculated values set during OnCalcFields are not edits: they do not set modified_, do not
    // run OnValidate or OnChange, and send no notice.
    if (state_ == DataSetState::CalcFields) {
        slot = converted;
        return;
    }
    // OnValidate reads the new value from the slot. If it throws, the previous value is put back
    // and modified_ is left as it was, so a refused value leaves no trace.
    const QVariant previous = slot;
    slot = converted;
    if (f.OnValidate) {
        try {
            f.OnValidate(f);
        } catch (...) {
            slot = previous;
            throw;
        }
    }
    modified_ = true;
    if (f.OnChange)
        f.OnChange(f);
    // Lookups are computed before calculated fields, because an OnCalcFields handler may read
    // lookup values. Only a change to a stored field triggers this.
    if (autoCalcFields && f.kind() == FieldKind::Data) {
        computeLookups(buffer_);
        computeCalcFields();
    }
    notifyField(&f);
}

// Matches each stored field to the table column of the same name. The column's type and size
// replace whatever was declared. A required column makes the field required, but a field declared
// as required stays required even when its column is not.
void Cursor::bindFields()
{
    const TableDefinition &def = table_->definition();
    bool anyData = false;
    for (const auto &f : fields_)
        anyData |= f->kind() == FieldKind::Data;
    // Example: a cursor with two calculated fields on a table of three columns ends up with the
    // three columns at indexes 0 to 2 and the two calculated fields at 3 and 4.
    if (!anyData) {
        // No declared stored fields: every stored field is reachable, before the others.
        std::vector<std::unique_ptr<Field>> all;
        for (const auto &fd : def.fields)
            all.push_back(std::make_unique<Field>(*this, fd.name, FieldKind::Data, fd.type, fd.size));
        for (auto &f : fields_)
            all.push_back(std::move(f));
        fields_ = std::move(all);
        invalidateFieldCaches();
        for (size_t i = 0; i < fields_.size(); ++i)
            fields_[i]->index_ = int(i);
    }
    for (auto &f : fields_) {
        if (f->kind() != FieldKind::Data)
            continue;
        const int col = def.fieldIndex(f->name());
        // A declared stored field without a matching column makes the open fail. The caller then
        // drops the table again.
        if (col < 0)
            throw EngineError(QString("%1: Field '%2' not found in table %3").arg(name_, f->name(), tableName_),
                              EngineError::NotFound);
        const FieldDef &fd = def.fields[size_t(col)];
        f->column_ = col;
        f->type_ = fd.type;
        f->size_ = fd.size;
        if (fd.required)
            f->required = true;
    }
    // The buffer always has one slot per field, in fields_ order, whatever the kind of field.
    buffer_.assign(fields_.size(), QVariant());
}

// ---------------------------------------------------------------- open/close

void Cursor::open()
{
    // Opening an open cursor does nothing, and its handlers do not run again.
    if (active())
        return;
    if (BeforeOpen)
        BeforeOpen(*this);
    if (isQuery_) {
        loadQueryRows();
        buffer_.assign(fields_.size(), QVariant());
    } else {
        if (tableName_.isEmpty())
            throw EngineError(QString("%1: no table name").arg(name_));
        table_ = db_.acquire(tableName_);
        try {
            bindFields();
            QStringList cols;
            for (const auto &f : fields_)
                if (f->kind() == FieldKind::Data)
                    cols << quoteIdent(f->name());
            dataColumnsSql_ = cols.join(", ");
            // Reads the stored fields of one record in the order of dataColumnsSql_. loadRecord
            // relies on that order when it reads columns by number.
            fetchStmt_ = std::make_unique<SqlStatement>(
                table_->connection(),
                QString("SELECT %1 FROM %2 WHERE rowid=?").arg(dataColumnsSql_, quoteIdent(table_->name())));
        } catch (...) {
            // On failure the open table is let go, so a cursor that failed to open holds no table.
            table_.reset();
            db_.releaseUnused();
            throw;
        }
    }
    // The state is set before anything that may throw, because close() does nothing on an inactive
    // cursor; without this the catch below could not undo the open.
    state_ = DataSetState::Browse;
    try {
        // A detail opened after its master takes the master's current key as a range with equal
        // start and end, so it lists only the records of that master.
        if (master_ && master_->active()) {
            hasRange_ = true;
            rangeStart_.clear();
            for (const auto &mf : masterFields_.split(';', Qt::SkipEmptyParts))
                rangeStart_ << master_->fieldByName(mf).value();
            rangeEnd_ = rangeStart_;
        }
        // A filtered view with an AfterOpen handler: the handler often orders
        // the view anew (the employee list's name order), so only the record
        // it starts on is found until the handler has run; the handler sees
        // a view of that one record unless it re-lists it.
        materialize(true, AfterOpen && !isQuery_ && filtered_ && OnFilterRecord && !onRequestView());
    } catch (...) {
        close();
        throw;
    }
    // The cursor starts on the first listed record, or at position -1 with eof set when nothing
    // was listed.
    pos_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    fetchCurrent();
    if (AfterOpen) {
        // When only the first record was listed, this lists the whole view and goes back to the
        // record the cursor is on. It runs after AfterOpen both when the handler returns and when
        // it throws.
        auto listWhole = [this] {
            if (!listingDeferred_)
                return;
            materialize();
            positionOn(currentRowId_);
        };
        try {
            AfterOpen(*this);
        } catch (...) {
            listWhole();
            throw;
        }
        listWhole();
    }
    notifyState();
    notifyData();
    // Details follow the master's first record before AfterScroll runs, so the handler sees them
    // already ranged.
    for (Cursor *d : details_)
        d->masterChanged();
    if (AfterScroll)
        AfterScroll(*this);
}

void Cursor::close()
{
    // A closed cursor can still hold a table through a lookup, since lookup acquires the table
    // when the cursor is closed.
    if (!active()) {
        // A lookup run while closed may still hold its table's file.
        if (lookupTable_) {
            releaseLookupTable();
            db_.releaseUnused();
        }
        return;
    }
    if (BeforeClose)
        BeforeClose(*this);
    // Inactive is set before the caches are dropped. Every statement, listing, cache and memo tied
    // to the table or to the view is cleared, so a reopen lists and reads everything again.
    state_ = DataSetState::Inactive;
    fetchStmt_.reset();
    orderCache_.valid = false;
    viewStmt_.reset();
    viewSql_.clear();
    viewSqlMemo_ = {};
    matchSqlByShape_.clear();
    insertStmt_.reset();
    updateStmts_.clear();
    releaseLookupTable();
    table_.reset();
    db_.releaseUnused();
    recordCache_.clear();
    readAhead_ = ReadAhead{};
    rows_.clear();
    listingDeferred_ = false;
    requested_.clear();
    wide_ = WideListing{};
    rowPos_.clear();
    rowPosValid_ = false;
    queryRows_.clear();
    pos_ = -1;
    eof_ = bof_ = true;
    currentRowId_ = 0;
    // The buffer keeps one slot per field, but all slots are emptied, so fields read as empty
    // while the cursor is closed.
    std::fill(buffer_.begin(), buffer_.end(), QVariant());
    if (AfterClose)
        AfterClose(*this);
    notifyState();
    notifyData();
}

void Cursor::requireActive() const
{
    if (!active())
        throw EngineError(QString("%1: Cannot perform this operation on a closed dataset").arg(name_));
}

// Most moves and view changes call this first. A modified edit or insert is posted, which may
// throw and stop the move; an unmodified one is cancelled.
void Cursor::checkBrowseMode()
{
    requireActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        if (modified_)
            post();
        else
            cancel();
    }
}

// ---------------------------------------------------------------- the view

QStringList Cursor::currentIndexFields() const
{
    // IndexFieldNames wins over IndexName. The list is empty when neither is set or the table is
    // not open, and the view is then ordered by rowid alone.
    if (!indexFieldNames_.isEmpty())
        return indexFieldNames_.split(';', Qt::SkipEmptyParts);
    if (!table_)
        return {};
    const IndexDef *ix = table_->definition().index(indexName_);
    return ix ? ix->fieldList() : QStringList();
}

const IndexDef *Cursor::currentIndex() const
{
    // Returns null when the order is given by field names, so that no index options apply to it,
    // neither the collation nor descending order.
    if (!indexFieldNames_.isEmpty() || !table_)
        return nullptr;
    return table_->definition().index(indexName_);
}

QString Cursor::orderSql() const
{
    // Asked for on every listing: made again only when the order changes.
    if (orderCache_.valid && orderCache_.indexName == indexName_ && orderCache_.indexFieldNames == indexFieldNames_)
        return orderCache_.sql;
    const IndexDef *ix = currentIndex();
    QStringList parts;
    for (const auto &f : currentIndexFields()) {
        const FieldDef *fd = table_->definition().field(f);
        QString p = quoteIdent(f) + collateFor(ix, fd ? fd->type : FieldType::Float);
        if (ix && (ix->options & ixDescending))
            p += " DESC";
        parts << p;
    }
    // rowid comes last, so rows with equal keys keep a fixed order from one listing to the next.
    // For example, a descending case-insensitive index on A;B gives quoted A with the fold
    // collation and DESC, then B the same way, then rowid.
    parts << "rowid";
    orderCache_ = {indexName_, indexFieldNames_, parts.join(", "), true};
    return orderCache_.sql;
}

// Appends one bind per question mark, in the order the marks appear in the text. materialize adds
// the requested ids after these, so the order must not change.
QString Cursor::whereSql(std::vector<std::pair<QVariant, FieldType>> &binds) const
{
    QStringList conds;
    const TableDefinition &def = table_->definition();
    if (hasRange_) {
        const IndexDef *ix = currentIndex();
        const QStringList keys = currentIndexFields();
        // Compares row values, which SQLite orders field by field. Only as many key fields as
        // there are values are used. Example: keys A;B with start [5] and end [5] give (A) >= (?)
        // AND (A) <= (?) with binds 5 and 5, so every B under A = 5 is included.
        auto bound = [&](const QVariantList &values, const char *op) {
            QStringList lhs, rhs;
            for (int i = 0; i < values.size() && i < keys.size(); ++i) {
                const FieldDef *fd = def.field(keys[i]);
                const FieldType type = fd ? fd->type : FieldType::Float;
                lhs << quoteIdent(keys[i]) + collateFor(ix, type);
                rhs << "?";
                binds.emplace_back(coerceToField(values[i], type, 0), type);
            }
            if (!lhs.isEmpty())
                conds << QString("(%1) %2 (%3)").arg(lhs.join(", "), op, rhs.join(", "));
        };
        // An empty value in either bound gives the condition "0", which no row meets. So does a
        // master that is closed, since masterChanged then builds a key of empty values.
        const bool anyNull = std::any_of(rangeStart_.begin(), rangeStart_.end(), isNullValue) ||
                             std::any_of(rangeEnd_.begin(), rangeEnd_.end(), isNullValue);
        if (anyNull && !rangeStart_.isEmpty())
            conds << "0";   // a range on an empty key holds nothing
        else {
            bound(rangeStart_, ">=");
            bound(rangeEnd_, "<=");
        }
    }
    // Each test of the filter expression becomes an equality on a stored column, with its value
    // converted to that column's type. A field the table does not have makes the listing throw.
    if (filtered_ && filterExpr_) {
        for (const auto &t : filterExpr_->tests) {
            const FieldDef *fd = def.field(t.field);
            if (!fd)
                throw EngineError(QString("%1: Field '%2' not found").arg(name_, t.field), EngineError::NotFound);
            conds << quoteIdent(fd->name) + " = ?";
            binds.emplace_back(coerceToField(t.value, fd->type, 0), fd->type);
        }
    }
    return conds.isEmpty() ? QString() : " WHERE " + conds.join(" AND ");
}

// Fills rows_ with the row ids of the view in order. With firstOnly, it stops at the first row
// that passes and sets listingDeferred_, so that the whole view can be listed later. With
// readAhead, it may also keep the records' values. Both rowPos_ and the read-ahead are dropped
// first, because they describe the old listing.
void Cursor::materialize(bool readAhead, bool firstOnly)
{
    listingDeferred_ = firstOnly;
    rows_.clear();
    rowPos_.clear();
    rowPosValid_ = false;
    // For a query the rows are indexes into queryRows_. The callback filter is the only thing that
    // narrows them, and the order is the order of the query's results.
    if (isQuery_) {
        for (size_t i = 0; i < queryRows_.size(); ++i)
            if (passesCallbackFilter(qint64(i)))
                rows_.push_back(qint64(i));
        return;
    }
    readAhead_.clear();
    // A kept wide listing, when it still applies, replaces the listing and skips the SQL
    // altogether.
    if (restoreWideListing())
        return;
    const bool onRequest = onRequestView();
    // An on-request view lists nothing until rows have been asked for; the write count is still
    // recorded.
    if (onRequest && requested_.empty()) {
        seenWrites_ = table_->writeCount;
        return;
    }
    const bool callback = filtered_ && OnFilterRecord;
    const std::vector<Field *> filterFields = callback ? filterFieldList() : std::vector<Field *>();
    // A ranged view (one employee's period, a detail of its master) is read
    // whole in the same statement that lists it: one pass over the index
    // instead of a lookup by row id for every record the cursor then visits.
    // So is an on-request view: the rows asked for are the ones visited next.
    readAhead = readAhead && (hasRange_ || master_ || onRequest) && !callback && !cacheRecords &&
                !dataColumnsSql_.isEmpty();
    // The bind list starts with the range and filter values and then the requested ids, matching
    // the IN marks that are added after the WHERE conditions in the text.
    std::vector<std::pair<QVariant, FieldType>> binds;
    const QString where = whereSql(binds);
    const size_t marks = onRequest ? requested_.size() : 0;
    if (onRequest)
        for (qint64 id : requested_)
            binds.emplace_back(QVariant(id), FieldType::Integer);
    // The text is made again only when its parts change: a run of posts or
    // of range moves lists with the same text each time.
    ViewSqlParts parts{where, marks, onRequest, readAhead, filterFields, orderSql()};
    if (!(viewSqlMemo_.parts == parts)) {
        QString columns;
        if (readAhead)
            columns = ", " + dataColumnsSql_;
        for (Field *f : filterFields)
            columns += ", " + quoteIdent(f->name());
        QString condition = where;
        if (onRequest)
            condition += (where.isEmpty() ? " WHERE " : " AND ") +
                         QString("rowid IN (%1)").arg(QStringList(qsizetype(marks), "?").join(", "));
        // Column 0 is the rowid. The stored fields follow only for a read-ahead listing, and the
        // callback's filter fields come after that. A callback rules out read-ahead, so filter
        // columns always start at column 1, where passesCallbackFilter reads them.
        viewSqlMemo_.sql = QString("SELECT rowid%1 FROM %2%3 ORDER BY %4")
                               .arg(columns, quoteIdent(table_->name()), condition, parts.order);
        viewSqlMemo_.parts = std::move(parts);
    }
    const QString &sql = viewSqlMemo_.sql;
    // Kept prepared: moving a range runs the same text again. A filter
    // handler may move this cursor's view, so its runs get their own.
    std::optional<PreparedStatement> ownStatement;
    // A filter handler may list this cursor again and so reuse or reset viewStmt_ while this loop
    // is still stepping it. The callback's runs therefore use a statement of their own.
    if (callback)
        ownStatement.emplace(table_->connection().prepared(sql));
    else if (!viewStmt_ || viewSql_ != sql) {
        viewStmt_.reset();
        viewStmt_ = std::make_unique<SqlStatement>(table_->connection(), sql);
        viewSql_ = sql;
    }
    SqlStatement &s = callback ? **ownStatement : *viewStmt_;
    // Resets the statement however the loop ends, including when the filter handler throws, so it
    // does not stay halfway through its results.
    struct ResetAfter {
        SqlStatement &s;
        ~ResetAfter() { s.reset(); }
    } resetAfter{s};
    s.reset();
    for (size_t i = 0; i < binds.size(); ++i)
        s.bindField(int(i) + 1, binds[i].first, binds[i].second);
    const std::vector<Field *> &data = fieldLists().data;
    // With filter fields, one record vector is reused for every row. Only the listed fields' slots
    // are written in it, so all other slots stay empty.
    std::vector<QVariant> filterRecord(filterFields.empty() ? 0 : fields_.size());
    while (s.step()) {
        const qint64 id = s.int64(0);
        if (callback && !passesCallbackFilter(id, filterFields.empty() ? nullptr : &s, &filterRecord, &filterFields))
            continue;
        rows_.push_back(id);
        if (firstOnly)
            break;
        // The read-ahead cells form one flat array with one cell per stored field for each row.
        // Example: with 3 stored fields, the 4th row kept starts at offset 9 and fills cells 9 to
        // 11. Rows after kReadAheadLimit are listed but read by id later.
        if (readAhead && readAhead_.ids.size() < kReadAheadLimit) {
            // The cells of the previous listing are overwritten in place.
            const size_t offset = readAhead_.ids.size() * data.size();
            if (readAhead_.cells.size() < offset + data.size())
                readAhead_.cells.resize(offset + data.size());
            for (size_t c = 0; c < data.size(); ++c)
                s.readField(int(c) + 1, data[c]->type_, readAhead_.cells[offset + c]);
            readAhead_.ids.push_back(id);
        }
    }
    // The requested ids become the rows actually listed, so ids that were filtered out or are gone
    // are dropped from the request.
    if (onRequest)
        requested_ = rows_;
    // Both write counts record the table as listed; a later write marks this listing and its
    // read-ahead as stale.
    seenWrites_ = table_->writeCount;
    readAhead_.writes = table_->writeCount;
}

// A kept wide listing is used only once: it is dropped whether or not it applies. It applies only
// once the filter expression has been lifted, with the same filter text and filtered flag as when
// it was kept, and with no write since. Example: filter text empty, setFilter with a key keeps the
// listing, and setFilter("") brings it back.
bool Cursor::restoreWideListing()
{
    if (!wide_.valid)
        return false;
    const bool narrowed = filtered_ && filterExpr_;
    if (narrowed)
        return false;
    wide_.valid = false;
    if (wide_.filterText != filterText_ || wide_.filtered != filtered_ || wide_.writes != table_->writeCount)
        return false;
    rows_ = std::move(wide_.rows);
    wide_.rows.clear();
    seenWrites_ = table_->writeCount;
    return true;
}

void Cursor::setFilterFields(const QString &fields)
{
    // Names the fields that OnFilterRecord reads. With them, the listing reads just those columns
    // instead of loading each whole record.
    filterFields_ = fields.split(';', Qt::SkipEmptyParts);
}

std::vector<Field *> Cursor::filterFieldList() const
{
    std::vector<Field *> out;
    for (const QString &name : filterFields_) {
        Field *f = findField(name);
        // One name that is not a stored field empties the whole list, so the callback gets
        // complete records from loadRecord.
        if (!f || f->kind() != FieldKind::Data)
            return {};   // not a stored field: the callback gets the whole record
        out.push_back(f);
    }
    return out;
}

void Cursor::listRequested(std::vector<qint64> ids)
{
    // Replaces the ids asked for and lists them, reading their records ahead.
    requested_ = std::move(ids);
    materialize(true);
}

bool Cursor::rowStored(qint64 rowid) const
{
    // True when a row with this id is stored in the table, whether or not the view lists it.
    PreparedStatement s =
        table_->connection().prepared(QString("SELECT 1 FROM %1 WHERE rowid = ?").arg(quoteIdent(table_->name())));
    s->bind(1, QVariant(rowid));
    return s->step();
}

// Puts the candidate record into buffer_ so that OnFilterRecord can read its fields as usual, then
// swaps buffer_ back, restoring the current record also when the handler throws. Lookup and
// calculated fields are not computed for the candidate. The state is restored after a handler that
// returns normally.
bool Cursor::passesCallbackFilter(qint64 rowid, const SqlStatement *listing, std::vector<QVariant> *record,
                                  const std::vector<Field *> *listed)
{
    if (!(filtered_ && OnFilterRecord))
        return true;
    std::vector<QVariant> whole;
    std::vector<QVariant> &candidate = listing && record ? *record : whole;
    if (listing && record) {
        // Only the fields the callback reads, from the listing itself.
        int column = 1;
        for (Field *f : *listed)
            listing->readField(column++, f->type_, candidate[size_t(f->index_)]);
    } else {
        candidate.resize(fields_.size());
        // No position is passed, so a candidate is never taken from the read-ahead; it comes from
        // the record cache or the fetch statement.
        loadRecord(rowid, candidate);
    }
    std::swap(candidate, buffer_);
    const DataSetState saved = state_;
    bool accept = true;
    try {
        OnFilterRecord(*this, accept);
    } catch (...) {
        std::swap(candidate, buffer_);
        throw;
    }
    state_ = saved;
    std::swap(candidate, buffer_);
    return accept;
}

// Looks for a record in four places, in this order: the record cache, the query's rows, the
// read-ahead cell at the given position, and the fetch statement. Any write to the table empties
// the record cache as a whole.
void Cursor::loadRecord(qint64 rowid, std::vector<QVariant> &buffer, int position)
{
    if (cacheRecords && !isQuery_) {
        if (recordCacheWrites_ != table_->writeCount) {
            recordCache_.clear();
            recordCacheWrites_ = table_->writeCount;
        }
        auto cached = recordCache_.find(rowid);
        if (cached != recordCache_.end()) {
            buffer = cached->second;
            return;
        }
    }
    const FieldLists &lists = fieldLists();
    // Calculated slots are emptied only when no OnCalcFields handler runs afterwards to fill them;
    // otherwise they would keep the previous record's values.
    if (buffer.size() != fields_.size())
        buffer.assign(fields_.size(), QVariant());
    else if (!OnCalcFields)
        // Data slots are written below and lookup slots by computeLookups;
        // calculated slots without a handler to fill them are emptied here.
        for (Field *f : lists.calculated)
            buffer[size_t(f->index_)] = QVariant();
    if (isQuery_) {
        const auto &row = queryRows_[size_t(rowid)];
        for (Field *f : lists.data)
            buffer[size_t(f->index_)] =
                f->column_ >= 0 && f->column_ < int(row.size()) ? row[size_t(f->column_)] : QVariant();
        return;
    }
    // A read-ahead cell is used only when both the position and the row id match, so a view that
    // shifted after the listing falls back to the fetch statement.
    if (!readAhead_.ids.empty()) {
        if (readAhead_.writes != table_->writeCount)
            readAhead_.clear();
        else if (position >= 0 && size_t(position) < readAhead_.ids.size() &&
                 readAhead_.ids[size_t(position)] == rowid) {
            // Each record read ahead is used once: its cells take the
            // buffer's previous values in exchange.
            QVariant *cell = &readAhead_.cells[size_t(position) * lists.data.size()];
            for (Field *f : lists.data)
                buffer[size_t(f->index_)].swap(*cell++);
            // The cells now hold the buffer's old values, so the entry is marked as taken, and a
            // second visit to this position fetches the record from the table.
            readAhead_.ids[size_t(position)] = ReadAhead::kTaken;
            return;
        }
    }
    fetchStmt_->reset();
    fetchStmt_->bind(1, QVariant(rowid));
    // A row that is gone throws NotFound; fetchCurrent catches that kind and drops the row from
    // the view.
    if (!fetchStmt_->step())
        throw EngineError(QString("%1: Record not found or deleted").arg(name_), EngineError::NotFound);
    int c = 0;
    for (Field *f : lists.data)
        fetchStmt_->readField(c++, f->type_, buffer[size_t(f->index_)]);
    fetchStmt_->reset();
    // The cached copy includes whatever the calculated and lookup slots held at this point.
    if (cacheRecords)
        recordCache_[rowid] = buffer;
}

// A key field that is missing, or a key value that is empty, makes the result empty without a
// search. Example: keys A;B with B empty give an empty value and no lookup call.
void Cursor::computeLookups(std::vector<QVariant> &buffer)
{
    for (Field *f : fieldLists().lookup) {
        if (!f->lookupDataSet)
            continue;
        QVariantList keys;
        bool anyNull = false;
        for (const auto &k : f->keyFields.split(';', Qt::SkipEmptyParts)) {
            Field *kf = findField(k);
            const QVariant v = kf ? buffer[size_t(kf->index_)] : QVariant();
            anyNull |= isNullValue(v);
            keys << v;
        }
        buffer[size_t(f->index_)] =
            anyNull ? QVariant() : f->lookupDataSet->lookup(f->lookupKeyFields, keys, f->lookupResultField);
    }
}

// Unless calcFieldsAllAssigned is set, the calculated slots are emptied first, so a handler that
// skips a field leaves it empty instead of holding the previous record's value. The CalcFields
// state lets setBufferValue accept calculated values during the handler and is restored even when
// the handler throws.
void Cursor::computeCalcFields()
{
    if (!OnCalcFields)
        return;
    if (!calcFieldsAllAssigned)
        for (Field *f : fieldLists().calculated)
            buffer_[size_t(f->index_)] = QVariant();
    const DataSetState saved = state_;
    state_ = DataSetState::CalcFields;
    try {
        OnCalcFields(*this);
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
}

// Loads the record at pos_ and drops rows that are gone. Example: rows [10, 11, 12] at position 2,
// with row 12 deleted elsewhere, become [10, 11] at position 1, and row 11 is loaded. When every
// row is gone, the buffer is emptied and eof is set. bufferWrites_ lets edit() tell whether the
// buffer still matches the stored record.
void Cursor::fetchCurrent()
{
    while (pos_ >= 0 && pos_ < int(rows_.size())) {
        try {
            loadRecord(rows_[size_t(pos_)], buffer_, pos_);
            currentRowId_ = rows_[size_t(pos_)];
            bufferWrites_ = table_ ? table_->writeCount : 0;
            computeLookups(buffer_);
            computeCalcFields();
            return;
        } catch (const EngineError &e) {
            if (e.kind() != EngineError::NotFound)
                throw;
            // Deleted through another cursor: drop it from the view.
            rows_.erase(rows_.begin() + pos_);
            rowPosValid_ = false;
            if (pos_ >= int(rows_.size()))
                pos_ = int(rows_.size()) - 1;
        }
    }
    currentRowId_ = 0;
    buffer_.assign(fields_.size(), QVariant());
    eof_ = true;
    if (rows_.empty())
        bof_ = true;
}

// Builds a map from row id to position on first use. Anything that changes rows_ must clear
// rowPosValid_, or positions would be looked up in an old map.
int Cursor::positionOf(qint64 rowid)
{
    if (!rowPosValid_) {
        rowPos_.clear();
        rowPos_.reserve(rows_.size());
        for (size_t i = 0; i < rows_.size(); ++i)
            rowPos_[rows_[i]] = int(i);
        rowPosValid_ = true;
    }
    auto it = rowPos_.find(rowid);
    return it == rowPos_.end() ? -1 : it->second;
}

// When the row is no longer in the view, the cursor keeps its position, moved back within the view
// if it is now past the end, or moved to the first row if it had none.
void Cursor::positionOn(qint64 rowid)
{
    const int p = positionOf(rowid);
    if (p >= 0)
        pos_ = p;
    else if (pos_ >= int(rows_.size()))
        pos_ = int(rows_.size()) - 1;
    else if (pos_ < 0 && !rows_.empty())
        pos_ = 0;
    eof_ = rows_.empty();
    bof_ = rows_.empty() || pos_ == 0;
    fetchCurrent();
}

// Lists the view again. With keepRecord it stays on the same record where it can; otherwise it
// goes to the first record. Details and handlers are told afterwards, as after any move.
void Cursor::reloadView(bool keepRecord)
{
    const qint64 keep = currentRowId_;
    materialize();
    if (keepRecord)
        positionOn(keep);
    else {
        pos_ = rows_.empty() ? -1 : 0;
        bof_ = true;
        eof_ = rows_.empty();
        fetchCurrent();
    }
    notifyData();
    afterMove();
}

void Cursor::setIndexName(const QString &name)
{
    // The index name is checked only on an open cursor. Clearing IndexFieldNames is needed because
    // they take precedence over the index name. A changed order also makes any kept wide listing
    // useless.
    if (active()) {
        checkBrowseMode();
        if (!name.isEmpty() && !table_->definition().index(name))
            throw EngineError(QString("%1: Index '%2' not found").arg(name_, name), EngineError::NotFound);
    }
    indexName_ = name;
    indexFieldNames_.clear();
    wide_.valid = false;
    if (active())
        reloadView(true);
}

void Cursor::setIndexFieldNames(const QString &fields)
{
    if (active())
        checkBrowseMode();
    // An empty field list also clears the index name, so the view falls back to rowid order.
    indexFieldNames_ = fields;
    if (fields.isEmpty())
        indexName_.clear();
    wide_.valid = false;
    if (active())
        reloadView(true);
}

// A new range drops the requested rows and goes to the first record of the new range.
void Cursor::setRange(const QVariantList &start, const QVariantList &end)
{
    if (active())
        checkBrowseMode();
    hasRange_ = true;
    rangeStart_ = start;
    rangeEnd_ = end;
    requested_.clear();
    wide_.valid = false;
    if (active())
        reloadView(false);
}

void Cursor::cancelRange()
{
    if (active())
        checkBrowseMode();
    hasRange_ = false;
    rangeStart_.clear();
    rangeEnd_.clear();
    requested_.clear();
    wide_.valid = false;
    if (active())
        reloadView(false);
}

void Cursor::setFilter(const QString &expression)
{
    // The expression is parsed before any pending edit is posted, so if parsing throws, nothing is
    // posted or changed.
    auto parsed = std::make_shared<FilterExpression>(FilterExpression::parse(expression));
    if (active())
        checkBrowseMode();
    // Narrowing a listed view to a key (the recalculation of one employee):
    // its listing is kept, so that lifting the narrowing costs no listing.
    const bool narrowing =
        active() && !isQuery_ && filtered_ && !filterExpr_ && !parsed->tests.empty() && !listingDeferred_;
    // The listing is kept only when nothing was written since it was made, so it still matches the
    // table when it is brought back.
    if (narrowing && seenWrites_ == table_->writeCount)
        wide_ = WideListing{rows_, filterText_, filtered_, seenWrites_, true};
    filterText_ = expression;
    // An expression with no tests leaves no filter expression, so it adds no SQL condition.
    filterExpr_ = parsed->tests.empty() ? nullptr : parsed;
    // The text takes effect at once only while filtering is on; otherwise it waits for
    // setFiltered(true).
    if (active() && filtered_)
        reloadView(false);
}

void Cursor::setFiltered(bool f)
{
    if (active())
        checkBrowseMode();
    // As data-aware tables do: switching the filter on when it is on changes nothing.
    if (active() && f == filtered_)
        return;
    filtered_ = f;
    if (active())
        reloadView(false);
}

// Moves this cursor from the old master's details to the new master's. With no master, the range
// is lifted and the whole table is listed; with a master, the range follows the master's current
// record.
void Cursor::setMasterSource(Cursor *master, const QString &masterFields)
{
    if (master_)
        master_->details_.erase(std::remove(master_->details_.begin(), master_->details_.end(), this),
                                master_->details_.end());
    master_ = master;
    masterFields_ = masterFields;
    if (master_)
        master_->details_.push_back(this);
    if (!master_) {
        hasRange_ = false;
        if (active())
            reloadView(false);
    } else
        masterChanged();
}

// Sets the range to the master's current values of masterFields_ and lists it from its first
// record. A closed master gives empty values, and so an empty view.
void Cursor::masterChanged()
{
    if (!master_ || !active())
        return;
    // As on any move: a changed detail record is posted, an untouched one dropped.
    checkBrowseMode();
    QVariantList key;
    for (const auto &mf : masterFields_.split(';', Qt::SkipEmptyParts))
        key << (master_->active() ? master_->fieldByName(mf).value() : QVariant());
    hasRange_ = true;
    rangeStart_ = key;
    rangeEnd_ = key;
    wide_.valid = false;
    reloadView(false);
}

// A query runs its SQL again before the view is relisted; the cursor stays on its record where it
// can.
void Cursor::refresh()
{
    requireActive();
    checkBrowseMode();
    wide_.valid = false;
    if (isQuery_)
        loadQueryRows();
    reloadView(true);
}

// ---------------------------------------------------------------- navigation

void Cursor::afterMove()
{
    for (Cursor *d : details_)
        d->masterChanged();
    if (AfterScroll)
        AfterScroll(*this);
    notifyScroll();
}

// BeforeScroll runs after any pending edit has been posted, so it never sees the cursor in edit
// mode.
void Cursor::first()
{
    checkBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    pos_ = rows_.empty() ? -1 : 0;
    fetchCurrent();
    bof_ = true;
    eof_ = rows_.empty();
    afterMove();
}

void Cursor::last()
{
    checkBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    // On an empty view the position becomes -1, and fetchCurrent then empties the buffer.
    pos_ = int(rows_.size()) - 1;
    fetchCurrent();
    eof_ = true;
    bof_ = rows_.empty();
    afterMove();
}

// Returns how many rows the cursor actually moved, clamping at either end. Example: 5 rows at
// position 3 and moveBy(4) give target 7, a move of 1, position 4 and eof set. A clamped move of 0
// loads nothing, but details and handlers still run.
int Cursor::moveBy(int distance)
{
    checkBrowseMode();
    // A move of zero returns before BeforeScroll, so neither the handlers nor the details are
    // told.
    if (distance == 0)
        return 0;
    if (BeforeScroll)
        BeforeScroll(*this);
    const int target = pos_ + distance;
    int moved = 0;
    if (rows_.empty()) {
        eof_ = bof_ = true;
    } else if (target >= int(rows_.size())) {
        moved = int(rows_.size()) - 1 - pos_;
        pos_ = int(rows_.size()) - 1;
        eof_ = true;
        bof_ = false;
    } else if (target < 0) {
        moved = -pos_;
        pos_ = 0;
        bof_ = true;
        eof_ = false;
    } else {
        moved = distance;
        pos_ = target;
        eof_ = bof_ = false;
    }
    if (moved != 0)
        fetchCurrent();
    afterMove();
    return moved;
}

void Cursor::next() { moveBy(1); }
void Cursor::prior() { moveBy(-1); }

// Record numbers start at 1; a number outside the view is ignored without error.
void Cursor::setRecNo(int n)
{
    requireActive();
    if (n < 1 || n > int(rows_.size()))
        return;
    moveBy(n - 1 - pos_);
}

// Returns the ids of rows whose fields equal the given values. For a table, the whole table is
// searched, whatever the view; for a query, only the rows in the view are searched, in view order.
std::vector<qint64> Cursor::matchingRows(const QStringList &fields, const QVariantList &values, int options)
{
    std::vector<qint64> out;
    if (fields.isEmpty())
        return out;
    if (isQuery_) {
        for (qint64 id : rows_) {
            const auto &row = queryRows_[size_t(id)];
            bool all = true;
            for (int i = 0; i < fields.size() && all; ++i) {
                Field &f = fieldByName(fields[i]);
                const QVariant v = f.column_ >= 0 ? row[size_t(f.column_)] : QVariant();
                // Query rows are compared as text. A partial key cuts the stored text to the
                // length of the value searched for, so a stored "Silva" searched with "Si"
                // compares "Si" with "Si". Without partial or case-insensitive matching, values
                // are compared in the field's type.
                QString a = v.toString(), b = values.value(i).toString();
                if (options & loPartialKey) a = a.left(b.size());
                if (options & loCaseInsensitive) all = foldForCompare(a) == foldForCompare(b);
                else all = (options & loPartialKey) ? a == b : sameValue(coerceToField(values.value(i), f.type(), 0), v);
            }
            if (all)
                out.push_back(id);
        }
        return out;
    }
    const TableDefinition &def = table_->definition();
    // The statement's text depends only on the search's shape: the fields,
    // the options, which values are empty and a partial key's lengths. A
    // run of searches (an import, a marking walk) builds it once per shape.
    struct Term {
        const FieldDef *field;
        bool empty;
        qsizetype prefix;   // a partial key's length; -1 for a whole value
    };
    std::vector<Term> terms;
    QString shape = QString::number(options);
    std::vector<std::pair<QVariant, FieldType>> binds;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef *fd = def.field(fields[i]);
        if (!fd)
            throw EngineError(QString("%1: Field '%2' not found").arg(name_, fields[i]), EngineError::NotFound);
        const QVariant v = values.value(i);
        Term t{fd, isNullValue(v), -1};
        if (!t.empty && fd->type == FieldType::String && (options & loPartialKey))
            t.prefix = v.toString().size();
        // Builds the key for the statement cache. Example: options 0 with A set to 5 and B empty
        // gives "0;A=-1;B~". A partial two-character text on A would give "=2" there instead.
        shape += u';' + fd->name + (t.empty ? QStringLiteral("~") : QStringLiteral("=%1").arg(t.prefix));
        if (!t.empty)
            binds.emplace_back(coerceToField(v, fd->type, 0), fd->type);
        terms.push_back(t);
    }
    auto sql = matchSqlByShape_.find(shape);
    if (sql == matchSqlByShape_.end()) {
        QStringList conds;
        for (const Term &t : terms) {
            QString lhs = quoteIdent(t.field->name);
            // An empty value searches with IS NULL and adds no bind, which is why binds are added
            // only for values that are not empty.
            if (t.empty) {
                conds << lhs + " IS NULL";
                continue;
            }
            // A partial key compares only the first prefix characters of the stored text.
            // Case-insensitive options add the fold collation only to text fields.
            if (t.prefix >= 0)
                lhs = QString("substr(%1, 1, %2)").arg(lhs).arg(t.prefix);
            QString cond = lhs + " = ?";
            if (t.field->type == FieldType::String && (options & loCaseInsensitive))
                cond += QString(" COLLATE ") + kFoldCollation;
            conds << cond;
        }
        sql = matchSqlByShape_
                  .emplace(shape, QString("SELECT rowid FROM %1 WHERE %2")
                                      .arg(quoteIdent(table_->name()), conds.join(" AND ")))
                  .first;
    }
    PreparedStatement s = table_->connection().prepared(sql->second);
    for (size_t i = 0; i < binds.size(); ++i)
        s->bindField(int(i) + 1, binds[i].first, binds[i].second);
    while (s->step())
        out.push_back(s->int64(0));
    return out;
}

// Goes to the first matching row in view order, which is the lowest position, not the first id
// found. Returns false, without moving, when no match is in the view.
bool Cursor::locate(const QString &fields, const QVariantList &values, int options)
{
    checkBrowseMode();
    const auto candidates = matchingRows(fields.split(';', Qt::SkipEmptyParts), values, options);
    // On an on-request view, the rows found are listed. If the filter hides them all, the earlier
    // request is listed again and the cursor goes back to its record.
    if (onRequestView() && !candidates.empty()) {
        // The rows found become the view (unless the filter hides them all).
        std::vector<qint64> before = requested_;
        listRequested(candidates);
        if (rows_.empty()) {
            listRequested(std::move(before));
            positionOn(currentRowId_);
            return false;
        }
        notifyData();
    }
    int best = -1;
    for (qint64 id : candidates) {
        const int p = positionOf(id);
        if (p >= 0 && (best < 0 || p < best))
            best = p;
    }
    if (best < 0)
        return false;
    if (BeforeScroll)
        BeforeScroll(*this);
    pos_ = best;
    eof_ = bof_ = false;
    fetchCurrent();
    afterMove();
    return true;
}

// Searches the first N fields of the current order with N values, and matches without regard to
// case when the index is case-insensitive.
bool Cursor::findKey(const QVariantList &values)
{
    requireActive();
    const QStringList keys = currentIndexFields().mid(0, values.size());
    const IndexDef *ix = currentIndex();
    return locate(keys.join(';'), values, ix && (ix->options & ixCaseInsensitive) ? loCaseInsensitive : 0);
}

// Goes to the first row in view order whose key is at or after the values given. With no such row
// it goes to the last record; a query, or a view with no order fields, goes to the first.
void Cursor::findNearest(const QVariantList &values)
{
    checkBrowseMode();
    const QStringList keys = currentIndexFields().mid(0, values.size());
    if (isQuery_ || keys.isEmpty()) {
        first();
        return;
    }
    const IndexDef *ix = currentIndex();
    const TableDefinition &def = table_->definition();
    QStringList lhs, rhs;
    std::vector<std::pair<QVariant, FieldType>> binds;
    for (int i = 0; i < keys.size(); ++i) {
        const FieldDef *fd = def.field(keys[i]);
        lhs << quoteIdent(keys[i]) + collateFor(ix, fd->type);
        rhs << "?";
        binds.emplace_back(coerceToField(values[i], fd->type, 0), fd->type);
    }
    // The comparison uses the index's collation and the same order as the view, so the first row
    // stepped that is in the view is the nearest.
    PreparedStatement found = table_->connection().prepared(
        QString("SELECT rowid FROM %1 WHERE (%2) >= (%3) ORDER BY %4")
            .arg(quoteIdent(table_->name()), lhs.join(", "), rhs.join(", "), orderSql()));
    SqlStatement &s = *found;
    for (size_t i = 0; i < binds.size(); ++i)
        s.bindField(int(i) + 1, binds[i].first, binds[i].second);
    int best = -1;
    const bool onRequest = onRequestView();
    // Each row found is listed alone until one passes the filter. If none does, the view is left
    // empty and the cursor goes to last, on no record.
    if (onRequest) {
        // The first record at or after the key becomes the view.
        std::vector<qint64> found;
        while (found.empty() && s.step()) {
            listRequested({s.int64(0)});
            if (!rows_.empty())
                found = rows_;
        }
        if (found.empty())
            listRequested({});
        notifyData();
        best = rows_.empty() ? -1 : 0;
    }
    while (!onRequest && s.step()) {
        const int p = positionOf(s.int64(0));
        if (p >= 0) {
            best = p;
            break;
        }
    }
    if (best < 0) {
        last();
        return;
    }
    if (BeforeScroll)
        BeforeScroll(*this);
    pos_ = best;
    eof_ = bof_ = false;
    fetchCurrent();
    afterMove();
}

// A query looks up the first match among the rows in its view. A table cursor uses its own open
// table, or acquires the named table when closed. Statements are cached per key and result, with
// names in lower case. Switching to another table empties the caches, because they belong to the
// previous table.
QVariant Cursor::lookup(const QString &keyFields, const QVariantList &values, const QString &resultField)
{
    if (isQuery_) {
        const auto ids = matchingRows(keyFields.split(';', Qt::SkipEmptyParts), values, 0);
        if (ids.empty())
            return {};
        Field &f = fieldByName(resultField);
        return f.column_ >= 0 ? queryRows_[size_t(ids.front())][size_t(f.column_)] : QVariant();
    }
    std::shared_ptr<OpenTable> t = table_ ? table_ : db_.acquire(tableName_);
    const TableDefinition &def = t->definition();
    const QString cacheKey = keyFields.toLower() + '|' + resultField.toLower();
    auto it = lookupStmts_.find(cacheKey);
    if (it == lookupStmts_.end() || lookupTable_ != t) {
        if (lookupTable_ != t) {
            lookupStmts_.clear();
            lookupMemo_.clear();
        }
        lookupTable_ = t;
        QStringList conds;
        for (const auto &k : keyFields.split(';', Qt::SkipEmptyParts))
            conds << quoteIdent(k) + " = ?";
        auto stmt = std::make_unique<SqlStatement>(
            t->connection(), QString("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                                 .arg(quoteIdent(resultField), quoteIdent(t->name()), conds.join(" AND ")));
        it = lookupStmts_.emplace(cacheKey, std::move(stmt)).first;
    }
    // Nothing but this connection writes the tables of an exclusive one: a
    // result holds until the table is written (grids and lists look up the
    // same few codes for every row they show).
    QString memoKey;
    // Results are memoised only under exclusive locking. The memo is emptied after any write to
    // the table and when it reaches kLookupMemoLimit entries.
    if (db_.exclusiveLocking()) {
        if (lookupMemoWrites_ != t->writeCount || lookupMemo_.size() >= kLookupMemoLimit) {
            lookupMemo_.clear();
            lookupMemoWrites_ = t->writeCount;
        }
        memoKey = cacheKey;
        // A separator character comes before each value, and an empty value has a mark of its own,
        // so an empty value and an empty text give different keys.
        for (const QVariant &v : values)
            memoKey += QChar(0x1f) + (isNullValue(v) ? QString(QChar(0x1e)) : v.toString());
        if (auto found = lookupMemo_.find(memoKey); found != lookupMemo_.end())
            return found->second;
    }
    SqlStatement &s = *it->second;
    s.reset();
    const QStringList keys = keyFields.split(';', Qt::SkipEmptyParts);
    for (int i = 0; i < keys.size(); ++i) {
        const FieldDef *fd = def.field(keys[i]);
        // An unknown key field throws only here, when the lookup runs, even though the statement
        // was built with it.
        if (!fd)
            throw EngineError(QString("%1: Field '%2' not found").arg(name_, keys[i]), EngineError::NotFound);
        s.bindField(i + 1, coerceToField(values.value(i), fd->type, 0), fd->type);
    }
    QVariant result;
    if (s.step()) {
        const FieldDef *rd = def.field(resultField);
        // The result is converted to the result field's type, or read as text when the table has
        // no field of that name. With no matching row the result is empty, and that empty result
        // is memoised too.
        result = s.field(0, rd ? rd->type : FieldType::String);
    }
    s.reset();
    if (!memoKey.isNull())
        lookupMemo_.emplace(memoKey, result);
    return result;
}

void Cursor::releaseLookupTable()
{
    // The file of a table whose rows were looked up stays open (with its
    // lock, once written) for as long as this pointer holds it: a closed
    // cursor must let it go, or the table cannot be opened again after the
    // connection is renewed.
    lookupStmts_.clear();
    lookupTable_.reset();
    lookupMemo_.clear();
}

Bookmark Cursor::getBookmark() const
{
    // Bookmarks of a query are its row index plus one, and bookmarkValid and gotoBookmark subtract
    // the one again. Table bookmarks are row ids. A closed cursor, or one on no row, gives
    // kNoBookmark.
    return active() && pos_ >= 0 ? (isQuery_ ? currentRowId_ + 1 : currentRowId_) : kNoBookmark;
}

bool Cursor::bookmarkValid(Bookmark b) const
{
    if (b == kNoBookmark || !active())
        return false;
    const qint64 id = isQuery_ ? b - 1 : b;
    // A linear search of the view. For an on-request view, a stored row counts as valid even when
    // it is not listed.
    if (std::find(rows_.begin(), rows_.end(), id) != rows_.end())
        return true;
    // An on-request view reaches every stored record by its bookmark.
    return onRequestView() && rowStored(id);
}

void Cursor::gotoBookmark(Bookmark b)
{
    checkBrowseMode();
    const qint64 id = isQuery_ ? b - 1 : b;
    // On an on-request view, a stored row not yet listed is added to the request and listed before
    // the cursor goes to it.
    if (b != kNoBookmark && onRequestView() && positionOf(id) < 0 && rowStored(id)) {
        std::vector<qint64> ids = requested_;
        ids.push_back(id);
        listRequested(std::move(ids));
        notifyData();
    }
    const int p = b == kNoBookmark ? -1 : positionOf(id);
    if (p < 0)
        throw EngineError(QString("%1: Record not found").arg(name_), EngineError::NotFound);
    if (BeforeScroll)
        BeforeScroll(*this);
    pos_ = p;
    eof_ = bof_ = false;
    fetchCurrent();
    afterMove();
}

// Returns the values of any row in the view without moving the cursor. The row is loaded into
// buffer_ so that lookups and OnCalcFields work on it, and the current record is swapped back
// afterwards, also on failure. A row out of range gives one empty value per field.
std::vector<QVariant> Cursor::rowValues(int row)
{
    requireActive();
    if (row < 0 || row >= int(rows_.size()))
        return std::vector<QVariant>(fields_.size());
    // The record being edited shows its unposted values; an insert is not one of the stored rows.
    if (row == pos_ && rows_[size_t(row)] == currentRowId_ && state_ != DataSetState::Insert)
        return buffer_;
    std::vector<QVariant> saved;
    saved.swap(buffer_);
    try {
        loadRecord(rows_[size_t(row)], buffer_, row);
        computeLookups(buffer_);
        computeCalcFields();
    } catch (...) {
        buffer_.swap(saved);
        throw;
    }
    std::vector<QVariant> out;
    out.swap(buffer_);
    buffer_.swap(saved);
    return out;
}

// ---------------------------------------------------------------- editing

void Cursor::initNewRecord()
{
    // Only stored fields with a default in the table definition get a value, converted to the
    // column's type and size; every other slot starts empty.
    buffer_.assign(fields_.size(), QVariant());
    if (!isQuery_) {
        const TableDefinition &def = table_->definition();
        for (const auto &f : fields_) {
            if (f->kind() != FieldKind::Data)
                continue;
            const FieldDef &fd = def.fields[size_t(f->column_)];
            if (!fd.defaultValue.isEmpty())
                buffer_[size_t(f->index_)] = coerceToField(fd.defaultValue, fd.type, fd.size);
        }
    }
}

// The old buffer is saved so that a cancel, or a failing OnNewRecord, brings back the record shown
// before. An insert is not in rows_ until post relists the view.
void Cursor::doInsert()
{
    checkBrowseMode();
    if (isQuery_)
        throw EngineError(QString("%1: Cannot modify a read-only dataset").arg(name_));
    if (BeforeInsert)
        BeforeInsert(*this);
    oldBuffer_ = buffer_;
    state_ = DataSetState::Insert;
    initNewRecord();
    if (master_ && master_->active()) {
        // A new detail record takes the master's key.
        const QStringList mine = currentIndexFields();
        const QStringList theirs = masterFields_.split(';', Qt::SkipEmptyParts);
        for (int i = 0; i < theirs.size() && i < mine.size(); ++i)
            if (Field *f = findField(mine[i]))
                buffer_[size_t(f->index_)] = master_->fieldByName(theirs[i]).value();
    }
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
        computeLookups(buffer_);
        computeCalcFields();
    } catch (...) {
        state_ = DataSetState::Browse;
        buffer_ = oldBuffer_;
        notifyState();
        throw;
    }
    // Values set by the defaults and by OnNewRecord do not count as a change, so an insert left
    // untouched is cancelled by the next move instead of posted.
    modified_ = false;
    notifyState();
    if (AfterInsert)
        AfterInsert(*this);
}

void Cursor::append() { doInsert(); }
void Cursor::insert() { doInsert(); }

void Cursor::edit()
{
    requireActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    // Editing an empty view starts an insert instead.
    if (rows_.empty()) {
        insert();
        return;
    }
    if (isQuery_)
        throw EngineError(QString("%1: Cannot modify a read-only dataset").arg(name_));
    if (BeforeEdit)
        BeforeEdit(*this);
    // Edit the stored record as it is now, not as it was read: read again
    // unless nothing was written to the table since (the program holds its
    // tables alone, so every write is counted).
    const qint64 wanted = currentRowId_;
    // The buffer is read again unless nothing was written to the table since it was loaded and the
    // cursor still points at the same row.
    const bool asStored = bufferWrites_ == table_->writeCount && currentRowId_ != 0 && pos_ >= 0 &&
                          pos_ < int(rows_.size()) && rows_[size_t(pos_)] == currentRowId_;
    if (!asStored)
        fetchCurrent();
    // If the row was deleted, fetchCurrent has moved on to another row. The data sources are told
    // about that row before the error is thrown.
    if (currentRowId_ != wanted) {
        notifyData();
        throw EngineError(QString("%1: Record not found or deleted by another user").arg(name_),
                          EngineError::NotFound);
    }
    oldBuffer_ = buffer_;
    state_ = DataSetState::Edit;
    modified_ = false;
    notifyState();
    if (AfterEdit)
        AfterEdit(*this);
}

// Checks only stored fields. A required field fails when empty or, for a textual type, when it
// holds only blanks.
void Cursor::checkRequired()
{
    // A text of blanks only is no value either: a required name or number
    // typed as spaces would otherwise pass.
    for (const auto &f : fields_)
        if (f->kind() == FieldKind::Data && f->required &&
            (f->isNull() || (isTextual(f->type()) && f->asString().trimmed().isEmpty())))
            throw EngineError(QString("Field '%1' must have a value").arg(f->name()), EngineError::RequiredField);
}

void Cursor::writeRecord()
{
    const TableDefinition &def = table_->definition();
    std::vector<Field *> dataFields;
    for (const auto &f : fields_)
        if (f->kind() == FieldKind::Data)
            dataFields.push_back(f.get());
    db_.aboutToWrite(*table_);
    if (state_ == DataSetState::Insert) {
        // The insert statement lists every stored field and is built once per open.
        // lastInsertRowId gives the new record's rowid, which post then uses to position the
        // cursor.
        if (!insertStmt_) {
            QStringList cols, params;
            for (Field *f : dataFields) {
                cols << quoteIdent(f->name());
                params << "?";
            }
            insertStmt_ = std::make_unique<SqlStatement>(
                table_->connection(), QString("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(quoteIdent(table_->name()), cols.join(", "), params.join(", ")));
        }
        insertStmt_->reset();
        int i = 1;
        for (Field *f : dataFields)
            insertStmt_->bindField(i++, f->value(), def.fields[size_t(f->column_)].type);
        insertStmt_->step();
        insertStmt_->reset();
        currentRowId_ = table_->connection().lastInsertRowId();
    } else {
        // Only the fields changed since the edit began are written: a key
        // written again, even unchanged, would cost its index entries a
        // delete and an insert. A post that changed nothing writes them all.
        std::vector<Field *> changed;
        // The shape holds one character per stored field, '1' when that field changed. Example:
        // with 4 stored fields and only the second changed, the shape is "0100", and its UPDATE
        // statement is built once and reused.
        QByteArray shape(qsizetype(dataFields.size()), '0');
        for (size_t k = 0; k < dataFields.size(); ++k) {
            const size_t slot = size_t(dataFields[k]->index_);
            if (slot >= oldBuffer_.size() || !sameValue(buffer_[slot], oldBuffer_[slot])) {
                changed.push_back(dataFields[k]);
                shape[qsizetype(k)] = '1';
            }
        }
        if (changed.empty()) {
            changed = dataFields;
            shape.fill('1');
        }
        std::unique_ptr<SqlStatement> &update = updateStmts_[shape];
        if (!update) {
            QStringList sets;
            for (Field *f : changed)
                sets << quoteIdent(f->name()) + " = ?";
            update = std::make_unique<SqlStatement>(
                table_->connection(),
                QString("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteIdent(table_->name()), sets.join(", ")));
        }
        update->reset();
        int i = 1;
        for (Field *f : changed)
            update->bindField(i++, f->value(), def.fields[size_t(f->column_)].type);
        update->bind(i, QVariant(currentRowId_));
        update->step();
        update->reset();
        // Deleted by another cursor or program meanwhile: the edit would be lost silently.
        if (table_->connection().changes() == 0)
            throw EngineError(QString("%1: Record not found or deleted by another user").arg(name_),
                              EngineError::NotFound);
        // Only this record changed: the records read ahead of it are still
        // as stored, so a walk that edits record after record keeps reading
        // them from the listing. This record's own cell, if still there, is not.
        if (readAhead_.writes == table_->writeCount && !readAhead_.ids.empty()) {
            const int p = positionOf(currentRowId_);
            if (p >= 0 && size_t(p) < readAhead_.ids.size() && readAhead_.ids[size_t(p)] == currentRowId_)
                readAhead_.ids[size_t(p)] = ReadAhead::kTaken;
            // Together with the increment below, this keeps the read-ahead's count equal to the
            // table's, so the listing stays in use.
            ++readAhead_.writes;   // this write is accounted for
        }
    }
    // Every write raises the count, which marks as stale every listing, read-ahead, record cache
    // and lookup memo made before it.
    ++table_->writeCount;
}

bool Cursor::viewKeyChanged() const
{
    // An insert always needs a new listing. So does a callback filter, because its answer for the
    // edited record cannot be predicted.
    if (state_ == DataSetState::Insert || (filtered_ && OnFilterRecord))
        return true;
    // Otherwise the view is listed again only when a field of the order, or of the filter
    // expression, changed during the edit.
    QStringList watched = currentIndexFields();
    if (filtered_ && filterExpr_)
        for (const auto &t : filterExpr_->tests)
            watched << t.field;
    for (const auto &name : watched) {
        const Field *f = findField(name);
        if (f && !sameValue(buffer_[size_t(f->index_)], oldBuffer_[size_t(f->index_)]))
            return true;
    }
    return false;
}

// Runs a write; an engine error goes to the handler, whose answer retries
// the write, stops silently, or lets the error through.
void Cursor::runAnsweringErrors(const ErrorHandler &handler, const std::function<void()> &write)
{
    // Retry runs the whole write again. Abort becomes a SilentAbort, except on a disk failure.
    // Fail, or no handler at all, lets the original error through.
    for (;;) {
        try {
            write();
            return;
        } catch (const EngineError &e) {
            DataAction action = DataAction::Fail;
            if (handler)
                handler(*this, e, action);
            if (action == DataAction::Retry)
                continue;
            // A failing disk is never answered away: the caller must stop.
            if (action == DataAction::Abort && !e.isDiskFailure())
                throw SilentAbort{};
            throw;
        }
    }
}

void Cursor::post()
{
    requireActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    if (BeforePost)
        BeforePost(*this);
    // If the write throws, the state is still Edit or Insert, so the record can be corrected and
    // posted again.
    runAnsweringErrors(OnPostError, [this] {
        checkRequired();
        writeRecord();
    });
    const bool reload = viewKeyChanged();
    state_ = DataSetState::Browse;
    modified_ = false;
    if (reload) {
        // An on-request view shows the record posted; a new one takes the
        // place of the rows asked for before, so that a run of inserts lists
        // one row each time.
        if (onRequestView() && std::find(requested_.begin(), requested_.end(), currentRowId_) == requested_.end())
            requested_ = {currentRowId_};
        // A run of posts re-lists the view each time: reading a range's
        // records ahead would be wasted by the next post. An on-request view
        // lists the rows asked for, the posted one among them, which is read
        // next: the listing reads it at once.
        materialize(onRequestView());
        positionOn(currentRowId_);
    } else
        fetchCurrent();
    notifyState();
    notifyData();
    if (AfterPost)
        AfterPost(*this);
    for (Cursor *d : details_)
        d->masterChanged();
}

void Cursor::cancel()
{
    requireActive();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    if (BeforeCancel)
        BeforeCancel(*this);
    state_ = DataSetState::Browse;
    modified_ = false;
    // Restoring the old buffer and reading the current row again also brings back the record shown
    // before an insert.
    buffer_ = oldBuffer_;
    if (pos_ >= 0)
        fetchCurrent();
    notifyState();
    notifyData();
    if (AfterCancel)
        AfterCancel(*this);
}

void Cursor::del()
{
    requireActive();
    // Deleting an insert that was never posted only cancels it.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (rows_.empty())
        throw EngineError(QString("%1: Cannot perform this operation on an empty dataset").arg(name_));
    if (isQuery_)
        throw EngineError(QString("%1: Cannot modify a read-only dataset").arg(name_));
    checkBrowseMode();
    if (BeforeDelete)
        BeforeDelete(*this);
    if (BeforeScroll)
        BeforeScroll(*this);
    runAnsweringErrors(OnDeleteError, [this] {
        db_.aboutToWrite(*table_);
        PreparedStatement s =
            table_->connection().prepared(QString("DELETE FROM %1 WHERE rowid = ?").arg(quoteIdent(table_->name())));
        s->bind(1, QVariant(currentRowId_));
        s->step();
        ++table_->writeCount;
    });
    // The row is removed from the view without listing it again. Example: of 3 rows at position 2,
    // deleting the last leaves position 1 with bof false.
    rows_.erase(rows_.begin() + pos_);
    rowPosValid_ = false;
    if (pos_ >= int(rows_.size()))
        pos_ = int(rows_.size()) - 1;
    eof_ = rows_.empty();
    bof_ = rows_.empty() || pos_ == 0;
    fetchCurrent();
    notifyData();
    if (AfterDelete)
        AfterDelete(*this);
    afterMove();
}

// ---------------------------------------------------------------- data sources

void Cursor::attach(DataSource *ds)
{
    // A source is attached only once, however often attach is called with it.
    if (std::find(sources_.begin(), sources_.end(), ds) == sources_.end())
        sources_.push_back(ds);
}

void Cursor::detach(DataSource *ds) { sources_.erase(std::remove(sources_.begin(), sources_.end(), ds), sources_.end()); }

void Cursor::enableControls()
{
    // Disabling nests: notices resume only when every disable has been matched. Whatever was held
    // back is replaced by a single state notice and a single data notice; scroll and field notices
    // are not sent again.
    if (disabled_ > 0 && --disabled_ == 0 && pendingNotify_) {
        pendingNotify_ = false;
        notifyState();
        notifyData();
    }
}

// While controls are disabled, this marks a notice as pending and returns from the notify
// function. Otherwise it calls each source that has a handler, over a copy of the source list, so
// a handler may attach or detach sources.
#define VYMAR_NOTIFY(member, ...)                                                                                  \
    do {                                                                                                           \
        if (disabled_ > 0) {                                                                                       \
            pendingNotify_ = true;                                                                                 \
            return;                                                                                                \
        }                                                                                                          \
        for (DataSource *ds : std::vector<DataSource *>(sources_))                                                 \
            if (ds->member)                                                                                        \
                ds->member(__VA_ARGS__);                                                                           \
    } while (0)

void Cursor::notifyScroll() { VYMAR_NOTIFY(onScroll); }
void Cursor::notifyData() { VYMAR_NOTIFY(onDataChange); }
void Cursor::notifyState() { VYMAR_NOTIFY(onStateChange); }
void Cursor::notifyField(Field *f) { VYMAR_NOTIFY(onFieldChange, f); }

#undef VYMAR_NOTIFY

// ---------------------------------------------------------------- queries

void Query::bindParams(SqlStatement &s) const
{
    for (auto it = params_.begin(); it != params_.end(); ++it) {
        // Names are accepted with or without the leading colon of the SQL text.
        const QString name = it.key().startsWith(':') ? it.key().mid(1) : it.key();
        // Parameters the SQL text does not have, for which the index is 0, are skipped without
        // error.
        const int i = s.parameterIndex(name);
        if (i > 0)
            s.bind(i, it.value());
    }
}

void Query::loadQueryRows()
{
    // The statement runs on the connection of the table it names. Every result row is read into
    // queryRows_ at once.
    auto t = database().acquire(Database::tableOfStatement(sql_));
    PreparedStatement prepared = t->connection().prepared(sql_);
    SqlStatement &s = *prepared;
    bindParams(s);
    queryRows_.clear();
    std::vector<std::pair<QString, FieldType>> cols;
    std::vector<bool> typed;
    for (int c = 0; c < s.columnCount(); ++c) {
        const QString decl = s.columnDeclType(c);
        cols.emplace_back(s.columnName(c), decl.isEmpty() ? FieldType::Float : fieldTypeFromSqlName(decl));
        typed.push_back(!decl.isEmpty());
    }
    bool firstRow = true;
    while (s.step()) {
        std::vector<QVariant> row;
        for (int c = 0; c < s.columnCount(); ++c) {
            // An expression column has no declared type, so it is typed by its value in the first
            // row only: integer, float, or else text. A column whose first value is empty stays
            // Float. Example: count(*) becomes Integer.
            if (!typed[size_t(c)] && firstRow && !s.isNull(c)) {
                // An expression column (max(...), count(*)): typed by its first value.
                const int st = sqlite3_column_type(s.handle(), c);
                cols[size_t(c)].second = st == SQLITE_INTEGER ? FieldType::Integer
                                       : st == SQLITE_FLOAT   ? FieldType::Float
                                                              : FieldType::String;
                typed[size_t(c)] = true;
            }
            row.push_back(s.field(c, cols[size_t(c)].second));
        }
        queryRows_.push_back(std::move(row));
        firstRow = false;
    }
    queryColumns_ = cols;
    // Fields: declared ones are matched by name; otherwise one per column.
    bool anyData = false;
    for (const auto &f : fields_)
        anyData |= f->kind() == FieldKind::Data;
    // Once fields have been made from the columns, they are made again at every load, so a changed
    // SELECT list gets new fields. Calculated and lookup fields are kept after them.
    if (!anyData || autoFields_) {
        autoFields_ = true;
        std::vector<std::unique_ptr<Field>> kept;
        for (auto &f : fields_)
            if (f->kind() != FieldKind::Data)
                kept.push_back(std::move(f));
        fields_.clear();
        invalidateFieldCaches();
        for (const auto &[name, type] : cols)
            fields_.push_back(std::make_unique<Field>(*this, name, FieldKind::Data, type, 0));
        for (auto &f : kept)
            fields_.push_back(std::move(f));
        for (size_t i = 0; i < fields_.size(); ++i)
            fields_[i]->index_ = int(i);
    }
    // A stored field without a matching column gets column -1 and reads as empty. When two columns
    // share a name, the later column wins.
    for (auto &f : fields_) {
        if (f->kind() != FieldKind::Data)
            continue;
        f->column_ = -1;
        for (size_t c = 0; c < cols.size(); ++c)
            if (cols[c].first.compare(f->name(), Qt::CaseInsensitive) == 0) {
                f->column_ = int(c);
                f->type_ = cols[c].second;
            }
    }
    // rows_ is emptied here; materialize fills it with indexes into queryRows_.
    rows_.clear();
}

int Query::execSql()
{
    auto t = database().acquire(Database::tableOfStatement(sql_));
    database().aboutToWrite(*t);
    SqlStatement s(t->connection(), sql_);
    bindParams(s);
    s.step();
    ++t->writeCount;
    // Returns the number of rows changed on the connection by the statement just run. The write
    // count is raised, so cached results of that table are marked as stale.
    return t->connection().changes();
}
