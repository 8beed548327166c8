/*
 * Exercises the Cursor engine against tables created fresh in a temporary folder for each test. It
 * covers edit states, navigation, required fields, events, indexes and ranges, filters, searches
 * and bookmarks, master-detail links, lookup and calculated fields, DataSource notifications,
 * batches, and how cursors see each other's writes. The fixture's SetUp builds every table and
 * points the shared Database at the folder, so each test starts from empty tables. The helpers
 * insert rows through short-lived cursors whose post writes straight away, so cursors opened later
 * see those rows. Many checks follow a throwing call to show which state and buffer the cursor
 * keeps after a failure.
 */
#include "data/Schema.h"
#include "engine/Cursor.h"
#include "engine/DataSource.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Fixture shared by every test below; each test gets its own TempFolder and Database, so no rows
// leak between tests.
class CursorTest : public ::testing::Test {
protected:
    // Creates all tables in the fresh folder, then points the Database there; every cursor a test
    // builds on db reads these empty tables.
    void SetUp() override
    {
        MakeAllTables(tmp.path(), false, false);
        db.setDirectory(tmp.path());
    }

    // Inserts one Cargo row through a cursor that is destroyed on return, so callers rely on post
    // having written the row before the helper ends. The code is passed as a double because
    // CodCargo is set through setAsFloat.
    void addCargo(double code, const QString &desc)
    {
        Cursor c(db, "add", "Cargo");
        c.open();
        c.append();
        c["CodCargo"].setAsFloat(code);
        c["DescCargo"].setAsString(desc);
        c.post();
    }

    // Inserts one ConfiguracaoSemana row keyed by CodTabHor and DiaSemana, in the same
    // write-then-drop way as addCargo.
    void addSemana(int tab, int dia)
    {
        Cursor c(db, "add", "ConfiguracaoSemana");
        c.open();
        c.append();
        c["CodTabHor"].setAsInteger(tab);
        c["DiaSemana"].setAsInteger(dia);
        c.post();
    }

    // An employee cursor showing the description of its job title.
    static void declareJobTitleLookup(Cursor &employees, Cursor &cargos)
    {
        // Declares the fields explicitly, so the employee cursor exposes Cracha, CodCargo and the
        // lookup rather than every table column. The lookup takes this cursor's CodCargo, finds
        // the matching CodCargo in cargos and shows its DescCargo, truncated to 30 characters.
        // Callers declare cargos before the employee cursor, so cargos is destroyed after the
        // cursor that points at it.
        employees.addField("Cracha");
        employees.addField("CodCargo");
        employees.addLookupField("DescCargo", FieldType::String, 30, "CodCargo", &cargos, "CodCargo", "DescCargo");
    }

    // Walks the whole view from first to eof and collects one field as integers. It leaves the
    // cursor at eof. Because first() is a move, calling it while an insert or edit is modified
    // posts that record, as StatesAndBasicEditing shows.
    static QList<int> column(Cursor &c, const QString &field)
    {
        QList<int> out;
        for (c.first(); !c.eof(); c.next())
            out << c[field].asInteger();
        return out;
    }

    // Declared before db, so db is destroyed first, while the folder it points at still exists.
    TempFolder tmp;
    Database db;
};

} // namespace

// Follows one cursor through Inactive, Browse, Insert and Edit, and checks truncation, cancel,
// posting on a move and dropping an untouched insert.
TEST_F(CursorTest, StatesAndBasicEditing)
{
    Cursor c(db, "tbCargo", "Cargo");
    EXPECT_EQ(c.state(), DataSetState::Inactive);
    // Navigation on a cursor that was never opened throws instead of doing nothing.
    EXPECT_THROW(c.first(), EngineError);
    c.open();
    EXPECT_EQ(c.state(), DataSetState::Browse);
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(c.eof());
    EXPECT_TRUE(c.bof());
    // Field writes are refused in Browse; a record must be in Insert or Edit first.
    EXPECT_THROW(c["CodCargo"].setAsFloat(1), EngineError);   // not in edit

    // Edit on an empty cursor becomes an insert.
    c.edit();
    EXPECT_EQ(c.state(), DataSetState::Insert);
    c["CodCargo"].setAsFloat(2);
    c["DescCargo"].setAsString("Dois");
    c.post();
    EXPECT_EQ(c.state(), DataSetState::Browse);
    EXPECT_EQ(c.recordCount(), 1);

    c.edit();
    EXPECT_EQ(c.state(), DataSetState::Edit);
    // DescCargo holds 30 characters, so the value is cut after the first 30, ending at "comprid";
    // the next two checks confirm both the text and its length.
    c["DescCargo"].setAsString("Segundo cargo com nome comprido demais");   // cut to 30
    c.post();
    EXPECT_EQ(c["DescCargo"].asString(), "Segundo cargo com nome comprid");
    EXPECT_EQ(c["DescCargo"].asString().size(), 30);

    c.edit();
    c["DescCargo"].setAsString("Outro");
    // Cancel drops the buffered "Outro" and puts back the stored value.
    c.cancel();
    EXPECT_EQ(c["DescCargo"].asString(), "Segundo cargo com nome comprid");

    // Moving away posts a modified record.
    c.append();
    // Only CodCargo is set. The following first() posts this record, and the primary order places
    // code 1 before 2. DescCargo was never set, so it reads as null.
    c["CodCargo"].setAsFloat(1);
    c.first();
    EXPECT_EQ(c.recordCount(), 2);
    EXPECT_EQ(c["CodCargo"].asInteger(), 1);
    EXPECT_TRUE(c["DescCargo"].isNull());

    // An unmodified insert is dropped on a move.
    c.append();
    // The append changed nothing, so first() discards it instead of posting an empty row, and the
    // count stays 2.
    c.first();
    EXPECT_EQ(c.recordCount(), 2);

    // Another cursor sees every post at once.
    Cursor other(db, "other", "Cargo");
    other.open();
    EXPECT_EQ(column(other, "CodCargo"), QList<int>({1, 2}));
}

// With five rows coded 10 to 50, checks positioning and that a delete lands on the next record, or
// on the new last record when the last one is deleted.
TEST_F(CursorTest, NavigationAndDeletePositionsOnNext)
{
    for (int i = 1; i <= 5; ++i)
        addCargo(i * 10, QString("C%1").arg(i));
    Cursor c(db, "c", "Cargo");
    c.open();
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({10, 20, 30, 40, 50}));
    EXPECT_TRUE(c.eof());
    c.last();
    EXPECT_EQ(c["CodCargo"].asInteger(), 50);
    c.prior();
    EXPECT_EQ(c["CodCargo"].asInteger(), 40);
    // recNo is 1-based: the record coded 40 is the fourth of five.
    EXPECT_EQ(c.recNo(), 4);
    c.setRecNo(2);
    EXPECT_EQ(c["CodCargo"].asInteger(), 20);

    // Deleting the record coded 20 moves the cursor to the next one, 30, and lowers the count from
    // 5 to 4.
    c.del();
    EXPECT_EQ(c["CodCargo"].asInteger(), 30);
    EXPECT_EQ(c.recordCount(), 4);
    c.last();
    c.del();
    EXPECT_EQ(c["CodCargo"].asInteger(), 40);   // the last one gone: the new last
    Cursor other(db, "o", "Cargo");
    other.open();
    EXPECT_EQ(column(other, "CodCargo"), QList<int>({10, 30, 40}));

    // A record deleted elsewhere drops out of the view when reached.
    other.first();
    // other deletes the record coded 10 while c still lists it. c skips it when first() reaches
    // it, landing on 30, and only the refresh brings the count down to 2.
    other.del();
    c.first();
    EXPECT_EQ(c["CodCargo"].asInteger(), 30);
    c.refresh();
    EXPECT_EQ(c.recordCount(), 2);
}

