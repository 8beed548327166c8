#include "calc/BatchCalculation.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "settings/Catalogue.h"

#include <QCoreApplication>

// Method. The day evaluation of the Ponto main view is detached for the whole
// run: moving through Ponto then costs one row read, and the marks of a day
// are computed by the pure rules from what the record holds. Each employee's
// days are written in one transaction (a record is posted whole, and an
// error loses only the employee being written, who is left as before).
// Moving to an employee loads that employee's period (AtualizaPeriodo),
// which the run calls itself while it keeps the employee list's after-scroll
// handler aside, so that every employee is loaded exactly once.

namespace {

const QString kCalculo = QStringLiteral("TfrCalculo");

OptTime optTime(Field &f) { return f.isNull() ? OptTime() : OptTime(f.asFloat()); }
std::optional<int> optInt(Field &f) { return f.isNull() ? std::optional<int>() : std::optional<int>(f.asInteger()); }
QVariant var(const OptTime &t) { return t ? QVariant(*t) : QVariant(); }
QVariant var(const std::optional<int> &i) { return i ? QVariant(*i) : QVariant(); }

// Puts back, whatever happens, what the run switched off or moved aside.
class RunState {
public:
    explicit RunState(TDmPonto &ponto)
        : ponto_(ponto), funcionario_(ponto.cadastro.tbFuncionario), calcFields_(ponto.tbPonto.OnCalcFields),
          afterScroll_(funcionario_.AfterScroll)
    {
        funcionario_.AfterScroll = nullptr;
    }
    void detachEvaluation()
    {
        ponto_.tbPonto.OnCalcFields = nullptr;
        ponto_.tbPonto.disableControls();
        funcionario_.disableControls();
        frozen_ = true;
    }
    // The end of the run: display and evaluation back on.
    void restore()
    {
        if (restored_)
            return;
        restored_ = true;
        Cursor &p = ponto_.tbPonto;
        if (p.active() && (p.state() == DataSetState::Edit || p.state() == DataSetState::Insert)) {
            try {
                p.cancel();   // a record is never left half written
            } catch (...) {
            }
        }
        p.OnCalcFields = calcFields_;
        if (frozen_) {
            p.enableControls();
            funcionario_.enableControls();
        }
        funcionario_.AfterScroll = afterScroll_;
    }
    ~RunState() { restore(); }

private:
    TDmPonto &ponto_;
    Cursor &funcionario_;
    Cursor::Event calcFields_;
    Cursor::Event afterScroll_;
    bool frozen_ = false;
    bool restored_ = false;
};

QString badgeText(double cracha) { return QString("%1").arg(qint64(cracha), 10, 10, QChar('0')); }

void calculateEmployee(TDmPonto &ponto, bool overwrite, bool apagarAbonos)
{
    Cursor &p = ponto.tbPonto;
    Cursor &funcionario = ponto.cadastro.tbFuncionario;
    const bool byException = funcionario["Hab_HorTab"].asBoolean();
    const QDate today = currentClock().today();
    BatchScope batch(ponto.cadastro.dbCadastro);
    const DayMarkFields marks(p);
    for (p.first(); !p.eof(); p.next()) {
        const double cracha = p["Cracha"].asFloat();
        const QDate day = p["DtPonto"].asDate();
        const DaySchedule schedule = ScheduleForCalculation(ponto, cracha, day);
        const DayMarks before = ReadDayMarks(marks);
        DayMarks after = before;
        if (byException && schedule.present && day <= today)
            FillByException(after, schedule);
        if (apagarAbonos)
            after.CodAbono.fill(std::nullopt);
        CalculateDayMarks(after, schedule, overwrite, day <= today);
        WriteDayMarks(marks, before, after);
    }
    batch.commit();
}

} // namespace

void ProcessPendingMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

QString BadgeFilter(Cursor &funcionario)
{
    if (!funcionario.active() || funcionario.isEmpty())
        return {};
    const QString badge = funcionario["Cracha"].asString();
    return badge.isEmpty() ? QString() : "Cracha=" + badge;
}

DayMarkFields::DayMarkFields(Cursor &c) : ponto(c)
{
    for (int n = 1; n <= 4; ++n) {
        const size_t i = size_t(n - 1);
        HoraPonto[i] = &TDmPonto::HoraPonto(c, n);
        CodTotalizador[i] = &TDmPonto::CodTotalizador(c, n);
        ValorTotalizador[i] = &TDmPonto::ValorTotalizador(c, n);
        CodAbono[i] = &TDmPonto::CodAbono(c, n);
        ValorExtraAbono[i] = &TDmPonto::ValorExtraAbono(c, n);
    }
}

DayMarks ReadDayMarks(const DayMarkFields &f)
{
    DayMarks d;
    for (size_t i = 0; i < 4; ++i) {
        d.HoraPonto[i] = optTime(*f.HoraPonto[i]);
        d.CodTotalizador[i] = optInt(*f.CodTotalizador[i]);
        d.ValorTotalizador[i] = optTime(*f.ValorTotalizador[i]);
        d.CodAbono[i] = optInt(*f.CodAbono[i]);
        d.ValorExtraAbono[i] = optTime(*f.ValorExtraAbono[i]);
    }
    return d;
}

