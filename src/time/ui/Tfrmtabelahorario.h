#pragma once
// The schedule-table window "Cadastro de Tabelas de Horários": the header of
// a table (code, description, tolerances) and its seven week rows, over the
// data module's tbTabelaHorario and tbTabelaSemana. Rules are in
// time/ScheduleTables.h and the data module; this window keeps focus,
// enabling, colours and layout.
#include "engine/DataSource.h"

#include <QDialog>

class CursorTableModel;
class TDmCadastro;
namespace Ui {
class Tfrmtabelahorario;
}

class Tfrmtabelahorario : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmtabelahorario(TDmCadastro &dm, QWidget *parent = nullptr);
    ~Tfrmtabelahorario() override;

    Ui::Tfrmtabelahorario *ui;
    CursorTableModel *semanaModel = nullptr;
    CursorTableModel *toleranciaModel = nullptr;

    // Handlers.
    void dbsbNovoBeforeAction();
    void dbsbNovoAfterAction();
    void dbsbSalvaBeforeAction();
    void BtnCopiarClick();
    void UpdateControlStates();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpWeekGrid();
    void setUpToleranceGrid();

    TDmCadastro &dm_;
    DataSource dsTabela_;
};