// Checks that a required text field treats an empty value or one made only of whitespace as
// missing, and accepts any text with a visible character, even padded or a single dot.
TEST_F(CursorTest, RequiredTextEmptyOrBlankIsMissing)
{
    Cursor c(db, "tbEmpresa", "Empresa");
    c.addField("CodEmpresa");
    c.addField("CNPJ");
    // addField returns the Field, so the cursor can mark it required on top of what the table
    // requires.
    c.addField("Bairro").required = true;
    c.open();
    const struct {
        const char *bairro;
        bool accepted;
    } cases[] = {{"", false}, {" ", false}, {"  \t ", false}, {" Centro ", true}, {".", true}};
    int code = 0;
    for (const auto &k : cases) {
        c.append();
        c["CodEmpresa"].setAsInteger(++code);
        c["CNPJ"].setAsString("12345678000195");
        c["Bairro"].setAsString(QString::fromLatin1(k.bairro));
        if (k.accepted) {
            c.post();
            EXPECT_EQ(c.state(), DataSetState::Browse);
            continue;
        }
        // A refused post throws RequiredField naming the field and keeps the cursor in Insert; the
        // cancel below clears the buffer for the next case.
        try {
            c.post();
            ADD_FAILURE() << "accepted \"" << k.bairro << "\"";
        } catch (const EngineError &e) {
            EXPECT_EQ(e.kind(), EngineError::RequiredField);
            EXPECT_EQ(e.message(), "Field 'Bairro' must have a value");
        }
        EXPECT_EQ(c.state(), DataSetState::Insert);
        c.cancel();
    }
    // A required text of the table itself, too.
    c.append();
    c["CodEmpresa"].setAsInteger(++code);
    // CNPJ is required by the table, not the cursor, and a blank value is refused just like
    // Bairro.
    c["CNPJ"].setAsString("   ");
    c["Bairro"].setAsString("Centro");
    EXPECT_THROW(c.post(), EngineError);
    c.cancel();
    // Only the two accepted cases, " Centro " and ".", were stored.
    EXPECT_EQ(c.recordCount(), 2);
}

// Checks that required fields are checked before anything is written, and that each DataAction
// returned by OnPostError takes effect: Fail rethrows, Abort throws SilentAbort, and Retry posts
// again.
TEST_F(CursorTest, RequiredFieldRefusedBeforeWriteThroughPostError)
{
    Cursor c(db, "tbEmpresa", "Empresa");
    c.addField("CodEmpresa");
    c.addField("CNPJ");
    c.addField("Rua").required = true;   // declared required on the cursor only
    c.open();
    EXPECT_TRUE(c["CodEmpresa"].required);   // required by the table
    QStringList errors;
    DataAction answer = DataAction::Fail;
    // The handler logs every error and answers with whatever answer holds at that moment, so the
    // test can change the outcome between posts.
    c.OnPostError = [&](Cursor &, const EngineError &e, DataAction &action) {
        errors << e.message();
        action = answer;
    };
    c.append();
    c["CodEmpresa"].setAsInteger(1);
    c["CNPJ"].setAsString("123");
    // Rua is missing. With the answer Fail the original EngineError reaches the caller, and the
    // handler runs exactly once.
    try {
        c.post();
        ADD_FAILURE() << "post accepted";
    } catch (const EngineError &e) {
        EXPECT_EQ(e.kind(), EngineError::RequiredField);
        EXPECT_EQ(e.message(), "Field 'Rua' must have a value");
    }
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(c.state(), DataSetState::Insert);

    answer = DataAction::Abort;
    // Now CNPJ and Rua are both missing. The error reported is for CNPJ, the field added before
    // Rua, and Abort turns it into SilentAbort while keeping the insert.
    c["CNPJ"].clear();
    EXPECT_THROW(c.post(), SilentAbort);
    EXPECT_EQ(c.state(), DataSetState::Insert);
    EXPECT_EQ(errors.last(), "Field 'CNPJ' must have a value");

    // Retry after the handler corrected the record.
    answer = DataAction::Retry;
    // The new handler fixes the buffer through the cursor it receives and asks for a retry, so the
    // same post call succeeds without the caller posting again.
    c.OnPostError = [&](Cursor &cur, const EngineError &e, DataAction &action) {
        errors << e.message();
        cur["CNPJ"].setAsString("99");
        cur["Rua"].setAsString("Rua A");
        action = DataAction::Retry;
    };
    c.post();
    EXPECT_EQ(c.state(), DataSetState::Browse);
    EXPECT_EQ(c["CNPJ"].asString(), "99");

    // Only the one retried row reached the table; the refused attempts wrote nothing.
    Cursor all(db, "all", "Empresa");
    all.open();
    EXPECT_EQ(all.recordCount(), 1);
}

// Records the order in which handlers fire for append, post and delete, and checks that Abort()
// inside a Before handler cancels the action without an error.
TEST_F(CursorTest, EventsOrderAndSilentAbort)
{
    Cursor c(db, "c", "Cargo");
    QStringList log;
    // OnNewRecord runs during append, so the default DescCargo is already in the buffer before the
    // test writes anything.
    c.OnNewRecord = [&](Cursor &cur) {
        log << "new";
        cur["DescCargo"].setAsString("Novo");
    };
    // Abort() makes post throw SilentAbort. The record stays in Insert, so the code can be filled
    // in and post called again.
    c.BeforePost = [&](Cursor &cur) {
        log << "beforePost";
        if (cur["CodCargo"].isNull())
            Abort();
    };
    c.AfterPost = [&](Cursor &) { log << "afterPost"; };
    c.BeforeDelete = [&](Cursor &cur) {
        log << "beforeDelete";
        if (cur["CodCargo"].asInteger() == 1)
            Abort();
    };
    c.AfterScroll = [&](Cursor &) { log << "scroll"; };
    c.open();
    log.clear();
    c.append();
    EXPECT_EQ(c["DescCargo"].asString(), "Novo");
    EXPECT_THROW(c.post(), SilentAbort);
    EXPECT_EQ(c.state(), DataSetState::Insert);
    c["CodCargo"].setAsFloat(1);
    c.post();
    // The aborted post still logged beforePost, so it appears twice but afterPost only once. No
    // "scroll" entry appears, so AfterScroll did not fire for append or post here.
    EXPECT_EQ(log, QStringList({"new", "beforePost", "beforePost", "afterPost"}));
    log.clear();
    // BeforeDelete aborts for code 1, so the row stays and the count is still 1.
    EXPECT_THROW(c.del(), SilentAbort);
    EXPECT_EQ(c.recordCount(), 1);
    EXPECT_EQ(log, QStringList({"beforeDelete"}));
}

// Checks the primary order, the named index inDesc, an ad-hoc index, ranges on the active index,
// and prefix ranges on a two-field index.
TEST_F(CursorTest, IndexesOrdersAndRanges)
{
    addCargo(3, "banana");
    addCargo(1, "Cereja");
    addCargo(2, "abacate");
    addCargo(4, "Banana");
    Cursor c(db, "c", "Cargo");
    c.open();
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({1, 2, 3, 4}));
    c.setIndexName("inDesc");
    // inDesc orders abacate(2), banana(3), Banana(4), Cereja(1). Case is ignored, and the two
    // bananas keep code order.
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({2, 3, 4, 1}));
    EXPECT_THROW(c.setIndexName("semIndice"), EngineError);
    // The ad-hoc order compares plain text, so capitals come first: Banana(4), Cereja(1),
    // abacate(2), banana(3).
    c.setIndexFieldNames("DescCargo");   // ad-hoc: plain, case-sensitive order
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({4, 1, 2, 3}));
    c.setIndexName("");
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({1, 2, 3, 4}));

    // Both bounds are inclusive, so a range from 2 to 3 shows codes 2 and 3.
    c.setRange({2}, {3});
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({2, 3}));
    // A post into the range shows in order; one outside it leaves the view.
    c.append();
    // 2.5 lies inside the range, so after the post it sits between 2 and 3 as record 2 of 3.
    c["CodCargo"].setAsFloat(2.5);
    c.post();
    EXPECT_EQ(c["CodCargo"].asFloat(), 2.5);
    EXPECT_EQ(c.recNo(), 2);
    EXPECT_EQ(c.recordCount(), 3);
    c.append();
    // 9 is outside the range: the post stores it but the view still holds 3 rows. Cancelling the
    // range shows all 6: four originals plus 2.5 and 9.
    c["CodCargo"].setAsFloat(9);
    c.post();
    EXPECT_EQ(c.recordCount(), 3);
    c.cancelRange();
    EXPECT_EQ(c.recordCount(), 6);

    // A prefix range on a two-field index.
    c.setIndexName("inDesc");
    // Bounds given for the first index field only act as a prefix. Because case is ignored,
    // "BANANA" to "banana" takes in both banana rows, 3 and 4.
    c.setRange({"BANANA"}, {"banana"});
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({3, 4}));
    // With the second field bounded from 4 to 9, only the banana row coded 4 remains.
    c.setRange({"banana", 4}, {"banana", 9});
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({4}));
}

