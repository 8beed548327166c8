/*
 * Connects the main window's registry, marking, calculation, import and report menu items and tool
 * buttons to the dialogs behind them. The constructor builds the long-lived dialogs once, each
 * given the main window and the two data modules it needs. It then gives the marking dialogs a
 * shared busy window, a new-reason window and the recalculation, and connects each item. An item
 * reuses the designed action with the same object name when there is one, and is otherwise
 * appended. Handlers that touch the employee list or the days run their dialog inside
 * keepingPositions, and several reload the period with AtualizaPeriodo once the dialog closes.
 */
#include "app/MainMenuActions.h"
#include "app/TfrPrincipalSolvane.h"

#include "calc/Redefinition.h"
#include "calc/ui/TfrCalculo.h"
#include "calc/ui/TfrImprimir.h"
#include "calc/ui/TfrProgressoCalculo.h"
#include "collection/ui/TfrImportaAfd.h"
#include "app/TfrProcessando.h"
#include "attendance/ui/PaPontoFuncionario.h"
#include "marking/ui/TfrApontarDia.h"
#include "marking/ui/TfrEditaPonto.h"
#include "payroll/ui/TfrExportaFolha.h"
#include "payroll/ui/TfrTotaisFuncionario.h"
#include "reports/ui/TfrEspelhoPonto.h"
#include "reports/ui/TfrEtiqueta.h"
#include "reports/ui/TfrRelatorio.h"
#include "reports/ui/TfrRelatorioSolvane.h"
#include "marking/ui/TfrApontarPeriodo.h"
#include "marking/ui/TfrApontarRegistro.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/CursorAction.h"
#include "platform/ui/WaitCursor.h"
#include "registry/ui/TfrCadastro.h"
#include "registry/ui/TfrEmpresa.h"
#include "registry/ui/TfrMotivoAbono.h"
#include "settings/Catalogue.h"
#include "time/ui/Tfrmtabelahorario.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

