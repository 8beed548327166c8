#pragma once
// The attendance page of the main window: the current employee's days of
// the period in the punch grid, coloured by the punch grid rules, under the
// group and column headers and over the totals row; the employee navigation
// buttons, the schedule in force and the employee's name on top, beside the
// period and its month buttons. A punch moves between slots of a day by
// Ctrl + drag or by Ctrl+X and Ctrl+V.
#include "attendance/PunchGrid.h"
#include "calc/PeriodTotals.h"

#include <QDate>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>

class CursorTableModel;
class DbNavigator;
class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class QTableWidget;
class QToolButton;
class TDmCadastro;
class TDmPonto;

class PaPontoFuncionario;

// The punch grid: its mouse and keyboard rules run after the view has
// selected the cell under the mouse.
class PunchGridView : public QTableView {
public:
    explicit PunchGridView(PaPontoFuncionario &page, QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    PaPontoFuncionario &page_;
};

class PaPontoFuncionario : public QWidget {
public:
    // `gbPeriodo` is the main window's period group (its labels show the period).
    PaPontoFuncionario(TDmCadastro &cadastro, TDmPonto &ponto, QGroupBox *gbPeriodo, QWidget *parent);
    ~PaPontoFuncionario() override;

    DbNavigator *dbnFuncionario;          // first, prior, next, last of the employee list
    QGroupBox *gbHorario, *gbFuncionario;
    QLabel *dbtTabelaUsada, *dbtNome, *dbtCracha, *dbtDescCargo;
    // Shown while the employee page's search restricts the employees the
    // navigation moves through.
    QLabel *lbLocalizaAtivo;
    QToolButton *sbMesAnterior, *sbEditaPeriodo, *sbMesPosterior;
    QLabel *lbPontoFuncionario;
    QTableWidget *sgCabecalhoPontoFuncionario, *sgPontoFuncionario, *sgTotalPontoFuncionario;
    PunchGridView *rxdbgPontoFuncionario;
    CursorTableModel *model;

    // The main window's parts the page calls.
    std::function<void(int months)> onMoveMonth;        // "Mês anterior" (-1) / "Próximo mês" (+1)
    std::function<void()> onEditPeriod;                 // the period dialog
    std::function<void(int column)> onSelectedColumn;   // the menu items follow the selected column
    std::function<bool()> toleranceMarking;             // the menu toggle's check mark
    std::function<void()> onMarkDay;                    // "Apontar Dia"
    std::function<void(int slot)> onMarkRegister;       // "Apontar Registro" on slot 1-4 (0: not a punch)
    std::function<void(int pairHint)> onMarkPeriod;     // "Apontar Período": 1 or 2 from the column, else 0
    std::function<void()> onEditPunches;                // the punch editing window

    // The grid's context menu (right button only).
    QMenu *pmApontar;
    QAction *mipmApontarRegistro, *mipmApontarPeriodos, *mipmApontarDia;

    // Column widths of the four grids and the place of the totals row.
    void AjustaColunas();
    // The totals row of the last AtualizaPeriodo.
    void showTotals(const PeriodTotals &totals, int dayCount);
    // The header texts in the language in force.
    void applyLanguage();
    // The employee page's search text in force (empty: none).
    void showSearch(const QString &text);

    int selectedColumn() const;
    // The punch slot (1-4) of the selected column, 0 for the other columns.
    int selectedSlot() const;

    // The rules of the grid's events (public for the view and for tests).
    void gridPressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void gridReleased(const QPoint &at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void cutPunch();
    void pastePunch();
    void keyReleased();
    void gridDoubleClicked();   // also Enter
    // The menu key: pmApontar under the current cell, its items as for the right button.
    void contextMenuFromKeyboard();
    // The pair of a punch column: 1 for columns 1-2, 2 for 3-4, else 0.
    static int pairHint(int column);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString cellText(int row, int column) const;
    void startMove(int column);
    bool dropPunch(int row, int targetColumn);
    void placeTotals();
    void fitTitles();
    void enableMarkingItems(int column);
    void prepareContextMenu(int column);
    PunchCell punchCell(int row, int column, const std::vector<QVariant> &values) const;

    TDmCadastro &cadastro_;
    TDmPonto &ponto_;
    QWidget *gradeArea_;
    QDate rememberedDay_;
    struct Sources;
    std::unique_ptr<Sources> sources_;
};
