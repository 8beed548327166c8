// The register marking dialog driven as a user would: the bound type group,
// amounts and reason on the current day record, "OK" on this day only, the
// copy to every day of the period, "Cancelar", and the collective copy over
// filtered employees. Set VYMAR_RENDER_DIR to get a PNG of the dialog.
#include "app/TfrProcessando.h"
#include "calc/PeriodTotals.h"
#include "data/TDmPonto.h"
#include "marking/ui/TfrApontarRegistro.h"
#include "registry/ui/TfrFiltroFuncionarioProcura.h"
#include "settings/Language.h"
#include "support/DataFixture.h"
#include "support/MarkingWorld.h"
#include "support/TotalsRow.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"
#include "time/clocktime.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <tuple>

namespace {

// The data of every test (three employees).
struct World : MarkingWorld {
    World() : MarkingWorld(3) {}

    // Slot n of a stored day as "code/reason/amount/extra" ("_" empty).
    QString stored(double cracha, const QDate &day, int n)
    {
        // Reads through a cursor of its own on the Ponto table rather than through
        // w.ponto->tbPonto, so the check sees what the database holds and does not move the record
        // the dialog is editing.
        Cursor c(data.dm().dbCadastro, "tbTesteLeitura", "Ponto");
        c.open();
        // When the employee has no record for that day the result is "missing", which the tests
        // use to show that no record was created, as for employee 3 on Tuesday after the
        // collective copy.
        if (!c.locate("Cracha;DtPonto", {cracha, day}))
            return "missing";
        // Null fields read "_" and time fields go through ClockText, so slot 2 after the first
        // test reads code 1, reason 3, amount 00:20, no extra: "1/3/00:20/_".
        auto text = [](Field &f, bool time) {
            return f.isNull() ? QString("_") : time ? ClockText(f.asFloat()) : f.asString();
        };
        return QStringList{text(TDmPonto::CodTotalizador(c, n), false), text(TDmPonto::CodAbono(c, n), false),
                           text(TDmPonto::ValorTotalizador(c, n), true), text(TDmPonto::ValorExtraAbono(c, n), true)}
            .join('/');
    }
};

// Days of a single week from Monday to Sunday; the every-day test walks kMon..kSun and expects
// only the weekdays to take the copy.
const QDate kMon(2024, 5, 13), kTue(2024, 5, 14), kWed(2024, 5, 15), kSat(2024, 5, 18), kSun(2024, 5, 19);

// Expected information text after the every-day copy, and after Cancel over a record that holds a
// reason; a mark with no reason never brings it.
const QString kAdvice = QString::fromUtf8("Devido a mudança na marcação de ponto, pode ser necessário refazer os cálculos.");

// True when the widget's font can draw ç; the first test requires this before it compares accented
// captions.
bool fontsPresent(QWidget &w) { return QFontMetrics(w.font()).inFontUcs4(U'ç'); }

// The tests expect this grey base on amount edits whose type is not the chosen one, and a normal
// base on the bound edit.
bool greyed(QWidget *w) { return w->palette().color(QPalette::Base) == QColor(0xC0, 0xC0, 0xC0); }

// True while the cursor holds an open edit on its current record.
bool inEdit(Cursor &c) { return c.state() == DataSetState::Edit; }

} // namespace

class RegisterMarkingTest : public QObject {
    Q_OBJECT
private slots:
    // Some tests switch to Spanish, so each one starts again from Portuguese, in which most
    // expected texts are written.
    void init() { setActiveLanguage(kPortugues); }

