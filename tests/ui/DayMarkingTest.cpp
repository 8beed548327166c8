// The day and period marking dialogs driven as a user would: an individual
// day marking and a collective period marking over filtered employees, with
// the codes stored on the day records checked. Set VYMAR_RENDER_DIR to get a
// PNG of each dialog.
#include "app/TfrProcessando.h"
#include "calc/PeriodTotals.h"
#include "data/TDmPonto.h"
#include "marking/ui/TfrApontarDia.h"
#include "marking/ui/TfrApontarPeriodo.h"
#include "registry/ui/TfrFiltroFuncionarioProcura.h"
#include "settings/Language.h"
#include "support/DataFixture.h"
#include "support/MarkingWorld.h"
#include "support/TotalsRow.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// The data of every test (four employees).
struct World : MarkingWorld {
    // Each test builds its own World, so the four employees (badges 1 to 4, as the filter count of
    // 4 below shows) and their day records start afresh.
    World() : MarkingWorld(4) {}

    // "code/reason" of the four slots of a stored day ("_" empty).
    QString stored(double cracha, const QDate &day)
    {
        // Reads through its own Cursor on the Ponto table, opened on each call, so a check always
        // sees what the dialogs have just posted.
        Cursor c(data.dm().dbCadastro, "tbTesteLeitura", "Ponto");
        c.open();
        // The key is the pair badge and date; a day the dialogs never wrote gives "missing", which
        // is how the tests prove an employee or day was left alone.
        if (!c.locate("Cracha;DtPonto", {cracha, day}))
            return "missing";
        QStringList out;
        // One entry per slot 1 to 4: code, "/", reason, with "_" for a null field and "+" added
        // when ValorTotalizador holds a value. For example, "6/3|6/3" at the end means slots 3 and
        // 4 carry code 6, reason 3 and no value.
        for (int n = 1; n <= 4; ++n) {
            Field &code = TDmPonto::CodTotalizador(c, n), &reason = TDmPonto::CodAbono(c, n);
            out << (code.isNull() ? "_" : code.asString()) + "/" + (reason.isNull() ? "_" : reason.asString()) +
                       (TDmPonto::ValorTotalizador(c, n).isNull() ? "" : "+");
        }
        return out.join('|');
    }
};

// Monday 13 to Sunday 19 May 2024 is one whole week, so the loop from kMon to kSun visits every
// weekday once.
const QDate kMon(2024, 5, 13), kTue(2024, 5, 14), kWed(2024, 5, 15), kSun(2024, 5, 19);

// A test fails here instead of comparing captions whose accented letters the installed font cannot
// draw.
bool fontsPresent(QWidget &w) { return QFontMetrics(w.font()).inFontUcs4(U'ç'); }

} // namespace

class DayMarkingTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, so the expected captions below are always the Portuguese ones.
    void init() { setActiveLanguage(kPortugues); }

    void individualDayMarkingMarksEveryDayOfTheCurrentEmployee()
    {
        World w;
        ScriptedMessageService messages;
        // With kWed as the day, the third choice reads "Todas as Quartas-Feiras"; with kTue below
        // it reads "Terças-Feiras".
        w.current(1, kWed);
        TfrApontarDia dia(*w.ponto);
        int recalculated = 0;
        // Counts the recalculations the dialog asks for, so the test can tell that OK triggers
        // exactly one and Cancel none.
        dia.RecalculaFuncionarioAtual = [&] { ++recalculated; };
        dia.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dia));
        QVERIFY(fontsPresent(dia));

        QCOMPARE(dia.windowTitle(), QString("Apontar Dia"));
        // The dialog opens narrow, with the employee filter hidden until "Apontamento Coletivo >>"
        // is pressed.
        QVERIFY(!dia.largo());
        QVERIFY(!dia.frFiltroFuncionarioProcura->isVisible());
        QCOMPARE(dia.btApontamentoColetivo->text(), QString("Apontamento Coletivo >>"));
        QCOMPARE(dia.rbApontar[0]->text(), QString("Somente este dia"));
        QCOMPARE(dia.rbApontar[1]->text(), QString("Todos os dias"));
        QCOMPARE(dia.rbApontar[2]->text(), QString("Todas as Quartas-Feiras"));
        QVERIFY(dia.rbApontar[0]->isChecked());
        QVERIFY(dia.rbTipoApontamento[0]->isChecked());
        QCOMPARE(dia.rxdblcAbono->currentText(), QString("Sem Abono"));
        QCOMPARE(dia.rxdblcAbono->count(), 2);
        QVERIFY(dia.btOK->hasFocus());
        render(dia, "frApontarDia");

        // Clicking the label, not the radio button, must still check the matching option.
        QTest::mouseClick(dia.lbTipoApontamento[1], Qt::LeftButton);   // "Folga", by its label
        QVERIFY(dia.rbTipoApontamento[1]->isChecked());
        QVERIFY(dia.escolheMotivoAbono(3));
        QCOMPARE(dia.rxdblcAbono->currentText(), QString::fromUtf8("Atestado médico"));
        dia.rbApontar[1]->click();
        QTest::mouseClick(dia.btOK, Qt::LeftButton);

        QVERIFY(!dia.isVisible());
        QCOMPARE(dia.result(), int(QDialog::Accepted));
        QVERIFY(messages.shown.empty());
        // Every day of the week of badge 1 gets the same code and reason in all four slots, while
        // badge 2 has no row even on kWed.
        for (QDate d = kMon; d <= kSun; d = d.addDays(1))
            QCOMPARE(w.stored(1, d), QString("4/3|4/3|4/3|4/3"));
        QCOMPARE(w.stored(2, kWed), QString("missing"));
        QCOMPARE(recalculated, 1);
        // After the write the employee list still stands on badge 1.
        QCOMPARE(w.data.dm().tbFuncionario["Cracha"].asFloat(), 1.0);

        // Shown again: everything starts afresh; Cancel writes nothing and,
        // without a reason, nothing is recalculated.
        dia.show();
        // A second show resets the type and the reason chosen before.
        QVERIFY(dia.rbTipoApontamento[0]->isChecked());
        QCOMPARE(dia.rxdblcAbono->currentIndex(), 0);
        QTest::mouseClick(dia.btCancelar, Qt::LeftButton);
        QCOMPARE(dia.result(), int(QDialog::Rejected));
        QCOMPARE(recalculated, 1);
    }

    void collectivePeriodMarkingMarksTheFilteredEmployees()
    {
        World w;
        ScriptedMessageService messages;
        // Badge 3 on a Tuesday is the current employee of the collective test.
        w.current(3, kTue);
        TfrProcessando processando;
        TfrApontarPeriodo periodo(*w.ponto);
        // The dialog uses this window while it writes; it must be hidden again once the dialog
        // closes.
        periodo.busyWindow = &processando;
        // Period 2 sets the title and limits the write to slots 3 and 4, as the stored strings
        // below show.
        periodo.Periodo = 2;
        periodo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&periodo));
        QCOMPARE(periodo.windowTitle(), QString::fromUtf8("Apontar 2º Período"));
        QCOMPARE(periodo.rbApontar[2]->text(), QString::fromUtf8("Todas as Terças-Feiras"));
        render(periodo, "frApontarPeriodo");

        // The width is taken before widening, to prove the collective mode makes the dialog
        // larger.
        const int narrow = periodo.width();
        QTest::mouseClick(periodo.btApontamentoColetivo, Qt::LeftButton);
        QVERIFY(periodo.largo());
        QVERIFY(periodo.frFiltroFuncionarioProcura->isVisible());
        QVERIFY(periodo.width() > narrow);
        QCOMPARE(periodo.btApontamentoColetivo->text(), QString("<< Apontamento Individual"));
        QCOMPARE(periodo.frFiltroFuncionarioProcura->lbQtdFunc->text(), QString("4"));
        // Choosing "1" in the filter's first field leaves the two employees of company 1.
        periodo.frFiltroFuncionarioProcura->choose(0, "1");
        QCOMPARE(periodo.frFiltroFuncionarioProcura->lbQtdFunc->text(), QString("2"));
        QTest::mouseClick(periodo.lbTipoApontamento[3], Qt::LeftButton);   // "Feriado"
        QVERIFY(periodo.escolheMotivoAbono(3));
        periodo.rbApontar[2]->click();
        render(periodo, "frApontarPeriodo-coletivo");

        // Declined: nothing written, the dialog stays open.
        messages.answer(mbNo);
        QTest::mouseClick(periodo.btOK, Qt::LeftButton);
        QCOMPARE(messages.shown.size(), size_t(1));
        QCOMPARE(messages.shown[0].text,
                 QString::fromUtf8("Você está preste a copiar o apontamento p/2Funcionarios. Confirma?"));
        QCOMPARE(messages.shown[0].icon, MsgIcon::Warning);
        QCOMPARE(messages.shown[0].buttons, mbYes | mbNo);
        QVERIFY(periodo.isVisible());
        // Badge 3's Tuesday still holds code 0 and no reason in every slot after the refusal.
        QCOMPARE(w.stored(3, kTue), QString("0/_|0/_|0/_|0/_"));

        messages.answer(mbYes);
        QTest::mouseClick(periodo.btOK, Qt::LeftButton);
        QVERIFY(!periodo.isVisible());
        QVERIFY(!processando.isVisible());
        // After Yes three messages have been shown: the refused question, a second one not checked
        // here, and the recalculation warning.
        QCOMPARE(messages.shown.size(), size_t(3));
        QCOMPARE(messages.shown[2].text,
                 QString::fromUtf8("Devido a mudança na marcação de ponto, pode ser necessário refazer os cálculos."));
        QCOMPARE(messages.shown[2].caption, QString::fromUtf8("Atenção"));

        // The current employee and the two of company 1: every Tuesday's
        // second period; the first period and the other days untouched.
        for (double c : {1.0, 2.0, 3.0}) {
            QCOMPARE(w.stored(c, kTue), QString("0/_|0/_|6/3|6/3"));
            QCOMPARE(w.stored(c, kWed), QString("0/_|0/_|0/_|0/_"));
        }
        // Badge 4 is outside company 1 and gets no Tuesday row at all.
        QCOMPARE(w.stored(4, kTue), QString("missing"));
        Cursor &list = w.data.dm().tbFuncionario;
        // The collective write leaves the list on the current employee, shows all four records
        // again and drops the search filter.
        QCOMPARE(list["Cracha"].asFloat(), 3.0);
        QCOMPARE(list.recordCount(), 4);
        QVERIFY(!w.data.dm().tbFuncionarioProcura.filtered());
        QCOMPARE(w.ponto->tbPonto["Cracha"].asFloat(), 3.0);
    }

    void busyWindowShowsItsText()
    {
        TfrProcessando processando;
        processando.showBusy();
        QCOMPARE(processando.windowTitle(), QString("Solvane"));
        QCOMPARE(processando.paProcessando->text(), QString("Processando. Aguarde..."));
        // Without a close button the busy window can only be hidden by closeBusy.
        QVERIFY(!(processando.windowFlags() & Qt::WindowCloseButtonHint));
        render(processando, "frProcessando");
        processando.closeBusy();
        QVERIFY(!processando.isVisible());
    }
};

QTEST_MAIN(DayMarkingTest)
#include "DayMarkingTest.moc"
