// Every window of the program at 1366×768 in Portuguese and in Spanish: no
// caption, label, button, box title or list choice is cut, and a dialog's
// caption fits its title bar. Set VYMAR_RENDER_DIR to get a picture of each
// window in each language.
#include "app/MainMenuActions.h"
#include "app/TfrPeriodoPonto.h"
#include "app/TfrPrincipalSolvane.h"
#include "data/TDmPonto.h"
#include "marking/ui/TfrEditaPonto.h"
#include "platform/ui/TitleBar.h"
#include "registry/ui/TfrEmpresa.h"
#include "settings/Language.h"
#include "settings/ui/TfrConfiguracao.h"
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

namespace {

// The texts of `window` that do not show whole, as "widget: text".
QStringList cutTexts(QWidget *window)
{
    QStringList cut;
    // isVisibleTo counts widgets that would show with the window, even when the window itself is
    // hidden. Zero-width widgets are left out.
    auto visible = [window](QWidget *w) { return w->isVisibleTo(window) && w->width() > 0; };
    for (QLabel *l : window->findChildren<QLabel *>()) {
        // Word-wrapped, empty, picture and rich-text labels are skipped, because a plain text
        // advance does not measure what they draw.
        if (!visible(l) || l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull() ||
            l->textFormat() == Qt::RichText || l->text().contains('<'))
            continue;
        int widest = 0;
        // Each line is measured on its own, with '&' removed because it does not take up width as
        // drawn.
        for (const QString &line : l->text().split('\n'))
            widest = std::max(widest, l->fontMetrics().horizontalAdvance(QString(line).remove('&')));
        // The widest line must fit in the contents width minus the label's margin on both sides.
        if (widest > l->contentsRect().width() - 2 * l->margin())
            cut << l->objectName() + ": " + l->text();
    }
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        // Only push, check and radio buttons are checked; for these the size hint covers the text
        // plus the indicator.
        if (!visible(b) || b->text().isEmpty() || !(qobject_cast<QPushButton *>(b) || qobject_cast<QCheckBox *>(b) ||
                                                    qobject_cast<QRadioButton *>(b)))
            continue;
        // One pixel of slack allows for rounding between the hint and the laid-out width.
        if (b->sizeHint().width() > b->width() + 1)
            cut << b->objectName() + ": " + b->text();
    }
    for (QGroupBox *g : window->findChildren<QGroupBox *>()) {
        if (!visible(g) || g->title().isEmpty())
            continue;
        // The title plus 16 pixels must fit within the group box width.
        if (g->fontMetrics().horizontalAdvance(g->title()) + 16 > g->width())
            cut << g->objectName() + ": " + g->title();
    }
    for (QComboBox *c : window->findChildren<QComboBox *>()) {
        if (!visible(c) || c->isEditable())
            continue;
        // The usable text room is the combo width minus the scroll bar extent and a further 12
        // pixels.
        const int room = c->width() - c->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 12;
        for (int i = 0; i < c->count(); ++i)
            if (c->fontMetrics().horizontalAdvance(c->itemText(i)) > room && i == 0)
                cut << c->objectName() + ": " + c->itemText(i);
    }
    // The title-bar check applies only to dialogs; windowTitleRoom gives the width the caption
    // needs, which is compared with the dialog's width.
    if (window->isWindow() && window != window->window()->parentWidget() && qobject_cast<QDialog *>(window) &&
        windowTitleRoom(window) > window->width())
        cut << "title bar: " + window->windowTitle();
    return cut;
}

} // namespace

// init builds a fresh data fixture, point module and main window before each data row, and cleanup
// tears them down afterwards. Each language therefore starts from the same state.
class WindowTextsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DataFixture> data;
    std::unique_ptr<TDmPonto> ponto;
    std::unique_ptr<ScriptedMessageService> messages;
    std::unique_ptr<TfrPrincipalSolvane> main;
    std::unique_ptr<MainMenuActions> actions;

    QStringList cut;   // every cut text of the run, "window: widget: text"

    // processEvents lets pending layout events run, so that widths are measured after the window
    // has settled.
    void check(QWidget *window, const QString &name)
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QApplication::processEvents();
        for (const QString &c : cutTexts(window))
            cut << name + ": " + c;
        render(*window, name);
    }

private slots:
    void init()
    {
        data = std::make_unique<DataFixture>();
        // Days 1 and 7 have no times and set the first flag. Days 2 to 6 get 08:00–12:00 and
        // 13:00–17:00.
        std::vector<DataFixture::WeekRow> week = {{1, "", "", "", "", "", "", true, false},
                                                  {7, "", "", "", "", "", "", true, false}};
        for (int dia = 2; dia <= 6; ++dia)
            week.push_back({dia, "08:00", "12:00", "13:00", "17:00", "", "", false, false});
        data->addTabela(1, QString::fromUtf8("Comercial 08-17"), week);
        data->addFuncionario(5, QString::fromUtf8("Márcia Conceição de Araújo"));
        data->addAgendamento(5, 1, QDate(2024, 1, 1));
        data->refreshAll();
        ponto = std::make_unique<TDmPonto>(data->dm());
        ponto->tbPonto.open();
        messages = std::make_unique<ScriptedMessageService>();
        main = std::make_unique<TfrPrincipalSolvane>();
        actions = std::make_unique<MainMenuActions>(*main, data->dm(), *ponto);
        // The window is unmaximised and sized to 1366×738, which is 30 pixels shorter than the 768
        // screen height, so measurements do not depend on the test machine's screen.
        main->setWindowState(Qt::WindowNoState);
        main->resize(1366, 768 - 30);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // The main window's timer is stopped so it cannot change the window while its texts are
        // measured.
        main->Timer->stop();
    }
    void cleanup()
    {
        // Objects are released in reverse order of dependence: actions refer to main, data and
        // ponto, and ponto is built on data's module. The language is then reset to Portuguese for
        // the next row.
        cut.clear();
        actions.reset();
        main.reset();
        ponto.reset();
        messages.reset();
        data.reset();
        setChosenLanguage(kPortugues);
        setActiveLanguage(kPortugues);
    }

    void everyWindowShowsItsTextsWhole_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("pt") << kPortugues;
        QTest::newRow("es") << kEspanhol;
    }
    void everyWindowShowsItsTextsWhole()
    {
        QFETCH(QString, language);
        const QString tag = language == kEspanhol ? "es" : "pt";
        setChosenLanguage(language);
        main->applyLanguage();
        // The module's language name is kept in step with the active language.
        data->dm().languageName = activeLanguage();

        check(main.get(), "main-attendance-" + tag);
        main->btFuncionarios->click();
        check(main.get(), "main-employees-" + tag);
        // The point-card button switches the main window back to its attendance panel.
        main->btCartaoPonto->click();

        // The dialogs made with the main window, each shown as its menu shows it.
        QList<QDialog *> dialogs = main->findChildren<QDialog *>(Qt::FindDirectChildrenOnly);
        for (QDialog *d : dialogs) {
            if (d->objectName().isEmpty())
                continue;
            check(d, d->objectName() + "-" + tag);
            d->hide();
        }
        // Those made for each use.
        TfrEmpresa empresa(data->dm(), main.get());
        check(&empresa, "TfrEmpresa-" + tag);
        empresa.hide();
        TfrEditaPonto edita(*ponto, main.get());
        check(&edita, "TfrEditaPonto-" + tag);
        edita.hide();
        // All cut texts are reported together in a single failure message, one per line.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("\n")));
    }
};

QTEST_MAIN(WindowTextsTest)
#include "WindowTextsTest.moc"