// Fills Funcionario with five rows and checks the filter expression syntax, filters switched off,
// syntax errors and an OnFilterRecord callback combined with an expression.
TEST_F(CursorTest, FilterExpressionsAndCallback)
{
    Cursor f(db, "f", "Funcionario");
    f.open();
    // Each row holds Cracha, CodEmpresa, CodSetor and CodCC, in that order.
    const int rows[][4] = {{1, 1, 4, 2}, {2, 1, 4, 3}, {3, 2, 4, 2}, {4, 1, 5, 2}, {5, 1, 4, 2}};
    for (const auto &r : rows) {
        f.append();
        f["Cracha"].setAsFloat(r[0]);
        f["CodEmpresa"].setAsInteger(r[1]);
        f["CodSetor"].setAsFloat(r[2]);
        f["CodCC"].setAsFloat(r[3]);
        f["Nome"].setAsString(QString("N%1").arg(r[0]));
        f.post();
    }
    // The And case keeps rows with CodEmpresa 1 and CodSetor 4: 1, 2 and 5 (row 4 has CodSetor 5).
    // The and case needs CodCC 2: 1, 4 and 5 (row 2 has CodCC 3). Keywords match in any case and
    // spaces are optional.
    const std::pair<const char *, QList<int>> cases[] = {
        {"Cracha=5", {5}},
        {"Cracha = 5", {5}},
        {"(CodEmpresa=1)And(CodSetor=4)", {1, 2, 5}},
        {"CodEmpresa= 1 and CodCC=2", {1, 4, 5}},
        {"Nome='N3'", {3}},
        {"", {1, 2, 3, 4, 5}},
    };
    for (const auto &[expr, expected] : cases) {
        SCOPED_TRACE(expr);
        f.setFilter(expr);
        f.setFiltered(true);
        EXPECT_EQ(column(f, "Cracha"), expected);
    }
    // A filter that is set but switched off has no effect, so all 5 rows count.
    f.setFilter("Cracha=5");
    f.setFiltered(false);
    EXPECT_EQ(f.recordCount(), 5);
    // Malformed expressions are refused by setFilter itself, before the filter is switched on.
    EXPECT_THROW(f.setFilter("Cracha=="), EngineError);
    EXPECT_THROW(f.setFilter("(Cracha=1"), EngineError);

    // Callback together with the expression.
    f.setFilter("CodEmpresa=1");
    // Both tests apply: CodEmpresa=1 keeps 1, 2, 4 and 5, and the odd-Cracha callback narrows that
    // to 1 and 5.
    f.OnFilterRecord = [](Cursor &c, bool &accept) { accept = c["Cracha"].asInteger() % 2 == 1; };
    f.setFiltered(true);
    EXPECT_EQ(column(f, "Cracha"), QList<int>({1, 5}));
    // An edit that leaves the filter drops the record from the view.
    f.first();
    // Moving record 1 to CodEmpresa 2 makes it fail the expression, so after the post it leaves
    // the view and only 5 remains.
    f.edit();
    f["CodEmpresa"].setAsInteger(2);
    f.post();
    EXPECT_EQ(column(f, "Cracha"), QList<int>({5}));
}

// Checks locate with its options, findKey and findNearest on the active index, lookup without
// moving, and bookmarks that become invalid when their record is deleted.
TEST_F(CursorTest, LocateFindKeyFindNearestLookupAndBookmarks)
{
    addCargo(10, QString::fromUtf8("Gerente"));
    addCargo(20, QString::fromUtf8("Auxiliar Técnico"));
    addCargo(30, QString::fromUtf8("Analista"));
    Cursor c(db, "c", "Cargo");
    c.open();
    EXPECT_TRUE(c.locate("DescCargo", {"Analista"}));
    EXPECT_EQ(c["CodCargo"].asInteger(), 30);
    // Without options locate compares exactly, so the lowercase text misses and the cursor stays
    // on 30.
    EXPECT_FALSE(c.locate("DescCargo", {"analista"}));
    EXPECT_EQ(c["CodCargo"].asInteger(), 30);   // stays on a failed search
    // The case-insensitive search also matched "Técnico" to "tecnico", so accents were ignored
    // here as well.
    EXPECT_TRUE(c.locate("DescCargo", {"auxiliar tecnico"}, loCaseInsensitive));
    EXPECT_EQ(c["CodCargo"].asInteger(), 20);
    EXPECT_TRUE(c.locate("DescCargo", {"GER"}, loCaseInsensitive | loPartialKey));
    EXPECT_EQ(c["CodCargo"].asInteger(), 10);
    // A partial key alone is still case-sensitive, so "GER" does not match the start of "Gerente".
    EXPECT_FALSE(c.locate("DescCargo", {"GER"}, loPartialKey));
    // Several fields are named with semicolons and given one value each, in the same order.
    EXPECT_TRUE(c.locate("CodCargo;DescCargo", {30, "Analista"}));

    EXPECT_TRUE(c.findKey({20}));
    EXPECT_EQ(c["DescCargo"].asString(), QString::fromUtf8("Auxiliar Técnico"));
    EXPECT_FALSE(c.findKey({25}));
    // No key 25 exists, so findNearest lands on the next key up, 30. Past the end, with 99, it
    // stays on the last record, which is also 30.
    c.findNearest({25});
    EXPECT_EQ(c["CodCargo"].asInteger(), 30);
    c.findNearest({99});
    EXPECT_EQ(c["CodCargo"].asInteger(), 30);
    c.setIndexName("inDesc");
    // Under inDesc the order is Analista(30), Auxiliar Técnico(20), Gerente(10). The first
    // description at or after "b" is Gerente, coded 10.
    c.findNearest({"b"});
    EXPECT_EQ(c["CodCargo"].asInteger(), 10);

    const Bookmark mark = c.getBookmark();
    c.first();
    EXPECT_EQ(c["CodCargo"].asInteger(), 30);
    // lookup returns the value from the matching row, or null when no row matches, and the current
    // record does not change.
    EXPECT_EQ(c.lookup("CodCargo", {20}, "DescCargo").toString(), QString::fromUtf8("Auxiliar Técnico"));
    EXPECT_TRUE(c.lookup("CodCargo", {21}, "DescCargo").isNull());
    EXPECT_EQ(c["CodCargo"].asInteger(), 30);   // lookup does not move
    EXPECT_TRUE(c.bookmarkValid(mark));
    c.gotoBookmark(mark);
    EXPECT_EQ(c["CodCargo"].asInteger(), 10);
    // Deleting the bookmarked record makes the bookmark invalid, and going to it then throws.
    c.del();
    EXPECT_FALSE(c.bookmarkValid(mark));
    EXPECT_THROW(c.gotoBookmark(mark), EngineError);
}

