#pragma once
// The punch editing window "Edita Ponto": every day of the loaded period of
// the current employee with its six punches, typed, cleared and stepped
// through in the grid DBGridEhEdit. Made for each use (run) and destroyed
// afterwards; closing it, whichever way, loads the period again and
// recalculates the employee (FechaEdicaoPonto).
#include "engine/Cursor.h"
#include "marking/PunchEditing.h"

#include <QDialog>
#include <QTableView>

class CursorTableModel;
class PunchCellDelegate;
class QGroupBox;
class QLabel;
class QPushButton;
class TDmPonto;

class TfrEditaPonto : public QDialog {
    Q_OBJECT
public:
    TfrEditaPonto(TDmPonto &ponto, QWidget *parent = nullptr);
    ~TfrEditaPonto() override;

    // "Incluir Ponto": opens the window modally when the main view is on a
    // day of an employee, else shows "Nenhum Funcionário selecionado.".
    // The window starts on that day and on punch `slot` (1-6). Returns
    // whether the window was shown.
    static bool run(TDmPonto &ponto, QWidget *parent, const PunchEditingHooks &hooks = {}, int slot = 1);

    // The punch slot (1-6) selected when the window shows.
    int startSlot = 1;

    // What closing runs; empty members run the data module's own.
    PunchEditingHooks hooks;

    QGroupBox *gbFuncionario;
    QLabel *lbCracha, *dbtCracha, *lbNome, *dbtNome;
    QTableView *DBGridEhEdit;
    CursorTableModel *model;
    QPushButton *btFechar;

    // Enter on the grid (with no cell being typed into).
    void DBGridEhEditEnter();
    // Delete or Backspace on the grid: clears the selected punch.
    void DBGridEhEditDelete();

    // Whether a cell of the grid is being typed into.
    bool editingCell() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool commitEditor(QWidget *editor, const QModelIndex &index);
    void selectColumn(int column);

    TDmPonto &ponto_;
    PunchCellDelegate *delegate_;
    bool editing_ = false;             // the editing view is open
    Bookmark diaPrincipal_ = kNoBookmark;
};
