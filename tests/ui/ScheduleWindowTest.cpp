// The schedule-table window driven as a user would: a new table, its week
// typed cell by cell, copied from Monday to Friday, saved; and the
// assignment window adding a table to an employee. Set VYMAR_RENDER_DIR to
// get a PNG of each window.
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"
#include "time/ui/TFormAvisoTabela.h"
#include "time/ui/Tfrmtabelahorario.h"
#include "time/ui/frmAgendamentoTabela.h"

#include "platform/ui/CursorTableModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QLineEdit>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

namespace {

// Looks a widget up by objectName; a missing name aborts the whole run with qFatal, because every
// caller dereferences the result at once.
template <typename T> T *child(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}


// Types into a grid cell: opens the cell editor, types, Return commits.
void typeCell(QTableView *grid, int row, int column, const QString &keys)
{
    // Editors closed by earlier calls are only deleted later; deleting them now lets findChild
    // below find the new editor and not a stale one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // earlier editors
    const QModelIndex index = grid->model()->index(row, column);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    // A failing QVERIFY only returns from this helper; the calling test goes on.
    QVERIFY(editor);
    // Typing starts at the first position of the editor's text, whatever it already holds.
    editor->setCursorPosition(0);
    QTest::keyClicks(editor, keys);
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets the commit and the editor's close run before the caller reads the cell.
    QApplication::processEvents();
}

QString cellText(QTableView *grid, int row, int column)
{
    // Reads the display text, so stored times come back formatted, such as 08:00.
    return grid->model()->index(row, column).data().toString();
}

} // namespace

class ScheduleWindowTest : public QObject {
    Q_OBJECT
private slots:
    void createTypeCopyAndSaveATable();
    void assignATableToAnEmployee();
};

