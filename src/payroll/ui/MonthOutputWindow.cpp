/*
 * Builds the frame shared by the month-output dialogs: a period group with two date edits, the
 * employee filter frame, an optional choice between the current employee and the filtered ones, a
 * progress bar hidden until a run, and two empty layouts (`content`, `buttons`) that each subclass
 * fills with its own controls. Each time the window is shown it takes the attendance period,
 * clears the filter, resets the choice and applies its language catalogue. A run calls checkRun
 * first, passes the callback from progress() to the collection of figures, and calls endProgress
 * afterwards; selecao() turns the radio choice and the filter into the EmployeeSelection the run
 * uses.
 */
#include "payroll/ui/MonthOutputWindow.h"
#include "calc/PeriodTotals.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/MessageService.h"
#include "registry/ui/TfrFiltroFuncionarioProcura.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"
#include "time/clocktime.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

MonthOutputWindow::MonthOutputWindow(TDmPonto &ponto, const QString &catalogueName, bool offersCurrentEmployee,
                                     QWidget *parent)
    : QDialog(parent), ponto_(ponto), catalogueName_(catalogueName)
{
    setModal(true);
    gbPeriodo = new QGroupBox(QString::fromUtf8(" Período "), this);
    gbPeriodo->setObjectName("gbPeriodo");
    lbDe = new QLabel("de", gbPeriodo);
    lbDe->setObjectName("lbDe");
    lbA = new QLabel("a", gbPeriodo);
    lbA->setObjectName("lbA");
    // Both period dates share this setup: a calendar popup and a day/month/year display.
    auto dateEdit = [&](const char *name) {
        auto *d = new QDateEdit(gbPeriodo);
        d->setObjectName(name);
        d->setCalendarPopup(true);
        d->setDisplayFormat("dd/MM/yyyy");
        return d;
    };
    dtInicio = dateEdit("dtInicio");
    dtFinal = dateEdit("dtFinal");
    lbDe->setBuddy(dtInicio);
    lbA->setBuddy(dtFinal);
    auto *period = new QHBoxLayout(gbPeriodo);
    period->addWidget(lbDe);
    period->addWidget(dtInicio);
    period->addWidget(lbA);
    period->addWidget(dtFinal);
    period->addStretch(1);

    frFiltroFuncionarioProcura = new TfrFiltroFuncionarioProcura(ponto.cadastro, this);

    auto *left = new QVBoxLayout;
    left->addWidget(gbPeriodo);
    // Without this group, rgSelecao and both radio buttons stay null, and selecao and showEvent
    // test rbFuncionarioAtual before using it.
    if (offersCurrentEmployee) {
        rgSelecao = new QGroupBox(QString::fromUtf8(" Emitir para... "), this);
        rgSelecao->setObjectName("rgSelecao");
        rbFuncionarioAtual = new QRadioButton(QString::fromUtf8("Somente o funcionário atual"), rgSelecao);
        rbFuncionarioAtual->setObjectName("rbFuncionarioAtual");
        rbSelecionados = new QRadioButton(QString::fromUtf8("Funcionários selecionados pelo filtro"), rgSelecao);
        rbSelecionados->setObjectName("rbSelecionados");
        auto *choice = new QVBoxLayout(rgSelecao);
        choice->addWidget(rbFuncionarioAtual);
        choice->addWidget(rbSelecionados);
        rbFuncionarioAtual->setChecked(true);
        frFiltroFuncionarioProcura->enableWhenChecked(rbSelecionados);
        left->addWidget(rgSelecao);
    }
    left->addWidget(frFiltroFuncionarioProcura);
    left->addStretch(1);

    content = new QVBoxLayout;
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName("pbProgresso");
    // Stays hidden until progress() shows it for a run.
    pbProgresso->setVisible(false);
    buttons = new QHBoxLayout;

    auto *top = new QHBoxLayout;
    top->addLayout(left);
    // The stretch factor 1 gives the subclass's controls the spare width.
    top->addLayout(content, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(pbProgresso);
    layout->addLayout(buttons);
}

MonthOutputWindow::~MonthOutputWindow() = default;

QDate MonthOutputWindow::inicio() const { return dtInicio->date(); }
QDate MonthOutputWindow::final() const { return dtFinal->date(); }

void MonthOutputWindow::setPeriodo(const QDate &start, const QDate &end)
{
    dtInicio->setDate(start);
    dtFinal->setDate(end);
}

EmployeeSelection MonthOutputWindow::selecao() const
{
    // The current employee is the current record of tbFuncionario, identified by its Cracha value.
    if (rbFuncionarioAtual && rbFuncionarioAtual->isChecked()) {
        Cursor &list = ponto_.cadastro.tbFuncionario;
        if (list.active() && !list.isEmpty() && !list["Cracha"].isNull())
            return EmployeeSelection::one(list["Cracha"].asFloat());
        // With no active, non-empty list or a null Cracha, the selection is a filter on Cracha=-1
        // rather than the filter frame's text.
        return EmployeeSelection::filtered("Cracha=-1");
    }
    // Reached when there is no choice group or rbSelecionados is checked.
    return EmployeeSelection::filtered(frFiltroFuncionarioProcura->filterText());
}

void MonthOutputWindow::showEvent(QShowEvent *event)
{
    // The attendance period of the attendance page.
    if (ponto_.period.hasDays())
        setPeriodo(ponto_.period.start, ponto_.period.end);
    // The filter starts empty on every showing; with the choice group it also returns to the
    // current employee with the filter disabled.
    frFiltroFuncionarioProcura->LimpaFiltro();
    if (rbFuncionarioAtual) {
        rbFuncionarioAtual->setChecked(true);
        frFiltroFuncionarioProcura->DesabilitaFiltro();
    }
    pbProgresso->setVisible(false);
    // Applied on every showing, so a language changed while the window was hidden takes effect the
    // next time it opens.
    ApplyLanguage(this, catalogue(catalogueName_), activeLanguage());
    ApplyLanguage(frFiltroFuncionarioProcura, catalogue("TfrFiltroFuncionarioProcura"), activeLanguage());
    QDialog::showEvent(event);
}

bool MonthOutputWindow::checkRun()
{
    const Catalogue &cat = catalogue("TfrExportaFolha");
    // A start after the end stops the run with message STR_15 and puts the focus on the start
    // date.
    if (inicio() > final()) {
        cat.messageBox(cat.text("STR_15"), QString(), MsgIcon::Information, mbOK);
        dtInicio->setFocus();
        return false;
    }
    // Checks the day records for the same selection the run will use.
    if (!HasDayRecords(ponto_, inicio(), final(), selecao())) {
        cat.messageBox(NoDayRecordsText(inicio(), final()), QString(), MsgIcon::Information, mbOK);
        return false;
    }
    return true;
}

MonthProgress MonthOutputWindow::progress()
{
    pbProgresso->setRange(0, 100);
    pbProgresso->setValue(0);
    pbProgresso->setVisible(true);
    // Integer percent of the work done: 3 of 8 gives 37; a count of 0 shows 100. Processing events
    // without user input lets the bar repaint while clicks and keys are not handled during the
    // run.
    return [this](int done, int count) {
        pbProgresso->setValue(count > 0 ? done * 100 / count : 100);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

void MonthOutputWindow::endProgress() { pbProgresso->setVisible(false); }

QString MonthOutputWindow::chooseFile(const QString &caption, const QString &suggested, const QString &filter)
{
    // When a test sets escolheArquivo it answers instead of the dialog; an empty result, like a
    // cancelled dialog, means no file.
    if (escolheArquivo)
        return escolheArquivo(caption, suggested, filter);
    return QFileDialog::getSaveFileName(this, caption, suggested, filter);
}