// Members are built in declaration order. frProgressoCalculo_ must stay declared before
// frCalculo_, and frRelatorio_ before frEtiqueta_, because each later one borrows the earlier one
// here. The QObject base makes this object a child of the main window.
MainMenuActions::MainMenuActions(TfrPrincipalSolvane &principal, TDmCadastro &cadastro, TDmPonto &ponto)
    : QObject(&principal), principal_(principal), cadastro_(cadastro), ponto_(ponto),
      frCadastro_(std::make_unique<TfrCadastro>(&principal)),
      frMotivoAbono_(std::make_unique<TfrMotivoAbono>(cadastro, &principal)),
      frmTabelaHorario_(std::make_unique<Tfrmtabelahorario>(cadastro, &principal)),
      frProgressoCalculo_(std::make_unique<TfrProgressoCalculo>(&principal)),
      frCalculo_(std::make_unique<TfrCalculo>(ponto, frProgressoCalculo_.get(), &principal)),
      frImprimir_(std::make_unique<TfrImprimir>(ponto, &principal)),
      frProcessando_(std::make_unique<TfrProcessando>(&principal)),
      frApontarDia_(std::make_unique<TfrApontarDia>(ponto, &principal)),
      frApontarPeriodo_(std::make_unique<TfrApontarPeriodo>(ponto, &principal)),
      frApontarRegistro_(std::make_unique<TfrApontarRegistro>(ponto, &principal)),
      frRelatorio_(std::make_unique<TfrRelatorio>(ponto, &principal)),
      frRelatorioSolvane_(std::make_unique<TfrRelatorioSolvane>(cadastro, &principal)),
      frEtiqueta_(std::make_unique<TfrEtiqueta>(cadastro, *frRelatorio_, &principal)),
      frEspelhoPonto_(std::make_unique<TfrEspelhoPonto>(ponto, &principal)),
      frTotaisFuncionario_(std::make_unique<TfrTotaisFuncionario>(ponto, &principal)),
      frExportaFolha_(std::make_unique<TfrExportaFolha>(ponto, &principal))
{
    // The reasons window, opened on a new reason from the marking dialogs.
    const auto newReason = [this] {
        frMotivoAbono_->DataSource_ = &cadastro_.dsMotivoAbono;
        frMotivoAbono_->setWindowTitle(catalogue("TfrPrincipalSolvane").text("STR_29"));
        // Unlike miCadMotivoAbonoClick, this hook puts the window in "Inserir" mode before opening
        // it.
        frMotivoAbono_->Modo = QStringLiteral("Inserir");
        frMotivoAbono_->exec();
    };
    // The day and period dialogs share the same busy window, new-reason hook and recalculation.
    // The register dialog gets only the first two of these, further down.
    for (MarkingDialogBase *marking : {static_cast<MarkingDialogBase *>(frApontarDia_.get()),
                                       static_cast<MarkingDialogBase *>(frApontarPeriodo_.get())}) {
        marking->busyWindow = frProcessando_.get();
        marking->IncluiMotivoAbono = newReason;
        // This calls recalculate with its default empty keptDay.
        marking->RecalculaFuncionarioAtual = [this] { recalculate(); };
    }
    // The days off follow the schedule before the calculation, once the
    // user has confirmed it: "Cancelar" leaves the days as they were.
    frCalculo_->beforeCalculation = [this] {
        WaitCursor wait;
        // The menu item in miRedefinirFolgasClick passes true as the last argument; this hook
        // passes false.
        RedefinirFolgas(ponto_, frImprimir_.get(), false);
    };
    frApontarRegistro_->busyWindow = frProcessando_.get();
    frApontarRegistro_->IncluiMotivoAbono = newReason;
    // When a designed menu is missing, findChild returns null and that whole group of items is
    // skipped.
    auto *cadastros = principal.findChild<QMenu *>("miCadastros");
    auto *apontamentos = principal.findChild<QMenu *>("miApontamentos");
    if (cadastros) {
        connect(item(cadastros, "miCadEmpresa", "Empresas"), &QAction::triggered, this,
                &MainMenuActions::miCadEmpresaClick);
        // Each row gives the item name, its caption, the data source name for openSimpleRegistry,
        // the catalogue key of the window title and the help context. For example, "Setores" opens
        // dsSetor titled by STR_02 with help context 140.
        const struct {
            const char *name, *caption, *dataSource, *key;
            int help;
        } simple[] = {{"miCadDepartamento", "Departamentos", "dsDepartamento", "STR_03", 141},
                      {"miCadSetor", "Setores", "dsSetor", "STR_02", 140},
                      {"miCadCentroCusto", "Centros de Custo", "dsCentroCusto", "STR_04", 142},
                      {"miCadCargo", "Cargos", "dsCargo", "STR_01", 143}};
        // Each lambda copies its row. The array is local to the constructor, so a reference to it
        // would dangle, while the copied pointers point to string literals.
        for (const auto &s : simple)
            connect(item(cadastros, s.name, QString::fromUtf8(s.caption)), &QAction::triggered, this,
                    [this, s] { openSimpleRegistry(s.dataSource, s.key, s.help); });
        // The designed "Funcionários" comes after the lookups it uses.
        if (auto *funcionarios = principal.findChild<QAction *>(QStringLiteral("miCadFuncionario"))) {
            // Removing the action and adding it again moves it to the end of the menu, below the
            // four lookups just added. Items already in the designed menu keep their places.
            cadastros->removeAction(funcionarios);
            cadastros->addAction(funcionarios);
        }
        connect(item(cadastros, "miCadTabelaHorario", QString::fromUtf8("Tabelas de Horários")), &QAction::triggered,
                this, &MainMenuActions::miCadTabelaHorarioClick);
        connect(item(cadastros, "miCadMotivoAbono", "Motivos de Abono"), &QAction::triggered, this,
                &MainMenuActions::miCadMotivoAbonoClick);
    }
    if (apontamentos) {
        QAction *registro = item(apontamentos, "miApontarRegistro", "Apontar Registro Individual/Coletivo");
        registro->setEnabled(false);   // until a punch cell is chosen
        connect(registro, &QAction::triggered, this, [this] {
            // With no attendance page the item does nothing.
            if (principal_.paginaPonto)
                miApontarRegistroClick(principal_.paginaPonto->selectedSlot());
        });
        QAction *periodo = item(apontamentos, "miApontarPeriodo", QString::fromUtf8("Apontar Período Individual/Coletivo"));
        periodo->setEnabled(false);   // until a punch cell is chosen
        connect(periodo, &QAction::triggered, this,
                [this] { miApontarPeriodoClick(principal_.paginaPonto ? PaPontoFuncionario::pairHint(
                                                                             principal_.paginaPonto->selectedColumn())
                                                                       : 0); });
        connect(item(apontamentos, "miApontarDia", "Apontar Dia Individual/Coletivo"), &QAction::triggered, this,
                &MainMenuActions::miApontarDiaClick);
        QAction *tolerancia = item(apontamentos, "miAtivaTolerancia",
                                   QString::fromUtf8("Ativa/Desativa Identificação de Registros Fora da Tolerância"));
        // The item is checkable and starts checked. Each toggle only reloads the period.
        tolerancia->setCheckable(true);
        tolerancia->setChecked(true);
        connect(tolerancia, &QAction::triggered, this, [this] { ponto_.AtualizaPeriodo(); });
        connect(item(apontamentos, "miCalculo", "Calcula Atrasos, Horas Extras e Horas Faltosas Parciais"),
                &QAction::triggered, this, &MainMenuActions::miCalculoClick);
        connect(item(apontamentos, "miPontoFuncionario", QString::fromUtf8("Ponto do Funcionário")),
                &QAction::triggered, this, [this] { principal_.miPontoFuncionarioClick(); });
        connect(item(apontamentos, "miRedefinirFolgas", QString::fromUtf8("Redefinir Folgas e DUNT's")),
                &QAction::triggered, this, &MainMenuActions::miRedefinirFolgasClick);
        // The separator sits between the marking items and the AFD import.
        apontamentos->addSeparator();
        connect(item(apontamentos, "miImportarAfd", QString::fromUtf8("Importar Marcações do Relógio (AFD)...")),
                &QAction::triggered, this, &MainMenuActions::miImportarAfdClick);
    }
    // Report items are added only when the designed "miRelatorios" menu exists.
    if (auto *relatorios = principal.findChild<QMenu *>("miRelatorios"))
        addReportItems(relatorios);
    // The month's outputs, each keeping the positions of the employee list and the days.
    if (auto *folha = principal_.findChild<QAction *>("miExportarFolha"))
        connect(folha, &QAction::triggered, this,
                [this] { principal_.keepingPositions([this] { frExportaFolha_->exec(); }); });
    // The tool buttons share the menu handlers: "Empresas" and "Calcular" run the same slots as
    // their menu items.
    connect(principal.btEmpresas, &QToolButton::clicked, this, &MainMenuActions::miCadEmpresaClick);
    connect(principal.btHorarios, &QToolButton::clicked, this, &MainMenuActions::btHorariosClick);
    connect(principal.btCalcular, &QToolButton::clicked, this, &MainMenuActions::miCalculoClick);
    connect(principal.btIncluirPonto, &QToolButton::clicked, this, &MainMenuActions::btIncluirPontoClick);
    principal.btIncluirPonto->setEnabled(true);
    // The main window reaches these handlers through its callbacks. Editing punches from here is
    // wrapped in keepingPositions, while the btIncluirPonto button calls the handler directly.
    principal.onEditPunches = [this] { principal_.keepingPositions([this] { btIncluirPontoClick(); }); };
    principal.onMarkDay = [this] { miApontarDiaClick(); };
    principal.onMarkRegister = [this](int slot) { miApontarRegistroClick(slot); };
    principal.onMarkPeriod = [this](int pairHint) { miApontarPeriodoClick(pairHint); };
    // applyLanguage runs last, after every item and submenu has been added and named.
    principal.applyLanguage();
}