// Links a detail cursor to a master so the detail shows only rows with the master's CodTabHor and
// follows every master move.
TEST_F(CursorTest, MasterDetailFollowsMasterScroll)
{
    {
        Cursor t(db, "t", "TabelaHorario");
        t.open();
        for (int i = 1; i <= 3; ++i) {
            t.append();
            t["CodTabHor"].setAsInteger(i);
            t["Descricao"].setAsString(QString("Tabela %1").arg(i));
            t.post();
        }
    }
    addSemana(1, 1);
    addSemana(1, 2);
    addSemana(2, 5);
    addSemana(2, 3);
    addSemana(2, 4);
    Cursor master(db, "tbTabelaHorario", "TabelaHorario");
    Cursor detail(db, "tbTabelaSemana", "ConfiguracaoSemana");
    // The link is set before either cursor opens. Opening the master first makes the detail filter
    // on master row 1.
    detail.setMasterSource(&master, "CodTabHor");
    master.open();
    detail.open();
    EXPECT_EQ(column(detail, "DiaSemana"), QList<int>({1, 2}));
    master.next();
    // Master row 2 shows DiaSemana 3, 4 and 5 in ascending order, even though they were inserted
    // as 5, 3, 4.
    EXPECT_EQ(column(detail, "DiaSemana"), QList<int>({3, 4, 5}));
    master.next();
    EXPECT_TRUE(detail.isEmpty());
    // A new detail takes the master's key.
    detail.append();
    // On append the detail copies the master's current key, 3, into CodTabHor.
    EXPECT_EQ(detail["CodTabHor"].asInteger(), 3);
    detail["DiaSemana"].setAsInteger(7);
    detail.post();
    EXPECT_EQ(detail.recordCount(), 1);
    master.first();
    EXPECT_EQ(detail.recordCount(), 2);
    // locate moves the master, and the detail follows just as it does for next and first.
    EXPECT_TRUE(master.locate("CodTabHor", {3}));
    EXPECT_EQ(column(detail, "DiaSemana"), QList<int>({7}));
    // Detached: every row again.
    detail.setMasterSource(nullptr, {});
    EXPECT_EQ(detail.recordCount(), 6);
}

// Checks a lookup field and a calculated field while inserting and browsing, in rowValues, and
// after the looked-up table changes.
TEST_F(CursorTest, LookupAndCalculatedFields)
{
    addCargo(1, "Gerente");
    Cursor cargos(db, "tbCargo", "Cargo");
    Cursor f(db, "tbFuncionario", "Funcionario");
    declareJobTitleLookup(f, cargos);
    f.addCalcField("CodigoCracha", FieldType::String, 11);
    int calcCalls = 0;
    // Pads Cracha to 11 digits with zeros; 5 becomes "00000000005". Every calculation pass
    // increments calcCalls.
    f.OnCalcFields = [&](Cursor &c) {
        ++calcCalls;
        c["CodigoCracha"].setAsString(QString("%1").arg(c["Cracha"].asInteger(), 11, 10, QChar('0')));
    };
    f.open();
    f.append();
    f["Cracha"].setAsFloat(5);
    // The calculated value is updated as soon as Cracha is set, while the record is still being
    // inserted.
    EXPECT_EQ(f["CodigoCracha"].asString(), "00000000005");
    f["CodCargo"].setAsFloat(1);
    EXPECT_EQ(f["DescCargo"].asString(), "Gerente");
    // Lookup fields are read-only; writing one throws.
    EXPECT_THROW(f["DescCargo"].setAsString("x"), EngineError);
    f.post();
    f.append();
    f["Cracha"].setAsFloat(6);
    // Code 2 has no Cargo row and the third record has no code at all. In both cases DescCargo
    // reads as null instead of failing.
    f["CodCargo"].setAsFloat(2);   // no such job title
    f.post();
    f.append();
    f["Cracha"].setAsFloat(7);     // no job title at all
    f.post();

    f.first();
    EXPECT_EQ(f["DescCargo"].asString(), "Gerente");
    EXPECT_EQ(f["CodigoCracha"].asString(), "00000000005");
    f.next();
    EXPECT_TRUE(f["DescCargo"].isNull());
    EXPECT_EQ(f["CodigoCracha"].asString(), "00000000006");
    f.next();
    EXPECT_TRUE(f["DescCargo"].isNull());

    // Grid rows carry calculated and lookup values without moving the cursor.
    f.first();
    const int desc = f["DescCargo"].index(), code = f["CodigoCracha"].index();
    // rowValues takes a 0-based row and returns every field, calculated and lookup fields
    // included, without moving the cursor. Row 9 does not exist, yet it still returns fieldCount
    // entries.
    const auto row1 = f.rowValues(1), row0 = f.rowValues(0), out = f.rowValues(9);
    EXPECT_EQ(row0[size_t(desc)].toString(), "Gerente");
    EXPECT_EQ(row1[size_t(code)].toString(), "00000000006");
    EXPECT_TRUE(row1[size_t(desc)].isNull());
    EXPECT_EQ(out.size(), size_t(f.fieldCount()));
    EXPECT_EQ(f["Cracha"].asInteger(), 5);
    EXPECT_EQ(f["CodigoCracha"].asString(), "00000000005");

    // A change in the looked-up table shows on the next fetch.
    cargos.open();
    // cargos is positioned on code 1, its only row. After the refresh the employee cursor fetches
    // the new description, and calcCalls shows the calculation ran on each fetch.
    cargos.edit();
    cargos["DescCargo"].setAsString("Diretor");
    cargos.post();
    f.refresh();
    EXPECT_EQ(f["DescCargo"].asString(), "Diretor");
    EXPECT_GT(calcCalls, 5);
}

// Counts DataSource callbacks and checks that disableControls holds them back, enableControls
// sends them, and detaching the data set stops them.
TEST_F(CursorTest, DataSourceNotificationsAndDisableControls)
{
    addCargo(1, "A");
    addCargo(2, "B");
    Cursor c(db, "c", "Cargo");
    int state = 0, data = 0, scroll = 0, field = 0;
    DataSource ds(&c);
    ds.onStateChange = [&] { ++state; };
    ds.onDataChange = [&] { ++data; };
    ds.onScroll = [&] { ++scroll; };
    ds.onFieldChange = [&](Field *) { ++field; };
    // Opening fires both state and data notifications; next fires exactly one scroll, and each
    // field write fires one field change.
    c.open();
    EXPECT_GT(state, 0);
    EXPECT_GT(data, 0);
    c.next();
    EXPECT_EQ(scroll, 1);
    c.edit();
    c["DescCargo"].setAsString("BB");
    EXPECT_EQ(field, 1);
    c.post();

    state = data = scroll = 0;
    // While controls are disabled, moves, edits and posts notify nothing. Re-enabling sends at
    // least one data and one state notification.
    c.disableControls();
    c.first();
    c.next();
    c.edit();
    c["DescCargo"].setAsString("C");
    c.post();
    EXPECT_EQ(state + data + scroll, 0);
    c.enableControls();
    EXPECT_GT(data, 0);
    EXPECT_GT(state, 0);

    // Once detached from the cursor, a refresh no longer reaches the DataSource.
    ds.setDataSet(nullptr);
    data = 0;
    c.refresh();
    EXPECT_EQ(data, 0);
}

// Checks that posts made inside a BatchScope disappear when the scope ends without commit, and
// that committed ones reach another connection.
TEST_F(CursorTest, BatchGroupsPostsAndRollsBack)
{
    Cursor c(db, "c", "Cargo");
    c.open();
    {
        BatchScope batch(db);
        for (int i = 1; i <= 3; ++i) {
            c.append();
            c["CodCargo"].setAsFloat(i);
            c.post();
        }
        // Not committed: dropped.
    }
    c.refresh();
    EXPECT_EQ(c.recordCount(), 0);
    {
        BatchScope batch(db);
        c.append();
        c["CodCargo"].setAsFloat(1);
        c.post();
        batch.commit();
    }
    // A second Database on the same folder sees the committed row, so commit wrote it for
    // everyone, not only for db.
    Database other;
    other.setDirectory(tmp.path());
    Cursor o(other, "o", "Cargo");
    o.open();
    EXPECT_EQ(o.recordCount(), 1);
}

