#include "calc/Redefinition.h"
#include "calc/BatchCalculation.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/MessageService.h"

namespace {

// One pass of the rule over the four slots with the day's value `target`
// (4 or 5 when the weekday is such a day, else 0).
void redefinePass(SlotCodes &codes, int target, int ownCode, bool overwrite)
{
    for (auto &code : codes) {
        if (code == target)   // an empty code differs from every number
            continue;
        if (overwrite && target == ownCode)
            code = target;
        else if (!code || *code == ownCode || *code == 0 || *code == 2)
            code = target;
    }
}

// Keeps the employee list's after-scroll handler aside while a loop moves
// the list and loads each employee's period itself.
struct AfterScrollAside {
    Cursor &list;
    Cursor::Event kept;
    explicit AfterScrollAside(Cursor &c) : list(c), kept(c.AfterScroll) { c.AfterScroll = nullptr; }
    ~AfterScrollAside() { list.AfterScroll = kept; }
};

bool inEdit(Cursor &c) { return c.state() == DataSetState::Edit || c.state() == DataSetState::Insert; }

} // namespace

SlotCodes RedefineDayCodes(const SlotCodes &codes, bool edsr, bool edunt, bool overwrite)
{
    SlotCodes out = codes;
    redefinePass(out, edsr ? 4 : 0, 4, overwrite);
    redefinePass(out, edunt ? 5 : 0, 5, overwrite);
    return out;
}

void RedefineFolgas(TDmPonto &ponto, bool overwrite)
{
    Cursor &funcionario = ponto.cadastro.tbFuncionario;
    Cursor &p = ponto.tbPonto;
    AfterScrollAside aside(funcionario);
    try {
        for (funcionario.first(); !funcionario.eof(); funcionario.next()) {
            ponto.AtualizaPeriodo();
            BatchScope batch(ponto.cadastro.dbCadastro);
            for (p.first(); !p.eof(); p.next()) {
                SlotCodes codes;
                for (int n = 1; n <= 4; ++n) {
                    Field &f = TDmPonto::CodTotalizador(p, n);
                    if (!f.isNull())
                        codes[size_t(n - 1)] = f.asInteger();
                }
                const SlotCodes after = RedefineDayCodes(codes, p["EDSR"].asBoolean(), p["EDUNT"].asBoolean(),
                                                         overwrite);
                if (after == codes)
                    continue;
                p.edit();
                for (int n = 1; n <= 4; ++n)
                    if (after[size_t(n - 1)] != codes[size_t(n - 1)])
                        TDmPonto::CodTotalizador(p, n).setAsInteger(*after[size_t(n - 1)]);
                p.post();
            }
            p.first();
            batch.commit();
        }
    } catch (...) {
        if (p.active() && inEdit(p))
            p.cancel();
        throw;
    }
    ProcessPendingMessages();
}

void ApplyRedefinitionChoice(TDmPonto &ponto, bool selecionados, const QString &filterText)
{
    Cursor &funcionario = ponto.cadastro.tbFuncionario;
    if (selecionados) {
        funcionario.setFilter(filterText);
        funcionario.setFiltered(true);
        funcionario.first();
    } else if (const QString badge = BadgeFilter(funcionario); !badge.isEmpty()) {
        funcionario.setFilter(badge);
        funcionario.setFiltered(true);
    }
    Cursor &procura = ponto.cadastro.tbFuncionarioProcura;
    if (procura.active())
        procura.setFiltered(false);
    ponto.AtualizaPeriodo();
}

void RedefinirFolgas(TDmPonto &ponto, RedefinitionDialog *dialog, bool interactive)
{
    Cursor &funcionario = ponto.cadastro.tbFuncionario;
    Cursor &p = ponto.tbPonto;
    ProcessPendingMessages();
    const Bookmark employeeAt = funcionario.isEmpty() ? kNoBookmark : funcionario.getBookmark();
    const Bookmark dayAt = p.active() && !p.isEmpty() ? p.getBookmark() : kNoBookmark;
    const bool wasFiltered = funcionario.filtered();
    if (dialog)
        dialog->prepare();
    funcionario.disableControls();

    QString failure;
    try {
        if (!interactive) {
            if (const QString badge = BadgeFilter(funcionario); !badge.isEmpty()) {
                funcionario.setFilter(badge);
                funcionario.setFiltered(true);
            }
            RedefineFolgas(ponto, false);
        } else if (dialog && dialog->choose()) {
            RedefineFolgas(ponto, dialog->overwrite());
        }
    } catch (const std::exception &e) {
        failure = QString::fromStdString(e.what());
    } catch (const SilentAbort &) {
    }

    try {
        funcionario.setFilter(QString());
        funcionario.setFiltered(wasFiltered);
        if (employeeAt != kNoBookmark && funcionario.bookmarkValid(employeeAt))
            funcionario.gotoBookmark(employeeAt);
        ponto.AtualizaPeriodo();
        if (dayAt != kNoBookmark && p.bookmarkValid(dayAt))
            p.gotoBookmark(dayAt);
    } catch (const std::exception &e) {
        if (failure.isEmpty())
            failure = QString::fromStdString(e.what());
    } catch (const SilentAbort &) {
        // A record pending elsewhere refused to be written and said why.
    }
    funcionario.enableControls();
    ProcessPendingMessages();
    if (!failure.isEmpty())
        showError(QString::fromUtf8("Ocorreu um erro ao redefinir as folgas e DUNT's."), failure, "Erro");
}

