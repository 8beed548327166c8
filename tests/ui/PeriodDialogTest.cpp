// The period dialog: the two calendar rules, "Padrão", and the attendance
// period taking the chosen dates whichever way it closes. Set
// VYMAR_RENDER_DIR to get a PNG of it.
#include "app/TfrPeriodoPonto.h"
#include "settings/Language.h"
#include "time/clocktime.h"
#include "support/WindowTesting.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

QDate d(const char *text) { return QDate::fromString(QLatin1String(text), QStringLiteral("dd/MM/yyyy")); }

// The main window's side: the attendance period and what the dialog ran.
struct MainSide {
    AttendancePeriod period{d("16/02/2024"), d("15/03/2024")};
    int defaults = 0;
    QStringList applied;   // the period held each time the reload ran

    explicit MainSide(TfrPeriodoPonto &dialog)
    {
        dialog.period = &period;
        dialog.onDefaultPeriod = [this] {
            ++defaults;
            period = {d("01/03/2024"), d("14/03/2024")};
        };
        dialog.onApplied = [this] { applied << text(); };
    }
    QString text() const { return DateText(period.start) + " - " + DateText(period.end); }
};

void click(QCalendarWidget *calendar, const QDate &date)
{
    calendar->setSelectedDate(date);
    emit calendar->clicked(date);
}

bool fontsPresent(QWidget &w) { return QFontMetrics(w.font()).inFontUcs4(U'í'); }

} // namespace

class PeriodDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init() { setActiveLanguage(kPortugues); }

    // A date chosen with the keyboard counts as one chosen with the mouse.
    void keyboardChoosesDatesToo()
    {
        TfrPeriodoPonto dialog;
        MainSide main(dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QWidget *days = dialog.mcFinalPeriodo->findChild<QTableView *>();
        QVERIFY(days);
        days->setFocus();
        QTest::keyClick(days, Qt::Key_Right);
        QCOMPARE(dialog.lbFinal->text(), QString("16/03/2024"));
        dialog.mcInicioPeriodo->findChild<QTableView *>()->setFocus();
        for (int i = 0; i < 5; ++i)   // five weeks on: past the end, which follows
            QTest::keyClick(dialog.mcInicioPeriodo->findChild<QTableView *>(), Qt::Key_Down);
        QCOMPARE(dialog.lbInicio->text(), QString("22/03/2024"));
        QCOMPARE(dialog.lbFinal->text(), QString("22/03/2024"));
        dialog.btOK->click();
        QCOMPARE(main.applied, QStringList({"22/03/2024 - 22/03/2024"}));
    }

    // Enter in either calendar accepts, as OK does, with the date the keys chose.
    void enterInACalendarAccepts()
    {
        for (bool startCalendar : {true, false}) {
            TfrPeriodoPonto dialog;
            MainSide main(dialog);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCalendarWidget *calendar = startCalendar ? dialog.mcInicioPeriodo : dialog.mcFinalPeriodo;
            QWidget *days = calendar->findChild<QTableView *>();
            days->setFocus();
            QTest::keyClick(days, Qt::Key_Left);
            QTest::keyClick(days, Qt::Key_Return);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(main.applied, QStringList{startCalendar ? "15/02/2024 - 15/03/2024" : "16/02/2024 - 14/03/2024"});
        }
    }

    void showingTakesThePeriod()
    {
        TfrPeriodoPonto dialog;
        MainSide main(dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(fontsPresent(dialog));
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Seleciona o Período do Ponto"));
        QCOMPARE(dialog.lbTituloInicio->text(), QString::fromUtf8("Início:"));
        QCOMPARE(dialog.lbTituloFinal->text(), QString("Final:"));
        QCOMPARE(dialog.btPadrao->text(), QString::fromUtf8("Padrão"));
        QCOMPARE(dialog.btPadrao->toolTip(), QString::fromUtf8("Volta para o período padrão"));
        QCOMPARE(dialog.lbInicio->text(), QString("16/02/2024"));
        QCOMPARE(dialog.lbFinal->text(), QString("15/03/2024"));
        QCOMPARE(dialog.mcInicioPeriodo->selectedDate(), d("16/02/2024"));
        QCOMPARE(dialog.mcFinalPeriodo->selectedDate(), d("15/03/2024"));
        QCOMPARE(dialog.mcFinalPeriodo->monthShown(), 3);

        // Fixed size, and nothing cut off.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        for (QAbstractButton *b : dialog.findChildren<QAbstractButton *>())
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        for (QLabel *l : {dialog.lbTituloInicio, dialog.lbTituloFinal, dialog.lbInicio, dialog.lbFinal})
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
        QVERIFY(dialog.mcInicioPeriodo->geometry().bottom() < dialog.btOK->geometry().top());
        render(dialog, "TfrPeriodoPonto");

        // Shown again, it takes the period as it is now.
        dialog.hide();
        main.period = {d("01/01/2024"), d("31/01/2024")};
        dialog.show();
        QCOMPARE(dialog.lbInicio->text(), QString("01/01/2024"));
        QCOMPARE(dialog.mcFinalPeriodo->selectedDate(), d("31/01/2024"));
    }

    void calendarClicks()
    {
        TfrPeriodoPonto dialog;
        MainSide main(dialog);
        dialog.show();

        // A start after the end takes the end with it.
        click(dialog.mcInicioPeriodo, d("20/03/2024"));
        QCOMPARE(dialog.mcFinalPeriodo->selectedDate(), d("20/03/2024"));
        QCOMPARE(dialog.lbInicio->text(), QString("20/03/2024"));
        QCOMPARE(dialog.lbFinal->text(), QString("20/03/2024"));

        // An end 400 days after the start stops at start + 365.
        click(dialog.mcFinalPeriodo, d("24/04/2025"));
        QCOMPARE(dialog.mcFinalPeriodo->selectedDate(), d("20/03/2025"));
        QCOMPARE(dialog.mcInicioPeriodo->selectedDate(), d("20/03/2024"));
        QCOMPARE(dialog.lbFinal->text(), QString("20/03/2025"));

        // The start calendar does not apply the limit.
        click(dialog.mcInicioPeriodo, d("01/01/2024"));
        QCOMPARE(dialog.lbInicio->text(), QString("01/01/2024"));
        QCOMPARE(dialog.lbFinal->text(), QString("20/03/2025"));

        // An end before the start takes the start with it.
        click(dialog.mcFinalPeriodo, d("10/12/2023"));
        QCOMPARE(dialog.lbInicio->text(), QString("10/12/2023"));
        QCOMPARE(dialog.lbFinal->text(), QString("10/12/2023"));
        QCOMPARE(dialog.mcInicioPeriodo->selectedDate(), d("10/12/2023"));

        // Nothing reaches the main window before the dialog closes.
        QCOMPARE(main.period.start, d("16/02/2024"));
        QVERIFY(main.applied.isEmpty());
    }

    void padraoRestoresTheDefaultPeriod()
    {
        TfrPeriodoPonto dialog;
        MainSide main(dialog);
        dialog.show();
        click(dialog.mcInicioPeriodo, d("05/06/2023"));
        QTest::mouseClick(dialog.btPadrao, Qt::LeftButton);
        QCOMPARE(main.defaults, 1);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.lbInicio->text(), QString("01/03/2024"));
        QCOMPARE(dialog.lbFinal->text(), QString("14/03/2024"));
        QCOMPARE(dialog.mcInicioPeriodo->selectedDate(), d("01/03/2024"));
        QCOMPARE(dialog.mcFinalPeriodo->selectedDate(), d("14/03/2024"));
        QVERIFY(main.applied.isEmpty());
    }

    void everyCloseApplies_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << "ok";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("title bar") << "close";
    }
    void everyCloseApplies()
    {
        QFETCH(QString, how);
        TfrPeriodoPonto dialog;
        MainSide main(dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        click(dialog.mcInicioPeriodo, d("01/04/2024"));
        click(dialog.mcFinalPeriodo, d("30/04/2024"));
        if (how == "ok")
            QTest::mouseClick(dialog.btOK, Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(main.period, (AttendancePeriod{d("01/04/2024"), d("30/04/2024")}));
        // The reload ran once, with the new period already set.
        QCOMPARE(main.applied, QStringList{"01/04/2024 - 30/04/2024"});
    }

    void closingUnchangedKeepsThePeriodAndReloads()
    {
        TfrPeriodoPonto dialog;
        MainSide main(dialog);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Return);   // OK is the default button
        QVERIFY(!dialog.isVisible());
        QCOMPARE(main.applied, QStringList{"16/02/2024 - 15/03/2024"});
        // A hidden dialog closes nothing and applies nothing.
        dialog.reject();
        QCOMPARE(main.applied.size(), 1);
    }

    void spanishTexts()
    {
        setActiveLanguage(kEspanhol);
        TfrPeriodoPonto dialog;
        MainSide main(dialog);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Selecciona el Período del Punto"));
        QCOMPARE(dialog.btPadrao->text(), QString::fromUtf8("Estándar"));
        QCOMPARE(dialog.lbInicio->text(), QString("16/02/2024"));
        render(dialog, "TfrPeriodoPonto-es");
    }
};

QTEST_MAIN(PeriodDialogTest)
#include "PeriodDialogTest.moc"
