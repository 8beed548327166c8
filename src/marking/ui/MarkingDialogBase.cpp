/*
 * Base of the modal marking dialogs: a group of four marking types over the shared controls, whose
 * clicks it wires to its handlers. Each showing resets the dialog to narrow, "Normal", no reason
 * and a cleared filter, takes the day from the current record of tbPonto and calls prepareShow. OK
 * turns the controls into a MarkingRequest, asks for confirmation when the marking is collective,
 * and runs MarkIndividual or MarkCollective. done cancels a pending edit of tbPonto unless
 * accepted, then runs afterClose and reloads the period whatever the result.
 */
#include "marking/ui/MarkingDialogBase.h"
#include "calc/PeriodTotals.h"
#include "calc/Redefinition.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "engine/EngineTypes.h"
#include "platform/MessageService.h"
#include "platform/ui/WaitCursor.h"
#include "registry/ui/TfrFiltroFuncionarioProcura.h"
#include "registry/ui/TfrMotivoAbono.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"
#include "time/clocktime.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

MarkingDialogBase::MarkingDialogBase(MarkingScope scope, TDmPonto &ponto, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ponto_(ponto), scope_(scope)
{
    setModal(true);

    // " Tipo de Apontamento ": the last three labels in green.
    rgTipoApontamento = new QGroupBox(" Tipo de Apontamento ", this);
    rgTipoApontamento->setObjectName("rgTipoApontamento");
    auto *tipos = new QGridLayout(rgTipoApontamento);
    tipos->setHorizontalSpacing(2);
    tipos->setVerticalSpacing(4);
    // Index i is the choice that MarkingTypeCode turns into the type code.
    const char *labels[4] = {"Normal", "Folga", "DUNT", "Feriado"};
    const char *labelNames[4] = {"lbNormal", "lbFolga", "lbDUNT", "lbFeriado"};
    for (int i = 0; i < 4; ++i) {
        auto *rb = new QRadioButton(rgTipoApontamento);
        rb->setObjectName(QString("rbTipoApontamento%1").arg(i));
        auto *lb = new QLabel(QString::fromLatin1(labels[i]), rgTipoApontamento);
        lb->setObjectName(QString::fromLatin1(labelNames[i]));
        if (i > 0)
            lb->setStyleSheet("color: #008000;");
        // The filter turns a click on the label into a choice of its button.
        lb->installEventFilter(this);   // a click on the label chooses its button
        rbTipoApontamento[size_t(i)] = rb;
        lbTipoApontamento[size_t(i)] = lb;
        // Two types per row: i / 2 gives the row, the button goes in column 0 or 3 and the label
        // next to it; DUNT (i = 2) sits at row 1, columns 0 and 1. Columns 2 and 5 stretch to push
        // the pairs apart.
        tipos->addWidget(rb, i / 2, (i % 2) * 3);
        tipos->addWidget(lb, i / 2, (i % 2) * 3 + 1);
    }
    tipos->setColumnStretch(2, 1);
    tipos->setColumnStretch(5, 1);

    QHBoxLayout *abono = nullptr, *okCancel = nullptr;
    makeMarkingControls(this, abono, okCancel);
    connect(sbIncluiAbono, &QToolButton::clicked, this, [this] { sbIncluiAbonoClick(); });
    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btApontamentoColetivo, &QPushButton::clicked, this, [this] { btApontamentoColetivoClick(); });

    layOutMarkingDialog(this, rgTipoApontamento, abono, okCancel, ponto.cadastro);
}

MarkingDialogBase::~MarkingDialogBase() = default;

int MarkingDialogBase::tipoApontamento() const
{
    for (int i = 0; i < 4; ++i)
        if (rbTipoApontamento[size_t(i)]->isChecked())
            return i;
    // With no button checked the answer is "Normal".
    return 0;
}

// qBound clamps the choice: 5 checks "Feriado" and -1 "Normal".
void MarkingDialogBase::setTipoApontamento(int choice) { rbTipoApontamento[size_t(qBound(0, choice, 3))]->setChecked(true); }

