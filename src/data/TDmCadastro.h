#pragma once
// The registry data module: the database connection on the data folder and
// every cursor of the registries and schedules, for the whole run. Windows
// bind to these cursors through the data sources; the rules are the cursors'
// event handlers.
#include "engine/Cursor.h"
#include "engine/DataSource.h"

#include <functional>
#include <vector>

class TDmCadastro {
public:
    // Connects once (running the data folder resolution, which creates
    // missing tables), calls `showSplash` while connected, then disconnects.
    explicit TDmCadastro(const std::function<void()> &showSplash = {});
    ~TDmCadastro();
    TDmCadastro(const TDmCadastro &) = delete;
    TDmCadastro &operator=(const TDmCadastro &) = delete;

    Database dbCadastro{"dbCadastro"};

    // Table cursors, in component order (the order in which they are tested and opened).
    Cursor tbSetor{dbCadastro, "tbSetor", "Setor"};
    Cursor tbCargo{dbCadastro, "tbCargo", "Cargo"};
    Cursor tbCentroCusto{dbCadastro, "tbCentroCusto", "CentroCusto"};
    Cursor tbDepartamento{dbCadastro, "tbDepartamento", "Departamento"};
    Cursor tbEmpresa{dbCadastro, "tbEmpresa", "Empresa"};
    Cursor tbFuncionario{dbCadastro, "tbFuncionario", "Funcionario"};
    Cursor tbEmpresaProcura{dbCadastro, "tbEmpresaProcura", "Empresa"};
    Cursor tbFuncionarioProcura{dbCadastro, "tbFuncionarioProcura", "Funcionario"};
    Cursor tbMotivoAbono{dbCadastro, "tbMotivoAbono", "MotivoAbono"};
    Cursor tbTabelaHorario{dbCadastro, "tbTabelaHorario", "TabelaHorario"};
    Cursor tbTabelaHorarioProcura{dbCadastro, "tbTabelaHorarioProcura", "TabelaHorario"};
    Cursor tbTabelaSemana{dbCadastro, "tbTabelaSemana", "ConfiguracaoSemana"};
    Cursor tbTabelaSemanaProcura{dbCadastro, "tbTabelaSemanaProcura", "ConfiguracaoSemana"};
    Cursor tbAgendamentoTabela{dbCadastro, "tbAgendamentoTabela", "AgendamentoTabela"};
    Cursor tbAgendamentoTabelaProcura{dbCadastro, "tbAgendamentoTabelaProcura", "AgendamentoTabela"};

    // Queries.
    Query qrAux{dbCadastro, "qrAux"};
    Query qrRetornaTabela{dbCadastro, "qrRetornaTabela"};
    Query qrTabelaSemana{dbCadastro, "qrTabelaSemana"};

    // Data sources of the main cursors.
    DataSource dsSetor{&tbSetor};
    DataSource dsCargo{&tbCargo};
    DataSource dsCentroCusto{&tbCentroCusto};
    DataSource dsDepartamento{&tbDepartamento};
    DataSource dsEmpresa{&tbEmpresa};
    DataSource dsFuncionario{&tbFuncionario};
    DataSource dsMotivoAbono{&tbMotivoAbono};
    DataSource dsTabela{&tbTabelaHorario};
    DataSource dsQTabelaSemana{&qrTabelaSemana};

    // The active language name, copied from the main window at creation.
    QString languageName;
    // The name search text of the employee list.
    QString nomeProcura;

    // The table cursors in component order.
    std::vector<Cursor *> tableCursors();

    // Runs each time dbCadastro is about to connect: resolves the data folder
    // from the settings (asking for one when it does not exist), creates the
    // missing tables, saves the settings and sets the connection's directory.
    void dbCadastroBeforeConnect();
    // The settings window detaches the resolution after changing the folder.
    void detachConnectHandler();
    void attachConnectHandler();

    // True when the folder question at start-up ended with "Cancelar".
    bool startupCancelled() const { return startupCancelled_; }

private:
    void declareFields();
    bool startupCancelled_ = false;
};

// The registry data module of the run (set while one exists).
TDmCadastro *DmCadastro();
