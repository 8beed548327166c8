#pragma once
// The assignment window "Agendamento de Horários": the schedule tables on the
// left, the current employee's assignments (tbAgendamentoTabela, filtered by
// the caller) on the right, buttons to add and remove and an OK button.
#include <QDialog>

class CursorTableModel;
class QPushButton;
class QTableView;
class QToolButton;
class TDmCadastro;

class frmAgendamentoTabela : public QDialog {
    Q_OBJECT
public:
    explicit frmAgendamentoTabela(TDmCadastro &dm, QWidget *parent = nullptr);

    QTableView *dbgTabelas;
    QTableView *dbgAgendadas;
    QToolButton *sbAdiciona;
    QToolButton *sbRetira;
    QPushButton *btOk;
    CursorTableModel *tabelasModel;
    CursorTableModel *agendadasModel;

    void sbAdicionaClick();
    void sbRetiraClick();
    void btOkClick();

private:
    TDmCadastro &dm_;
};
