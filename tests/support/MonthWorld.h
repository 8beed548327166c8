/*
 * Writes a month of generated attendance data into a DataFixture inside one batch, then opens the
 * attendance module on that period. Companies, lookups, reasons and both schedules come first,
 * then one row per employee, then one Ponto row per employee per day. Employee traits follow the
 * badge number modulo 9, 5, 3 and 2. Each day's content follows its weekday and a mix of badge and
 * day of month, so equal arguments give equal data. pageTotals reads back the totals row the
 * module shows for one employee.
 */
#pragma once
// A generated data folder for the month's outputs: two companies, the
// registry lookups, a day and a night schedule, and employees whose days of
// April 2024 mix punched days, lateness, overtime, absences, reasons, night
// work, worked weekly rests and a holiday; one employee changes schedule in
// the middle of the month, one is dismissed and one admitted during it, one
// is calculated by exception, one has no company, no job title and no
// admission date. The attendance module shows the period through a stand-in
// for the main window's labels. Free of any test framework, so that the
// benchmarks use it too.
#include "data/TDmPonto.h"
#include "support/DataFixture.h"
#include "support/TotalsRow.h"
#include "time/clocktime.h"

#include <QDate>
#include <memory>

class MonthWorld {
public:
    explicit MonthWorld(int employees = 9, const QDate &first = QDate(2024, 4, 1), int days = 30)
        : start(first), end(first.addDays(days - 1)), data(QDate(2024, 5, 15))
    {
        // The clock starts on 15/05/2024. A period reaching today or later moves it to 30 days
        // past the last day, keeping every generated day in the past. The default period ends on
        // 30/04/2024 and leaves the clock alone.
        if (end >= data.clock().today())
            data.clock().set(QDateTime(end.addDays(30), QTime(9, 0)));
        // Every builder post lands in this one transaction. The refreshAll after commitBatch lets
        // the shared cursors see the rows.
        data.beginBatch();
        registry();
        for (int e = 1; e <= employees; ++e)
            employee(e);
        Cursor p(data.dm().dbCadastro, "monthWorldPonto", "Ponto");
        p.open();
        for (int e = 1; e <= employees; ++e)
            for (QDate d = start; d <= end; d = d.addDays(1))
                day(p, e, d);
        data.commitBatch();
        data.refreshAll();
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->view = &labels;
        ponto->period = {start, end};
        ponto->tbPonto.open();
    }

    // The totals row of the attendance page for the employee: the page shows
    // the period and the employee list moves to the employee.
    PeriodTotals pageTotals(double cracha)
    {
        // The period is reset first, so the totals cover start to end. An unknown badge returns
        // empty totals without recalculating anything.
        ponto->period = {start, end};
        Cursor &list = data.dm().tbFuncionario;
        if (!list.locate("Cracha", {cracha}))
            return {};
        ponto->AtualizaPeriodo();
        return labels.shown;
    }

    QDate start, end;
    DataFixture data;
    TotalsRow labels;
    std::unique_ptr<TDmPonto> ponto;

private:
    // Keeps one cursor per table, opened on first use and reused. The "monthWorld" prefix keeps
    // these cursors apart from the fixture's own writers.
    Cursor &writer(const QString &table)
    {
        for (auto &w : writers_)
            if (w->tableName() == table)
                return *w;
        writers_.push_back(std::make_unique<Cursor>(data.dm().dbCadastro, "monthWorld" + table, table));
        writers_.back()->open();
        return *writers_.back();
    }

