// The attendance page of the main window: the employee's days of the period
// in the punch grid with their colours and totals, the month buttons, and
// moving a punch between the slots of a day by keyboard and by mouse. Set
// VYMAR_RENDER_DIR to get a picture of the page.
#include "app/TfrPrincipalSolvane.h"
#include "attendance/ui/PaPontoFuncionario.h"
#include "data/TDmPonto.h"
#include "platform/ui/CursorTableModel.h"
#include "platform/ui/DbNavigator.h"
#include "settings/Language.h"
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

class AttendancePageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DataFixture> data;
    std::unique_ptr<TDmPonto> ponto;
    std::unique_ptr<ScriptedMessageService> messages;
    std::unique_ptr<TfrPrincipalSolvane> main;

    PaPontoFuncionario &page() { return *main->paginaPonto; }
    PunchGridView *grid() { return page().rxdbgPontoFuncionario; }
    // Reads the display text of a model cell in the punch grid.
    QString cell(int row, int column) { return page().model->index(row, column).data().toString(); }
    QColor colour(int row, int column, int role) { return page().model->index(row, column).data(role).value<QColor>(); }
    // Finds the row whose date cell ends in "dd/MM" for the given day, or -1 when the period does
    // not show it.
    int rowOf(const QDate &day)
    {
        for (int r = 0; r < page().model->rowCount(); ++r)
            if (cell(r, 0).endsWith(day.toString("dd/MM")))
                return r;
        return -1;
    }
    void select(int row, int column)
    {
        // Focus comes first so that the key clicks sent afterwards reach the grid.
        grid()->setFocus();
        grid()->setCurrentIndex(page().model->index(row, column));
    }
    // Punches of a stored day, through a cursor of the test.
    void storeDay(const QDate &day, std::array<const char *, 4> punches, double cracha = 5)
    {
        Cursor c(data->dm().dbCadastro, "tbTesteDia", "Ponto");
        c.open();
        c.append();
        c["Cracha"].setAsFloat(cracha);
        c["DtPonto"].setAsDate(day);
        for (int n = 1; n <= 4; ++n)
            if (*punches[size_t(n - 1)])
                TDmPonto::HoraPonto(c, n).setAsFloat(ParseClock(punches[size_t(n - 1)]));
        c.post();
    }
    // Gives "missing" when the employee has no row for the day, and "-" when the row exists but
    // the slot is null.
    QString stored(const QDate &day, int slot, double cracha = 5)
    {
        Cursor c(data->dm().dbCadastro, "tbTesteLeitura", "Ponto");
        c.open();
        if (!c.locate("Cracha;DtPonto", {cracha, day}))
            return "missing";
        Field &h = TDmPonto::HoraPonto(c, slot);
        return h.isNull() ? QString("-") : ClockText(h.asFloat());
    }

