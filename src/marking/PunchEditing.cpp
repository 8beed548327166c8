#include "marking/PunchEditing.h"
#include "calc/Redefinition.h"
#include "data/TDmPonto.h"
#include "platform/MessageService.h"
#include "time/clocktime.h"

namespace {

bool editing(const Cursor &c) { return c.state() == DataSetState::Edit || c.state() == DataSetState::Insert; }

// Holds a cursor's controls still for a scope.
struct Frozen {
    explicit Frozen(Cursor &c) : c(c) { c.disableControls(); }
    ~Frozen() { c.enableControls(); }
    Cursor &c;
};

} // namespace

bool PodeEditarPonto(TDmPonto &ponto)
{
    const Cursor &p = ponto.tbPonto;
    if (p.active() && !p.isEmpty() && p["Cracha"].asFloat() > 0)
        return true;
    showMessage(QString::fromUtf8("Nenhum Funcionário selecionado."), QString::fromUtf8("Atenção"),
                MsgIcon::Information, mbOK);
    return false;
}

Bookmark AbreEdicaoPonto(TDmPonto &ponto)
{
    Cursor &p = ponto.tbPonto;
    Cursor &edita = ponto.tbPontoEdita;
    const Bookmark diaPrincipal = p.getBookmark();
    const QDate chosen = p["DtPonto"].asDate();
    {
        Frozen still(edita);
        edita.open();
        // Every day of the period has its record (AtualizaPeriodo creates the
        // missing ones), so the main view's first and last dates bound
        // exactly the days loaded.
        p.first();
        const QString badge = p["Cracha"].asString();
        const QString first = DateText(p["DtPonto"].asDate());
        p.last();
        const QString last = DateText(p["DtPonto"].asDate());
        edita.setRange({badge, first}, {badge, last});
        edita.first();
        edita.locate(QStringLiteral("DtPonto"), {chosen});
    }
    return diaPrincipal;
}

int AvancaEdicaoPonto(Cursor &edita, int column)
{
    int next = column + 1;
    if (column >= kEditaPontoUltimaBatida) {
        edita.next();
        if (edita.eof())
            edita.first();
        next = kEditaPontoPrimeiraBatida;
    }
    if (editing(edita))
        edita.post();
    return next;
}

bool ApagaBatida(Cursor &edita, int column)
{
    if (column < kEditaPontoPrimeiraBatida || column > kEditaPontoUltimaBatida || edita.isEmpty())
        return false;
    edita.edit();
    TDmPonto::HoraPonto(edita, column - kEditaPontoPrimeiraBatida + 1).clear();
    edita.post();
    return true;
}

void FechaEdicaoPonto(TDmPonto &ponto, Bookmark diaPrincipal, const PunchEditingHooks &hooks)
{
    Cursor &edita = ponto.tbPontoEdita;
    if (edita.active() && editing(edita))
        edita.post();
    if (hooks.atualizaPeriodo)
        hooks.atualizaPeriodo();
    else
        ponto.AtualizaPeriodo();
    edita.close();
    // The period is the same, so the day is still there unless the main
    // window changed the employee meanwhile.
    QDate keptDay;
    if (ponto.tbPonto.bookmarkValid(diaPrincipal)) {
        ponto.tbPonto.gotoBookmark(diaPrincipal);
        keptDay = ponto.tbPonto["DtPonto"].asDate();
    }
    if (hooks.recalculaFuncionarioAtual)
        hooks.recalculaFuncionarioAtual(keptDay);
    else
        RecalculaFuncionarioAtual(ponto, keptDay);
}