std::optional<int> MarkingDialogBase::motivoAbono() const
{
    const QVariant v = rxdblcAbono->currentData();
    // The "Sem Abono" row has no data, so choosing it gives no reason.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

bool MarkingDialogBase::escolheMotivoAbono(int codAbono)
{
    const int at = rxdblcAbono->findData(codAbono);
    // findData searches the UserRole data; an unknown code leaves the selection as it was and
    // returns false.
    if (at < 0)
        return false;
    rxdblcAbono->setCurrentIndex(at);
    return true;
}

void MarkingDialogBase::fillReasons()
{
    // The chosen reason is kept across the refill; if it is gone the combo stays on "Sem Abono".
    const std::optional<int> kept = motivoAbono();
    listReasons(ponto_.cadastro.tbMotivoAbono);
    rxdblcAbono->setCurrentIndex(0);
    if (kept)
        escolheMotivoAbono(*kept);
}

void MarkingDialogBase::setWide(bool wide) { setWidth(this, wide, catalogueName()); }

void MarkingDialogBase::btApontamentoColetivoClick()
{
    // Toggles the width, then translates the filter now that it may be visible.
    setWide(!wide_);
    ApplyLanguage(frFiltroFuncionarioProcura, catalogue("TfrFiltroFuncionarioProcura"), activeLanguage());
}

void MarkingDialogBase::showEvent(QShowEvent *event)
{
    // 1. Narrow.
    setWide(false);
    // 2. "Normal", no reason, the filter frame reset.
    setTipoApontamento(0);
    fillReasons();
    // fillReasons may have kept a reason from the last showing; this forces "Sem Abono".
    rxdblcAbono->setCurrentIndex(0);
    frFiltroFuncionarioProcura->LimpaFiltro();
    // 3. The day choices from the current day record's weekday.
    Cursor &p = ponto_.tbPonto;
    // With no current record the date is null and the weekday choice below gets no text.
    chosen_ = p.active() && !p.isEmpty() && !p.eof() ? p["DtPonto"].asDate() : QDate();
    lbFuncionarioDia->setText(CurrentEmployeeAndDay(ponto_));
    const Catalogue &cat = catalogue(catalogueName());
    rbApontar[0]->setText(cat.text("STR_02"));
    rbApontar[1]->setText(cat.text("STR_03"));
    rbApontar[2]->setText(chosen_.isValid() ? cat.text(WeekdayChoiceKey(chosen_)) : QString());
    rbApontar[0]->setChecked(true);
    prepareShow();
    // 4. The language.
    ApplyLanguage(this, cat, activeLanguage());
    setWide(false);   // again: the caption of the language in force fits the title bar
    QDialog::showEvent(event);
    // Focus goes to OK after the base showEvent, so Enter confirms at once.
    btOK->setFocus();
}

MarkingRequest MarkingDialogBase::request() const
{
    MarkingRequest r;
    r.scope = scope_;
    r.typeCode = MarkingTypeCode(tipoApontamento());
    r.reason = motivoAbono();
    r.selection = diasEscolhidos();
    r.chosen = chosen_;
    // The range follows the selection, bounded by the loaded period.
    std::tie(r.start, r.end) = MarkingDateRange(r.selection, chosen_, ponto_.period.start, ponto_.period.end);
    return r;
}

void MarkingDialogBase::btOKClick()
{
    const MarkingRequest r = request();
    const int affected = frFiltroFuncionarioProcura->employeeCount();
    // The employee count from the filter decides, with the width, between the collective and the
    // individual path.
    const bool collective = IsCollectiveMarking(affected, wide_);
    if (collective) {
        const Catalogue &cat = catalogue(catalogueName());
        const QString text = CollectiveConfirmationText(cat.text("STR_12"), affected, cat.text("STR_13"));
        // Anything but "Yes" returns with the dialog still open and nothing written.
        if (cat.messageBox(text, QString(), MsgIcon::Warning, mbYes | mbNo) != mbYes)
            return;
    }
    QString failure;
    try {
        // The wait cursor lives only inside the try block, so it is gone before any error message
        // shows.
        WaitCursor wait;
        if (collective)
            MarkCollective(ponto_, r, frFiltroFuncionarioProcura->filterText(), busyWindow);
        else
            MarkIndividual(ponto_, r);
    } catch (const SilentAbort &) {
        return;   // a handler refused the write and said why
    } catch (const std::exception &e) {
        // The text is kept so the message shows after the wait cursor is gone.
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        // The dialog stays open; the records marked so far keep their marks.
        showMessage(failure, QString(), MsgIcon::Error);
        return;
    }
    // The employee list is unfiltered only on success, just before the dialog closes.
    ponto_.cadastro.tbFuncionarioProcura.setFiltered(false);
    accept();
}

void MarkingDialogBase::sbIncluiAbonoClick()
{
    addReason(this, ponto_.cadastro);
    fillReasons();
}

void MarkingDialogBase::done(int result)
{
    // On Cancelar or close, the edit the bound controls made on the current record is discarded.
    if (result != QDialog::Accepted) {
        Cursor &p = ponto_.tbPonto;
        if (p.active() && (p.state() == DataSetState::Edit || p.state() == DataSetState::Insert))
            p.cancel();
    }
    QDialog::done(result);
    // Runs after the dialog has closed; a SilentAbort is dropped and any other error is shown.
    try {
        afterClose();
        ponto_.AtualizaPeriodo();
    } catch (const SilentAbort &) {
    } catch (const std::exception &e) {
        showMessage(QString::fromUtf8(e.what()), QString(), MsgIcon::Error);
    }
}

bool MarkingDialogBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 4; ++i)
            if (watched == lbTipoApontamento[size_t(i)] && isEnabled()) {
                rbTipoApontamento[size_t(i)]->setChecked(true);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}
