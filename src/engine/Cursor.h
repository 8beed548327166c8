#pragma once
// A cursor over one table of the database (or over the result of a query):
// an ordered, optionally ranged and filtered view of the rows, a current
// record with its fields, the edit states, and the events through which the
// data modules keep their rules.
//
// Method. Opening or re-ordering a cursor lists the row ids of its view in
// index order (one SQL statement); a cursor that lists on request lists
// nothing until a range, a master or a key search asks for rows, so that
// opening it over a table that grows with the years costs nothing. The
// current record is read by row id when
// the cursor moves, so a cursor over a large table stays cheap and always
// shows the stored values. Lookup fields are read by key at the same time and
// the OnCalcFields handler fills the calculated fields. Every post and delete
// is its own committed transaction unless the database runs a batch.
#include "engine/Database.h"
#include "engine/Field.h"
#include "engine/ValueSlot.h"

#include <QMap>
#include <QVariantList>
#include <atomic>
#include <map>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

class DataSource;
struct FilterExpression;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

// Answer of an OnPostError / OnDeleteError handler.
enum class DataAction { Fail, Abort, Retry };

enum LocateOption : int { loCaseInsensitive = 1, loPartialKey = 2 };

using Bookmark = qint64;   // the row id; 0 = none
inline constexpr Bookmark kNoBookmark = 0;

class Cursor {
public:
    using Event = std::function<void(Cursor &)>;

    Cursor(Database &db, QString name, QString tableName = {});
    virtual ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    const QString &name() const { return name_; }
    Database &database() const { return db_; }
    const QString &tableName() const { return tableName_; }
    void setTableName(const QString &t);

    // --- declared fields (before opening). Without declarations every stored field is reachable.
    Field &addField(const QString &name);
    Field &addCalcField(const QString &name, FieldType type, int size = 0);
    Field &addLookupField(const QString &name, FieldType type, int size, const QString &keyFields,
                          Cursor *lookupDataSet, const QString &lookupKeyFields,
                          const QString &lookupResultField);
    Field *findField(const QString &name) const;                 // case-insensitive; nullptr when absent
    Field &fieldByName(const QString &name) const;               // throws when absent
    Field &operator[](const QString &name) const { return fieldByName(name); }
    const std::vector<std::unique_ptr<Field>> &fields() const { return fields_; }
    // Changes whenever the fields are (re)defined, and differs between any
    // two cursors: callers that keep Field pointers check it is unchanged.
    quint64 fieldSetId() const { return fieldSetId_; }
    int fieldCount() const { return int(fields_.size()); }
    bool autoCalcFields = true;
    // Keeps the records it has read and reads one again only after a write
    // to its table through this connection (any cursor or statement of it).
    // For cursors moved very often over small tables that only this program
    // writes: every read from the file costs a lock round trip.
    bool cacheRecords = false;
    // Set when OnCalcFields assigns every calculated field on every call:
    // the fields are then not emptied before it runs.
    bool calcFieldsAllAssigned = false;
    // Without a range or a master the view holds only the rows asked for: it
    // opens empty, a key search (locate, findKey, findNearest) or a bookmark
    // puts the rows it reaches into it, and a post the record posted. Set
    // before opening, on cursors over tables nobody browses whole.
    bool listsOnRequest = false;
    // The only stored fields the filter callback reads ("Nome;DtRescisao"):
    // the listing reads them with the row ids instead of every record by row
    // id. Empty: the callback sees the whole record.
    void setFilterFields(const QString &fields);