// Checks that stored values keep their type, text, and the difference between zero and empty, and
// that dates typed as text are parsed back.
TEST_F(CursorTest, ValuesKeepTypesAndEmptiness)
{
    Cursor t(db, "t", "TabelaHorario");
    t.open();
    t.append();
    t["CodTabHor"].setAsInteger(1);
    t["Descricao"].setAsString(QString::fromUtf8("Horário ç"));
    t["TolAntEnt"].setAsFloat(0.0);
    t["DataCriacao"].setValue(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
    t["Automatico_Almoco"].setAsBoolean(true);
    // Text that is not a number, or a fractional value, is refused by an integer field.
    EXPECT_THROW(t["CodTabHor"].setValue("abc"), EngineError);
    EXPECT_THROW(t["CodTabHor"].setValue(1.5), EngineError);
    t.post();

    Cursor r(db, "r", "TabelaHorario");
    r.open();
    EXPECT_EQ(r["Descricao"].asString(), QString::fromUtf8("Horário ç"));
    // TolAntEnt was set to 0.0, which counts as a value; TolApoEnt was never set and reads as
    // null.
    EXPECT_FALSE(r["TolAntEnt"].isNull());   // 00:00 is a value
    EXPECT_TRUE(r["TolApoEnt"].isNull());    // never set: empty
    EXPECT_EQ(r["DataCriacao"].asDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
    // The text a field shows can be typed back.
    r.edit();
    // Accepted input: day/month/year with hours and minutes, optionally seconds; the date alone,
    // meaning midnight; or the ISO-like form with milliseconds.
    const std::pair<const char *, QDateTime> typed[] = {
        {"01/03/2024 08:05", QDateTime(QDate(2024, 3, 1), QTime(8, 5))},
        {"01/03/2024 08:05:30", QDateTime(QDate(2024, 3, 1), QTime(8, 5, 30))},
        {"02/03/2024", QDateTime(QDate(2024, 3, 2), QTime(0, 0))},
        {"2024-03-04 10:00:00.000", QDateTime(QDate(2024, 3, 4), QTime(10, 0))},
    };
    for (const auto &[text, expected] : typed) {
        r["DataCriacao"].setAsString(text);
        EXPECT_EQ(r["DataCriacao"].asDateTime(), expected) << text;
    }
    // The text asString gives can be fed back through setAsString and yields the same date-time.
    r["DataCriacao"].setAsString(r["DataCriacao"].asString());
    EXPECT_EQ(r["DataCriacao"].asDateTime(), QDateTime(QDate(2024, 3, 4), QTime(10, 0)));
    // An impossible day of the month is refused instead of rolling over into the next month.
    EXPECT_THROW(r["DataCriacao"].setAsString("31/02/2024"), EngineError);
    // Cancel throws away all the typed dates; the boolean set at insert is still true, and the
    // flag never set is still null.
    r.cancel();
    EXPECT_TRUE(r["Automatico_Almoco"].asBoolean());
    EXPECT_TRUE(r["Automatico_Extra"].isNull());

    Cursor p(db, "p", "Ponto");
    p.open();
    p.append();
    p["Cracha"].setAsFloat(1);
    // A date field also takes its value as text through setValue, and the key {Cracha, DtPonto}
    // then finds the row.
    p["DtPonto"].setValue("15/03/2024");
    p.post();
    EXPECT_EQ(p["DtPonto"].asDate(), QDate(2024, 3, 15));
    EXPECT_TRUE(p.findKey({1, QDate(2024, 3, 15)}));
}

// Checks that a post whose record was deleted by another cursor during the edit fails with "Record
// not found" and keeps the edit open.
TEST_F(CursorTest, EditOfRecordDeletedElsewhereFailsAndStaysInEdit)
{
    addCargo(1, "A");
    addCargo(2, "B");
    Cursor c(db, "c", "Cargo");
    Cursor other(db, "o", "Cargo");
    c.open();
    other.open();
    c.edit();
    c["DescCargo"].setAsString("Mudado");
    other.del();   // removes record 1 under the edit
    QString reported;
    // The handler only records the message and leaves action untouched, so post still throws.
    c.OnPostError = [&](Cursor &, const EngineError &e, DataAction &) { reported = e.message(); };
    EXPECT_THROW(c.post(), EngineError);
    EXPECT_TRUE(reported.contains("Record not found")) << reported.toStdString();
    EXPECT_EQ(c.state(), DataSetState::Edit);
    c.cancel();
    // After cancel and refresh only record 2 remains, still holding its stored "B".
    c.refresh();
    EXPECT_EQ(c.recordCount(), 1);
    EXPECT_EQ(c["DescCargo"].asString(), "B");
}

// Checks that, while an insert is pending, rowValues reads the stored rows and leaves the insert
// buffer alone.
TEST_F(CursorTest, GridRowsDuringInsertShowStoredRecords)
{
    addCargo(1, "A");
    addCargo(2, "B");
    Cursor c(db, "c", "Cargo");
    c.open();
    c.append();
    c["CodCargo"].setAsFloat(3);
    const int desc = c["DescCargo"].index();
    EXPECT_EQ(c.rowValues(0)[size_t(desc)].toString(), "A");
    EXPECT_EQ(c.rowValues(1)[size_t(desc)].toString(), "B");
    EXPECT_EQ(c["CodCargo"].asInteger(), 3);   // the insert buffer is untouched
    // Calling edit during the pending insert keeps it: the post that follows adds a third row,
    // with "Novo", at row index 2.
    c.edit();
    c["DescCargo"].setAsString("Novo");
    c.post();
    EXPECT_EQ(c.recordCount(), 3);
    EXPECT_EQ(c.rowValues(2)[size_t(desc)].toString(), "Novo");
}

// Checks that a master move posts a modified detail record and drops an untouched detail insert.
TEST_F(CursorTest, MasterScrollPostsChangedDetail)
{
    {
        Cursor t(db, "t", "TabelaHorario");
        t.open();
        for (int i = 1; i <= 2; ++i) {
            t.append();
            t["CodTabHor"].setAsInteger(i);
            t["Descricao"].setAsString("T");
            t.post();
        }
    }
    addSemana(1, 1);
    Cursor master(db, "m", "TabelaHorario");
    Cursor detail(db, "d", "ConfiguracaoSemana");
    master.open();
    detail.setMasterSource(&master, "CodTabHor");
    detail.open();
    detail.edit();
    detail["DSR"].setAsBoolean(true);
    // The master move posts the detail's DSR change, so the detail is back in Browse.
    master.next();
    EXPECT_EQ(detail.state(), DataSetState::Browse);
    detail.append();   // untouched: dropped on the next scroll
    master.first();
    // Back on master 1 the detail holds only its one original row, with the DSR change stored.
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_TRUE(detail["DSR"].asBoolean());
}

// Checks that edit on a record deleted elsewhere throws, moves to a surviving record and stays in
// Browse.
TEST_F(CursorTest, EditOfRecordDeletedBeforeEditIsRefused)
{
    addCargo(1, "A");
    addCargo(2, "B");
    Cursor c(db, "c", "Cargo");
    Cursor other(db, "o", "Cargo");
    c.open();
    other.open();
    other.del();
    EXPECT_THROW(c.edit(), EngineError);
    EXPECT_EQ(c.state(), DataSetState::Browse);
    EXPECT_EQ(c["CodCargo"].asInteger(), 2);   // now on the record that is still there
    c.edit();
    EXPECT_EQ(c.state(), DataSetState::Edit);
}

// Checks the eof and bof flags at both ends, how many records moveBy reports moving, and close and
// reopen.
TEST_F(CursorTest, EofBofAndMoveBy)
{
    addCargo(1, "A");
    addCargo(2, "B");
    addCargo(3, "C");
    Cursor c(db, "c", "Cargo");
    c.open();
    EXPECT_TRUE(c.bof());
    EXPECT_FALSE(c.eof());
    // From record 1 of 3 only two moves are possible, so moveBy(5) returns 2, sets eof and stays
    // on the last record.
    EXPECT_EQ(c.moveBy(5), 2);
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(c["CodCargo"].asInteger(), 3);   // stays on the last record
    c.next();
    EXPECT_TRUE(c.eof());
    EXPECT_EQ(c["CodCargo"].asInteger(), 3);
    EXPECT_EQ(c.moveBy(-1), -1);
    EXPECT_FALSE(c.eof());
    EXPECT_FALSE(c.bof());
    // From record 2 only one step back is possible, so moveBy(-5) returns -1 and sets bof on
    // record 1.
    EXPECT_EQ(c.moveBy(-5), -1);
    EXPECT_TRUE(c.bof());
    EXPECT_EQ(c["CodCargo"].asInteger(), 1);
    // Closing and reopening reads the table again.
    c.close();
    EXPECT_FALSE(c.active());
    EXPECT_THROW(c.next(), EngineError);
    c.open();
    EXPECT_EQ(c.recordCount(), 3);
}

// Checks OnDeleteError when another connection holds the table in an open batch: Abort cancels the
// delete, and Retry repeats it.
TEST_F(CursorTest, DeleteErrorHandlerAnswers)
{
    addCargo(1, "A");
    Cursor c(db, "c", "Cargo");
    c.open();
    // holder is a separate Database on the same folder, so its open batch can block db's cursor.
    Database holder;
    holder.setDirectory(tmp.path());
    Cursor h(holder, "h", "Cargo");
    h.open();
    int calls = 0;
    c.OnDeleteError = [&](Cursor &, const EngineError &e, DataAction &action) {
        ++calls;
        EXPECT_EQ(e.kind(), EngineError::Locked);
        // The first call answers Abort. The second call ends holder's batch and answers Retry, so
        // the retried delete succeeds without a third call.
        action = calls == 1 ? DataAction::Abort : DataAction::Retry;
        if (calls == 2)
            holder.commitBatch();   // the other program lets go
    };
    holder.beginBatch();
    h.edit();
    h["DescCargo"].setAsString("Preso");
    // holder's batch is still open after this post, so c's delete meets a Locked error.
    h.post();   // the other connection now holds the file for writing
    EXPECT_THROW(c.del(), SilentAbort);
    EXPECT_EQ(c.recordCount(), 1);
    c.del();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(c.isEmpty());
}

// Checks that displayText uses displayFormat and displayValues while asString keeps the plain
// text, and what a null field shows.
TEST_F(CursorTest, DisplayTextAndStrings)
{
    Cursor f(db, "f", "Funcionario");
    f.open();
    f.append();
    f["Cracha"].setAsFloat(123);
    f["DtAdmissao"].setAsDate(QDate(2023, 7, 4));
    f["EntManha"].setAsFloat(0.5);
    f["FolgaDom"].setAsBoolean(true);
    // The ten-zero format pads 123 to ten digits, "0000000123", but asString still gives "123".
    f["Cracha"].displayFormat = "0000000000";
    // The text before the semicolon is shown for true and the text after it for false; here false
    // shows an empty string.
    f["FolgaDom"].displayValues = QString::fromUtf8("ü;");
    EXPECT_EQ(f["Cracha"].displayText(), "0000000123");
    EXPECT_EQ(f["Cracha"].asString(), "123");
    EXPECT_EQ(f["DtAdmissao"].asString(), "04/07/2023");
    EXPECT_EQ(f["EntManha"].asString(), "0.5");
    EXPECT_EQ(f["FolgaDom"].displayText(), QString::fromUtf8("ü"));
    f["FolgaDom"].setAsBoolean(false);
    EXPECT_EQ(f["FolgaDom"].displayText(), "");
    EXPECT_EQ(f["FolgaDom"].asString(), "False");
    // A null string field shows empty text and reads as 0 when taken as an integer.
    EXPECT_EQ(f["Nome"].displayText(), "");
    EXPECT_EQ(f["Nome"].asInteger(), 0);
}

// A ranged view reads its records in the pass that lists it; what is written
// afterwards, through any cursor, must still be what the cursor shows.
TEST_F(CursorTest, RangedViewShowsWritesMadeAfterItWasListed)
{
    // Inserts days 1 to 10 for Cracha 1 in one committed batch. Only odd days get HoraPonto1,
    // which is day/100, so day 7 stores 0.07.
    Cursor w(db, "w", "Ponto");
    w.open();
    {
        BatchScope batch(db);
        for (int day = 1; day <= 10; ++day) {
            w.append();
            w["Cracha"].setAsFloat(1);
            w["DtPonto"].setAsDate(QDate(2024, 3, day));
            if (day % 2)
                w["HoraPonto1"].setAsFloat(day / 100.0);   // even days stay empty
            w.post();
        }
        batch.commit();
    }
    Cursor r(db, "r", "Ponto");
    r.open();
    // r lists its range here, before w changes day 3 and deletes day 5.
    r.setRange({1, QDate(2024, 3, 1)}, {1, QDate(2024, 3, 10)});
    ASSERT_EQ(r.recordCount(), 10);
    EXPECT_DOUBLE_EQ(r["HoraPonto1"].asFloat(), 0.01);

    ASSERT_TRUE(w.findKey({1, QDate(2024, 3, 3)}));
    w.edit();
    w["HoraPonto1"].setAsFloat(0.5);
    w.post();
    ASSERT_TRUE(w.findKey({1, QDate(2024, 3, 5)}));
    w.del();

    QStringList seen;
    // The loop starts with next from day 1, so it reads days 2 to 10. Day 3 shows w's 0.5 and day
    // 5 is gone, even though both were listed before the writes.
    for (r.next(); !r.eof(); r.next())
        seen << QString("%1=%2").arg(r["DtPonto"].asDate().day()).arg(
                    r["HoraPonto1"].isNull() ? QString("-") : QString::number(r["HoraPonto1"].asFloat()));
    EXPECT_EQ(seen.join(' ').toStdString(), "2=- 3=0.5 4=- 6=- 7=0.07 8=- 9=0.09 10=-");

    // Moving back reads the records again, emptiness included.
    r.first();
    r.next();
    EXPECT_TRUE(r["HoraPonto1"].isNull());
    r.prior();
    EXPECT_DOUBLE_EQ(r["HoraPonto1"].asFloat(), 0.01);
}

// Writes 5000 consecutive days for one Cracha and checks that a range wider than all of them
// returns every record in date order with the right value.
TEST_F(CursorTest, WideRangeReadsEveryRecordInOrder)
{
    const int days = 5000;   // more records than a view reads ahead
    {
        Cursor w(db, "w", "Ponto");
        w.open();
        BatchScope batch(db);
        for (int d = 0; d < days; ++d) {
            w.append();
            w["Cracha"].setAsFloat(7);
            w["DtPonto"].setAsDate(QDate(2000, 1, 1).addDays(d));
            w["CodTotalizador1"].setAsInteger(d % 7);
            w.post();
        }
        batch.commit();
    }
    Cursor r(db, "r", "Ponto");
    r.open();
    r.setRange({7, QDate(2000, 1, 1)}, {7, QDate(2100, 1, 1)});
    ASSERT_EQ(r.recordCount(), days);
    int d = 0, wrong = 0;
    // Each comparison adds 1 to wrong when it fails, so any record out of order or with a wrong
    // value raises the total.
    for (r.first(); !r.eof(); r.next(), ++d)
        wrong += r["DtPonto"].asDate() != QDate(2000, 1, 1).addDays(d) || r["CodTotalizador1"].asInteger() != d % 7;
    EXPECT_EQ(d, days);
    EXPECT_EQ(wrong, 0);
}

// Calculated values are overwritten in place record after record; a value
// taken from a field before the cursor moves keeps what it was.
TEST_F(CursorTest, CalculatedValuesTakenBeforeAMoveKeepTheirValue)
{
    for (int code = 1; code <= 3; ++code)
        addCargo(code, QString("Cargo %1").arg(code));
    Cursor c(db, "c", "Cargo");
    c.addField("CodCargo");
    Field &half = c.addCalcField("Metade", FieldType::Float);
    Field &odd = c.addCalcField("Impar", FieldType::Boolean);
    Field &label = c.addCalcField("Rotulo", FieldType::String, 10);
    c.calcFieldsAllAssigned = true;
    // Code 1 gives Metade 0.5, Impar true and Rotulo "C1"; code 2 clears Metade; code 3 gives 1.5
    // and "C3".
    c.OnCalcFields = [&](Cursor &cur) {
        const int code = cur["CodCargo"].asInteger();
        if (code == 2)
            cur.clearCalculatedValue(half);
        else
            cur.setCalculatedValue(half, code / 2.0);
        cur.setCalculatedValue(odd, code % 2 == 1);
        cur.setCalculatedValue(label, QString("C%1").arg(code));
    };
    c.open();
    // These are copies taken on record 1, before the two moves that overwrite the calculated
    // fields in place.
    const QVariant half1 = half.value(), odd1 = odd.value(), label1 = label.value();
    const std::vector<QVariant> row = c.rowValues(0);
    c.next();
    EXPECT_TRUE(half.isNull());
    c.next();
    EXPECT_DOUBLE_EQ(half.asFloat(), 1.5);
    EXPECT_EQ(label.asString(), "C3");
    EXPECT_EQ(half1, QVariant(0.5));
    EXPECT_EQ(odd1, QVariant(true));
    EXPECT_EQ(label1, QVariant(QString("C1")));
    EXPECT_EQ(row[size_t(half.index())], QVariant(0.5));
    // setCalculatedValue is only accepted during OnCalcFields; called from outside, it throws.
    EXPECT_THROW(c.setCalculatedValue(half, 2.0), EngineError);   // only inside the calculation
}

// A view that lists on request opens empty and shows only what a range, a
// key search, a bookmark or a post reached.
TEST_F(CursorTest, ViewListingOnRequestShowsOnlyWhatWasAskedFor)
{
    for (int code : {10, 20, 30, 40})
        addCargo(code, QString("Cargo %1").arg(code));
    Cursor all(db, "all", "Cargo");
    all.open();
    all.findKey({30});
    // The bookmark is taken on another cursor, and c below accepts it as valid.
    const Bookmark thirty = all.getBookmark();

    Cursor c(db, "c", "Cargo");
    c.listsOnRequest = true;
    c.open();
    EXPECT_TRUE(c.isEmpty());
    EXPECT_TRUE(c.eof());

    // A successful findKey replaces the view with the row it found. The failed search for 25
    // leaves the view and position as they were.
    EXPECT_TRUE(c.findKey({20}));
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({20}));
    EXPECT_FALSE(c.findKey({25}));
    EXPECT_EQ(c["CodCargo"].asInteger(), 20) << "a failed search leaves the view as it was";
    EXPECT_TRUE(c.locate("DescCargo", {"cargo 40"}, loCaseInsensitive));
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({40}));
    // findNearest replaces the view too: 25 reaches 30, so the view holds only 30.
    c.findNearest({25});
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({30}));

    EXPECT_TRUE(c.bookmarkValid(thirty));
    c.findKey({10});
    // findKey left the view at {10}; going to the bookmark adds 30 to it instead of replacing it.
    c.gotoBookmark(thirty);
    EXPECT_EQ(c["CodCargo"].asInteger(), 30);
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({10, 30}));

    // A new record is shown once posted, and stays there after an edit.
    c.append();
    c["CodCargo"].setAsFloat(50);
    c["DescCargo"].setAsString("Novo");
    // The posted record becomes the only row in the view. After the edit the same row shows its
    // new code, 55.
    c.post();
    EXPECT_EQ(c["CodCargo"].asInteger(), 50);
    EXPECT_EQ(c.recordCount(), 1);
    c.edit();
    c["CodCargo"].setAsFloat(55);
    c.post();
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({55}));

    c.setRange({20}, {40});
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({20, 30, 40}));
    c.cancelRange();
    // Cancelling the range empties the view again instead of listing the whole table.
    EXPECT_TRUE(c.isEmpty());
    // No code lies between 0 and 1. The range survives close and open, so the reopened view is
    // still empty.
    c.setRange({0}, {1});
    c.close();
    c.open();
    EXPECT_TRUE(c.isEmpty()) << "a range kept across a reopen lists as before";
    c.cancelRange();
    c.findKey({20});
    c.refresh();
    // refresh re-reads what was reached, here the findKey for 20, instead of listing the table.
    EXPECT_EQ(column(c, "CodCargo"), QList<int>({20}));
}