private slots:
    void init()
    {
        // On 06/05, employee 6 has only 12:00 in slot 2. Employee 5 has 07:58, 12:00, an empty
        // slot 3 and 17:00. On 07/05 employee 5 has a full day that starts at 07:40.
        data = std::make_unique<DataFixture>();   // today 15/05/2024
        std::vector<DataFixture::WeekRow> week = {{1, "", "", "", "", "", "", true, false},
                                                  {7, "", "", "", "", "", "", true, false}};
        for (int dia = 2; dia <= 6; ++dia)
            week.push_back({dia, "08:00", "12:00", "13:00", "17:00", "", "", false, false});
        data->addTabela(1, QString::fromUtf8("Comercial"), week);
        data->addFuncionario(5, QString::fromUtf8("Márcia Conceição"));
        data->addAgendamento(5, 1, QDate(2024, 1, 1));
        data->addFuncionario(6, QString::fromUtf8("Sérgio Prado"));
        data->addAgendamento(6, 1, QDate(2024, 1, 1));
        storeDay(QDate(2024, 5, 6), {"", "12:00", "", ""}, 6);
        storeDay(QDate(2024, 5, 6), {"07:58", "12:00", "", "17:00"});
        storeDay(QDate(2024, 5, 7), {"07:40", "12:00", "13:00", "17:00"});
        data->refreshAll();
        ponto = std::make_unique<TDmPonto>(data->dm());
        ponto->tbPonto.open();
        messages = std::make_unique<ScriptedMessageService>();
        setActiveLanguage(kPortugues);
        main = std::make_unique<TfrPrincipalSolvane>();
        main->setWindowState(Qt::WindowNoState);
        main->resize(1280, 760);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // The window's timer is stopped once it is exposed, so it does not fire while the
        // assertions run.
        main->Timer->stop();
        QVERIFY(main->paginaPonto);
    }
    void cleanup()
    {
        // The window goes first and the fixture last, roughly the reverse of how they were
        // created.
        main.reset();
        ponto.reset();
        messages.reset();
        data.reset();
    }

    void periodDaysHeadersAndTotals()
    {
        QCOMPARE(main->lbInicioPeriodo->text(), QString("01/05/2024"));
        // With today at 15/05/2024, the current period runs from 01/05 to yesterday, 14/05, which
        // gives 14 rows. Row 0 is Wednesday 01/05.
        QCOMPARE(main->lbFinalPeriodo->text(), QString("14/05/2024"));
        QCOMPARE(page().model->rowCount(), 14);
        QCOMPARE(cell(0, 0), QString("Q 01/05"));
        const int monday = rowOf(QDate(2024, 5, 6));
        QCOMPARE(cell(monday, 1), QString("07:58"));
        // Slot 3 of Monday was stored as null, so the cell shows an empty string.
        QCOMPARE(cell(monday, 3), QString(""));
        QStringList titles;
        for (int c = 0; c < kPunchGridColumns; ++c)
            titles << page().sgPontoFuncionario->item(0, c)->text();
        QCOMPARE(titles.join('|'), QString::fromUtf8("Data|Entrada|Saída|Entrada|Saída|Entrada|Saída|H.Trabalhada|"
                                                     "H.Faltosa|Atraso|E.Normal|E.Folga|E.Noturna|EF Noturna|"
                                                     "H.Noturna"));
        QCOMPARE(page().sgCabecalhoPontoFuncionario->item(0, 4)->text(), QString("Totalizadores"));
        QVERIFY(page().sgTotalPontoFuncionario->item(0, 0)->text().startsWith("Dias Faltosos: "));
        QCOMPARE(page().sgTotalPontoFuncionario->item(0, 1)->text(), QString("Totais ==>"));
        QCOMPARE(page().dbtNome->text(), QString::fromUtf8("Márcia Conceição"));
        // The widths follow the group header's width, the date taking what is left.
        const GridWidths w = AjustaColunasWidths(page().sgCabecalhoPontoFuncionario->width());
        QCOMPARE(grid()->columnWidth(1), w.punch);
        QCOMPARE(grid()->columnWidth(7), w.hours);
        // Twenty minutes early against no tolerance: out of tolerance, yellow.
        const int tuesday = rowOf(QDate(2024, 5, 7));
        // 07:40 against a scheduled 08:00 is twenty minutes early. The 12:00 exit matches the
        // schedule exactly and stays white.
        QCOMPARE(colour(tuesday, 1, Qt::BackgroundRole), QColor(Qt::yellow));
        QCOMPARE(colour(tuesday, 2, Qt::BackgroundRole), QColor(Qt::white));
        render(*main, "attendance_page_pt");
    }

    void monthButtonsMoveThePeriod()
    {
        // One month back gives the whole of April, 30 rows.
        page().sbMesAnterior->click();
        QCOMPARE(main->lbInicioPeriodo->text(), QString("01/04/2024"));
        QCOMPARE(main->lbFinalPeriodo->text(), QString("30/04/2024"));
        QCOMPARE(ponto->period, (AttendancePeriod{QDate(2024, 4, 1), QDate(2024, 4, 30)}));
        QCOMPARE(page().model->rowCount(), 30);
        page().sbMesPosterior->click();
        page().sbMesPosterior->click();
        // Two steps forward from April land on June, and the whole month is shown even though it
        // lies after today.
        QCOMPARE(main->lbInicioPeriodo->text(), QString("01/06/2024"));   // not clipped to yesterday
        QCOMPARE(main->lbFinalPeriodo->text(), QString("30/06/2024"));
    }

    void punchMovesWithCutAndPaste()
    {
        const QDate day(2024, 5, 6);
        const int monday = rowOf(day);
        select(monday, 1);
        // Ctrl+X on slot 1 only marks the punch as pending; nothing is written until a paste lands
        // on a cell that can take it.
        QTest::keyClick(grid(), Qt::Key_X, Qt::ControlModifier);
        QVERIFY(ponto->punchMove.pending());
        QCOMPARE(ponto->punchMove.pending()->slot, 1);
        // A slot holding a time takes nothing.
        select(monday, 2);
        // Slot 2 of Monday already holds 12:00, so the paste is refused without any message.
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(stored(day, 2), QString("12:00"));
        QVERIFY(messages->shown.empty());
        // Another day takes nothing either.
        select(monday + 1, 3);
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(messages->shown.empty());
        // Slot 3 of the same day is null, so the paste moves 07:58 there and clears slot 1. The
        // pending move is then used up, and a message asks for the calculations to be redone.
        select(monday, 3);
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(stored(day, 3), QString("07:58"));
        QCOMPARE(stored(day, 1), QString("-"));
        QCOMPARE(messages->lastText(),
                 QString::fromUtf8("Devido a mudança na marcação de ponto, os cálculos devem ser refeitos."));
        QVERIFY(!ponto->punchMove.pending());
        // A cell without a time leaves nothing to move.
        select(monday, 1);
        QTest::keyClick(grid(), Qt::Key_X, Qt::ControlModifier);
        QVERIFY(!ponto->punchMove.pending());
    }

    // A cut punch stays with its employee and its period: after another
    // employee or another month, the same row of the grid takes nothing.
    void pendingMoveDoesNotFollowToAnotherEmployeeOrMonth_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Próximo registro") << "next";
        QTest::newRow("Mês anterior") << "month";
    }
    void pendingMoveDoesNotFollowToAnotherEmployeeOrMonth()
    {
        QFETCH(QString, how);
        const QDate day(2024, 5, 6);
        // 06/05 is row 5, since 01/05 is row 0. In April, row 5 is 06/04, a Saturday.
        const int monday = rowOf(day);
        select(monday, 1);
        QTest::keyClick(grid(), Qt::Key_X, Qt::ControlModifier);
        QVERIFY(ponto->punchMove.pending());
        if (how == "next") {
            page().dbnFuncionario->press(DbNavigator::Next);
            QCOMPARE(page().dbtNome->text(), QString::fromUtf8("Sérgio Prado"));
        } else {
            page().sbMesAnterior->click();
            QCOMPARE(ponto->period.start, QDate(2024, 4, 1));
        }
        // Changing employee or month drops the pending move. The paste on the same row that
        // follows must write nothing anywhere.
        QVERIFY(!ponto->punchMove.pending());
        select(monday, 3);   // empty (employee 6) or a day off (April): the old move wrote there
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(messages->shown.empty());
        QCOMPARE(stored(day, 1), QString("07:58"));
        QCOMPARE(stored(day, 3, 6), QString("-"));
        // The assertion expects a row for 06/04 with slot 3 null after the month change, and no
        // row at all for that day when only the employee changed.
        QCOMPARE(stored(QDate(2024, 4, 1).addDays(monday), 3), how == "month" ? QString("-") : QString("missing"));
    }

    void punchMovesWithCtrlDrag()
    {
        const QDate day(2024, 5, 6);
        const int monday = rowOf(day);
        const QRect from = grid()->visualRect(page().model->index(monday, 1));
        const QRect to = grid()->visualRect(page().model->index(monday, 3));
        // A left press with Ctrl starts the move. The release over slot 3 of the same day
        // completes it, the same as cut and paste.
        QTest::mousePress(grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, from.center());
        QVERIFY(ponto->punchMove.pending());
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, Qt::ControlModifier, to.center());
        QCOMPARE(stored(day, 3), QString("07:58"));
        QCOMPARE(stored(day, 1), QString("-"));
        // A single move shows the recalculation message exactly once.
        QCOMPARE(int(messages->shown.size()), 1);
    }

    void doubleClickOpensTheMarkingOrTheEditing()
    {
        int days = 0, edits = 0;
        page().onMarkDay = [&] { ++days; };
        page().onEditPunches = [&] { ++edits; };
        auto doubleClick = [&](int column) {
            const QRect r = grid()->visualRect(page().model->index(3, column));
            QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        };
        // On row 3, the date column goes to onMarkDay. Columns 2 and 4 go to onEditPunches, and
        // column 5 to neither.
        doubleClick(0);
        doubleClick(2);
        doubleClick(4);
        doubleClick(5);   // the extra pair: nothing
        QCOMPARE(days, 1);
        QCOMPARE(edits, 2);
        // pairHint maps column 2 to 1, column 3 to 2 and column 5 to 0, the value that leads to
        // nothing.
        QCOMPARE(PaPontoFuncionario::pairHint(2), 1);
        QCOMPARE(PaPontoFuncionario::pairHint(3), 2);
        QCOMPARE(PaPontoFuncionario::pairHint(5), 0);
    }

    // Enter does what the double click does; the menu key opens pmApontar
    // under the current cell.
    void enterAndTheMenuKeyActOnTheCurrentCell()
    {
        int days = 0, edits = 0;
        page().onMarkDay = [&] { ++days; };
        page().onEditPunches = [&] { ++edits; };
        select(3, 0);
        // Key_Return on the date column marks the day. The keypad Key_Enter on a punch column
        // edits, which leaves the day count at 1.
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(days, 1);
        select(3, 2);
        QTest::keyClick(grid(), Qt::Key_Enter);
        QCOMPARE(edits, 1);
        QCOMPARE(days, 1);

        select(4, 0);
        const QPoint at = grid()->visualRect(grid()->currentIndex()).center();
        // A keyboard context-menu event placed at the current cell's centre is what opens
        // pmApontar under that cell.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, at, grid()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid(), &key);
        QTRY_VERIFY(page().pmApontar->isVisible());
        // On the date column, only the day item of the menu is enabled.
        QVERIFY(page().mipmApontarDia->isEnabled());
        QVERIFY(!page().mipmApontarRegistro->isEnabled());
        page().pmApontar->close();
    }

    // A month of 31 days shows whole, with the totals row under it, on a
    // 1366×768 screen (the window maximized under a title bar).
    void aMonthOf31DaysFitsA1366x768Screen()
    {
        // 768 minus 30 pixels leaves room for the title bar of a maximized window.
        main->resize(1366, 768 - 30);
        // Two months back from May is March, whose 31 rows end at index 30.
        main->moveMonth(-2);   // March 2024
        QCOMPARE(main->lbInicioPeriodo->text(), QString("01/03/2024"));
        QCOMPARE(page().model->rowCount(), 31);
        render(*main, "attendance_page_31_days_1366x768");
        const QRect last = grid()->visualRect(page().model->index(30, 0));
        QVERIFY2(last.isValid() && last.bottom() < grid()->viewport()->height(),
                 qPrintable(QString("last row ends at %1, grid %2").arg(last.bottom()).arg(grid()->viewport()->height())));
        const QRect totals = page().sgTotalPontoFuncionario->geometry();
        QVERIFY(page().sgTotalPontoFuncionario->isVisible());
        QVERIFY2(totals.bottom() <= page().sgTotalPontoFuncionario->parentWidget()->height(),
                 qPrintable(QString("totals end at %1").arg(totals.bottom())));
        // Row height may not drop below the font height, so the month cannot be made to fit by
        // squeezing rows smaller than their text.
        QVERIFY(grid()->rowHeight(0) >= QFontMetrics(grid()->font()).height());
    }

    // After the recalculation that follows them, the employee navigation and
    // "Cartão de Ponto" (with the return day) leave the grid on the day the
    // user was on, not on the first day of the period.
    void navigationAndCartaoDePontoKeepTheDay()
    {
        // A second employee (6, from the fixture) to navigate to and back.
        QVERIFY(data->dm().tbFuncionario.locate("Cracha", {5.0}));
        // The period is rebuilt for employee 5 before the tenth is located, so the day row exists
        // to be found.
        ponto->AtualizaPeriodo();
        const QDate tenth(2024, 5, 10);
        QVERIFY(ponto->tbPonto.locate("DtPonto", {tenth}));
        for (DbNavigator::Button b : {DbNavigator::Next, DbNavigator::Prior}) {
            // A navigator button that is disabled at the current record is skipped rather than
            // pressed.
            if (!page().dbnFuncionario->button(b)->isEnabled())
                continue;
            QVERIFY(page().dbnFuncionario->press(b));
            QCOMPARE(ponto->tbPonto["DtPonto"].asDate(), tenth);
        }
        // Going to the employees and coming back through Cartão de Ponto must keep both the record
        // and the grid row on the tenth.
        main->btFuncionarios->click();
        main->btCartaoPonto->click();
        QCOMPARE(ponto->tbPonto["DtPonto"].asDate(), tenth);
        QCOMPARE(grid()->currentIndex().row(), rowOf(tenth));
    }

    void keyboardRestsOnTheFirstFourPunches()
    {
        select(2, 4);
        // Right from column 4 does not go on to column 5; the current index stays at column 4.
        QTest::keyClick(grid(), Qt::Key_Right);
        QCOMPARE(grid()->currentIndex().column(), 4);
        // A click beyond the punches selects the last punch column.
        const QRect hours = grid()->visualRect(page().model->index(2, 9));
        // A click on column 9, among the hours, puts the current cell on column 6.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, hours.center());
        QCOMPARE(grid()->currentIndex().column(), 6);
    }
};

QTEST_MAIN(AttendancePageTest)
#include "AttendancePageTest.moc"
