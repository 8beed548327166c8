#pragma once
// The timesheet ("Espelho de Ponto"): per employee one or more A4 pages with
// the employer, the employee, the contractual schedule in force during the
// period, one line per day with its scheduled times, punches (each with its
// source letter), codes and reasons and the day's hours, the attendance
// page's totals row and the two signature lines.
//
// Every figure is read from the attendance module after the month load
// (MonthFigures): the day lines are the evaluated day records, the totals
// the totals row. The pages of one employee are laid out together (their
// "página n de m" needs the count) and handed on at once; a collective run
// never holds more than one employee's pages.
#include "calc/DayEvaluation.h"
#include "calc/PeriodTotals.h"
#include "payroll/MonthFigures.h"
#include "reports/ReportDocument.h"

#include <QDateTime>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

class TDmPonto;

// The source of a punch on the timesheet: "O" as read from the clock, "I"
// included by hand, "X" filled from the schedule for an employee calculated
// by exception, "D" a collected punch disregarded.
enum class PunchSource { Original, Incluida, Excecao, Desconsiderada };
QString PunchSourceLetter(PunchSource source);

// The day record keeps no provenance of its punches and no punch comes from
// a clock yet: a punch is "X" when the employee is calculated by exception
// and the punch is the scheduled time of its slot (1-4) on a working weekday
// up to today, as the calculation by exception fills it; otherwise "I".
PunchSource PunchSourceOf(bool byException, int slot, const OptTime &punch, const OptTime &scheduled,
                          bool weeklyRestOrDunt, const QDate &day, const QDate &today);

// One weekday of a schedule table as the timesheet shows it.
struct EspelhoWeekday {
    int diaSemana = 0;                 // 1 = Sunday
    OptTime entrada1, saida1, entrada2, saida2;
    bool dsr = false, dunt = false;
    double workload = 0;               // the two periods' length
};

// A schedule table in force during the period, from its start date.
struct EspelhoSchedule {
    int codigo = 0;
    QString descricao;
    QDate desde;
    std::array<EspelhoWeekday, 7> week{};
    double weeklyWorkload = 0;         // the working weekdays' workloads
};

struct EspelhoDay {
    QDate date;
    bool absent = false;               // the date in red, as on the punch grid
    bool green = false;                // day off, DUNT or holiday
    QString schedule;                  // "08:00-12:00 13:00-18:00"
    std::array<QString, 6> punches;    // as the punch grid shows them, a punch with its source letter
    // Worked, missing, late, excused, the four extras, night ("" when empty).
    std::array<QString, 9> hours;
};

struct EspelhoEmployee {
    // Employer.
    QString razaoSocial, documentCaption, document, endereco;
    // Employee.
    QString nome, cracha, cpf, pis, admissao, cargo, departamento, setor;
    std::vector<EspelhoSchedule> schedules;
    std::vector<EspelhoDay> days;
    PeriodTotals totals;
};

// The fixed texts of the timesheet in a language (the report container's catalogue).
struct EspelhoTexts {
    QString titulo, periodo, emitido, pagina;
    QString empregador, documentoCnpj, documentoCpf, endereco;
    QString empregado, cracha, cpf, pis, admissao, cargo, departamento, setor;
    QString horarioContratual, tabela, desde, cargaSemanal, dsr, dunt;
    QStringList diasCurtos;            // "Dom" .. "Sáb"
    QStringList colunas;               // the 17 column titles of the day lines
    QString totais, legenda, assinaturaEmpregador, assinaturaEmpregado;

    static EspelhoTexts of(const QString &language);
};

// The document frame of the timesheet: its name, title and paper.
ReportDocument EspelhoFrame(const QString &language);

// Lays one employee's timesheet out on as many A4 pages as the days need.
std::vector<ReportPage> LayoutEspelho(const EspelhoEmployee &employee, const QDate &start, const QDate &end,
                                      const QDateTime &issued, const EspelhoTexts &texts);

struct EspelhoOptions {
    QDate start, end;
    EmployeeSelection selection;
    QString language;
};

struct EspelhoRun {
    int employees = 0;
    int pages = 0;
};

// The timesheets of the selected employees, in list order, each starting on
// a new page, handed to `sink` employee after employee.
EspelhoRun BuildEspelho(TDmPonto &ponto, const EspelhoOptions &options, ReportPageSink &sink,
                        const MonthProgress &progress = {});
