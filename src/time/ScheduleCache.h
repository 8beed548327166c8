#pragma once
// What GetTabela and GetHorario remember between calls. They run for every
// displayed or computed day of every employee, so the assignments of a badge
// are read once (newest first) and the schedule cursors are moved only as far
// as needed. Every write to AgendamentoTabela, TabelaHorario or
// ConfiguracaoSemana, through any cursor or statement of the connection, is
// seen at once: each table's write counter is compared on every call.
#include <QDate>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class Database;
class Field;
struct OpenTable;

// Tells whether a table was written since the last look: stamp() changes with
// every write to the table and whenever its file is opened anew.
class TableWriteWatch {
public:
    TableWriteWatch(Database &db, QString tableName) : db_(db), tableName_(std::move(tableName)) {}
    quint64 stamp();

private:
    Database &db_;
    QString tableName_;
    std::weak_ptr<OpenTable> table_;
    quint64 openings_ = 0;
};

struct ScheduleCache {
    struct Assignment {
        qint64 firstDay;   // DataInicial as a Julian day
        int code;          // CodTabHor
    };

    explicit ScheduleCache(Database &db)
        : assignmentsWatch(db, "AgendamentoTabela"), tablesWatch(db, "TabelaHorario"),
          weekWatch(db, "ConfiguracaoSemana") {}

    // The code in force on `day` from a badge's assignments (newest first), 0 for none.
    static int codeInForce(const std::vector<Assignment> &newestFirst, qint64 day);

    TableWriteWatch assignmentsWatch, tablesWatch, weekWatch;
    quint64 assignmentsStamp = ~quint64(0);
    std::unordered_map<double, std::vector<Assignment>> byBadge;
    // Stamps of the header and week tables when GetHorario last positioned
    // the cursors: the current records are known fresh while they hold.
    quint64 tablesStamp = ~quint64(0);
    quint64 weekStamp = ~quint64(0);
    // Row of each table code in tbTabelaHorario's view, built from the view
    // itself when the header table was written since (a move that lands
    // elsewhere falls back to a search by key).
    std::unordered_map<int, int> headerRows;
    quint64 headerRowsStamp = ~quint64(0);
    int headerRowsCount = -1;
    // Declared fields of the schedule cursors read on every call (a declared
    // field lives as long as its cursor).
    Field *headerCode = nullptr;     // tbTabelaHorario.CodTabHor
    Field *weekCode = nullptr;       // tbTabelaSemana.CodTabHor
    Field *weekDay = nullptr;        // tbTabelaSemana.DiaSemana
    Field *weekDayName = nullptr;    // tbTabelaSemana.DescricaoSemana
};