    void registry()
    {
        Cursor &c = writer("Empresa");
        const struct {
            int code;
            const char *razao, *cnpj, *rua, *numero, *bairro, *cidade, *uf;
        } companies[] = {{1, "Padaria Pão Dourado Ltda.", "11222333000181", "Rua das Acácias", "1200",
                          "Jardim Paulistânia", "São Paulo", "SP"},
                         {2, "Açougue Boi Bravo", "52998224725", "Avenida Brasil", "45", "Centro", "Curitiba", "PR"}};
        for (const auto &co : companies) {
            c.append();
            c["CodEmpresa"].setAsInteger(co.code);
            c["RazaoSocial"].setAsString(QString::fromUtf8(co.razao));
            c["NomeFantasia"].setAsString(QString::fromUtf8(co.razao).section(' ', 0, 0));
            c["CNPJ"].setAsString(co.cnpj);
            c["Rua"].setAsString(QString::fromUtf8(co.rua));
            c["Numero"].setAsString(co.numero);
            c["Bairro"].setAsString(QString::fromUtf8(co.bairro));
            c["Cidade"].setAsString(QString::fromUtf8(co.cidade));
            c["UF"].setAsString(co.uf);
            c.post();
        }
        const struct {
            const char *table, *desc;
        } lookups[] = {{"Cargo", "Padeiro"}, {"Setor", "Produção"}, {"Departamento", "Operacional"},
                       {"CentroCusto", "Fábrica"}};
        for (const auto &l : lookups) {
            Cursor &r = writer(l.table);
            r.append();
            // Lookup rows are filled by position: the first field gets code 1 and the second gets
            // the description. Code 1 is what every non-bare employee carries.
            r.fields().at(0)->setAsFloat(1);
            r.fields().at(1)->setAsString(QString::fromUtf8(l.desc));
            r.post();
        }
        const struct {
            int code;
            const char *desc, *abbr;
            bool dsr;
            const char *computa;
        } reasons[] = {{1, "Atestado médico", "Atest", false, "Horas trabalhadas"},
                       {2, "Falta não justificada", "Falta", true, "Horas faltosas"},
                       {3, "Abono do gerente", "Abono", false, "Não computa"}};
        Cursor &m = writer("MotivoAbono");
        for (const auto &r : reasons) {
            m.append();
            m["CodAbono"].setAsFloat(r.code);
            m["DescAbono"].setAsString(QString::fromUtf8(r.desc));
            m["Abreviatura"].setAsString(r.abbr);
            m["DSR"].setAsBoolean(r.dsr);
            m["Computa"].setAsString(QString::fromUtf8(r.computa));
            m.post();
        }
        std::vector<DataFixture::WeekRow> day = {{1, "", "", "", "", "", "", true, false}};
        for (int dia = 2; dia <= 6; ++dia)
            day.push_back({dia, "08:00", "12:00", "13:00", "18:00", "", "", false, false});
        // Saturdays on the day schedule end at 12:00, with no afternoon.
        day.push_back({7, "08:00", "12:00", "", "", "", "", false, false});
        data.addTabela(1, "Comercial", day);
        // On the night schedule Sunday is the weekly rest, and Saturday is only flagged DUNT, with
        // no times.
        std::vector<DataFixture::WeekRow> night = {{1, "", "", "", "", "", "", true, false},
                                                   {7, "", "", "", "", "", "", false, true}};
        for (int dia = 2; dia <= 6; ++dia)
            night.push_back({dia, "22:00", "02:00", "03:00", "06:00", "", "", false, false});
        data.addTabela(2, "Noturno", night);
    }

    void employee(int e)
    {
        Cursor &f = writer("Funcionario");
        f.append();
        f["Cracha"].setAsFloat(e);
        // The badge is zero-padded to four digits, so badge 7 is named "Funcionário 0007
        // Conceição".
        f["Nome"].setAsString(QString::fromUtf8("Funcionário %1 Conceição").arg(e, 4, 10, QChar('0')));
        f["Registro"].setAsString(QString("R%1").arg(e));
        f["PIS"].setAsString("12015550123");
        // With nine employees, residues 3 to 7 each occur once. Residue 6 gets a CPF and
        // Hab_HorTab, 7 stays bare, 5 is admitted and 4 dismissed during the month, and 3 changes
        // schedule.
        if (e % 9 == 6)
            f["CPF"].setAsString("39053344705");
        const bool bare = e % 9 == 7;   // no company, job title or admission date
        if (!bare) {
            f["CodEmpresa"].setAsInteger(e % 3 == 0 ? 2 : 1);
            for (const char *code : {"CodCargo", "CodSetor", "CodDpto", "CodCC"})
                f[code].setAsFloat(1);
            // Under the default period the late admission is 10/04/2024.
            f["DtAdmissao"].setAsDate(e % 9 == 5 ? start.addDays(9) : QDate(2020, 3, 2));
        }
        // Under the default period the dismissal falls on 20/04/2024.
        if (e % 9 == 4)
            f["DtRescisao"].setAsDate(start.addDays(19));
        f["Hab_HorTab"].setAsBoolean(e % 9 == 6);
        f.post();
        // Badges divisible by 5 start on the night schedule. Residue 3 switches to it from
        // start+14, which is 15/04/2024 by default.
        data.addAgendamento(e, e % 5 == 0 ? 2 : 1, QDate(2024, 1, 1));
        if (e % 9 == 3)
            data.addAgendamento(e, 2, start.addDays(14));
    }

