// The windows of the start-up: splash, data folder question, repair progress
// and the main window's frame. Set VYMAR_RENDER_DIR to get a PNG of each.
#include "support/WindowTesting.h"
#include "app/TfrPrincipalSolvane.h"
#include "app/TfrProgressoCorrecao.h"
#include "app/TfrSelecionarCaminhoTabelas.h"
#include "app/TfrSplashSolvane.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

namespace {

// Finds a descendant of `parent` by object name and type T, searching the whole tree below it; on
// a miss it logs a warning naming the widget and returns null.
template <typename T> T *child(QObject &parent, const char *name)
{
    T *found = parent.findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}


// Runs `action` once the modal loop that is about to start is running.
void whenModal(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

} // namespace

// QtTest runs each private slot as its own test function, in the order they are declared.
class StartupWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void splashCountsDownAndClosesOnTheSixthTick();
    void splashTimerClosesItByItself();
    void splashClosesAtOnceOnEnter();

    void folderOkWithEmptyFieldDoesNothing();
    void folderCancelarMarksAndStaysOpenThenCloseCancels();
    void folderOkAfterCancelarGoesOn();
    void folderCloseWithoutCancelarGoesOnWithFieldUnchanged();
    void folderPickedInDialogEndsWithSlash();

    void repairProgressMovesTheBarAndNamesTheTable();
    void mainWindowFrame();
};

// The count starts at five once the splash is shown, and each Timer1Timer call lowers it by one.
// After five calls the caption reads "(0) - OK" and the splash is still up. The sixth call takes
// it to "(-1) - OK", hides the splash and stops Timer1.
void StartupWindowsTest::splashCountsDownAndClosesOnTheSixthTick()
{
    TfrSplashSolvane splash;
    QCOMPARE(splash.lbVersao->text(), QString("Versão 1.0"));
    QCOMPARE(splash.lbDescricao->text(), QString("Software para Digitação de Ponto"));
    QVERIFY(splash.lbAviso->text().isEmpty());
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.btOk->isDefault());

    // With an hour-long interval the real timer cannot fire during the test, so only the direct
    // Timer1Timer calls below move the count.
    splash.setTickInterval(60 * 60 * 1000);  // the test drives the ticks
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    render(splash, "TfrSplashSolvane");
    QCOMPARE(splash.btOk->text(), QString("(5) - OK"));
    QVERIFY(splash.Timer1->isActive());

    const char *expected[] = {"(4) - OK", "(3) - OK", "(2) - OK", "(1) - OK", "(0) - OK"};
    for (const char *caption : expected) {
        splash.Timer1Timer();
        QCOMPARE(splash.btOk->text(), QString(caption));
        QVERIFY(splash.isVisible());
    }
    // Sixth tick: this is the one that closes the splash.
    splash.Timer1Timer();
    QCOMPARE(splash.btOk->text(), QString("(-1) - OK"));
    QVERIFY(!splash.isVisible());
    QVERIFY(!splash.Timer1->isActive());
}

// With a 10 ms interval, exec's modal loop ends only when the timer's own ticks close the splash.
// The connected lambda records the caption at each timeout, so the list shows all six steps.
// Accepted as the result means the countdown closes the splash by accepting it.
void StartupWindowsTest::splashTimerClosesItByItself()
{
    TfrSplashSolvane splash;
    splash.setTickInterval(10);
    QStringList captions;
    connect(splash.Timer1, &QTimer::timeout, &splash, [&] { captions << splash.btOk->text(); });
    QCOMPARE(splash.exec(), int(QDialog::Accepted));
    QCOMPARE(captions, QStringList({"(4) - OK", "(3) - OK", "(2) - OK", "(1) - OK", "(0) - OK", "(-1) - OK"}));
    QVERIFY(!splash.Timer1->isActive());
}

// btOk is the default button, so Return closes the splash at once. The countdown stops without
// having ticked, which leaves the caption at five.
void StartupWindowsTest::splashClosesAtOnceOnEnter()
{
    TfrSplashSolvane splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QTest::keyClick(&splash, Qt::Key_Return);
    QVERIFY(!splash.isVisible());
    QVERIFY(!splash.Timer1->isActive());
    QCOMPARE(splash.btOk->text(), QString("(5) - OK"));

    // A second show counts from five again.
    splash.show();
    // Showing the splash again resets the caption to five.
    QCOMPARE(splash.btOk->text(), QString("(5) - OK"));
    // A mouse click on btOk closes it the same way Return does.
    QTest::mouseClick(splash.btOk, Qt::LeftButton);
    QVERIFY(!splash.isVisible());
}

