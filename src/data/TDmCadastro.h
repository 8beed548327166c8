#pragma once
// The registry data module: the database connection on the data folder and
// every cursor of the registries and schedules, for the whole run. Windows
// bind to these cursors through the data sources; the rules are the cursors'
// event handlers.
#include "engine/Cursor.h"
#include "engine/DataSource.h"

#include <QDate>

#include <functional>
#include <memory>
#include <vector>

struct ScheduleCache;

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

    // --- Schedules ------------------------------------------------------
    // The code of the schedule table in force for the badge on the date: that
    // of the assignment with the latest start date on or before the date, 0
    // when there is none. The assignments of a badge are read with the text of
    // qrRetornaTabela (once, newest first, and again after any write to the table).
    int GetTabela(double cracha, const QDate &data);
    // Positions tbTabelaHorario on the table in force and tbTabelaSemana on
    // its row for the date's weekday (Sunday = 1), for the caller to read the
    // day's schedule from them; false, moving nothing, when no table is in
    // force. Whether the rows exist is not checked. The cursors are moved
    // only as far as needed: a current record already in place, with no write
    // to its table since the last call, is left as it is.
    bool GetHorario(const QDate &data, double cracha);

    // Handlers of the schedule cursors (wired when the module is made).
    void tbTabelaHorarioAfterInsert(Cursor &dataSet);
    void tbTabelaHorarioBeforePost(Cursor &dataSet);
    void tbTabelaHorarioBeforeDelete(Cursor &dataSet);
    void tbTabelaSemanaCalcFields(Cursor &dataSet);
    void qrTabelaSemanaCalcFields(Cursor &dataSet);
    void tbAgendamentoTabelaBeforePost(Cursor &dataSet);
    void tbAgendamentoTabelaPostError(Cursor &dataSet, const EngineError &e, DataAction &action);

    // Shows the notice window after the first save of a new schedule table;
    // the schedule-table window installs it (nothing is shown without one).
    std::function<void()> showAvisoTabela;

private:
    void declareFields();
    void declareScheduleFields();
    bool startupCancelled_ = false;
    std::unique_ptr<ScheduleCache> scheduleCache_;
};

// The registry data module of the run (set while one exists).
TDmCadastro *DmCadastro();