void ScheduleWindowTest::createTypeCopyAndSaveATable()
{
    DataFixture data;
    ScriptedMessageService messages;
    TDmCadastro &dm = data.dm();
    Tfrmtabelahorario w(dm);
    w.show();
    // Focus and key clicks only reach an active window, so both exposure and activation are
    // awaited.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.windowTitle(), QString::fromUtf8("Cadastro de Tabelas de Horários"));
    QCOMPARE(child<QComboBox>(w, "cbCopiar")->currentText(), QString::fromUtf8("de Segunda até Sexta"));
    QVERIFY(!child<QGroupBox>(w, "gbBatidaAutomatica")->isVisible());

    // New table: defaults shown, code editable, week locked while inserting.
    QVERIFY(child<DbNavigator>(w, "dbnTabela")->press(DbNavigator::Insert));
    // The empty fixture has no table yet, so the proposed code is 1.
    QCOMPARE(child<DbLineEdit>(w, "dbeCodigo")->text(), QString("1"));
    QVERIFY(child<DbLineEdit>(w, "dbeCodigo")->isEnabled());
    QVERIFY(!child<QTableView>(w, "DBGridEhSemana")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "BtnCopiar")->isEnabled());
    // Tolerance grid of the table header: its first row shows 00:10 in columns 0 and 3 and nothing
    // in column 2 as defaults.
    QTableView *tol = child<QTableView>(w, "DBGridEhTolerancia");
    QCOMPARE(cellText(tol, 0, 0), QString("00:10"));
    QCOMPARE(cellText(tol, 0, 2), QString(""));
    QCOMPARE(cellText(tol, 0, 3), QString("00:10"));

    // Saving without a description stops at the description.
    child<DbLineEdit>(w, "dbeDescricao")->setFocus();
    QVERIFY(!child<DbNavigator>(w, "dbnTabela")->press(DbNavigator::Post));
    QCOMPARE(messages.lastText(), QString::fromUtf8("Informe a Descrição do Horário."));

    child<DbLineEdit>(w, "dbeDescricao")->setFocus();
    QTest::keyClicks(child<DbLineEdit>(w, "dbeDescricao"), QString("Comercial 44h"));
    bool noticeShown = false;
    // Queued with a zero delay to reach the notice opened modally during the Post below. A failing
    // QVERIFY here only leaves the lambda, so noticeShown is checked again after the Post.
    QTimer::singleShot(0, [&] {
        auto *aviso = qobject_cast<TFormAvisoTabela *>(QApplication::activeModalWidget());
        QVERIFY(aviso);
        noticeShown = true;
        QCOMPARE(aviso->windowTitle(), QString("Aviso"));
        QVERIFY(aviso->reAviso->toPlainText().contains(QString::fromUtf8("cinco minutos")));
        render(*aviso, "TFormAvisoTabela");
        aviso->btFechar->click();
    });
    QVERIFY(child<DbNavigator>(w, "dbnTabela")->press(DbNavigator::Post));
    QVERIFY(noticeShown);
    QCOMPARE(dm.tbTabelaHorario["Descricao"].asString(), QString("Comercial 44h"));
    QVERIFY(!child<DbLineEdit>(w, "dbeCodigo")->isEnabled());
    // After the header is saved the code is locked and the week grid opens.
    QVERIFY(child<QTableView>(w, "DBGridEhSemana")->isEnabled());

    // The week: seven rows named by day, Monday typed cell by cell.
    QTableView *week = child<QTableView>(w, "DBGridEhSemana");
    QCOMPARE(week->model()->rowCount(), 7);
    QCOMPARE(cellText(week, 0, 0), QString("Domingo"));
    QCOMPARE(cellText(week, 6, 0), QString::fromUtf8("Sábado"));
    // Typed digits become a time: 0800 reads back as 08:00.
    typeCell(week, 1, 1, "0800");
    typeCell(week, 1, 2, "1200");
    typeCell(week, 1, 3, "1300");
    typeCell(week, 1, 4, "1800");
    QCOMPARE(cellText(week, 1, 1), QString("08:00"));
    QCOMPARE(cellText(week, 1, 4), QString("18:00"));

    // An hour of 25 is refused with the main window's message.
    messages.clear();
    // Column 5 gets 2500, an hour of 25; the cell stays empty.
    typeCell(week, 1, 5, "2500");
    QCOMPARE(messages.lastText(), QString::fromUtf8("A Hora digitada não é Válida."));
    QCOMPARE(cellText(week, 1, 5), QString(""));

    // Sunday is the weekly rest: its row turns red and bold.
    CursorTableModel *m = w.semanaModel;
    // Column 7 is the rest-day check box; the checked row is Sunday, row 0.
    QVERIFY(m->setData(m->index(0, 7), Qt::Checked, Qt::CheckStateRole));
    // Moving to another column posts the row, which the Browse state confirms.
    week->setCurrentIndex(m->index(0, 8));  // leaving the column posts
    QCOMPARE(dm.tbTabelaSemana.state(), DataSetState::Browse);
    QCOMPARE(m->index(0, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(m->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!m->index(1, 1).data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(m->headerData(8, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

    // Copy Monday to Friday.
    messages.clear();
    // The Yes answer is queued for the copy confirmation; exactly one message is shown.
    messages.answer(mbYes);
    QTest::mouseClick(child<QPushButton>(w, "BtnCopiar"), Qt::LeftButton);
    QCOMPARE(messages.shown.size(), size_t(1));
    // Rows 2 to 5 are Tuesday to Friday, row 1 being Monday; Saturday (row 6) and Sunday (row 0)
    // stay empty.
    for (int row = 2; row <= 5; ++row) {
        QCOMPARE(cellText(week, row, 1), QString("08:00"));
        QCOMPARE(cellText(week, row, 4), QString("18:00"));
    }
    QCOMPARE(cellText(week, 6, 1), QString(""));
    QCOMPARE(cellText(week, 0, 1), QString(""));

    // Backspace clears a tolerance; the header is then being edited and saved.
    tol->setFocus();
    tol->setCurrentIndex(tol->model()->index(0, 1));
    // Backspace clears the tolerance and puts the header in edit, which locks the week grid as
    // during the insert.
    QTest::keyClick(tol, Qt::Key_Backspace);
    QCOMPARE(cellText(tol, 0, 1), QString(""));
    QVERIFY(!week->isEnabled());
    messages.clear();
    // Posting the header now raises no message and opens the week again.
    QVERIFY(child<DbNavigator>(w, "dbnTabela")->press(DbNavigator::Post));
    QVERIFY(messages.shown.empty());
    QVERIFY(week->isEnabled());

    render(w, "Tfrmtabelahorario");

    // What was saved.
    QVERIFY(dm.GetHorario(QDate(2024, 5, 17), 1) == false);  // nobody uses it yet
    dm.tbTabelaSemanaProcura.refresh();
    // The key is table 1, day 6; its Saida2 holds the copied 18:00, so day 6 is Friday, grid row
    // 5.
    QVERIFY(dm.tbTabelaSemanaProcura.findKey({1, 6}));
    QCOMPARE(ClockText(dm.tbTabelaSemanaProcura["Saida2"].asFloat()), QString("18:00"));
    // The cleared tolerance is saved as null, not as zero.
    QVERIFY(dm.tbTabelaHorario["TolApoEnt"].isNull());

    w.reject();
    QVERIFY(!w.isVisible());
}

void ScheduleWindowTest::assignATableToAnEmployee()
{
    DataFixture data;
    ScriptedMessageService messages;
    TDmCadastro &dm = data.dm();
    data.addFuncionario(7, "Ana");
    data.addTabela(1, "Comercial");
    data.addTabela(2, QString::fromUtf8("Noturno Sábado"));
    data.refreshAll();
    // Limits the assignments to employee 7, so the right grid shows only Ana's tables.
    dm.tbAgendamentoTabela.setFilter("Cracha = 7");
    dm.tbAgendamentoTabela.setFiltered(true);

    frmAgendamentoTabela w(dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.dbgTabelas->model()->rowCount(), 2);
    QCOMPARE(cellText(w.dbgTabelas, 1, 1), QString::fromUtf8("Noturno Sábado"));
    // Column 2 of the table grid shows the start date that Adicionar gives a new assignment:
    // 15/05/2024.
    QCOMPARE(cellText(w.dbgTabelas, 0, 2), QString("15/05/2024"));

    // Selecting row 1 of the grid moves the table cursor to table 2.
    w.dbgTabelas->setCurrentIndex(w.dbgTabelas->model()->index(1, 0));
    QCOMPARE(dm.tbTabelaHorario["CodTabHor"].asInteger(), 2);
    w.sbAdiciona->click();
    QCOMPARE(w.dbgAgendadas->model()->rowCount(), 1);
    QCOMPARE(cellText(w.dbgAgendadas, 0, 1), QString::fromUtf8("Noturno Sábado"));
    QCOMPARE(cellText(w.dbgAgendadas, 0, 2), QString("15/05/2024"));

    // The same day again: refused, one row left.
    w.sbAdiciona->click();
    QCOMPARE(messages.lastText(), QString::fromUtf8("Já existe uma Tabela agendada nesta data."));
    QCOMPARE(w.dbgAgendadas->model()->rowCount(), 1);

    // Back-dating the start in the grid.
    typeCell(w.dbgAgendadas, 0, 2, "01012024");
    QCOMPARE(cellText(w.dbgAgendadas, 0, 2), QString("01/01/2024"));
    w.dbgTabelas->setCurrentIndex(w.dbgTabelas->model()->index(0, 0));
    w.sbAdiciona->click();
    QCOMPARE(w.dbgAgendadas->model()->rowCount(), 2);
    render(w, "frmAgendamentoTabela");

    w.btOkClick();
    QVERIFY(!w.isVisible());
    // Table 2 runs from 2024-01-01, so it covers March; table 1 starts on 2024-05-15.
    QCOMPARE(dm.GetTabela(7, QDate(2024, 3, 1)), 2);
    QCOMPARE(dm.GetTabela(7, QDate(2024, 5, 15)), 1);

    // Remove drops the current row at once.
    w.dbgAgendadas->setCurrentIndex(w.dbgAgendadas->model()->index(0, 0));
    // No answer is queued, and the row goes without a confirmation.
    w.sbRetira->click();
    QCOMPARE(w.dbgAgendadas->model()->rowCount(), 1);
}

QTEST_MAIN(ScheduleWindowTest)
#include "ScheduleWindowTest.moc"