bool RecalculaFuncionarioAtual(TDmPonto &ponto, const RecalculationWindows &windows)
{
    Cursor &funcionario = ponto.cadastro.tbFuncionario;
    Cursor &p = ponto.tbPonto;
    ProcessPendingMessages();
    const QString badge = funcionario.active() && !funcionario.isEmpty() ? funcionario["Cracha"].asString() : QString();
    const bool wasFiltered = funcionario.filtered();
    funcionario.disableControls();
    p.disableControls();

    bool ok = true;
    bool listEnabled = false;
    QString failure;
    try {
        if (!badge.isEmpty()) {
            funcionario.setFilter("Cracha=" + badge);
            funcionario.setFiltered(true);
        }
        if (windows.imprimir)
            windows.imprimir->prepare();
        // Keep mode is not stable in one pass on a weekly-rest weekday that
        // held DUNT codes (5 becomes 0, and only the next pass makes it 4):
        // after one pass the day would count as an absence and could cost a
        // weekly rest until the next recalculation. A second pass reaches the
        // stable codes, so what the user sees after any change is final.
        RedefineFolgas(ponto, false);
        RedefineFolgas(ponto, false);
        if (!badge.isEmpty())
            funcionario.locate("Cracha", {badge.toDouble()});
        if (windows.prepareSilentCalculation)
            windows.prepareSilentCalculation();
        CalculationRequest silent;
        silent.interactive = false;
        ok = CalculaTotalizadores(ponto, silent, nullptr);
    } catch (const std::exception &e) {
        failure = QString::fromStdString(e.what());
        ok = false;
    } catch (const SilentAbort &) {
        ok = false;
    }

    // Step 7, whatever happened above.
    try {
        const double at = funcionario.isEmpty() ? -1 : funcionario["Cracha"].asFloat();
        funcionario.setFilter(QString());
        funcionario.setFiltered(wasFiltered);
        funcionario.enableControls();
        listEnabled = true;
        if (!badge.isEmpty())
            funcionario.locate("Cracha", {badge.toDouble()});
        // The list came back to the employee whose period is loaded; after a
        // failure the view is loaded again.
        if (!failure.isEmpty() || at != (funcionario.isEmpty() ? -1 : funcionario["Cracha"].asFloat()))
            ponto.AtualizaPeriodo();
        if (p.active())
            p.first();
    } catch (const std::exception &e) {
        if (failure.isEmpty())
            failure = QString::fromStdString(e.what());
        ok = false;
    } catch (const SilentAbort &) {
        ok = false;
    }
    if (!listEnabled)
        funcionario.enableControls();
    p.enableControls();
    ProcessPendingMessages();
    if (!failure.isEmpty())
        showError(QString::fromUtf8("Ocorreu um erro ao recalcular o funcionário atual."), failure, "Erro");
    return ok;
}

bool RecalculaFuncionarioAtual(TDmPonto &ponto, const QDate &keptDay, const RecalculationWindows &windows)
{
    const bool ok = RecalculaFuncionarioAtual(ponto, windows);
    Cursor &funcionario = ponto.cadastro.tbFuncionario;
    Cursor &p = ponto.tbPonto;
    if (keptDay.isValid() && p.active() && funcionario.active() && !funcionario.isEmpty()) {
        try {
            p.findKey({funcionario["Cracha"].asFloat(), keptDay});
        } catch (const std::exception &) {
            // The day is gone (another period): the days stay on the first one.
        } catch (const SilentAbort &) {
        }
    }
    return ok;
}
