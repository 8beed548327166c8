/*
 * Builds the dialog that assigns schedule tables to an employee, entirely in code. On the left is
 * a read-only, row-selecting list of every table in tbTabelaHorario. On the right is the editable
 * list of tbAgendamentoTabela, with >> and << buttons between them. The buttons hand the work to
 * addAssignment and removeAssignment on the data module; the dialog itself adds or removes
 * nothing. Only the start-date column of the right grid has a date-mask editor, and its text is
 * stored through setAssignmentDateText. OK first runs settleAssignmentEdit and then accepts.
 */
#include "time/ui/frmAgendamentoTabela.h"

#include "data/TDmCadastro.h"
#include "platform/ui/CursorTableModel.h"
#include "platform/ui/MaskedCellDelegate.h"
#include "time/ScheduleTables.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

frmAgendamentoTabela::frmAgendamentoTabela(TDmCadastro &dm, QWidget *parent) : QDialog(parent), dm_(dm)
{
    setObjectName("frmAgendamentoTabela");
    setWindowTitle(QString::fromUtf8("Agendamento de Horários"));
    resize(780, 420);

    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QString::fromUtf8("  Agendamento de Horários"), this);
    titulo->setObjectName("paTitulo");
    titulo->setMinimumHeight(30);
    titulo->setStyleSheet("background-color: rgb(0, 64, 128); color: white; font-weight: bold; font-size: 12pt;");
    layout->addWidget(titulo);

    auto *grids = new QGridLayout;
    auto *lbDisponiveis = new QLabel(QString::fromUtf8("Tabelas Disponíveis:"), this);
    lbDisponiveis->setObjectName("lbDisponiveis");
    auto *lbAgendadas = new QLabel(QString::fromUtf8("Tabelas Agendadas:"), this);
    lbAgendadas->setObjectName("lbAgendadas");
    grids->addWidget(lbDisponiveis, 0, 0);
    grids->addWidget(lbAgendadas, 0, 2);

    // Left: every schedule table, read-only, whole rows.
    tabelasModel = new CursorTableModel(&dm.tbTabelaHorario, this);
    // The model is read-only and the view has no edit triggers, so nothing typed here can reach
    // the schedule tables.
    tabelasModel->setReadOnly(true);
    tabelasModel->addColumn("CodTabHor", QString::fromUtf8("Código"), Qt::AlignRight | Qt::AlignVCenter);
    tabelasModel->addColumn("Descricao", QString::fromUtf8("Descrição"));
    tabelasModel->addColumn("DataCriacao", QString::fromUtf8("Data Criação"), Qt::AlignCenter);
    dbgTabelas = new QTableView(this);
    dbgTabelas->setObjectName("dbgTabelas");
    tabelasModel->bindView(dbgTabelas);
    // Whole-row single selection makes a click pick one table, even on its description or date.
    dbgTabelas->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgTabelas->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgTabelas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgTabelas->verticalHeader()->setVisible(false);
    dbgTabelas->setColumnWidth(0, 60);
    dbgTabelas->setColumnWidth(1, 200);
    dbgTabelas->setColumnWidth(2, 90);
    grids->addWidget(dbgTabelas, 1, 0);

    auto *botoes = new QVBoxLayout;
    botoes->addStretch(1);
    sbAdiciona = new QToolButton(this);
    sbAdiciona->setObjectName("sbAdiciona");
    sbAdiciona->setText(">>");
    sbAdiciona->setToolTip(QString::fromUtf8("Adiciona uma tabela à lista"));
    sbRetira = new QToolButton(this);
    sbRetira->setObjectName("sbRetira");
    sbRetira->setText("<<");
    sbRetira->setToolTip(QString::fromUtf8("Retira uma tabela da lista"));
    for (QToolButton *b : {sbAdiciona, sbRetira}) {
        b->setMinimumSize(36, 30);
        botoes->addWidget(b);
    }
    botoes->addStretch(1);
    grids->addLayout(botoes, 1, 1);

    // Right: the employee's assignments; only the start date is typed.
    agendadasModel = new CursorTableModel(&dm.tbAgendamentoTabela, this);
    agendadasModel->addColumn("CodTabHor", QString::fromUtf8("Código"), Qt::AlignRight | Qt::AlignVCenter, true);
    agendadasModel->addColumn("DescricaoTabela", QString::fromUtf8("Descrição"), Qt::AlignLeft | Qt::AlignVCenter,
                              true);
    // Only this column is given an editor and a setText converter. The code and description
    // columns use the model's default for their trailing flag.
    const int data = agendadasModel->addColumn("DataInicial", "Data Inicial", Qt::AlignCenter);
    agendadasModel->column(data).setText = setAssignmentDateText;
    dbgAgendadas = new QTableView(this);
    dbgAgendadas->setObjectName("dbgAgendadas");
    agendadasModel->bindView(dbgAgendadas);
    dbgAgendadas->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgAgendadas->verticalHeader()->setVisible(false);
    // The delegate is set for this column only, so the other two cells keep the view's default
    // editor.
    dbgAgendadas->setItemDelegateForColumn(data, new MaskedCellDelegate("99/99/9999;_", dbgAgendadas));
    dbgAgendadas->setColumnWidth(0, 60);
    dbgAgendadas->setColumnWidth(1, 200);
    dbgAgendadas->setColumnWidth(2, 90);
    grids->addWidget(dbgAgendadas, 1, 2);
    // Stretch factor 1 gives the grid row all the extra height when the dialog grows.
    layout->addLayout(grids, 1);

    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    btOk = new QPushButton("OK", this);
    btOk->setObjectName("btOk");
    btOk->setDefault(true);
    rodape->addWidget(btOk);
    layout->addLayout(rodape);

    connect(sbAdiciona, &QToolButton::clicked, this, [this] { sbAdicionaClick(); });
    connect(sbRetira, &QToolButton::clicked, this, [this] { sbRetiraClick(); });
    connect(btOk, &QPushButton::clicked, this, [this] { btOkClick(); });
}

// The data module works out which table to add or remove from its own cursors. Both handlers pass
// only the module.
void frmAgendamentoTabela::sbAdicionaClick() { addAssignment(dm_); }

void frmAgendamentoTabela::sbRetiraClick() { removeAssignment(dm_); }

// OK is not wired straight to accept, so that a date still being typed is settled through the data
// module before the dialog closes.
void frmAgendamentoTabela::btOkClick()
{
    settleAssignmentEdit(dm_);
    accept();
}
