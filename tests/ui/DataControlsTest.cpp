// The data-aware controls every window builds on: the grid model over a
// cursor, the bound line edit and the record tool bar, on a real table.
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"

#include "platform/ui/CursorTableModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/TwoLevelHeaderView.h"
#include "settings/ui/ApplyLanguage.h"

#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// Each slot works on its own DataFixture.
class DataControlsTest : public QObject {
    Q_OBJECT
private slots:
    void gridFollowsTheCursorBothWays();
    void gridEditsTheCurrentRecord();
    void lineEditWritesWhenEditingFinishes();
    void maskedLineEditLeftEmptyOrHalfTypedWritesToo();
    void navigatorFollowsStateAndCanBeCancelled();
};

void DataControlsTest::gridFollowsTheCursorBothWays()
{
    DataFixture data;
    data.addTabela(1, "Um");
    data.addTabela(2, "Dois");
    data.addTabela(3, "Três");
    data.refreshAll();
    Cursor &c = data.dm().tbTabelaHorario;

    CursorTableModel model(&c);
    model.addColumn("CodTabHor", "Código");
    // "Entrada|Antes" is split at the bar into the two levels of the header checked further down.
    // The value 00:10 is the tolerance that addTabela stores.
    model.addColumn("TolAntEnt", "Entrada|Antes", Qt::AlignCenter);
    QWidget window;
    QTableView &view = *new QTableView(&window);
    view.setObjectName("grade");
    view.setHorizontalHeader(new TwoLevelHeaderView(&view));
    model.bindView(&view);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(2, 0).data().toString(), QString("3"));
    QCOMPARE(model.index(0, 1).data().toString(), QString("00:10"));

    // The link works both ways: moving the cursor moves the view's current row, and choosing row 1
    // in the view puts the cursor on code 2.
    c.last();
    QCOMPARE(view.currentIndex().row(), 2);
    view.setCurrentIndex(model.index(1, 0));
    QCOMPARE(c["CodTabHor"].asInteger(), 2);

    // Inserting shows the new record as an extra row until it is posted.
    c.insert();
    QCOMPARE(model.rowCount(), 4);
    // During the insert the model has four rows, and row 1 still shows code 2, the stored record
    // beneath the new one.
    QCOMPARE(model.index(1, 0).data().toString(), QString("2"));  // the stored row under it
    c.cancel();
    QCOMPARE(model.rowCount(), 3);

    // A catalogue renames a column through the header.
    auto *header = static_cast<TwoLevelHeaderView *>(view.horizontalHeader());
    QCOMPARE(header->upperTitle(1), QString("Entrada"));
    QCOMPARE(header->lowerTitle(1), QString("Antes"));
    // The entry is keyed by the view's object name "grade" and the column index. That is why the
    // view is named and placed inside the window given to ApplyLanguage.
    Catalogue cat("Teste");
    cat.set(CatalogueSection::stCollections, "grade.Columns[0].Title.Caption", "Code", "Código ES");
    ApplyLanguage(&window, cat, "Espanhol");
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Código ES"));
}

void DataControlsTest::gridEditsTheCurrentRecord()
{
    DataFixture data;
    data.addTabela(1, "Um", {{2, "08:00"}});
    data.addTabela(2, "Dois");
    data.refreshAll();
    Cursor &week = data.dm().tbTabelaSemana;
    CursorTableModel model(&week);
    model.addColumn("Entrada1", "Entrada");
    model.addColumn("DSR", "DSR");
    // The fourth argument makes the day column read-only, and the DSR column is shown as a check
    // box.
    model.addColumn("DescricaoSemana", "Dia", Qt::AlignLeft, true);

    QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable));
    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);

    // Typing into another row moves the cursor there and edits it.
    QVERIFY(model.setData(model.index(3, 0), "07:15"));
    QCOMPARE(week["DiaSemana"].asInteger(), 4);
    QCOMPARE(week.state(), DataSetState::Edit);
    QCOMPARE(model.index(3, 0).data().toString(), QString("07:15"));
    QVERIFY(!model.setData(model.index(3, 0), "x"));  // not a time: refused, value kept
    QCOMPARE(model.index(3, 0).data().toString(), QString("07:15"));
    // Moving to another row posts.
    QVERIFY(model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.index(3, 0).data().toString(), QString("07:15"));
    week.post();
    QCOMPARE(model.index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Empty text empties the field, and the cancel throws that edit away.
    QVERIFY(model.setData(model.index(1, 0), ""));  // empty text: empty field
    QVERIFY(week["Entrada1"].isNull());
    week.cancel();
}