// With an empty field, Ok neither closes the window nor changes the tag or the chosen folder.
void StartupWindowsTest::folderOkWithEmptyFieldDoesNothing()
{
    TfrSelecionarCaminhoTabelas w;
    QCOMPARE(w.windowTitle(), QString("Vymar II"));
    QCOMPARE(w.lbCaminho->text(), QString("Informe a localização da pasta das tabelas:"));
    QCOMPARE(w.rxsbOk->text(), QString("Ok"));
    QCOMPARE(w.rxsbCancelar->text(), QString("Cancelar"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The path is filled in only so the rendered picture shows a typical value; the field is
    // cleared before Ok is clicked.
    w.rxSelecionarCaminho->setText("/dados/Tabelas/");
    render(w, "TfrSelecionarCaminhoTabelas");

    w.rxSelecionarCaminho->clear();
    QTest::mouseClick(w.rxsbOk, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(w.tag(), 0);
    QVERIFY(w.chosenFolder().isEmpty());

    // Also after a "Cancelar": the tag stays 1.
    QTest::mouseClick(w.rxsbCancelar, Qt::LeftButton);
    QTest::mouseClick(w.rxsbOk, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(w.tag(), 1);
}

// select runs the dialog modally, so the clicks are posted through whenModal and run inside that
// loop. Cancelar only marks the tag; the close that follows ends select. Because the tag is 1 at
// that point, the result counts as cancelled and carries no folder.
void StartupWindowsTest::folderCancelarMarksAndStaysOpenThenCloseCancels()
{
    TfrSelecionarCaminhoTabelas w;
    bool stayedOpen = false;
    whenModal([&] {
        QTest::mouseClick(w.rxsbCancelar, Qt::LeftButton);
        stayedOpen = w.isVisible() && w.tag() == 1;
        w.close();  // the title-bar button
    });
    const FolderSelectionResult r = w.select("/opt/vymar/Tabelas/");
    QVERIFY(stayedOpen);
    QVERIFY(r.cancelled);
    QVERIFY(r.chosenFolder.isEmpty());
    QCOMPARE(w.tag(), 1);
}

// select puts the proposed path in the field. An Ok after Cancelar resets the tag to 0 and ends
// the dialog with an uncancelled result. The result holds the typed text exactly, with its space
// and accented letters.
void StartupWindowsTest::folderOkAfterCancelarGoesOn()
{
    TfrSelecionarCaminhoTabelas w;
    QString proposed;
    whenModal([&] {
        proposed = w.rxSelecionarCaminho->text();
        QTest::mouseClick(w.rxsbCancelar, Qt::LeftButton);
        w.rxSelecionarCaminho->setText("/srv/ponto/Dados Ação/");
        QTest::mouseClick(w.rxsbOk, Qt::LeftButton);
    });
    const FolderSelectionResult r = w.select("/opt/vymar/Tabelas/");
    QCOMPARE(proposed, QString("/opt/vymar/Tabelas/"));
    QVERIFY(!r.cancelled);
    QCOMPARE(w.tag(), 0);
    QCOMPARE(r.chosenFolder, QString("/srv/ponto/Dados Ação/"));  // as it stands
    QVERIFY(!w.isVisible());
}

// Closing without Cancelar first leaves the tag at 0, so the result is not cancelled. The chosen
// folder is still empty, even though the field held the proposed path.
void StartupWindowsTest::folderCloseWithoutCancelarGoesOnWithFieldUnchanged()
{
    TfrSelecionarCaminhoTabelas w;
    whenModal([&] { w.close(); });
    const FolderSelectionResult r = w.select("/opt/vymar/Tabelas/");
    QVERIFY(!r.cancelled);
    QVERIFY(r.chosenFolder.isEmpty());
    QCOMPARE(w.tag(), 0);
}

// A path from the folder dialog gets a trailing slash only when it lacks one.
// "/home/ponto/Tabelas" becomes "/home/ponto/Tabelas/", while "/home/ponto/Outra/" stays as given.
void StartupWindowsTest::folderPickedInDialogEndsWithSlash()
{
    TfrSelecionarCaminhoTabelas w;
    w.rxSelecionarCaminhoAfterDialog("/home/ponto/Tabelas");
    QCOMPARE(w.rxSelecionarCaminho->text(), QString("/home/ponto/Tabelas/"));
    w.rxSelecionarCaminhoAfterDialog("/home/ponto/Outra/");
    QCOMPARE(w.rxSelecionarCaminho->text(), QString("/home/ponto/Outra/"));
}

void StartupWindowsTest::repairProgressMovesTheBarAndNamesTheTable()
{
    TfrProgressoCorrecao w;
    QCOMPARE(w.windowTitle(), QString("Solvane - Corrigindo Tabela..."));
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.NomeTabela->text(), QString("Nome.db"));
    QVERIFY(w.NomeTabela->font().bold());
    QCOMPARE(w.lbAtencao->text(), QString("Atenção!! Foi detectado um erro ao abrir o arquivo "));
    QCOMPARE(w.lbTentando->text(), QString("O Solvane está tentando corrigir automaticamente esse arquivo..."));
    QCOMPARE(w.lbProgresso->text(), QString("Progresso da Correção"));

    // The bar moves while the window is hidden, as the table check needs.
    RepairProgressBar bar(w);
    bar.setPosition(40);
    QCOMPARE(w.pbCorrecao->value(), 40);
    QVERIFY(!w.isVisible());
    // Positions above the bar's range are clamped: 130 shows as 100.
    bar.setPosition(130);
    QCOMPARE(w.pbCorrecao->value(), 100);

    {
        // Showing works as a scoped guard. Building it shows the window with the given table name
        // and the bar reset to 0. Leaving the block hides the window again.
        TfrProgressoCorrecao::Showing showing(w, "Funcionario.DAT");
        QVERIFY(w.isVisible());
        QCOMPARE(w.NomeTabela->text(), QString("Funcionario.DAT"));
        QCOMPARE(w.pbCorrecao->value(), 0);
        bar.setPosition(65);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        render(w, "TfrProgressoCorrecao");
    }
    QVERIFY(!w.isVisible());
}

void StartupWindowsTest::mainWindowFrame()
{
    TfrPrincipalSolvane w;
    QCOMPARE(w.objectName(), QString("TfrPrincipalSolvane"));
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    // The window background is expected to be the light grey 0xF0F0F0.
    QCOMPARE(w.palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));

    QCOMPARE(w.menuBar()->objectName(), QString("mmPrincipal"));
    QStringList titles;
    for (QAction *a : w.menuBar()->actions())
        titles << a->text().remove('&');   // captions as the catalogue has them, without accelerators
    // The captions keep their leading and trailing spaces, and the comparison includes those
    // spaces.
    QCOMPARE(titles, QStringList({"Arquivo ", " Cadastros ", " Apontamentos ", " Relatórios e Etiquetas ", " Ajuda "}));
    QCOMPARE(child<QAction>(w, "miConfiguracao")->text().remove('&'), QString("Configurações "));
    QCOMPARE(child<QAction>(w, "miSair")->text().remove('&'), QString("Sair"));
    QCOMPARE(child<QAction>(w, "miSobreSolvane")->text().remove('&'), QString("Sobre o VymarII..."));
    QVERIFY(child<QMenu>(w, "miArquivo")->actions().contains(child<QAction>(w, "miSair")));
    QVERIFY(child<QMenu>(w, "miAjuda")->actions().contains(child<QAction>(w, "miSobreSolvane")));

    QCOMPARE(w.statusBar()->objectName(), QString("Status"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QList<int> widths;
    for (QLabel *panel : w.statusPanels)
        widths << panel->width();
    // The status bar's panels have these widths, in order, once the window is shown and laid out.
    QCOMPARE(widths, QList<int>({100, 200, 35, 50}));
    QCOMPARE(child<QWidget>(w, "paImagens")->width(), 288);
    // paImagens is 288 pixels wide and takes the full height of the central widget.
    QCOMPARE(child<QWidget>(w, "paImagens")->height(), w.centralWidget()->height());
    // The attendance panel starts visible and the employee registry panel starts hidden.
    QVERIFY(child<QWidget>(w, "paPontoFuncionario")->isVisible());
    QVERIFY(!child<QWidget>(w, "paCadastroFuncionario")->isVisible());
    QVERIFY(!child<QLabel>(w, "imgLogo")->pixmap().isNull());
    render(w, "TfrPrincipalSolvane");

    // "Sair" ends the application.
    bool quit = false;
    connect(qApp, &QCoreApplication::aboutToQuit, this, [&] { quit = true; });
    // The trigger is queued so that it fires inside qApp->exec below, not before the loop starts.
    QTimer::singleShot(0, child<QAction>(w, "miSair"), &QAction::trigger);
    QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(1); });  // safety net
    // exec returns 0 only if Sair ends the loop normally; the safety net exits with 1, which makes
    // this comparison fail instead of hanging.
    QCOMPARE(qApp->exec(), 0);
    QVERIFY(quit);
}

QTEST_MAIN(StartupWindowsTest)
#include "StartupWindowsTest.moc"