// The filter callback reads only the fields it names, from the listing; a
// filter that narrows the view to one key and is lifted again gives back the
// listing it narrowed, unless the table was written meanwhile.
TEST_F(CursorTest, FilterCallbackReadsItsFieldsAndNarrowingKeepsTheWideListing)
{
    Cursor f(db, "f", "Funcionario");
    f.open();
    for (int badge = 1; badge <= 6; ++badge) {
        f.append();
        f["Cracha"].setAsFloat(badge);
        f["CodEmpresa"].setAsInteger(1);
        f["Nome"].setAsString(QString("N%1").arg(badge));
        f["Registro"].setAsString("R");
        f.post();
    }
    int calls = 0;
    bool sawOtherField = false;
    f.OnFilterRecord = [&](Cursor &c, bool &accept) {
        ++calls;
        sawOtherField |= !c["Registro"].isNull();
        accept = c["Nome"].asString() != "N3";
    };
    // Only Nome is filled in for the callback, so Registro reads null there, even though the
    // current record has it.
    f.setFilterFields("Nome");
    f.setFiltered(true);
    EXPECT_EQ(column(f, "Cracha"), QList<int>({1, 2, 4, 5, 6}));
    EXPECT_FALSE(sawOtherField) << "the callback was given a field it does not read";
    EXPECT_EQ(f["Registro"].asString(), "R") << "the current record is whole";

    calls = 0;
    // The filter is already on, so turning it on again calls nothing.
    f.setFiltered(true);
    EXPECT_EQ(calls, 0) << "switching on a filter that is on lists nothing";
    // The key filter lists one row, so the callback runs once. Lifting it brings back the saved
    // wide listing without another call.
    f.setFilter("Cracha=5");
    EXPECT_EQ(column(f, "Cracha"), QList<int>({5}));
    EXPECT_EQ(calls, 1);
    f.setFilter(QString());
    EXPECT_EQ(column(f, "Cracha"), QList<int>({1, 2, 4, 5, 6}));
    EXPECT_EQ(calls, 1) << "lifting the narrowing listed the table again";

    // Written while narrowed: the lifted view is listed anew.
    f.setFilter("Cracha=5");
    // This post writes to the table while the view is narrowed. Record 5 now has Nome "N3", so the
    // lifted view lists all six again, six calls, and the callback rejects 3 and 5.
    f.edit();
    f["Nome"].setAsString("N3");
    f.post();
    calls = 0;
    f.setFilter(QString());
    EXPECT_EQ(column(f, "Cracha"), QList<int>({1, 2, 4, 6}));
    EXPECT_EQ(calls, 6);
    // A refresh always lists anew.
    f.refresh();
    EXPECT_EQ(calls, 12);
}