void DataControlsTest::lineEditWritesWhenEditingFinishes()
{
    DataFixture data;
    data.addTabela(1, "Um");
    data.refreshAll();
    Cursor &c = data.dm().tbTabelaHorario;
    DbLineEdit edit;
    edit.bind(&c, "Descricao");
    QCOMPARE(edit.text(), QString("Um"));
    // The maximum length comes from the bound field's size. Typing puts the record in Edit but
    // leaves the field unchanged until commit.
    QCOMPARE(edit.maxLength(), 40);

    QTest::keyClicks(&edit, "!");
    QCOMPARE(c.state(), DataSetState::Edit);    // typing puts the record in edit
    QCOMPARE(c["Descricao"].asString(), QString("Um"));
    QVERIFY(edit.commit());
    QCOMPARE(c["Descricao"].asString(), QString("Um!"));
    c.cancel();
    QCOMPARE(edit.text(), QString("Um"));

    DbLineEdit tolerance;
    tolerance.bind(&c, "TolAntEnt");
    QCOMPARE(tolerance.text(), QString("00:10"));
    // QLineEdit::setText bypasses the member's entry hook, so the text is placed without the field
    // being read back. The added 9 makes 9:999, which is not a time: commit fails and the field's
    // 00:10 is shown again.
    tolerance.QLineEdit::setText("9:99");  // the member setText is the entry hook
    QTest::keyClicks(&tolerance, "9");
    QVERIFY(!tolerance.commit());                // not a time: the field is shown again
    QCOMPARE(tolerance.text(), QString("00:10"));
    c.cancel();
}

void DataControlsTest::maskedLineEditLeftEmptyOrHalfTypedWritesToo()
{
    DataFixture data;
    data.addFuncionario(5, "Ana");
    data.refreshAll();
    Cursor &c = data.dm().tbFuncionarioProcura;
    c.first();
    QWidget window;
    auto *edit = new DbLineEdit(&window);
    auto *next = new QLineEdit(&window);
    edit->setInputMask("99/99/9999; ");
    // Replaces the edit's own conversion of the typed text. Once slashes and blanks are removed,
    // nothing left means null; otherwise the masked text is stored as it was typed.
    edit->onTextTyped = [](Field &f, const QString &typed) {
        const QString digits = QString(typed).remove('/').trimmed();
        f.setValue(digits.isEmpty() ? QVariant() : QVariant(typed));
    };
    edit->bind(&c, "Nome");
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    const struct {
        const char *typed;
        const char *stored;   // nullptr: the field is emptied
    } cases[] = {{"", nullptr}, {"1203", "12/03/"}, {"12032024", "12/03/2024"}};
    for (const auto &k : cases) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, k.typed);
        next->setFocus();   // leaving the edit, as Tab does
        QVERIFY2(!edit->hasFocus(), k.typed);
        if (k.stored)
            QCOMPARE(c["Nome"].asString(), QString(k.stored));
        else
            QVERIFY2(c["Nome"].isNull(), k.typed);
        c.cancel();
        QCOMPARE(c["Nome"].asString(), QString("Ana"));
    }
}

void DataControlsTest::navigatorFollowsStateAndCanBeCancelled()
{
    DataFixture data;
    ScriptedMessageService messages;
    data.addTabela(1, "Um");
    data.addTabela(2, "Dois");
    data.refreshAll();
    Cursor &c = data.dm().tbTabelaHorario;
    DbNavigator nav;
    nav.setCursor(&c);
    // On the first of two records, First is disabled and Next enabled. Post is disabled while
    // browsing, and Last then disables Next.
    QVERIFY(!nav.button(DbNavigator::First)->isEnabled());
    QVERIFY(nav.button(DbNavigator::Next)->isEnabled());
    QVERIFY(!nav.button(DbNavigator::Post)->isEnabled());

    QVERIFY(nav.press(DbNavigator::Last));
    QCOMPARE(c["CodTabHor"].asInteger(), 2);
    QVERIFY(!nav.button(DbNavigator::Next)->isEnabled());

    c.edit();
    QVERIFY(nav.button(DbNavigator::Post)->isEnabled());
    QVERIFY(!nav.button(DbNavigator::Insert)->isEnabled());
    std::vector<DbNavigator::Button> seen;
    // Calling Abort in the hook stops the press before it acts: press returns false and the record
    // stays in Edit. With the hook cleared, the second Cancel runs and is not recorded, so exactly
    // one press was seen.
    nav.beforeAction = [&](DbNavigator::Button b) {
        seen.push_back(b);
        Abort();
    };
    QVERIFY(!nav.press(DbNavigator::Cancel));
    QCOMPARE(c.state(), DataSetState::Edit);      // refused before acting
    nav.beforeAction = nullptr;
    QVERIFY(nav.press(DbNavigator::Cancel));
    QCOMPARE(c.state(), DataSetState::Browse);
    QCOMPARE(seen.size(), size_t(1));

    // An engine error is shown in the program's words, the engine's text under "Detalhes".
    QVERIFY(nav.press(DbNavigator::Insert));
    c["CodTabHor"].setAsInteger(1);
    c["Descricao"].setAsString("Repetida");
    // Clearing BeforePost lets the duplicate code 1 reach the engine. The engine's text then
    // appears only in the details, while the main text is the program's own, with an error icon.
    c.BeforePost = nullptr;
    QVERIFY(!nav.press(DbNavigator::Post));
    QVERIFY(messages.lastText().startsWith(QString::fromUtf8("Já existe um registro com este código")));
    QVERIFY(!messages.lastText().contains("Duplicate key", Qt::CaseInsensitive));
    QVERIFY(messages.shown.back().details.contains("Duplicate key", Qt::CaseInsensitive));
    QCOMPARE(messages.shown.back().icon, MsgIcon::Error);
}

QTEST_MAIN(DataControlsTest)
#include "DataControlsTest.moc"