    // --- open / close
    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool a) { a ? open() : close(); }
    DataSetState state() const { return state_; }
    bool exclusive = false;   // reserved: the table is opened for this cursor only

    // --- order, range, filter
    void setIndexName(const QString &name);                      // "" = primary index
    const QString &indexName() const { return indexName_; }
    void setIndexFieldNames(const QString &fields);              // ad-hoc order "A;B"
    const QString &indexFieldNames() const { return indexFieldNames_; }
    QStringList currentIndexFields() const;
    void setRange(const QVariantList &start, const QVariantList &end);
    void cancelRange();
    bool hasRange() const { return hasRange_; }
    void setFilter(const QString &expression);                   // "Cracha=5", "(A=1)And(B=2)"
    const QString &filter() const { return filterText_; }
    void setFiltered(bool f);
    bool filtered() const { return filtered_; }
    std::function<void(Cursor &, bool &accept)> OnFilterRecord;
    // Master-detail: this cursor shows the rows whose current index fields
    // equal the master's `masterFields` of its current record.
    void setMasterSource(Cursor *master, const QString &masterFields);
    Cursor *masterSource() const { return master_; }

    // --- navigation
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return rows_.empty(); }
    int recordCount() const { return int(rows_.size()); }
    int recNo() const { return pos_ + 1; }                       // 1-based; 0 when empty
    void setRecNo(int n);
    void refresh();                                              // re-reads the view, stays on the record
    bool findKey(const QVariantList &values);                    // exact, on the current index fields
    void findNearest(const QVariantList &values);
    bool locate(const QString &fields, const QVariantList &values, int options = 0);
    // Value of a field in the row that matches without moving the cursor ({} when none).
    QVariant lookup(const QString &keyFields, const QVariantList &values, const QString &resultField);
    Bookmark getBookmark() const;
    void gotoBookmark(Bookmark b);                               // throws when the record is gone
    bool bookmarkValid(Bookmark b) const;

    // --- editing
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void del();
    // The current record was changed since edit or insert.
    bool modified() const { return modified_; }

    // Reading another row without moving the cursor (grids): the values of
    // every field of row `row` (0-based), calculated and lookup fields included.
    std::vector<QVariant> rowValues(int row);

    // --- events
    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, OnNewRecord;
    Event BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost;
    Event BeforeCancel, AfterCancel;
    Event BeforeDelete, AfterDelete;
    Event BeforeScroll, AfterScroll;
    Event OnCalcFields;
    using ErrorHandler = std::function<void(Cursor &, const EngineError &, DataAction &)>;
    ErrorHandler OnPostError;
    ErrorHandler OnDeleteError;

    // --- data sources (windows) and display freezing
    void disableControls() { ++disabled_; }
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }
    void attach(DataSource *ds);
    void detach(DataSource *ds);

    // Inside OnCalcFields: stores a value already of the calculated field's
    // type (and size) without the conversions of Field::setValue.
    // Called for every field of every fetched record, hence inline.
    void setCalculatedValue(Field &f, QVariant v) { calculatedSlot(f) = std::move(v); }
    // The same for the common types, overwriting the previous record's value in place.
    void setCalculatedValue(Field &f, double v) { storeInSlot(calculatedSlot(f), v); }
    void setCalculatedValue(Field &f, bool v) { storeInSlot(calculatedSlot(f), v); }
    void setCalculatedValue(Field &f, const QString &v) { storeInSlot(calculatedSlot(f), v); }
    void clearCalculatedValue(Field &f) { clearSlot(calculatedSlot(f)); }

    // For the record buffer of Field.
    const QVariant &bufferValue(int index) const
    {
        return index >= 0 && size_t(index) < buffer_.size() ? buffer_[size_t(index)] : emptyValue();
    }
    void setBufferValue(Field &f, const QVariant &v);

protected:
    friend class Query;
    // Query cursors fill these instead of reading a table.
    bool isQuery_ = false;
    std::vector<std::vector<QVariant>> queryRows_;
    std::vector<std::pair<QString, FieldType>> queryColumns_;
    virtual void loadQueryRows() {}