MainMenuActions::~MainMenuActions() = default;

// Looks up the name anywhere under the main window, not only in `menu`. A designed action keeps
// its own caption and place. Otherwise a new action with `caption` is appended to the end of
// `menu`. For example, with no "miCadSetor" in the design, "Setores" is appended to the registry
// menu.
QAction *MainMenuActions::item(QMenu *menu, const char *name, const QString &caption)
{
    if (auto *existing = principal_.findChild<QAction *>(QString::fromLatin1(name)))
        return existing;
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// The import changes day records of many employees: the attendance page is
// loaded again afterwards; "Abrir Cadastro de Funcionários" shows the
// employee registry to fill in a CPF or PIS.
void MainMenuActions::miImportarAfdClick()
{
    // The import dialog is made for each use on the stack, and it can switch the main window to
    // the employee page through abreFuncionarios.
    TfrImportaAfd importa(ponto_, &principal_);
    importa.abreFuncionarios = [this] { principal_.showEmployeePage(); };
    principal_.keepingPositions([&importa] { importa.exec(); });
    // The period is reloaded after keepingPositions returns, once the dialog has closed.
    ponto_.AtualizaPeriodo();
}

void MainMenuActions::miCadEmpresaClick()
{
    TfrEmpresa empresa(cadastro_, &principal_);
    empresa.exec();
}

void MainMenuActions::openSimpleRegistry(const char *dataSource, const char *captionKey, int helpContext)
{
    // The name is mapped to a data source of the registry module. Any name other than the first
    // three falls through to dsCargo; for example, "dsSetor" gives cadastro_.dsSetor.
    DataSource *ds = dataSource == QLatin1String("dsDepartamento") ? &cadastro_.dsDepartamento
                   : dataSource == QLatin1String("dsSetor")        ? &cadastro_.dsSetor
                   : dataSource == QLatin1String("dsCentroCusto")  ? &cadastro_.dsCentroCusto
                                                                   : &cadastro_.dsCargo;
    // One window serves all four registries, so its source, title and help context are set again
    // on every call.
    frCadastro_->DataSource_ = ds;
    frCadastro_->setWindowTitle(catalogue("TfrPrincipalSolvane").text(QString::fromLatin1(captionKey)));
    frCadastro_->helpContext = helpContext;
    frCadastro_->exec();
}

void MainMenuActions::miCadTabelaHorarioClick() { frmTabelaHorario_->exec(); }

void MainMenuActions::btHorariosClick()
{
    // The window opens on the table in force for the current day record.
    Cursor &dia = ponto_.tbPonto;
    // The table is located only when the day cursor is open and not empty and the schedule table
    // is open. Otherwise the window opens wherever the table cursor already stands.
    if (dia.active() && !dia.isEmpty() && cadastro_.tbTabelaHorario.active()) {
        // The code comes from the badge and date of the current day record. A code of 0 is
        // skipped, so no locate is tried.
        const int code = cadastro_.GetTabela(dia["Cracha"].asFloat(), dia["DtPonto"].asDate());
        if (code != 0)
            runCursorAction([&] { cadastro_.tbTabelaHorario.locate(QStringLiteral("CodTabHor"), {code}); });
    }
    frmTabelaHorario_->exec();
    // After the window closes the period is loaded again, as after the reasons window and the
    // import.
    ponto_.AtualizaPeriodo();
}

void MainMenuActions::miCadMotivoAbonoClick()
{
    // The same window as the marking dialogs' new-reason hook, but Modo is left as it is.
    frMotivoAbono_->DataSource_ = &cadastro_.dsMotivoAbono;
    frMotivoAbono_->setWindowTitle(catalogue("TfrPrincipalSolvane").text("STR_29"));
    frMotivoAbono_->exec();
    ponto_.AtualizaPeriodo();
}

void MainMenuActions::miCalculoClick()
{
    // The tool button is also on the employee page: an employee that cannot
    // be saved stays there for correction and nothing is calculated.
    if (!principal_.postPendingEmployee())
        return;
    frCalculo_->exec();
}

void MainMenuActions::addReportItems(QMenu *relatorios)
{
    // "Espelho de Ponto" is moved in front of the designed totals item only when that item exists.
    // The totals report is connected only in that case too.
    QAction *espelho = item(relatorios, "miRelEspelhoPonto", "Espelho de Ponto");
    if (QAction *totais = principal_.findChild<QAction *>("miRelTotaisFuncionario")) {
        // The timesheet first, then the totals.
        relatorios->removeAction(espelho);
        relatorios->insertAction(totais, espelho);
        connect(totais, &QAction::triggered, this,
                [this] { principal_.keepingPositions([this] { frTotaisFuncionario_->exec(); }); });
    }
    connect(espelho, &QAction::triggered, this,
            [this] { principal_.keepingPositions([this] { frEspelhoPonto_->exec(); }); });
    connect(item(relatorios, "miEtiquetaFuncionario", QString::fromUtf8("Etiqueta de Identificação do Funcionário")),
            &QAction::triggered, this, [this] { ExecutaEtiquetaFuncionario(*frEtiqueta_, ponto_); });
    // "Cadastros" is always a new submenu made with addMenu, not looked up. Its object name lets
    // the catalogue reach it.
    QMenu *cadastros = relatorios->addMenu(QStringLiteral("Cadastros"));
    cadastros->setObjectName(QStringLiteral("miRelCadastros"));
    connect(item(cadastros, "miRelEmpresa", "Empresas"), &QAction::triggered, this,
            [this] { frRelatorio_->ImprimeEmpresa(); });
    // Unlike openSimpleRegistry, the title key is passed to ImprimeCadastro as it is, with no
    // catalogue lookup here. Each lambda copies its row, including the pointer to the data source
    // member.
    const struct {
        const char *name, *caption, *title;
        DataSource *source;
    } simple[] = {{"miRelDepartamento", "Departamentos", "STR_08", &cadastro_.dsDepartamento},
                  {"miRelSetor", "Setores", "STR_07", &cadastro_.dsSetor},
                  {"miRelCentroCusto", "Centros de Custo", "STR_09", &cadastro_.dsCentroCusto},
                  {"miRelCargo", "Cargos", "STR_06", &cadastro_.dsCargo}};
    for (const auto &r : simple)
        connect(item(cadastros, r.name, QString::fromUtf8(r.caption)), &QAction::triggered, this,
                [this, r] { frRelatorio_->ImprimeCadastro(*r.source, QString::fromLatin1(r.title)); });
    QMenu *funcionarios = cadastros->addMenu(QString::fromUtf8("Funcionários"));
    funcionarios->setObjectName(QStringLiteral("miRelFuncionario"));
    connect(item(funcionarios, "miRelFuncCompleto", "Completo"), &QAction::triggered, this,
            [this] { frRelatorio_->ImprimeFuncionario(); });
    connect(item(funcionarios, "miRelFuncSimplificado", "Simplificado"), &QAction::triggered, this,
            [this] { frRelatorio_->ImprimeFuncionarioSimples(); });
    connect(item(cadastros, "miRelMotivoAbono", "Motivos de Abono"), &QAction::triggered, this,
            [this] { frRelatorioSolvane_->ImprimeMotivoAbono(); });
}

bool MainMenuActions::recalculate(const QDate &keptDay)
{
    // keptDay defaults to an empty date. The print window is borrowed, and the hook prepares a
    // silent calculation before the employee is recalculated.
    return RecalculaFuncionarioAtual(ponto_, keptDay,
                                     {frImprimir_.get(), [this] { frCalculo_->PrepararCalculoSilencioso(); }});
}

void MainMenuActions::btIncluirPontoClick()
{
    PunchEditingHooks hooks;
    hooks.recalculaFuncionarioAtual = [this](const QDate &keptDay) { recalculate(keptDay); };
    // The window opens on the punch the grid is on (the first one from the date column).
    const int slot = principal_.paginaPonto ? principal_.paginaPonto->selectedColumn() : 0;
    TfrEditaPonto::run(ponto_, &principal_, hooks, slot >= 1 && slot <= 6 ? slot : 1);
}

void MainMenuActions::miApontarRegistroClick(int slot)
{
    principal_.keepingPositions([&] {
        // Registro holds the slot only for this run. It is set before exec and reset to 0 after
        // the window closes.
        frApontarRegistro_->Registro = slot;
        frApontarRegistro_->exec();
        frApontarRegistro_->Registro = 0;
    });
}

void MainMenuActions::miApontarDiaClick()
{
    principal_.keepingPositions([this] { frApontarDia_->exec(); });
}

void MainMenuActions::miApontarPeriodoClick(int pairHint)
{
    principal_.keepingPositions([&] {
        // Periodo carries the pair hint only for this run and is reset to 0 afterwards, as
        // Registro is for the register dialog.
        frApontarPeriodo_->Periodo = pairHint;
        frApontarPeriodo_->exec();
        frApontarPeriodo_->Periodo = 0;
    });
}

void MainMenuActions::miRedefinirFolgasClick()
{
    RedefinirFolgas(ponto_, frImprimir_.get(), true);
}
