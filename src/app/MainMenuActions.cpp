#include "app/MainMenuActions.h"
#include "app/TfrPrincipalSolvane.h"

#include "calc/Redefinition.h"
#include "calc/ui/TfrCalculo.h"
#include "calc/ui/TfrImprimir.h"
#include "calc/ui/TfrProgressoCalculo.h"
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

MainMenuActions::MainMenuActions(TfrPrincipalSolvane &principal, TDmCadastro &cadastro, TDmPonto &ponto)
    : QObject(&principal), principal_(principal), cadastro_(cadastro), ponto_(ponto),
      frCadastro_(std::make_unique<TfrCadastro>(&principal)),
      frMotivoAbono_(std::make_unique<TfrMotivoAbono>(cadastro, &principal)),
      frmTabelaHorario_(std::make_unique<Tfrmtabelahorario>(cadastro, &principal)),
      frProgressoCalculo_(std::make_unique<TfrProgressoCalculo>(&principal)),
      frCalculo_(std::make_unique<TfrCalculo>(ponto, frProgressoCalculo_.get(), &principal)),
      frImprimir_(std::make_unique<TfrImprimir>(ponto, &principal))
{
    auto *cadastros = principal.findChild<QMenu *>("miCadastros");
    auto *apontamentos = principal.findChild<QMenu *>("miApontamentos");
    if (cadastros) {
        connect(item(cadastros, "miCadEmpresa", "Empresas"), &QAction::triggered, this,
                &MainMenuActions::miCadEmpresaClick);
        const struct {
            const char *name, *caption, *dataSource, *key;
            int help;
        } simple[] = {{"miCadDepartamento", "Departamentos", "dsDepartamento", "STR_03", 141},
                      {"miCadSetor", "Setores", "dsSetor", "STR_02", 140},
                      {"miCadCentroCusto", "Centros de Custo", "dsCentroCusto", "STR_04", 142},
                      {"miCadCargo", "Cargos", "dsCargo", "STR_01", 143}};
        for (const auto &s : simple)
            connect(item(cadastros, s.name, QString::fromUtf8(s.caption)), &QAction::triggered, this,
                    [this, s] { openSimpleRegistry(s.dataSource, s.key, s.help); });
        connect(item(cadastros, "miCadTabelaHorario", QString::fromUtf8("Tabelas de Horários")), &QAction::triggered,
                this, &MainMenuActions::miCadTabelaHorarioClick);
        connect(item(cadastros, "miCadMotivoAbono", "Motivos de Abono"), &QAction::triggered, this,
                &MainMenuActions::miCadMotivoAbonoClick);
    }
    if (apontamentos) {
        QAction *tolerancia = item(apontamentos, "miAtivaTolerancia",
                                   QString::fromUtf8("Ativa/Desativa Identificação de Registros Fora da Tolerância"));
        tolerancia->setCheckable(true);
        tolerancia->setChecked(true);
        connect(tolerancia, &QAction::triggered, this, [this] { ponto_.AtualizaPeriodo(); });
        connect(item(apontamentos, "miCalculo", "Calcula Atrasos, Horas Extras e Horas Faltosas Parciais"),
                &QAction::triggered, this, &MainMenuActions::miCalculoClick);
        connect(item(apontamentos, "miPontoFuncionario", QString::fromUtf8("Ponto do Funcionário")),
                &QAction::triggered, this, [this] { principal_.miPontoFuncionarioClick(); });
        connect(item(apontamentos, "miRedefinirFolgas", QString::fromUtf8("Redefinir Folgas e DUNT's")),
                &QAction::triggered, this, &MainMenuActions::miRedefinirFolgasClick);
    }
    connect(principal.btEmpresas, &QToolButton::clicked, this, &MainMenuActions::miCadEmpresaClick);
    connect(principal.btHorarios, &QToolButton::clicked, this, &MainMenuActions::btHorariosClick);
    connect(principal.btCalcular, &QToolButton::clicked, this, &MainMenuActions::miCalculoClick);
    principal.applyLanguage();
}

MainMenuActions::~MainMenuActions() = default;

QAction *MainMenuActions::item(QMenu *menu, const char *name, const QString &caption)
{
    if (auto *existing = principal_.findChild<QAction *>(QString::fromLatin1(name)))
        return existing;
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void MainMenuActions::miCadEmpresaClick()
{
    TfrEmpresa empresa(cadastro_, &principal_);
    empresa.exec();
}

void MainMenuActions::openSimpleRegistry(const char *dataSource, const char *captionKey, int helpContext)
{
    DataSource *ds = dataSource == QLatin1String("dsDepartamento") ? &cadastro_.dsDepartamento
                   : dataSource == QLatin1String("dsSetor")        ? &cadastro_.dsSetor
                   : dataSource == QLatin1String("dsCentroCusto")  ? &cadastro_.dsCentroCusto
                                                                   : &cadastro_.dsCargo;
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
    if (dia.active() && !dia.isEmpty() && cadastro_.tbTabelaHorario.active()) {
        const int code = cadastro_.GetTabela(dia["Cracha"].asFloat(), dia["DtPonto"].asDate());
        if (code != 0)
            runCursorAction([&] { cadastro_.tbTabelaHorario.locate(QStringLiteral("CodTabHor"), {code}); });
    }
    frmTabelaHorario_->exec();
    ponto_.AtualizaPeriodo();
}

void MainMenuActions::miCadMotivoAbonoClick()
{
    frMotivoAbono_->DataSource_ = &cadastro_.dsMotivoAbono;
    frMotivoAbono_->setWindowTitle(catalogue("TfrPrincipalSolvane").text("STR_29"));
    frMotivoAbono_->exec();
    ponto_.AtualizaPeriodo();
}

void MainMenuActions::miCalculoClick()
{
    {
        WaitCursor wait;
        RedefinirFolgas(ponto_, frImprimir_.get(), false);
    }
    frCalculo_->exec();
}

void MainMenuActions::miRedefinirFolgasClick()
{
    RedefinirFolgas(ponto_, frImprimir_.get(), true);
}