private:
    static const QVariant &emptyValue();
    QVariant &calculatedSlot(Field &f)
    {
        if (state_ != DataSetState::CalcFields || f.kind() != FieldKind::Calculated || &f.dataSet() != this)
            refuseCalculatedValue(f);
        return buffer_[size_t(f.index())];
    }
    [[noreturn]] void refuseCalculatedValue(const Field &f) const;
    void requireActive() const;
    void checkBrowseMode();   // posts a modified record, cancels an unmodified one
    void runAnsweringErrors(const ErrorHandler &handler, const std::function<void()> &write);
    const IndexDef *currentIndex() const;
    void reloadView(bool keepRecord);
    bool viewKeyChanged() const;
    void bindFields();
    // Lists the row ids of the view (and reads a ranged one); `firstOnly`:
    // only the first row of the view, the listing left to be made (open()).
    void materialize(bool readAhead = true, bool firstOnly = false);
    bool onRequestView() const { return listsOnRequest && !hasRange_ && !isQuery_; }
    // Puts the rows a request reached into an on-request view (listed in order, filter applied).
    void listRequested(std::vector<qint64> ids);
    bool rowStored(qint64 rowid) const;
    bool restoreWideListing();
    QString orderSql() const;
    QString whereSql(std::vector<std::pair<QVariant, FieldType>> &binds) const;
    // `listing`: the listing statement, holding the filter fields after the row
    // id (see setFilterFields), read into `record` (all other fields empty).
    // `listed`: the fields of filterFieldList() the listing holds.
    bool passesCallbackFilter(qint64 rowid, const SqlStatement *listing = nullptr,
                              std::vector<QVariant> *record = nullptr, const std::vector<Field *> *listed = nullptr);
    std::vector<Field *> filterFieldList() const;   // empty when the callback reads the whole record
    // `position`: the record's place in the view, when known (finds it among the records read ahead).
    void loadRecord(qint64 rowid, std::vector<QVariant> &buffer, int position = -1);
    void computeLookups(std::vector<QVariant> &buffer);
    void releaseLookupTable();
    void computeCalcFields();
    void fetchCurrent();
    void positionOn(qint64 rowid);
    int positionOf(qint64 rowid);
    void afterMove();
    void notifyScroll();
    void notifyData();
    void notifyField(Field *f);
    void notifyState();
    void masterChanged();
    void writeRecord();
    // Refuses a post while a required data field is empty.
    void checkRequired();
    void initNewRecord();
    void doInsert();
    std::vector<qint64> matchingRows(const QStringList &fields, const QVariantList &values, int options);

    Database &db_;
    QString name_;
    QString tableName_;
    std::shared_ptr<OpenTable> table_;
    quint64 seenWrites_ = 0;
    std::vector<std::unique_ptr<Field>> fields_;
    quint64 fieldSetId_ = 0;
    bool declared_ = false;              // fields declared at design time
    DataSetState state_ = DataSetState::Inactive;

    QString indexName_;
    QString indexFieldNames_;
    bool hasRange_ = false;
    QVariantList rangeStart_, rangeEnd_;
    QString filterText_;
    std::shared_ptr<FilterExpression> filterExpr_;
    bool filtered_ = false;
    Cursor *master_ = nullptr;
    QString masterFields_;
    std::vector<Cursor *> details_;

    std::vector<qint64> rows_;           // row ids of the view in order (query: row numbers)
    bool listingDeferred_ = false;       // rows_ holds only the first row (open() lists the rest)
    std::vector<qint64> requested_;      // on-request view without range: the rows asked for
    QStringList filterFields_;           // the fields the filter callback reads; empty: all
    // The listing of the view before a filter narrowed it to one key
    // ("Cracha=5"): lifting the narrowing takes it back unless the table was
    // written, the view re-ordered or refreshed meanwhile.
    struct WideListing {
        std::vector<qint64> rows;
        QString filterText;
        bool filtered = false;
        quint64 writes = 0;
        bool valid = false;
    } wide_;
    std::unordered_map<qint64, int> rowPos_;
    bool rowPosValid_ = false;
    int pos_ = -1;
    bool eof_ = true, bof_ = true;
    std::vector<QVariant> buffer_;       // current record
    std::vector<QVariant> oldBuffer_;    // before edit
    qint64 currentRowId_ = 0;
    bool modified_ = false;
    int disabled_ = 0;
    bool pendingNotify_ = false;
    std::vector<DataSource *> sources_;
    std::unique_ptr<SqlStatement> fetchStmt_;
    std::unique_ptr<SqlStatement> viewStmt_;   // lists the view; its text in viewSql_
    QString viewSql_;
    std::unique_ptr<SqlStatement> insertStmt_;
    std::map<QByteArray, std::unique_ptr<SqlStatement>> updateStmts_;   // by the fields written ('1' each)
    std::map<QString, std::unique_ptr<SqlStatement>> lookupStmts_;
    std::shared_ptr<OpenTable> lookupTable_;
    // Results of lookup() by statement and key values, for the table's write count below.
    std::unordered_map<QString, QVariant> lookupMemo_;
    quint64 lookupMemoWrites_ = 0;
    static constexpr size_t kLookupMemoLimit = 4096;
    // orderSql() for the order it was made for.
    struct OrderCache {
        QString indexName, indexFieldNames, sql;
        bool valid = false;
    };
    mutable OrderCache orderCache_;
    std::unordered_map<QString, QString> matchSqlByShape_;   // matchingRows()' statement texts
    // The listing statement's text and what it was made of (the table and
    // its columns are fixed while the cursor is open).
    struct ViewSqlParts {
        QString where;
        size_t marks = 0;   // row ids asked for by an on-request view
        bool onRequest = false, readAhead = false;
        std::vector<Field *> filterFields;
        QString order;
        bool operator==(const ViewSqlParts &) const = default;
    };
    struct ViewSqlMemo {
        ViewSqlParts parts;
        QString sql;
    } viewSqlMemo_;
    bool autoFields_ = false;            // query fields made from the result columns
    // Field lookup by name and the fields by kind, both read for every
    // fetched record; invalidated whenever fields_ changes.
    struct FieldLists {
        std::vector<Field *> data, calculated, lookup;
        bool valid = false;
    };
    void invalidateFieldCaches();
    const FieldLists &fieldLists() const;
    mutable std::unordered_map<QString, Field *> fieldNameCache_;
    mutable FieldLists fieldLists_;
    std::unordered_map<qint64, std::vector<QVariant>> recordCache_;  // cacheRecords: row id -> stored fields
    // Records of a ranged view read with its row ids, valid until the
    // table is written; at most kReadAheadLimit so a wide range costs no
    // more memory than a small one.
    static constexpr size_t kReadAheadLimit = 4096;
    struct ReadAhead {
        static constexpr qint64 kTaken = std::numeric_limits<qint64>::min();
        std::vector<QVariant> cells;   // the data fields of each record, in field list order
        std::vector<qint64> ids;       // row id of each record in listing order; kTaken once used
        quint64 writes = 0;            // the table's write count the cells belong to
        // Forgets the records; the cells stay to be overwritten by the next listing.
        void clear() { ids.clear(); }
    } readAhead_;
    QString dataColumnsSql_;             // the stored fields' columns, in the order of the data field list
    quint64 recordCacheWrites_ = 0;      // the table's write count the cached records belong to
    quint64 bufferWrites_ = 0;           // the table's write count when buffer_ was read from it
};

// A query: SQL text naming one table, with ":name" parameters; open() runs a
// SELECT and shows its rows read-only, execSql() runs any other statement.
class Query : public Cursor {
public:
    Query(Database &db, QString name) : Cursor(db, std::move(name)) { isQuery_ = true; }
    void setSql(const QString &sql) { sql_ = sql; }
    const QString &sql() const { return sql_; }
    void setParam(const QString &name, const QVariant &value) { params_[name] = value; }
    QVariant param(const QString &name) const { return params_.value(name); }
    void clearParams() { params_.clear(); }
    int execSql();

protected:
    void loadQueryRows() override;

private:
    void bindParams(SqlStatement &s) const;
    QString sql_;
    QMap<QString, QVariant> params_;
};
