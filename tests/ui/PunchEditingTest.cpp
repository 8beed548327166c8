// The punch editing window driven as a user would: its grid over the loaded
// days, typing, Enter, Backspace and Delete, and closing it. Set
// VYMAR_RENDER_DIR to get a picture of the window.
#include "data/TDmPonto.h"
#include "marking/ui/TfrEditaPonto.h"
#include "platform/ui/CursorTableModel.h"
#include "support/DataFixture.h"
#include "support/TotalsRow.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Monday 13/05/2024 is row 0 of the grid, so kMonday.addDays(n) is row n: 16/05 is row 3, and
// Saturday and Sunday are rows 5 and 6.
const QDate kMonday(2024, 5, 13);   // the period runs from Monday 13/05 to Sunday 19/05
}

// init builds fresh data, an attendance module, messages and an empty calls list for each test.
// cleanup destroys them again, the window first.
class PunchEditingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DataFixture> data;
    // labels is the TotalsRow set as ponto->view, so the module has a place to put its figures.
    std::unique_ptr<TotalsRow> labels;
    std::unique_ptr<TDmPonto> ponto;
    std::unique_ptr<ScriptedMessageService> messages;
    std::unique_ptr<TfrEditaPonto> window;
    QStringList calls;   // the hooks run on closing

    QTableView *grid() { return window->DBGridEhEdit; }
    QModelIndex current() { return grid()->currentIndex(); }
    QString cell(int row, int column) { return window->model->index(row, column).data().toString(); }

    // Keys as typed on the keyboard: to whatever has the focus in the window.
    void press(Qt::Key key)
    {
        // Keys go to the focused widget. Once a cell editor opens, they reach the editor rather
        // than the grid, as real typing would.
        QWidget *target = window->focusWidget() ? window->focusWidget() : grid();
        QTest::keyClick(target, key);
    }
    void typeText(const QString &text)
    {
        // Characters are sent one at a time, and the focus is read again for each one. The first
        // digit may open an editor that must receive the rest.
        for (QChar ch : text) {
            QWidget *target = window->focusWidget() ? window->focusWidget() : grid();
            QTest::keyClicks(target, QString(ch));
        }
    }
    void select(int row, int column) { grid()->setCurrentIndex(window->model->index(row, column)); }
    bool editingCell() { return window->editingCell(); }

    // The punches of a stored day, "-" for empty.
    QString stored(const QDate &day)
    {
        // A separate cursor on the Ponto table reads what was posted for badge 5, not what the
        // window still holds in its own dataset.
        Cursor c(data->dm().dbCadastro, "tbTesteLeitura", "Ponto");
        c.open();
        if (!c.locate("Cracha;DtPonto", {5.0, day}))
            return "missing";
        QStringList out;
        // All six punch slots are joined with spaces, with "-" for an empty slot. For example,
        // Tuesday gives "08:00 12:00 13:00 18:00 - -".
        for (int n = 1; n <= 6; ++n) {
            Field &h = TDmPonto::HoraPonto(c, n);
            out << (h.isNull() ? QString("-") : ClockText(h.asFloat()));
        }
        return out.join(' ');
    }
    QString codeOfSlot1(const QDate &day)
    {
        Cursor c(data->dm().dbCadastro, "tbTesteCodigo", "Ponto");
        c.open();
        if (!c.locate("Cracha;DtPonto", {5.0, day}))
            return "missing";
        // This gives the code and then the value of totaliser slot 1, or "-" when the value is
        // null. "1 00:05" means code 1 with five minutes.
        return TDmPonto::CodTotalizador(c, 1).asString() + " " +
               (TDmPonto::ValorTotalizador(c, 1).isNull() ? QString("-")
                                                          : ClockText(TDmPonto::ValorTotalizador(c, 1).asFloat()));
    }

    // The window is opened on ponto at the given punch slot. Both hooks are replaced by recorders,
    // so a test can check which ran and in what order.
    void openWindow(int slot = 1)
    {
        window = std::make_unique<TfrEditaPonto>(*ponto);
        window->startSlot = slot;
        window->hooks.atualizaPeriodo = [this] {
            calls << "AtualizaPeriodo";
            ponto->AtualizaPeriodo();
        };
        window->hooks.recalculaFuncionarioAtual = [this](const QDate &keptDay) {
            // Each recalculation records the day tbPonto is on. The kept day passed in must equal
            // that day.
            calls << "RecalculaFuncionarioAtual " + ponto->tbPonto["DtPonto"].asDate().toString("dd/MM");
            QCOMPARE(keptDay, ponto->tbPonto["DtPonto"].asDate());
        };
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

private slots:
    void init()
    {
        data = std::make_unique<DataFixture>();
        // Days 1 and 7 of the timetable carry no times. Days 2 to 6 run 08:00 to 12:00 and 13:00
        // to 18:00.
        std::vector<DataFixture::WeekRow> week = {{1, "", "", "", "", "", "", true, false},
                                                  {7, "", "", "", "", "", "", true, false}};
        for (int dia = 2; dia <= 6; ++dia)
            week.push_back({dia, "08:00", "12:00", "13:00", "18:00", "", "", false, false});
        data->addTabela(1, "Comercial", week);
        data->addFuncionario(5, QString::fromUtf8("Márcia Conceição"));
        data->addAgendamento(5, 1, QDate(2024, 1, 1));
        // Only Tuesday 14/05 is stored before the window opens, with the four scheduled punches.
        Cursor p(data->dm().dbCadastro, "tbTestePonto", "Ponto");
        p.open();
        p.append();
        p["Cracha"].setAsFloat(5);
        p["DtPonto"].setAsDate(kMonday.addDays(1));
        const char *times[] = {"08:00", "12:00", "13:00", "18:00"};
        for (int n = 1; n <= 4; ++n)
            TDmPonto::HoraPonto(p, n).setAsFloat(ParseClock(times[n - 1]));
        p.post();
        data->refreshAll();
        labels = std::make_unique<TotalsRow>();
        ponto = std::make_unique<TDmPonto>(data->dm());
        ponto->view = labels.get();
        // The period runs 13 to 19 May, so the grid shows seven rows.
        ponto->period = {QDate(2024, 5, 13), QDate(2024, 5, 19)};
        ponto->tbPonto.open();
        // Badge 5 must be the current employee before AtualizaPeriodo, which loads that employee's
        // days.
        QVERIFY(data->dm().tbFuncionario.locate("Cracha", {5.0}));
        ponto->AtualizaPeriodo();
        messages = std::make_unique<ScriptedMessageService>();
        calls.clear();
    }
    void cleanup()
    {
        // The window is reset first, then ponto, so each object goes before the data it was built
        // on.
        window.reset();
        ponto.reset();
        messages.reset();
        labels.reset();
        data.reset();
    }

    // Typing lands on the day and punch chosen in the main grid, whichever
    // punch column it was.
    void opensOnTheChosenDayAndPunchAndTypedDigitsAreATime()
    {
        const struct {
            int dayOffset, slot;
        } cases[] = {{4, 3}, {0, 6}, {6, 1}};
        for (const auto &c : cases) {
            QVERIFY(ponto->tbPonto.locate("DtPonto", {kMonday.addDays(c.dayOffset)}));
            openWindow(c.slot);
            QCOMPARE(current(), window->model->index(c.dayOffset, 1 + c.slot));
            window->close();
            window.reset();
        }
        QVERIFY(ponto->tbPonto.locate("DtPonto", {kMonday.addDays(4)}));
        openWindow(1);
        // Typing "800" stores 08:00 on Friday. Enter moves on to the next punch, so "1215" lands
        // in slot 2 as 12:15.
        typeText("800");
        press(Qt::Key_Return);
        QCOMPARE(stored(kMonday.addDays(4)), QString("08:00 - - - - -"));
        typeText("1215");
        press(Qt::Key_Return);
        QCOMPARE(stored(kMonday.addDays(4)), QString("08:00 12:15 - - - -"));
        QVERIFY(messages->shown.empty());
    }

    void opensOnTheMainViewsDayWithTitlesAndColours()
    {
        QVERIFY(ponto->tbPonto.locate("DtPonto", {kMonday.addDays(3)}));
        openWindow();
        QCOMPARE(window->windowTitle(), QString("Edita Ponto"));
        QCOMPARE(window->gbFuncionario->title(), QString::fromUtf8("Funcionário"));
        QCOMPARE(window->lbCracha->text(), QString::fromUtf8("Crachá:"));
        QCOMPARE(window->dbtCracha->text(), QString("0000000005"));
        QCOMPARE(window->dbtNome->text(), QString::fromUtf8("Márcia Conceição"));
        QCOMPARE(window->btFechar->text(), QString("Fechar"));

        QStringList titles;
        for (int c = 0; c < window->model->columnCount(); ++c)
            titles << window->model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles.join(" / "), QString::fromUtf8("Referência|Data Ponto / Referência|DiaSemana / "
                                                       "1º Período|Entrada / 1º Período|Saída / "
                                                       "2º Período|Entrada / 2º Período|Saída / "
                                                       "Extra|Entrada / Extra|Saída"));
        QCOMPARE(window->model->rowCount(), 7);
        // Row 3 is 16/05, the main view's day, and column 2 is its first punch.
        QCOMPARE(current(), window->model->index(3, 2));   // the main view's day, first punch
        QVERIFY(grid()->hasFocus() || window->focusWidget() == grid());
        QCOMPARE(cell(0, 0), QString("13/05/2024"));
        QCOMPARE(cell(0, 1), QString("Segunda"));
        QCOMPARE(cell(1, 3), QString("12:00"));
        QCOMPARE(cell(1, 6), QString(""));
        // The date and weekday columns cannot be edited, while the punch columns up to 7 can.
        QVERIFY(!(window->model->flags(window->model->index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(!(window->model->flags(window->model->index(0, 1)) & Qt::ItemIsEditable));
        QVERIFY(window->model->flags(window->model->index(0, 7)) & Qt::ItemIsEditable);
        QCOMPARE(grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(grid()->verticalHeader()->isVisible());   // the indicator column

        // Backgrounds by column, green font on Saturday and Sunday only.
        auto background = [&](int column) {
            return window->model->index(0, column).data(Qt::BackgroundRole).value<QBrush>().color();
        };
        QCOMPARE(background(4), QColor(0xF0, 0xCA, 0xA6));
        QCOMPARE(background(7), QColor(0xC0, 0xDC, 0xC0));
        QCOMPARE(background(2), background(3));
        QVERIFY(background(0) != background(2));
        for (int row = 0; row < 7; ++row)
            for (int column : {0, 1, 5}) {
                const QVariant font = window->model->index(row, column).data(Qt::ForegroundRole);
                // Rows 5 and 6 are Saturday and Sunday and alone get the green font in columns 0,
                // 1 and 5. All other rows have no foreground value at all.
                if (row >= 5)
                    QCOMPARE(font.value<QColor>(), QColor(0x00, 0x80, 0x00));
                else
                    QVERIFY(!font.isValid());
            }
        // Every column visible without scrolling.
        const int lastRight = grid()->columnViewportPosition(7) + grid()->columnWidth(7);
        // The right edge of column 7 must fit inside the viewport, since horizontal scrolling is
        // off.
        QVERIFY(lastRight <= grid()->viewport()->width());
        render(*window, "punch_editing_pt");
    }

    void typedHourAloneIsCompletedAndEnterMovesOn()
    {
        QVERIFY(ponto->tbPonto.locate("DtPonto", {kMonday}));
        openWindow();
        // A lone "8" opens an editor. Enter stores it as 08:00, closes the editor, moves to column
        // 3 and leaves tbPontoEdita in Browse.
        typeText("8");
        QVERIFY(editingCell());
        press(Qt::Key_Return);
        QVERIFY(!editingCell());
        QCOMPARE(current(), window->model->index(0, 3));
        QCOMPARE(stored(kMonday), QString("08:00 - - - - -"));   // posted by Enter
        QCOMPARE(ponto->tbPontoEdita.state(), DataSetState::Browse);

        typeText("1230");
        // Tab commits as well: "1230" shows as 12:30 and the cursor moves one column right.
        press(Qt::Key_Tab);
        QCOMPARE(cell(0, 3), QString("12:30"));
        QCOMPARE(current(), window->model->index(0, 4));
        QVERIFY(messages->shown.empty());
    }

    void invalidTimeIsRefusedAndTheCellStaysInEdit()
    {
        openWindow();
        select(1, 2);
        // 2500 is refused with one "Atenção" message, and the editor stays open on the same cell.
        // Escape then drops the typed text, and the stored day is unchanged.
        typeText("2500");
        press(Qt::Key_Return);
        QCOMPARE(messages->shown.size(), size_t(1));
        QCOMPARE(messages->lastText(), QString::fromUtf8("A Hora Digitada não é válida."));
        QCOMPARE(messages->shown[0].caption, QString::fromUtf8("Atenção"));
        QVERIFY(editingCell());
        QCOMPARE(current(), window->model->index(1, 2));
        press(Qt::Key_Escape);
        QVERIFY(!editingCell());
        QCOMPARE(cell(1, 2), QString("08:00"));
        QCOMPARE(stored(kMonday.addDays(1)), QString("08:00 12:00 13:00 18:00 - -"));

        // Emptying the cell in the editor clears the punch.
        select(1, 5);
        // F2 opens the editor on slot 4. Selecting all and pressing Backspace empties it, and
        // Enter clears that punch without any new message.
        press(Qt::Key_F2);
        QVERIFY(editingCell());
        auto *editor = qobject_cast<QLineEdit *>(window->focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        press(Qt::Key_Backspace);
        press(Qt::Key_Return);
        QCOMPARE(stored(kMonday.addDays(1)), QString("08:00 12:00 13:00 - - -"));
        QCOMPARE(messages->shown.size(), size_t(1));
    }

    void enterOnTheLastPunchOfTheLastDayGoesBackToTheFirstDay()
    {
        openWindow();
        // Enter on row 5's last punch moves to row 6's first punch. On row 6, the last day, it
        // wraps to row 0, and tbPontoEdita follows back to Monday.
        select(5, 7);
        press(Qt::Key_Enter);
        QCOMPARE(current(), window->model->index(6, 2));
        select(6, 7);
        press(Qt::Key_Return);
        QCOMPARE(current(), window->model->index(0, 2));
        QCOMPARE(ponto->tbPontoEdita["DtPonto"].asDate(), kMonday);
    }

    void backspaceAndDeleteClearAPunchAtOnce()
    {
        openWindow();
        select(1, 3);
        // Backspace with no editor open clears the punch at once, without entering edit mode.
        press(Qt::Key_Backspace);
        QVERIFY(!editingCell());
        QCOMPARE(stored(kMonday.addDays(1)), QString("08:00 - 13:00 18:00 - -"));
        QCOMPARE(cell(1, 3), QString(""));
        select(1, 2);
        press(Qt::Key_Delete);
        QCOMPARE(stored(kMonday.addDays(1)), QString("- - 13:00 18:00 - -"));
        // Not on the date columns.
        select(1, 0);
        // Delete on a date column changes nothing and leaves the dataset in Browse.
        press(Qt::Key_Delete);
        QCOMPARE(cell(1, 0), QString("14/05/2024"));
        QCOMPARE(ponto->tbPontoEdita.state(), DataSetState::Browse);
    }

    void closingStoresReloadsAndReturnsToTheMainViewsDay()
    {
        QVERIFY(ponto->tbPonto.locate("DtPonto", {kMonday.addDays(3)}));
        openWindow();
        typeText("0805");
        // Fechar while the cell is still being typed into.
        window->btFechar->click();
        QVERIFY(!window->isVisible());
        QCOMPARE(stored(kMonday.addDays(3)), QString("08:05 - - - - -"));   // typed on the day chosen
        QVERIFY(!ponto->tbPontoEdita.active());
        QCOMPARE(calls.join(", "), QString("AtualizaPeriodo, RecalculaFuncionarioAtual 16/05"));
        QCOMPARE(ponto->tbPonto["DtPonto"].asDate(), kMonday.addDays(3));
    }

    void closingRecalculatesTheEmployee()
    {
        QVERIFY(ponto->tbPonto.locate("DtPonto", {kMonday}));
        openWindow();
        // With the hooks cleared, the window's own reload and recalculation run instead of the
        // recorders.
        window->hooks = {};   // the data module's own reload and recalculation
        for (const char *typed : {"0805", "12", "13", "18"}) {
            typeText(typed);
            press(Qt::Key_Return);
        }
        window->close();
        QVERIFY(!ponto->tbPontoEdita.active());
        QCOMPARE(stored(kMonday), QString("08:05 12:00 13:00 18:00 - -"));
        // Against the 08:00 schedule, the punch at 08:05 gives slot 1 code 1 with five minutes.
        QCOMPARE(codeOfSlot1(kMonday), QString("1 00:05"));   // late within the tolerance
    }

    void runOpensModallyOnlyWithDayRecords()
    {
        // A period without days: refused with the message.
        ponto->period = {QDate(2024, 5, 19), QDate(2024, 5, 13)};
        // With the start after the end, no days load, so run refuses and shows a message.
        ponto->AtualizaPeriodo();
        QVERIFY(!TfrEditaPonto::run(*ponto, nullptr));
        QCOMPARE(messages->lastText(), QString::fromUtf8("Nenhum Funcionário selecionado."));

        ponto->period = {QDate(2024, 5, 13), QDate(2024, 5, 19)};
        ponto->AtualizaPeriodo();
        messages->clear();
        bool seen = false;
        // A zero-delay timer fires once run's modal loop is running. It checks the dialog is
        // visible with seven rows, then clicks Fechar so run can return.
        QTimer::singleShot(0, [&] {
            auto *shown = qobject_cast<TfrEditaPonto *>(QApplication::activeModalWidget());
            if (!shown)
                return;
            seen = shown->isVisible() && shown->model->rowCount() == 7;
            shown->btFechar->click();
        });
        PunchEditingHooks hooks;
        int recalculations = 0;
        hooks.recalculaFuncionarioAtual = [&](const QDate &) { ++recalculations; };
        // Given its own hooks, run returns true after the window closes, with one recalculation,
        // no message and tbPontoEdita closed.
        QVERIFY(TfrEditaPonto::run(*ponto, nullptr, hooks));
        QVERIFY(seen);
        QCOMPARE(recalculations, 1);
        QVERIFY(messages->shown.empty());
        QVERIFY(!ponto->tbPontoEdita.active());
    }
};

QTEST_MAIN(PunchEditingTest)
#include "PunchEditingTest.moc"