void WriteDayMarks(const DayMarkFields &f, const DayMarks &before, const DayMarks &after)
{
    if (before == after)
        return;
    f.ponto.edit();
    for (size_t i = 0; i < 4; ++i) {
        if (before.HoraPonto[i] != after.HoraPonto[i])
            f.HoraPonto[i]->setValue(var(after.HoraPonto[i]));
        if (before.CodTotalizador[i] != after.CodTotalizador[i])
            f.CodTotalizador[i]->setValue(var(after.CodTotalizador[i]));
        if (before.ValorTotalizador[i] != after.ValorTotalizador[i])
            f.ValorTotalizador[i]->setValue(var(after.ValorTotalizador[i]));
        if (before.CodAbono[i] != after.CodAbono[i])
            f.CodAbono[i]->setValue(var(after.CodAbono[i]));
        if (before.ValorExtraAbono[i] != after.ValorExtraAbono[i])
            f.ValorExtraAbono[i]->setValue(var(after.ValorExtraAbono[i]));
    }
    f.ponto.post();
}

DaySchedule ScheduleForCalculation(TDmPonto &ponto, double cracha, const QDate &day)
{
    // The same schedule the day's evaluation shows.
    return ponto.scheduleOf(cracha, day);
}

bool AskCalculationQuestions(CalculationRequest &request)
{
    const Catalogue &cat = catalogue(kCalculo);
    bool overwrite = true;
    if (request.interactive)
        overwrite = cat.messageBox(cat.text("STR_01"), cat.text("STR_02"), MsgIcon::Warning, mbYes | mbNo, mbNo) ==
                    mbYes;
    if (request.apagarAbonos &&
        showMessage("Deseja realmente apagar os Abonos", QString::fromUtf8("Atenção"), MsgIcon::Warning,
                    mbYes | mbNo) != mbYes)
        request.apagarAbonos = false;
    return overwrite;
}

void RunCalculation(TDmPonto &ponto, const CalculationRequest &request, bool overwrite,
                    CalculationProgress *progress)
{
    Cursor &funcionario = ponto.cadastro.tbFuncionario;

    // The evaluation off and the display frozen for the whole run.
    RunState state(ponto);
    state.detachEvaluation();
    funcionario.first();
    if (progress)
        progress->start(funcionario.recordCount());

    // Employee by employee, each over the days of the period.
    try {
        for (; !funcionario.eof(); funcionario.next()) {
            if (progress)
                progress->employee(funcionario["Cracha"].asFloat());
            ponto.AtualizaPeriodo();
            calculateEmployee(ponto, overwrite, request.apagarAbonos);
            if (progress)
                progress->step();
        }
    } catch (...) {
        if (progress)
            progress->finish(false);
        throw;
    }

    // Done: the list back on its first employee, evaluation and display back on.
    if (progress)
        progress->finish(true);
    funcionario.first();
    state.restore();
    ProcessPendingMessages();
    ponto.AtualizaPeriodo();
}

bool CalculaTotalizadores(TDmPonto &ponto, CalculationRequest &request, CalculationProgress *progress)
{
    Cursor &funcionario = ponto.cadastro.tbFuncionario;
    const Bookmark position = funcionario.isEmpty() ? kNoBookmark : funcionario.getBookmark();
    const QString previousFilter = funcionario.filter();
    const bool previousFiltered = funcionario.filtered();
    // The list's after-scroll handler stays aside until the list is back.
    const Cursor::Event afterScroll = funcionario.AfterScroll;
    funcionario.AfterScroll = nullptr;

    auto restoreList = [&] {
        funcionario.setFilter(previousFilter);
        funcionario.setFiltered(previousFiltered);
        if (position != kNoBookmark && funcionario.bookmarkValid(position))
            funcionario.gotoBookmark(position);
        funcionario.AfterScroll = afterScroll;
    };

    QString failure, details;   // the program's sentence and the engine's text
    try {
        const bool overwrite = AskCalculationQuestions(request);
        const QString filter = request.selecionados ? request.employeeFilter : BadgeFilter(funcionario);
        if (!filter.isEmpty() || request.selecionados) {
            funcionario.setFilter(filter);
            funcionario.setFiltered(true);
        }
        RunCalculation(ponto, request, overwrite, progress);
    } catch (const SilentAbort &) {
        // A handler refused a write and said why.
        failure = QStringLiteral("\x01");
    } catch (const std::exception &e) {
        QString who;
        if (funcionario.active() && !funcionario.isEmpty() && !funcionario.eof())
            who = QString::fromUtf8(" do funcionário ") + badgeText(funcionario["Cracha"].asFloat());
        failure = QString::fromUtf8("O cálculo dos apontamentos%1 foi interrompido por um erro nas tabelas. "
                                    "Os funcionários anteriores ficaram calculados.")
                      .arg(who);
        details = QString::fromStdString(e.what());
    }

    try {
        // The end of the run loaded the first employee of the list; the view
        // follows the list back to the employee it showed.
        const double loaded = funcionario.isEmpty() ? -1 : funcionario["Cracha"].asFloat();
        restoreList();
        const double shown = funcionario.isEmpty() ? -1 : funcionario["Cracha"].asFloat();
        if (!failure.isEmpty() || loaded != shown)
            ponto.AtualizaPeriodo();
    } catch (const std::exception &e) {
        funcionario.AfterScroll = afterScroll;
        if (failure.isEmpty()) {
            failure = QString::fromUtf8("Ocorreu um erro ao atualizar o período após o cálculo.");
            details = QString::fromStdString(e.what());
        }
    } catch (const SilentAbort &) {
        funcionario.AfterScroll = afterScroll;
        if (failure.isEmpty())
            failure = QStringLiteral("\x01");
    }

    if (failure.isEmpty())
        return true;
    if (failure != QStringLiteral("\x01"))
        showError(failure, details, "Erro");
    return false;
}