// Checks that opening a filtered cursor whose AfterOpen handler changes the index stays on the
// record it opened on, and filters each row only about once.
TEST_F(CursorTest, OpenOrderedAnewByItsHandlerStaysOnTheRecordItStartedOn)
{
    addCargo(3, "banana");
    addCargo(1, "Cereja");
    addCargo(2, "abacate");
    addCargo(4, "Damasco");
    struct Case {
        const char *what;
        bool reorders;   // the handler orders the view by description
        QList<int> view;
    };
    // Code 2 is filtered out. Under inDesc the rest order as banana(3), Cereja(1), Damasco(4); in
    // primary order they are 1, 3, 4.
    const Case cases[] = {{"handler orders anew", true, {3, 1, 4}}, {"handler leaves the order", false, {1, 3, 4}}};
    for (const Case &k : cases) {
        Cursor c(db, "c", "Cargo");
        int calls = 0;
        c.OnFilterRecord = [&](Cursor &r, bool &accept) {
            ++calls;
            accept = r["CodCargo"].asInteger() != 2;
        };
        c.setFilterFields("CodCargo");
        c.setFiltered(true);
        int seenInHandler = -1;
        c.AfterOpen = [&](Cursor &r) {
            seenInHandler = r["CodCargo"].asInteger();
            if (k.reorders)
                r.setIndexName("inDesc");
        };
        c.open();
        EXPECT_EQ(seenInHandler, 1) << k.what;
        // Opened in badge order, the view starts on its first record wherever the handler's order puts it.
        EXPECT_EQ(c["CodCargo"].asInteger(), 1) << k.what;
        // The cursor opens on code 1. After reordering, that record is second in the view, so
        // recNo is 2 instead of 1.
        EXPECT_EQ(c.recNo(), k.reorders ? 2 : 1) << k.what;
        EXPECT_EQ(c.recordCount(), 3) << k.what;
        // Four rows filtered once each, plus at most one extra call.
        EXPECT_LE(calls, 4 + 1) << k.what << ": the rows were filtered twice";
        EXPECT_EQ(column(c, "CodCargo"), k.view) << k.what;
    }
}