    // Marks slot 2 of employee 1 on Tuesday as "Atraso" 00:20 with reason 3 on this day only: OK
    // shows nothing and changes only that slot, and reopening shows the stored mark.
    void thisDayOnlyWritesTheBoundSlotAndSaysNothing()
    {
        World w;
        ScriptedMessageService messages;
        w.current(1, kTue);
        TfrApontarRegistro registro(*w.ponto);
        // Registro picks which of the four punch slots is marked; the stored checks below read
        // slot 2, while 0 and 5 are refused in a later test.
        registro.Registro = 2;
        registro.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registro));
        QVERIFY(fontsPresent(registro));

        QCOMPARE(registro.windowTitle(), QString("Apontar Registro"));
        QVERIFY(!registro.largo());
        QVERIFY(!registro.frFiltroFuncionarioProcura->isVisible());
        QCOMPARE(registro.btApontamentoColetivo->text(), QString("Apontamento Coletivo >>"));
        QCOMPARE(registro.rbApontar[0]->text(), QString("Somente este dia"));
        QCOMPARE(registro.rbApontar[1]->text(), QString("Todos os dias"));
        // The third option names the weekday of the current record, here Tuesday.
        QCOMPARE(registro.rbApontar[2]->text(), QString::fromUtf8("Todas as Terças-Feiras"));
        QVERIFY(registro.rbApontar[0]->isChecked());
        // Before any click the chosen type comes from the slot's stored code, which the fixture
        // holds as 0.
        QCOMPARE(registro.tipoRegistro(), std::optional<int>(0));   // the stored code
        QCOMPARE(registro.rxdblcAbono->currentText(), QString("Sem Abono"));
        for (DbLineEdit *e : {registro.dbeAtraso, registro.dbeFalta, registro.dbeExtra}) {
            QVERIFY(greyed(e));
            // No amount edit is bound to a field until a type is chosen.
            QVERIFY(!e->cursor());
        }
        QVERIFY(registro.btOK->hasFocus());
        // Showing the dialog does not open an edit; the first type choice does.
        QVERIFY(!inEdit(w.ponto->tbPonto));

        // "Atraso" by its label: the record is edited at once, its amount edit bound and focused.
        QTest::mouseClick(registro.lbTipoRegistro[1], Qt::LeftButton);
        QCOMPARE(registro.tipoRegistro(), std::optional<int>(1));
        QVERIFY(inEdit(w.ponto->tbPonto));
        // The type index is written to the slot's code at once, before OK, and only slot 2's field
        // is bound.
        QCOMPARE(TDmPonto::CodTotalizador(w.ponto->tbPonto, 2).asInteger(), 1);
        QCOMPARE(registro.dbeAtraso->fieldName(), QString("ValorTotalizador2"));
        QVERIFY(!greyed(registro.dbeAtraso));
        QVERIFY(greyed(registro.dbeFalta) && greyed(registro.dbeExtra));
        QVERIFY(registro.dbeAtraso->hasFocus());
        typeKeys(registro.dbeAtraso, "00:20");
        // Chooses the reason with code 3, which becomes the second part of the stored string.
        QVERIFY(registro.escolheMotivoAbono(3));
        QCOMPARE(registro.rxdblcAbono->currentText(), QString::fromUtf8("Atestado médico"));
        render(registro, "frApontarRegistro");

        QTest::mouseClick(registro.btOK, Qt::LeftButton);
        QVERIFY(!registro.isVisible());
        QCOMPARE(registro.result(), int(QDialog::Accepted));
        QVERIFY(messages.shown.empty());
        QCOMPARE(w.stored(1, kTue, 2), QString("1/3/00:20/_"));
        // Slot 1 of the same day and slot 2 of Monday keep their code 0, so only the bound slot of
        // the current day was written.
        QCOMPARE(w.stored(1, kTue, 1), QString("0/_/_/_"));
        QCOMPARE(w.stored(1, kMon, 2), QString("0/_/_/_"));
        QVERIFY(!inEdit(w.ponto->tbPonto));
        // Closing the dialog drops the binding of the amount edit.
        QVERIFY(!registro.dbeAtraso->cursor());   // unbound once closed

        // Shown again on the same day (the opener restores the positions): the
        // stored mark is what the controls show.
        QVERIFY(w.ponto->tbPonto.locate("DtPonto", {kTue}));
        registro.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registro));
        QCOMPARE(registro.tipoRegistro(), std::optional<int>(1));
        QCOMPARE(registro.dbeAtraso->text(), QString("00:20"));
        QCOMPARE(registro.motivoAbono(), std::optional<int>(3));
        QVERIFY(registro.btOK->hasFocus());
        QTest::mouseClick(registro.btCancelar, Qt::LeftButton);
        QCOMPARE(messages.shown.size(), size_t(1));   // the record holds a reason
        QCOMPARE(messages.shown[0].text, kAdvice);
    }

    // Switching the type clears the amount already typed, and Cancel restores slot 3 of Wednesday
    // as it was stored.
    void choosingATypeEmptiesTheAmountAndCancelUndoesEverything()
    {
        World w;
        ScriptedMessageService messages;
        w.current(1, kWed);
        TfrApontarRegistro registro(*w.ponto);
        registro.Registro = 3;
        registro.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registro));

        registro.rbTipoRegistro[1]->click();
        type(registro.dbeAtraso, "00:15");
        // The typed amount reaches ValorTotalizador3 of the edited record before any OK.
        QCOMPARE(ClockText(TDmPonto::ValorTotalizador(w.ponto->tbPonto, 3).asFloat()), QString("00:15"));
        registro.rbTipoRegistro[2]->click();   // "Falta": the amount typed under "Atraso" is lost
        QVERIFY(TDmPonto::ValorTotalizador(w.ponto->tbPonto, 3).isNull());
        QCOMPARE(registro.dbeFalta->fieldName(), QString("ValorTotalizador3"));
        QVERIFY(registro.dbeFalta->text().isEmpty());
        QVERIFY(greyed(registro.dbeAtraso) && registro.dbeAtraso->text().isEmpty());
        registro.rbTipoRegistro[1]->click();
        // Going back to "Atraso" does not bring 00:15 back.
        QVERIFY(registro.dbeAtraso->text().isEmpty());

        registro.rbTipoRegistro[3]->click();   // "Extra" types its amount into ValorExtraAbono
        QCOMPARE(registro.dbeExtra->fieldName(), QString("ValorExtraAbono3"));
        type(registro.dbeExtra, "01:10");
        QCOMPARE(ClockText(TDmPonto::ValorExtraAbono(w.ponto->tbPonto, 3).asFloat()), QString("01:10"));

        QTest::mouseClick(registro.btCancelar, Qt::LeftButton);
        QCOMPARE(registro.result(), int(QDialog::Rejected));
        QVERIFY(messages.shown.empty());   // no reason on the record
        // Code 0 with every other part empty, as before the dialog, so the edit was cancelled, not
        // posted.
        QCOMPARE(w.stored(1, kWed, 3), QString("0/_/_/_"));
        QVERIFY(!inEdit(w.ponto->tbPonto));
    }

    // "Extra" 00:40 with reason 3 copied to every day: the other weekdays get type 3 and reason 3
    // without the extra amount, and a single advice box follows.
    void everyDayCopiesTypeReasonAndAmountButNotTheExtraAmount()
    {
        World w;
        ScriptedMessageService messages;
        w.current(1, kWed);
        TfrApontarRegistro registro(*w.ponto);
        registro.Registro = 1;
        registro.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registro));

        registro.rbTipoRegistro[3]->click();
        type(registro.dbeExtra, "00:40");
        QVERIFY(registro.escolheMotivoAbono(3));
        registro.rbApontar[1]->click();
        QTest::mouseClick(registro.btOK, Qt::LeftButton);

        QVERIFY(!registro.isVisible());
        // Only the day being edited keeps the extra amount 00:40.
        QCOMPARE(w.stored(1, kWed, 1), QString("3/3/_/00:40"));
        for (QDate d = kMon; d <= kSun; d = d.addDays(1)) {
            if (d == kWed)
                continue;
            // Saturday and Sunday are expected with every part of slot 1 empty, while each other
            // weekday reads "3/3/_/_".
            QCOMPARE(w.stored(1, d, 1), d >= kSat ? QString("_/_/_/_") : QString("3/3/_/_"));
        }
        QCOMPARE(w.stored(1, kTue, 2), QString("0/_/_/_"));
        // Employee 2 gets no Wednesday record, so the copy stays within the current employee.
        QCOMPARE(w.stored(2, kWed, 1), QString("missing"));
        QCOMPARE(messages.shown.size(), size_t(1));
        QCOMPARE(messages.shown[0].text, kAdvice);
        QCOMPARE(messages.shown[0].caption, QString::fromUtf8("Atenção"));
        QCOMPARE(messages.shown[0].icon, MsgIcon::Information);
        // The cursor's controls are enabled again once the copy is done.
        QVERIFY(!w.ponto->tbPonto.controlsDisabled());
    }

    // A "Falta" of 04:00 in slot 4 copied to the employees left by a company filter, after a
    // Yes/No question that is first declined and then accepted.
    void collectiveCopyAsksThenMarksEveryFilteredEmployee()
    {
        World w;
        ScriptedMessageService messages;
        w.current(1, kTue);
        TfrProcessando processando;
        TfrApontarRegistro registro(*w.ponto);
        // The busy window given here is expected to be hidden once the copy ends.
        registro.busyWindow = &processando;
        registro.Registro = 4;
        registro.show();
        QVERIFY(QTest::qWaitForWindowExposed(&registro));

        // The width before the collective button is kept to prove that the button widens the
        // dialog.
        const int narrow = registro.width();
        QTest::mouseClick(registro.btApontamentoColetivo, Qt::LeftButton);
        QVERIFY(registro.largo());
        QVERIFY(registro.frFiltroFuncionarioProcura->isVisible());
        QVERIFY(registro.width() > narrow);
        QCOMPARE(registro.btApontamentoColetivo->text(), QString("<< Apontamento Individual"));
        // Filters by company 1, the first filter combo; employees 1 and 2 belong to it and
        // employee 3 does not, hence the count 2.
        registro.frFiltroFuncionarioProcura->choose(0, "1");
        QCOMPARE(registro.frFiltroFuncionarioProcura->lbQtdFunc->text(), QString("2"));
        QTest::mouseClick(registro.lbTipoRegistro[2], Qt::LeftButton);   // "Falta"
        type(registro.dbeFalta, "04:00");
        render(registro, "frApontarRegistro-coletivo");

        // Declined: nothing copied, the dialog open, the day still being edited.
        messages.answer(mbNo);
        QTest::mouseClick(registro.btOK, Qt::LeftButton);
        QCOMPARE(messages.shown.size(), size_t(1));
        QCOMPARE(messages.shown[0].text,
                 QString::fromUtf8("Você está preste a copiar o apontamento p/2Funcionarios. Confirma?"));
        QCOMPARE(messages.shown[0].icon, MsgIcon::Warning);
        QCOMPARE(messages.shown[0].buttons, mbYes | mbNo);
        QVERIFY(registro.isVisible());
        QVERIFY(inEdit(w.ponto->tbPonto));
        QVERIFY(!w.ponto->tbPonto.controlsDisabled());
        QCOMPARE(w.stored(1, kTue, 4), QString("0/_/_/_"));

        messages.answer(mbYes);
        QTest::mouseClick(registro.btOK, Qt::LeftButton);
        QVERIFY(!registro.isVisible());
        QVERIFY(!processando.isVisible());
        // Both messages are the two confirmations; a mark without a reason brings no advice.
        QCOMPARE(messages.shown.size(), size_t(2));   // no reason: no advice
        for (double c : {1.0, 2.0}) {
            // Each filtered employee gets code 2 with 04:00 on Tuesday only, while Wednesday keeps
            // code 0.
            QCOMPARE(w.stored(c, kTue, 4), QString("2/_/04:00/_"));
            QCOMPARE(w.stored(c, kWed, 4), QString("0/_/_/_"));
        }
        QCOMPARE(w.stored(3, kTue, 4), QString("missing"));
        // After the copy the employee list is back on badge 1 with all 3 records, the search
        // filter is removed and the marking cursor is back on employee 1.
        Cursor &list = w.data.dm().tbFuncionario;
        QCOMPARE(list["Cracha"].asFloat(), 1.0);
        QCOMPARE(list.recordCount(), 3);
        QVERIFY(!w.data.dm().tbFuncionarioProcura.filtered());
        QCOMPARE(w.ponto->tbPonto["Cracha"].asFloat(), 1.0);
    }

    // Slots 0 and 5 lie outside the four punches: exec returns Rejected after one message in the
    // active language, checked in both languages.
    void aSlotOutsideTheFourPunchesIsRefused()
    {
        World w;
        w.current(1, kTue);
        ScriptedMessageService messages;
        TfrApontarRegistro registro(*w.ponto);
        for (const auto &[slot, language, why] :
             std::vector<std::tuple<int, QString, const char *>>{{0, kPortugues, "Selecione uma coluna de marcação."},
                                                                 {5, kPortugues, "Selecione uma coluna de marcação."},
                                                                 {0, kEspanhol, "Seleccione una columna de marcación."}}) {
            setActiveLanguage(language);
            messages.clear();
            registro.Registro = slot;
            QCOMPARE(registro.exec(), int(QDialog::Rejected));
            QVERIFY(!registro.isVisible());
            QCOMPARE(messages.shown.size(), size_t(1));
            QCOMPARE(messages.lastText(), QString::fromUtf8(why));
        }
        // The loop leaves Spanish active, so Portuguese is set back before the next test.
        setActiveLanguage(kPortugues);
    }

    void spanishTexts()
    {
        World w;
        setActiveLanguage(kEspanhol);
        w.current(1, kTue);
        TfrApontarRegistro registro(*w.ponto);
        registro.Registro = 1;
        registro.show();
        QCOMPARE(registro.btApontamentoColetivo->text(), QString("Apuntamiento Colectivo >>"));
        QCOMPARE(registro.rbApontar[0]->text(), QString::fromUtf8("Solamente este día"));
        // The weekday option follows the current day, Tuesday, in the active language.
        QCOMPARE(registro.rbApontar[2]->text(), QString("Todos los Martes"));
        // Closes the dialog shown above, which is never exposed or waited for.
        registro.reject();
    }
};

QTEST_MAIN(RegisterMarkingTest)
#include "RegisterMarkingTest.moc"
