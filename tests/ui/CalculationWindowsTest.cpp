// The calculation window, its progress window and the selection dialog of
// the redefinition of days off, driven as a user would. Set VYMAR_RENDER_DIR
// to get a PNG of each.
#include "calc/PeriodTotals.h"
#include "calc/ui/TfrCalculo.h"
#include "calc/ui/TfrImprimir.h"
#include "calc/ui/TfrProgressoCalculo.h"
#include "data/TDmPonto.h"
#include "registry/ui/TfrFiltroFuncionarioProcura.h"
#include "settings/Language.h"
#include "support/MarkingWorld.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

namespace {

// Employees 1 and 2 of company 1, 3 and 4 of company 2, each with a late Monday.
struct World : MarkingWorld {
    // Writes one marking row per badge 1 to 4 for the same Monday through a cursor of its own.
    // Then it refreshes the shared data so that the module's cursors see those rows, puts the
    // employee list on its first record and calls AtualizaPeriodo before any test touches ponto.
    World() : MarkingWorld(4)
    {
        Cursor p(data.dm().dbCadastro, "tbTestePonto", "Ponto");
        p.open();
        for (int c = 1; c <= 4; ++c) {
            p.append();
            p["Cracha"].setAsFloat(c);
            p["DtPonto"].setAsDate(QDate(2024, 5, 13));
            // Slot n takes the n-th clock text through ParseClock. Only the first mark, 08:25, is
            // off the hour; that is the late Monday the struct's comment speaks of.
            const char *times[] = {"08:25", "12:00", "13:00", "18:00"};
            for (int n = 1; n <= 4; ++n)
                TDmPonto::HoraPonto(p, n).setAsFloat(ParseClock(times[n - 1]));
            p.post();
        }
        data.refreshAll();
        data.dm().tbFuncionario.first();
        ponto->AtualizaPeriodo();
    }

    // Reads through a separate cursor, so the result is what was stored rather than what the
    // module has loaded. It returns totalizer code 1 of that badge's Monday row. The tests read 2
    // as calculated and 0 as untouched.
    int codeOf(double cracha)
    {
        Cursor c(data.dm().dbCadastro, "tbTesteLeitura", "Ponto");
        c.open();
        c.locate("Cracha;DtPonto", {cracha, QDate(2024, 5, 13)});
        return TDmPonto::CodTotalizador(c, 1).asInteger();
    }
};

// A font without a glyph for ç would render the Portuguese captions with boxes. The checks that
// use this fail in that case instead of saving a misleading picture.
bool fontsPresent(QWidget &w) { return QFontMetrics(w.font()).inFontUcs4(U'ç'); }

} // namespace

class CalculationWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Each test starts in Portuguese, because calculationWindowShowsItsOptions switches to Spanish
    // and does not switch back.
    void init() { setActiveLanguage(kPortugues); }

    void calculationWindowShowsItsOptions()
    {
        World w;
        TfrProgressoCalculo progresso;
        TfrCalculo calculo(*w.ponto, &progresso);
        // These options are set before showing on purpose: the checks below prove that showing the
        // window brings the radio back to the current employee.
        calculo.rbSelecionados->setChecked(true);
        calculo.ckApagarAbonos->setChecked(true);
        calculo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calculo));
        QVERIFY(fontsPresent(calculo));
        QCOMPARE(calculo.windowTitle(), QString("Calcular Totalizadores "));
        QCOMPARE(calculo.rgCalcular->title(), QString(" Calcular... "));
        QVERIFY2(calculo.rbFuncionarioAtual->isChecked(), "option 0 on every showing");
        QVERIFY(!calculo.frFiltroFuncionarioProcura->rxdblcFiltroEmpresa->isEnabled());
        // Focus starts on Cancel, so pressing Enter at once does not start a calculation.
        QVERIFY(calculo.btCancelar->hasFocus());
        QVERIFY(calculo.interativo);
        QCOMPARE(calculo.rbFuncionarioAtual->text(), QString::fromUtf8("Somente o funcionário atual"));
        calculo.rbSelecionados->setChecked(true);
        QVERIFY(calculo.frFiltroFuncionarioProcura->rxdblcFiltroEmpresa->isEnabled());
        render(calculo, "frCalculo");
        // Every text fits.
        for (QAbstractButton *b : calculo.findChildren<QAbstractButton *>())
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        calculo.hide();

        // The language changes while the window is hidden, and showing it again must pick up the
        // Spanish texts.
        setActiveLanguage(kEspanhol);
        calculo.show();
        QCOMPARE(calculo.rbFuncionarioAtual->text(), QString::fromUtf8("Solamente el funcionario actual"));
        render(calculo, "frCalculo_es");
        calculo.hide();
    }

    void interactiveRunOverTheFilterShowsProgress()
    {
        World w;
        ScriptedMessageService messages;
        // The single scripted Yes answers the window's confirmation. The first check after the
        // click makes sure exactly one message was shown.
        messages.answer(mbYes);
        TfrProgressoCalculo progresso;
        TfrCalculo calculo(*w.ponto, &progresso);
        calculo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calculo));
        calculo.rbSelecionados->setChecked(true);
        // Filter choice 0 with "1" selects company 1, so badges 1 and 2 are calculated. That is
        // why the maximum is 2, the bar passes 1 then 2, the badge label ends on 2 padded to ten
        // digits, and badge 3 stays at 0.
        calculo.frFiltroFuncionarioProcura->choose(0, "1");
        // Watch the bar while the run moves it.
        QList<int> seen;
        QObject::connect(progresso.pbProgresso, &QProgressBar::valueChanged, [&](int v) { seen << v; });
        QTest::mouseClick(calculo.btCalcular, Qt::LeftButton);

        QCOMPARE(messages.shown.size(), size_t(1));
        QCOMPARE(calculo.result(), int(QDialog::Accepted));
        QVERIFY(!calculo.isVisible());
        QVERIFY(progresso.isVisible());
        QVERIFY(!progresso.isModal());
        QCOMPARE(progresso.pbProgresso->maximum(), 2);
        QCOMPARE(seen, (QList<int>{1, 2}));
        QCOMPARE(progresso.lbStatus->text(), QString::fromUtf8("Cálculo completo"));
        QCOMPARE(progresso.lbCracha->text(), QString("0000000002"));
        QVERIFY(progresso.btFechar->isEnabled());
        QVERIFY(fontsPresent(progresso));
        render(progresso, "frProgressoCalculo");
        QCOMPARE(w.codeOf(1), 2);
        QCOMPARE(w.codeOf(2), 2);
        QCOMPARE(w.codeOf(3), 0);
        QTest::mouseClick(progresso.btFechar, Qt::LeftButton);
        QVERIFY(!progresso.isVisible());
    }

    // While a question of the calculation is open the header (the employee
    // list's current employee) and the grid (the loaded days) show the same
    // employee: the list moves to the chosen employees only afterwards.
    void questionsAreAskedWithTheScreenOnOneEmployee()
    {
        World w;
        // Becomes the message service for its own lifetime and restores none on destruction. At
        // each question it records the header's badge and the grid's badge, and it always answers
        // Yes.
        struct HeaderWatch final : MessageService {
            TDmPonto &ponto;
            QList<QPair<double, double>> seen;   // (header's badge, grid's badge) at each question
            explicit HeaderWatch(TDmPonto &p) : ponto(p) { setMessageService(this); }
            ~HeaderWatch() override { setMessageService(nullptr); }
            MsgButton show(const MessageRequest &) override
            {
                seen.append({ponto.cadastro.tbFuncionario["Cracha"].asFloat(), ponto.tbPonto["Cracha"].asFloat()});
                return mbYes;
            }
        } watch(*w.ponto);
        TfrProgressoCalculo progresso;
        TfrCalculo calculo(*w.ponto, &progresso);
        calculo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calculo));
        calculo.rbSelecionados->setChecked(true);
        // Badge 1 is on screen while badges 3 and 4 are chosen, so any question asked after the
        // list moved would record 3 in the header.
        calculo.frFiltroFuncionarioProcura->choose(0, "2");   // employees 3 and 4; employee 1 on the screen
        calculo.ckApagarAbonos->setChecked(true);
        QTest::mouseClick(calculo.btCalcular, Qt::LeftButton);
        using Seen = QList<QPair<double, double>>;
        // This run asks two questions, and both find badge 1 in the header and in the grid.
        QCOMPARE(watch.seen, (Seen{{1, 1}, {1, 1}}));
        QCOMPARE(w.codeOf(3), 2);   // the chosen employees were calculated
        QCOMPARE(w.codeOf(1), 0);
    }

    void progressWindowDuringTheRun()
    {
        TfrProgressoCalculo progresso;
        // start(1000) then employee 457 and 456 steps leave the window mid-run. finish(false)
        // reports an interruption and only then enables the close button.
        progresso.start(1000);
        progresso.employee(457);
        for (int i = 0; i < 456; ++i)
            progresso.step();
        QCOMPARE(progresso.lbStatus->text(), QString("Calculando..."));
        QVERIFY(!progresso.btFechar->isEnabled());
        render(progresso, "frProgressoCalculo_running");
        progresso.finish(false);
        QCOMPARE(progresso.lbStatus->text(), QString::fromUtf8("Cálculo interrompido"));
        QVERIFY(progresso.btFechar->isEnabled());

        // What the window adds to a run over 1,000 employees: one repaint and
        // one step each (the figure is printed; the run itself is benchmarked
        // in bench/bench_calculation).
        progresso.start(1000);
        // start shows the window here. Waiting for it to be exposed makes the paints counted below
        // come from the run and not from the first showing.
        QVERIFY(QTest::qWaitForWindowExposed(&progresso));
        int paints = 0;
        // Counts Paint events on the window and returns false, so each event still reaches the
        // window and the count does not change what is drawn.
        struct PaintCounter : QObject {
            int &n;
            explicit PaintCounter(int &n) : n(n) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                n += e->type() == QEvent::Paint ? 1 : 0;
                return false;
            }
        } counter(paints);
        progresso.installEventFilter(&counter);
        QElapsedTimer timer;
        timer.start();
        for (int c = 1; c <= 1000; ++c) {
            progresso.employee(c);
            progresso.step();
        }
        progresso.finish(true);
        qInfo("progress window over 1,000 employees: %lld ms, %d paints", timer.elapsed(), paints);
        QCOMPARE(progresso.pbProgresso->value(), 1000);
        // At least 1,000 paints means each employee forces a repaint. Batched updates would fail
        // this check.
        QVERIFY2(paints >= 1000, "the window repaints for every employee");
        progresso.removeEventFilter(&counter);
    }

    void silentRunShowsNothing()
    {
        World w;
        ScriptedMessageService messages;
        TfrProgressoCalculo progresso;
        TfrCalculo calculo(*w.ponto, &progresso);
        calculo.ckApagarAbonos->setChecked(true);
        // The silent run asks nothing and shows no window. Afterwards the delete option is
        // unchecked again, and only the current employee, badge 1, is calculated.
        QVERIFY(calculo.CalculaSilencioso());
        QVERIFY(messages.shown.empty());
        QVERIFY(!progresso.isVisible());
        QVERIFY(!calculo.isVisible());
        QVERIFY(!calculo.ckApagarAbonos->isChecked());
        QCOMPARE(w.codeOf(1), 2);
        QCOMPARE(w.codeOf(3), 0);
    }

    void redefinitionDialog()
    {
        World w;
        TfrImprimir imprimir(*w.ponto);
        imprimir.chkAtraso->setChecked(true);
        imprimir.rbSelecionados->setChecked(true);
        // prepare resets the dialog: the option ticked and the selection radio chosen before it
        // are both undone, as the checks after it show.
        imprimir.prepare();
        QCOMPARE(imprimir.windowTitle(), QString("Redefinir Folgas e DUNT's"));
        QCOMPARE(imprimir.rbImprimir->title(), QString("Selecionar"));
        QCOMPARE(imprimir.btImprimir->text(), QString("Redefinir"));
        QVERIFY(imprimir.rbFuncionarioAtual->isChecked());
        QVERIFY(!imprimir.overwrite());
        QCOMPARE(imprimir.height(), 479);
        QVERIFY(imprimir.width() >= 230);

        // The dialog shown modally: choose the selection of company 2, tick the option, OK.
        bool checked = false;
        // choose() below opens the dialog modally. This zero-delay timer runs inside that modal
        // loop and drives the dialog, and clicking Redefinir closes it so that choose() returns
        // true. A failing QVERIFY here returns only from the lambda, so the flag proves the lambda
        // reached its end.
        QTimer::singleShot(0, [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&imprimir));
            QVERIFY(fontsPresent(imprimir));
            QVERIFY(!imprimir.frFiltroFuncionarioProcura->rxdblcFiltroEmpresa->isEnabled());
            imprimir.rbSelecionados->setChecked(true);
            imprimir.frFiltroFuncionarioProcura->choose(0, "2");
            imprimir.chkAtraso->setChecked(true);
            // Nothing is cut off: the option group lies above the buttons.
            QVERIFY(imprimir.gbOpcoes->geometry().bottom() < imprimir.btImprimir->geometry().top());
            QVERIFY(imprimir.lbApagar->height() >= imprimir.lbApagar->heightForWidth(imprimir.lbApagar->width()));
            for (QAbstractButton *b : imprimir.findChildren<QAbstractButton *>())
                QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
            for (QLabel *l : imprimir.findChildren<QLabel *>())
                QVERIFY2(l->wordWrap() || l->width() >= l->sizeHint().width(), qPrintable(l->text()));
            render(imprimir, "TfrImprimir");
            checked = true;
            QTest::mouseClick(imprimir.btImprimir, Qt::LeftButton);
        });
        QVERIFY(imprimir.choose());
        QVERIFY(checked);
        QVERIFY(imprimir.overwrite());
        Cursor &list = w.data.dm().tbFuncionario;
        // The selection of company 2 is left as a filter on the shared employee list, which holds
        // employees 3 and 4. It is cleared so that later use of the fixture sees every employee.
        QCOMPARE(list.filter(), QString("(CodEmpresa=2)"));
        QCOMPARE(list.recordCount(), 2);
        list.setFilter(QString());
    }
};

QTEST_MAIN(CalculationWindowsTest)
#include "CalculationWindowsTest.moc"