// With exclusive locking on, checks that a lookup on the same connection sees writes made through
// another cursor, through SQL, and inside a batch that is later rolled back.
TEST_F(CursorTest, LookupOnTheProgramsConnectionFollowsEveryWrite)
{
    db.setExclusiveLocking(true);
    addCargo(1, "Gerente");
    Cursor cargos(db, "tbCargo", "Cargo");
    Cursor f(db, "tbFuncionario", "Funcionario");
    declareJobTitleLookup(f, cargos);
    f.open();
    f.append();
    f["Cracha"].setAsFloat(5);
    f["CodCargo"].setAsFloat(1);
    f.post();
    EXPECT_EQ(f["DescCargo"].asString(), "Gerente");

    Cursor other(db, "other", "Cargo");   // a write through another cursor
    other.open();
    other.edit();
    other["DescCargo"].setAsString("Diretor");
    other.post();
    f.refresh();
    EXPECT_EQ(f["DescCargo"].asString(), "Diretor");

    // A change through execSql also reaches the lookup on the next refresh.
    db.execSql("update Cargo set DescCargo = 'Sócio' where CodCargo = 1");   // a statement
    f.refresh();
    EXPECT_EQ(f["DescCargo"].asString(), QString::fromUtf8("Sócio"));

    {
        BatchScope batch(db);   // a write rolled back
        // other last read this row before the statement changed it. The refresh makes its edit
        // start from the stored row.
        other.refresh();
        other.edit();
        other["DescCargo"].setAsString("Estagiário");
        other.post();
        f.refresh();
        // Inside the batch the lookup already shows the uncommitted text. Once the scope ends
        // without commit, the statement's value comes back.
        EXPECT_EQ(f["DescCargo"].asString(), QString::fromUtf8("Estagiário"));
    }
    f.refresh();
    EXPECT_EQ(f["DescCargo"].asString(), QString::fromUtf8("Sócio"));
}

// A walk that edits record after record (the batch calculation's) keeps
// reading the records listed with the view; each read must still be the
// record as stored: after this cursor's own posts, after a write through
// another cursor between two steps, and at the edit of a record another
// cursor changed since it was read. A post writes only what it changed, so
// another cursor's change to another field of the same record stays.
TEST_F(CursorTest, WalkThatEditsEachRecordReadsThemAsStored)
{
    // Stores days 1 to 6 for Cracha 1, with HoraPonto1 set to day/100 on each.
    Cursor w(db, "w", "Ponto");
    w.open();
    {
        BatchScope batch(db);
        for (int day = 1; day <= 6; ++day) {
            w.append();
            w["Cracha"].setAsFloat(1);
            w["DtPonto"].setAsDate(QDate(2024, 3, day));
            w["HoraPonto1"].setAsFloat(day / 100.0);
            w.post();
        }
        batch.commit();
    }
    Cursor other(db, "other", "Ponto");
    other.open();
    Cursor walk(db, "walk", "Ponto");
    walk.open();
    walk.setRange({1, QDate(2024, 3, 1)}, {1, QDate(2024, 3, 6)});
    QStringList seen;
    for (walk.first(); !walk.eof(); walk.next()) {
        const int day = walk["DtPonto"].asDate().day();
        seen << QString("%1=%2").arg(day).arg(walk["HoraPonto1"].asFloat());
        // ASSERT_TRUE inside this lambda returns only from the lambda, not from the test, when
        // findKey fails.
        auto otherSets = [&](int otherDay, const char *field, double value) {
            ASSERT_TRUE(other.findKey({1, QDate(2024, 3, otherDay)}));
            other.edit();
            other[field].setAsFloat(value);
            other.post();
        };
        // Before walk edits day 4, other sets HoraPonto2 on it, so walk's edit must start from the
        // stored row, not from what walk read earlier.
        if (day == 4)
            otherSets(4, "HoraPonto2", 0.5);   // this record, since it was read
        walk.edit();
        if (day == 4)
            EXPECT_DOUBLE_EQ(walk["HoraPonto2"].asFloat(), 0.5) << "the edit began on the record as read";
        // During walk's edit of day 2, other changes day 3's HoraPonto1 to 0.33, and the next step
        // reads that value.
        if (day == 2)
            otherSets(3, "HoraPonto1", 0.33);   // the next record, while this cursor edits
        // walk changes only CodTotalizador1, so its posts leave the other cursor's HoraPonto1 and
        // HoraPonto2 values in place.
        walk["CodTotalizador1"].setAsInteger(day);
        walk.post();
    }
    EXPECT_EQ(seen.join(' ').toStdString(), "1=0.01 2=0.02 3=0.33 4=0.04 5=0.05 6=0.06");

    Cursor check(db, "check", "Ponto");
    check.open();
    QStringList stored;
    for (check.first(); !check.eof(); check.next())
        stored << QString("%1:%2/%3/%4")
                      .arg(check["DtPonto"].asDate().day())
                      .arg(check["HoraPonto1"].asFloat())
                      .arg(check["HoraPonto2"].isNull() ? QString("-") : QString::number(check["HoraPonto2"].asFloat()))
                      .arg(check["CodTotalizador1"].asInteger());
    // Each row shows day, HoraPonto1, HoraPonto2 (or '-' when null) and CodTotalizador1,
    // confirming that every cursor's change was kept.
    EXPECT_EQ(stored.join(' ').toStdString(),
              "1:0.01/-/1 2:0.02/-/2 3:0.33/-/3 4:0.04/0.5/4 5:0.05/-/5 6:0.06/-/6");
}

// Two cursors editing the same record: each post writes the fields it
// changed, so neither change is lost.
TEST_F(CursorTest, PostsOfTwoCursorsOnOneRecordKeepBothChanges)
{
    Cursor a(db, "a", "Ponto"), b(db, "b", "Ponto");
    a.open();
    a.append();
    a["Cracha"].setAsFloat(7);
    a["DtPonto"].setAsDate(QDate(2024, 3, 1));
    a.post();
    b.open();
    ASSERT_TRUE(b.findKey({7, QDate(2024, 3, 1)}));
    a.edit();
    a["HoraPonto1"].setAsFloat(0.25);
    b.edit();
    // Setting a field to the value it already holds does not count as a change, so b's post does
    // not write Cracha.
    b["Cracha"].setAsFloat(7);   // set to what it holds: not a change
    b["HoraPonto2"].setAsFloat(0.5);
    b.post();
    // b posts first, then a. Each writes only the field it changed, so the row ends with both 0.25
    // and 0.5.
    a.post();
    Cursor check(db, "check", "Ponto");
    check.open();
    ASSERT_EQ(check.recordCount(), 1);
    EXPECT_DOUBLE_EQ(check["HoraPonto1"].asFloat(), 0.25);
    EXPECT_DOUBLE_EQ(check["HoraPonto2"].asFloat(), 0.5);
}
