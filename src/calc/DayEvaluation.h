#pragma once
// The evaluation of one day record: from the stored punches, codes, amounts
// and reasons of a Ponto record, the schedule of that day, the absence
// reasons, the employee's contract dates and four settings, the results that
// the punch grid shows and the period totals add up. A pure function: the
// calculated-fields handler of the Ponto main view gathers the inputs and
// writes the outputs.
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <optional>

using OptTime = std::optional<double>;   // a clock-time value or empty

// The stored part of one day record.
struct DayRecord {
    double Cracha = 0;
    QDate DtPonto;
    std::array<OptTime, 6> HoraPonto{};               // slots 1..6 at [0..5]
    std::array<int, 4> CodTotalizador{};               // empty reads as 0
    std::array<OptTime, 4> ValorTotalizador{};
    std::array<std::optional<int>, 4> CodAbono{};
    std::array<OptTime, 4> ValorExtraAbono{};
};

// The schedule in force for the badge and date (GetHorario).
struct DaySchedule {
    bool present = false;
    int CodTabHor = 0;
    QString Descricao;
    OptTime Entrada1, Saida1, Entrada2, Saida2;
    OptTime TolAntEnt, TolApoEnt, TolAntSai, TolApoSai;
    bool DSR = false;
    bool DUNT = false;
    // ScheduleLabel of the table, when the caller keeps it made (empty: made per day).
    QString TabelaUsada;
};

// A row of the absence reasons registry.
struct AbsenceReason {
    QString Abreviatura;
    bool DSR = false;       // discounts the weekly rest
    QString Computa;        // "Horas trabalhadas", "Horas faltosas" or "Não computa"
};
// Finds a reason by code; nullptr when no row has it.
using ReasonLookup = std::function<const AbsenceReason *(int code)>;

struct EvaluationSettings {
    bool reducedNightHours = true;          // "Gerar Adicional Noturno (22:00 às 05:00)"
    bool missingHoursOnAbsentDay = false;   // "Calcula Hora Faltosa em um Dia Faltoso"
    int ddsrMode = 0;                       // 0 per absent day, 1 per missing hours from the threshold
    double ddsrThreshold = 1.0 / 24.0;      // "01:00"
    // The program's today: a later day is not over yet, so it cannot be
    // absent nor miss hours (no date: every day is over).
    QDate today;
};

struct DayResult {
    std::array<QString, 6> ValorPonto;
    QString ValorDtPonto;
    QString TabelaUsada;
    OptTime EntManha, SaiManha, EntTarde, SaiTarde;
    OptTime TolAntEnt, TolApoEnt, TolAntSai, TolApoSai;
    bool EDSR = false, EDUNT = false;
    OptTime HoraTrabalhada, HoraFaltosa, Atraso, HoraAbonada;
    OptTime HoraExtra, HoraExtraFolga, HoraExtraNoturna, HoraExtraFolgaNoturna, HoraNoturna;
    bool DiaFaltoso = false;
    bool DSR = false;        // all four codes are 4: the paid weekly rest
    bool PedeDDSR = false;   // the day asks for the loss of the weekly rest
    bool Verde = false;      // some code among the first four is above 3
};

DayResult EvaluateDay(const DayRecord &record, const DaySchedule &schedule, const ReasonLookup &reasons,
                      const QDate &dtAdmissao, const QDate &dtRescisao, const EvaluationSettings &settings);

// "CodTabHor - Descricao": the schedule table a day was evaluated with.
QString ScheduleLabel(int codTabHor, const QString &descricao);
// Label of an empty punch cell for a totaliser code ("Atraso", "Falta", ...).
QString TotalizerLabel(int code);
// "S 05/03": the initial of the Portuguese short weekday name and the day.
QString DateLabel(const QDate &date);
// "Domingo" .. "Sábado" for 1 (Sunday) .. 7.
QString WeekdayName(int diaSemana);
// 1 = Sunday .. 7 = Saturday.
int DiaSemanaOf(const QDate &date);