    void day(Cursor &p, int e, const QDate &d)
    {
        p.append();
        p["Cracha"].setAsFloat(e);
        p["DtPonto"].setAsDate(d);
        auto punch = [&](int n, const char *t) { TDmPonto::HoraPonto(p, n).setAsFloat(ParseClock(t)); };
        auto code = [&](int n, int c, const char *amount = "") {
            TDmPonto::CodTotalizador(p, n).setAsInteger(c);
            // An empty amount leaves the value untouched, so code(n, 4) stores only the code,
            // while "00:00" would store a zero value.
            if (*amount)
                TDmPonto::ValorTotalizador(p, n).setAsFloat(ParseClock(amount));
        };
        const int dow = d.dayOfWeek();   // 1 Monday .. 7 Sunday
        // k spreads day kinds over badge and date. For example, badge 1 on 03/04/2024 (a
        // Wednesday) gives (7 + 9) % 11 = 5, a day with an extra 19:00–23:30 pair.
        const int k = (e * 7 + d.day() * 3) % 11;
        // Sundays get code 4 in all four slots, punched only for some k.
        if (dow == 7) {
            for (int n = 1; n <= 4; ++n)
                code(n, 4);
            if (k == 2) {   // a worked weekly rest
                punch(1, "09:00");
                punch(2, "13:00");
            } else if (e % 5 == 0 && k <= 1) {   // a worked weekly rest at night
                punch(1, "22:00");
                punch(2, "02:00");
            }
        } else if (d.day() == 19 && e % 2 == 0) {   // a holiday, worked by some
            for (int n = 1; n <= 4; ++n)
                code(n, 6);
            punch(1, "08:00");
            punch(2, "12:00");
        } else if (e % 5 == 0) {   // the night schedule
            // A k of 4 leaves the night employee absent. A k of 3 stretches the first exit to
            // 02:30 and records 00:30 under code 3 in slot 2.
            if (k != 4) {
                punch(1, "22:00");
                punch(2, k == 3 ? "02:30" : "02:00");
                punch(3, "03:00");
                punch(4, "06:00");
                if (k == 3)
                    code(2, 3, "00:30");
            }
        } else {
            switch (k) {
            case 0:   // absent
                break;
            case 1:
                punch(1, "08:12");
                punch(2, "12:00");
                punch(3, "13:00");
                punch(4, "18:00");
                code(1, 1, "00:12");
                break;
            case 2:
                punch(1, "08:00");
                punch(2, "12:00");
                punch(3, "13:00");
                punch(4, "18:40");
                code(4, 3, "00:40");
                break;
            case 3:
                TDmPonto::CodAbono(p, 1).setAsInteger(1);
                TDmPonto::CodAbono(p, 2).setAsInteger(1);
                punch(3, "13:00");
                punch(4, "18:00");
                break;
            case 4:
                punch(1, "08:00");
                punch(2, "12:00");
                // Odd badges get reason 2 for the unpunched afternoon, and even badges get reason
                // 3.
                TDmPonto::CodAbono(p, 3).setAsInteger(e % 2 ? 2 : 3);
                TDmPonto::CodAbono(p, 4).setAsInteger(e % 2 ? 2 : 3);
                break;
            case 5:
                punch(1, "08:00");
                punch(2, "12:00");
                punch(3, "13:00");
                punch(4, "18:00");
                punch(5, "19:00");
                punch(6, "23:30");
                break;
            case 6:
                punch(1, "08:00");
                punch(2, "12:00");
                code(3, 2, "05:00");
                code(4, 2, "00:00");
                break;
            default:
                // Cases with k from 7 to 10 are ordinary days. On Saturday they start at 07:58 and
                // end after the morning, and the 12:00:40 exit carries seconds.
                punch(1, dow == 6 ? "07:58" : "08:00");
                punch(2, "12:00:40");
                if (dow != 6) {
                    punch(3, "13:00");
                    punch(4, "18:00");
                }
            }
        }
        p.post();
    }

    std::vector<std::unique_ptr<Cursor>> writers_;
};
