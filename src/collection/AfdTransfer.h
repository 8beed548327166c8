#pragma once
// The transfer of collected punches into the day records: which employee a
// punch belongs to (CPF, PIS and the clocks' prefixes), which working day
// (the turnover four hours before the day's first scheduled entry, so that a
// night shift keeps its morning exit), which slot (a day is never
// rearranged), and what is left in the store with its reason. The days are
// written through the attendance data module's cursors and, when asked,
// each employee whose days changed is recalculated over those days.
#include "collection/ColetasStore.h"

#include <QDate>
#include <functional>
#include <optional>
#include <set>

class TDmPonto;

struct TransferOptions {
    int intervaloMinimoMinutos = 2;        // "Intervalo mínimo entre marcações"; 0 = off
    bool aceitarCrcInvalido = false;       // "Aceitar marcações com CRC inválido"
    bool calcularAposImportar = true;      // "Calcular após importar"
    std::optional<std::set<double>> crachas;   // only these employees (all when unset)
    QDate de, ate;                         // only these working days (open ends when invalid)
};

struct TransferSummary {
    int transferidas = 0;
    int semFuncionario = 0;
    int desconsideradas = 0;
    int excedentes = 0;
    int diaOcupado = 0;
    int foraContrato = 0;
    int crcInvalido = 0;
    int funcionarios = 0;                  // employees whose days changed
    int dias = 0;                          // day records changed
    bool cancelado = false;
    QStringList problemas;                 // employees that could not be written, in Portuguese
    // Punches judged by this run and not transferred (the listing of the window).
    std::vector<PunchOutcome> naoTransferidas;
};

// A moment as written on the clock, in minutes from an origin: date-times
// compared this way never meet a time zone or a daylight-saving jump.
qint64 WallMinutes(const QDate &date, int minuteOfDay);
qint64 WallMinutes(const QDateTime &wallClock);

// The first scheduled entry of a day, in minutes after midnight, when the
// schedule in force that day has one.
using FirstEntry = std::function<std::optional<int>(const QDate &day)>;

// turnover(D): D at the first scheduled entry minus 4 hours; a day without
// one takes the turnover of the nearest earlier day (up to 7 back) that has
// one, at the same distance from its own midnight; otherwise 00:00.
qint64 TurnoverOf(const QDate &day, const FirstEntry &firstEntry);
// The working day D of a punch: turnover(D) <= punch < turnover(D+1).
QDate WorkingDayOf(qint64 punchWallMinutes, const FirstEntry &firstEntry);

// Judges every punch of the store not yet transferred and writes those that
// may go into the day records. `progress` (0..100) may return false to stop
// between two employees: what was written by then stays written, recorded in
// the store and recalculated.
TransferSummary TransfereMarcacoes(TDmPonto &ponto, ColetasStore &store, const TransferOptions &options,
                                   const std::function<bool(int percent)> &progress = {});
