#pragma once
// The attendance data module: the cursors on table Ponto. Its cursors use the
// registry data module's connection.
#include "engine/Cursor.h"
#include "engine/DataSource.h"

class TDmCadastro;

class TDmPonto {
public:
    explicit TDmPonto(TDmCadastro &cadastro);
    ~TDmPonto();
    TDmPonto(const TDmPonto &) = delete;
    TDmPonto &operator=(const TDmPonto &) = delete;

    TDmCadastro &cadastro;
    // Main view: one employee's days of the attendance period, evaluated on every fetch.
    Cursor tbPonto;
    // Editing view of the punches.
    Cursor tbPontoEdita;
    // Auxiliary cursor.
    Cursor tbAux;
    DataSource dsPonto{&tbPonto};
    DataSource dsPontoEdita{&tbPontoEdita};

    // Counters of the period totals.
    int diasFaltosos = 0;
    int ddsr = 0;

    // The table cursors in component order.
    std::vector<Cursor *> tableCursors();

private:
    void declareFields();
};

// The attendance data module of the run (set while one exists).
TDmPonto *DmPonto();
