/*
 * Marks one punch slot of the current day record through controls bound to that slot's fields. Two
 * data sources watch the day records: a data change, scroll or state change, or a change of the
 * slot's CodTotalizador or CodAbono field, refreshes the type buttons or the reason list. A user's
 * choice writes the record, putting it into edit first. A newly shown type binds only the amount
 * edits that type uses. showEvent binds the slot and remembers the day; btOKClick posts or copies
 * the mark; done cancels on rejection, returns to the remembered day, resumes the display and
 * unbinds.
 */
#include "marking/ui/TfrApontarRegistro.h"
#include "calc/PeriodTotals.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "engine/EngineTypes.h"
#include "platform/CursorAction.h"
#include "platform/MessageService.h"
#include "platform/ui/DbLineEdit.h"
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

namespace {

const char *const kCatalogue = "TfrApontarRegistro";

// The type labels and their colours (empty: the default text colour).
struct TypeLabel {
    const char *name, *caption, *colour;
};
// The array index is the stored CodTotalizador code, so entry i labels button i; the order must
// stay 0..6 to match showType and escolheTipo.
const TypeLabel kTypes[7] = {{"lbNormal", "Normal", ""},        {"lbAtraso", "Atraso", "#808080"},
                             {"lbFalta", "Falta", "#ff0000"},   {"lbExtra", "Extra", "#0000ff"},
                             {"lbFolga", "Folga", "#008000"},   {"lbDUNT", "DUNT", "#008000"},
                             {"lbFeriado", "Feriado", "#008000"}};

// The background of an amount edit that is not bound: the classic inactive
// caption text colour.
const QColor kInactiveEdit(0xC0, 0xC0, 0xC0);

// Edit and Insert both count as an open edit, so no second edit() call is made and post or cancel
// apply to the changes already made.
bool inEdit(const Cursor &c) { return c.state() == DataSetState::Edit || c.state() == DataSetState::Insert; }

} // namespace

TfrApontarRegistro::TfrApontarRegistro(TDmPonto &ponto, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ponto_(ponto)
{
    setObjectName("frApontarRegistro");
    setWindowTitle("Apontar Registro");
    setModal(true);

    // " Tipo de Apontamento ": seven buttons, the three amounts beside their types.
    dbrgTipoRegistro = new QGroupBox(" Tipo de Apontamento ", this);
    dbrgTipoRegistro->setObjectName("dbrgTipoRegistro");
    auto *tipos = new QGridLayout(dbrgTipoRegistro);
    tipos->setContentsMargins(6, 4, 6, 4);
    tipos->setHorizontalSpacing(2);
    tipos->setVerticalSpacing(2);
    // Row i holds button i and its label; the i captured by the click lambda is the code written
    // to CodTotalizador.
    for (int i = 0; i < 7; ++i) {
        auto *rb = new QRadioButton(dbrgTipoRegistro);
        rb->setObjectName(QString("rbTipoRegistro%1").arg(i));
        auto *lb = new QLabel(QString::fromLatin1(kTypes[i].caption), dbrgTipoRegistro);
        lb->setObjectName(QString::fromLatin1(kTypes[i].name));
        // A style sheet is set only when the colour string has a first character, so an entry
        // without a colour keeps the default text colour.
        if (*kTypes[i].colour)
            lb->setStyleSheet(QString("color: %1;").arg(QString::fromLatin1(kTypes[i].colour)));
        lb->installEventFilter(this);   // a click on the label chooses its button
        rbTipoRegistro[size_t(i)] = rb;
        lbTipoRegistro[size_t(i)] = lb;
        tipos->addWidget(rb, i, 0);
        tipos->addWidget(lb, i, 1);
        // The return value is ignored because a refused click is undone inside escolheTipo, whose
        // showType rechecks the stored type.
        connect(rb, &QRadioButton::clicked, this, [this, i] { escolheTipo(i); });
    }
    // The amount edits go in column 2 on rows 1, 2 and 3, beside the Atraso, Falta and Extra
    // buttons of kTypes.
    auto amount = [&](const char *name, int row) {
        auto *e = new DbLineEdit(dbrgTipoRegistro);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedWidth(56);
        e->setAlignment(Qt::AlignRight);
        tipos->addWidget(e, row, 2);
        return e;
    };
    dbeAtraso = amount("dbeAtraso", 1);
    dbeFalta = amount("dbeFalta", 2);
    dbeExtra = amount("dbeExtra", 3);
    tipos->setColumnStretch(1, 1);

    QHBoxLayout *abono = nullptr, *okCancel = nullptr;
    // The two row layouts come back through the references and are then placed by
    // layOutMarkingDialog.
    makeMarkingControls(this, abono, okCancel);
    connect(sbIncluiAbono, &QToolButton::clicked, this, [this] { sbIncluiAbonoClick(); });
    connect(btOK, &QPushButton::clicked, this, [this] { btOKClick(); });
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btApontamentoColetivo, &QPushButton::clicked, this, [this] { btApontamentoColetivoClick(); });
    // An item with null or invalid data stands for no reason. If the choice is refused (no bound
    // slot, or a code not listed), the combo is put back on the stored value.
    connect(rxdblcAbono, &QComboBox::activated, this, [this](int index) {
        const QVariant v = rxdblcAbono->itemData(index);
        if (!escolheMotivoAbono(v.isValid() && !v.isNull() ? std::optional<int>(v.toInt()) : std::nullopt))
            showReason();
    });

    layOutMarkingDialog(this, dbrgTipoRegistro, abono, okCancel, ponto.cadastro);

    // The type group and the reason list follow slot d of the current day record.
    typeSource_.onDataChange = typeSource_.onScroll = typeSource_.onStateChange = [this] { showType(); };
    // Only this slot's own type field triggers a refresh; changes to other slots' fields or other
    // columns are ignored.
    typeSource_.onFieldChange = [this](Field *f) {
        if (f == boundField(typeSource_, "CodTotalizador"))
            showType();
    };
    reasonSource_.onDataChange = reasonSource_.onScroll = reasonSource_.onStateChange = [this] { showReason(); };
    reasonSource_.onFieldChange = [this](Field *f) {
        if (f == boundField(reasonSource_, "CodAbono"))
            showReason();
    };
    // The dialog starts unbound: nothing edits the record until showEvent binds the slot, and the
    // amount edits show greyed.
    unbindSlot();
}

TfrApontarRegistro::~TfrApontarRegistro() = default;

int TfrApontarRegistro::exec()
{
    if (!slotValid()) {
        // Opened from the menu on the date or an hours column: say why nothing opens.
        showMessage(catalogue(kCatalogue).text(QStringLiteral("STR_15")), QString::fromUtf8("Atenção"),
                    MsgIcon::Information);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

DbLineEdit *TfrApontarRegistro::amountEdit(AmountEdit e) const
{
    // Any value other than Atraso or Falta gives the Extra edit.
    return e == AmountEdit::Atraso ? dbeAtraso : e == AmountEdit::Falta ? dbeFalta : dbeExtra;
}

// Returns null when there is no data set, no record or a Registro outside 1-4; every caller
// disables or refuses on null. For example, base "CodTotalizador" with Registro 2 looks up the
// field slotName builds for slot 2.
Field *TfrApontarRegistro::boundField(const DataSource &source, const char *base) const
{
    Cursor *c = source.dataSet();
    if (!c || !c->active() || c->isEmpty() || !slotValid())
        return nullptr;
    return c->findField(TDmPonto::slotName(base, Registro));
}

// ---- The bound type group and reason list ----

void TfrApontarRegistro::bindSlot()
{
    // Both sources follow the same day records. The controls are then refreshed at once from the
    // current record.
    typeSource_.setDataSet(&ponto_.tbPonto);
    reasonSource_.setDataSet(&ponto_.tbPonto);
    showType();
    showReason();
}

void TfrApontarRegistro::unbindSlot()
{
    typeSource_.setDataSet(nullptr);
    reasonSource_.setDataSet(nullptr);
    // Each edit is unbound and given the inactive background.
    for (AmountEdit e : {AmountEdit::Atraso, AmountEdit::Falta, AmountEdit::Extra}) {
        amountEdit(e)->bind(nullptr, QString());
        QPalette pal = amountEdit(e)->palette();
        pal.setColor(QPalette::Base, kInactiveEdit);
        amountEdit(e)->setPalette(pal);
    }
    // With the shown type forgotten, the first showType after bindSlot counts any stored type as a
    // change, which binds that type's amount edit.
    shownType_.reset();
    showType();
    showReason();
}

std::optional<int> TfrApontarRegistro::tipoRegistro() const
{
    // Returns the first checked button; showType leaves at most one checked.
    for (int i = 0; i < 7; ++i)
        if (rbTipoRegistro[size_t(i)]->isChecked())
            return i;
    return std::nullopt;
}

void TfrApontarRegistro::showType()
{
    // A refresh started while this one runs is dropped.
    if (showingType_)
        return;
    showingType_ = true;
    Field *f = boundField(typeSource_, "CodTotalizador");
    dbrgTipoRegistro->setEnabled(f != nullptr);
    // A null, negative or above-6 code leaves every button unchecked; for example, a stored 7
    // shows no type.
    const std::optional<int> type =
        f && !f->isNull() && f->asInteger() >= 0 && f->asInteger() <= 6 ? std::optional<int>(f->asInteger()) : std::nullopt;
    for (int i = 0; i < 7; ++i) {
        // Exclusive buttons cannot all be unchecked: switch it off for a moment.
        rbTipoRegistro[size_t(i)]->setAutoExclusive(false);
        rbTipoRegistro[size_t(i)]->setChecked(type && *type == i);
        rbTipoRegistro[size_t(i)]->setAutoExclusive(true);
    }
    // Only a bound slot can report a change, so the unbound refresh in unbindSlot never runs the
    // amount rule. The handler runs after the guard is cleared, so refreshes it triggers are not
    // lost.
    const bool changed = f && type != shownType_;
    shownType_ = type;
    showingType_ = false;
    if (changed)
        dbrgTipoRegistroChange();
}

bool TfrApontarRegistro::escolheTipo(int type)
{
    Field *f = boundField(typeSource_, "CodTotalizador");
    // A refused choice still refreshes the buttons, undoing the click the user just made.
    if (!f || type < 0 || type > 6) {
        showType();
        return false;
    }
    if (!f->isNull() && f->asInteger() == type)
        return true;   // the same button again changes nothing
    // The record enters edit only if it is not already in edit, so earlier unposted changes of the
    // day stay together. Afterwards showType shows whatever the field holds, which is the old type
    // if the write failed.
    const bool ok = runCursorAction([&] {
        Cursor &p = ponto_.tbPonto;
        if (!inEdit(p))
            p.edit();
        f->setAsInteger(type);
    });
    showType();
    return ok;
}

void TfrApontarRegistro::dbrgTipoRegistroChange()
{
    // Without a valid slot there are no slot fields to clear or bind.
    if (!slotValid())
        return;
    Cursor &p = ponto_.tbPonto;
    // The old amount belongs to the previous type, so it is cleared, but only while the record is
    // in edit. At showing time, when the record is not in edit, the stored amount is kept.
    if (p.active() && inEdit(p))
        runCursorAction([&] { TDmPonto::ValorTotalizador(p, Registro).clear(); });
    const std::optional<int> type = tipoRegistro();
    for (AmountEdit e : {AmountEdit::Atraso, AmountEdit::Falta, AmountEdit::Extra}) {
        DbLineEdit *edit = amountEdit(e);
        QPalette pal = edit->palette();
        // Each edit that AmountEditActive allows for the type is bound to its slot field, gets
        // back the application's normal base colour and takes the focus; the others are unbound
        // and greyed.
        if (AmountEditActive(e, type)) {
            edit->bind(&p, AmountFieldName(e, Registro));
            pal.setColor(QPalette::Base, QApplication::palette(edit).color(QPalette::Base));
            edit->setPalette(pal);
            edit->setFocus();
        } else {
            edit->bind(nullptr, QString());
            pal.setColor(QPalette::Base, kInactiveEdit);
            edit->setPalette(pal);
        }
    }
}

std::optional<int> TfrApontarRegistro::motivoAbono() const
{
    // Reads the item the combo shows, not the field, so it reflects the last refresh or user
    // choice.
    const QVariant v = rxdblcAbono->currentData();
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

void TfrApontarRegistro::showReason()
{
    if (showingReason_)
        return;
    showingReason_ = true;
    Field *f = boundField(reasonSource_, "CodAbono");
    rxdblcAbono->setEnabled(f != nullptr);
    // A null field on a bound slot selects the first item; an unbound slot selects no item (-1).
    if (!f || f->isNull())
        rxdblcAbono->setCurrentIndex(f ? 0 : -1);
    else
        rxdblcAbono->setCurrentIndex(rxdblcAbono->findData(f->asInteger()));   // a code not listed shows nothing
    showingReason_ = false;
}

bool TfrApontarRegistro::escolheMotivoAbono(std::optional<int> codAbono)
{
    Field *f = boundField(reasonSource_, "CodAbono");
    // An empty codAbono, meaning no reason, passes on a bound slot; a code passes only if the list
    // holds it.
    if (!f || (codAbono && rxdblcAbono->findData(*codAbono) < 0))
        return false;
    const bool ok = runCursorAction([&] {
        Cursor &p = ponto_.tbPonto;
        if (!inEdit(p))
            p.edit();
        f->setValue(codAbono ? QVariant(*codAbono) : QVariant());
    });
    showReason();
    return ok;
}

void TfrApontarRegistro::fillReasons()
{
    // The list is rebuilt from the reason table, so the stored code is reselected afterwards.
    listReasons(ponto_.cadastro.tbMotivoAbono);
    showReason();
}

// ---- Showing, the collective toggle, OK and closing ----

void TfrApontarRegistro::setWide(bool wide) { setWidth(this, wide, QString::fromLatin1(kCatalogue)); }

void TfrApontarRegistro::btApontamentoColetivoClick()
{
    // Each click flips the width. The filter frame gets the active language again because the wide
    // dialog shows it.
    setWide(!wide_);
    ApplyLanguage(frFiltroFuncionarioProcura, catalogue("TfrFiltroFuncionarioProcura"), activeLanguage());
}

void TfrApontarRegistro::showEvent(QShowEvent *event)
{
    Cursor &p = ponto_.tbPonto;
    // A day counts only when the cursor sits on a record, not past the end.
    const bool hasDay = p.active() && !p.isEmpty() && !p.eof();
    // 1. The day record to come back to.
    remembered_ = hasDay ? p.getBookmark() : kNoBookmark;
    // The dialog is reused, so the per-showing flags start cleared.
    displaySuspended_ = postedOnly_ = copiedWithReason_ = false;
    // 2. Slot d bound, the type rule applied once.
    fillReasons();
    bindSlot();
    // Called even if bindSlot already ran it, so the amount edits match the slot when no type is
    // stored.
    dbrgTipoRegistroChange();
    // 3. Narrow, the filter frame reset, the day choices from the weekday, the language.
    setWide(false);
    frFiltroFuncionarioProcura->LimpaFiltro();
    // chosen_ stays invalid without a day, and then the weekday choice is blank.
    chosen_ = hasDay ? p["DtPonto"].asDate() : QDate();
    lbFuncionarioDia->setText(CurrentEmployeeAndDay(ponto_));
    const Catalogue &cat = catalogue(kCatalogue);
    rbApontar[0]->setText(cat.text("STR_02"));
    rbApontar[1]->setText(cat.text("STR_03"));
    // The third choice is named after the weekday of the chosen day, using the catalogue key
    // WeekdayChoiceKey gives.
    rbApontar[2]->setText(chosen_.isValid() ? cat.text(WeekdayChoiceKey(chosen_)) : QString());
    rbApontar[0]->setChecked(true);
    ApplyLanguage(this, cat, activeLanguage());
    setWide(false);   // again: the caption of the language in force fits the title bar
    QDialog::showEvent(event);
    // Focus goes to OK after the base show, which could otherwise move it.
    btOK->setFocus();
}

void TfrApontarRegistro::resumeDisplay()
{
    // Pairs with disableControls in btOKClick; the flag makes repeated calls harmless.
    if (displaySuspended_) {
        displaySuspended_ = false;
        ponto_.tbPonto.enableControls();
    }
}

void TfrApontarRegistro::returnToRemembered()
{
    Cursor &p = ponto_.tbPonto;
    // Nothing moves without a bookmark, on a stale one, or while the record is in edit, so an
    // unposted day stays current.
    if (remembered_ == kNoBookmark || !p.active() || !p.bookmarkValid(remembered_) || inEdit(p))
        return;
    // The cursor moves only when it is off the remembered record.
    if (p.isEmpty() || p.eof() || p.getBookmark() != remembered_)
        runCursorAction([&] { p.gotoBookmark(remembered_); });
}

void TfrApontarRegistro::btOKClick()
{
    // A typed amount not yet left goes to its field first.
    for (AmountEdit e : {AmountEdit::Atraso, AmountEdit::Falta, AmountEdit::Extra})
        if (!amountEdit(e)->commit())
            return;
    Cursor &p = ponto_.tbPonto;
    const int affected = frFiltroFuncionarioProcura->employeeCount();
    const DaySelection selection = diasEscolhidos();
    // The width, the chosen days and the count of filtered employees decide among posting only,
    // copying for the current employee, and a collective copy.
    const RegisterOkAction action = RegisterOkActionOf(wide_, selection, affected);

    if (action == RegisterOkAction::PostOnly) {
        if (p.active() && inEdit(p) && !runCursorAction([&] { p.post(); }))
            return;   // the record stays in edit for correction
        ponto_.cadastro.tbFuncionarioProcura.setFiltered(false);
        // Tells done not to advise a recalculation or move the cursor, since the dialog only
        // posted the current day.
        postedOnly_ = true;
        accept();
        return;
    }

    // The day records' controls stay disabled from here until resumeDisplay, whether the copy
    // succeeds, fails or is declined.
    if (!displaySuspended_) {
        p.disableControls();
        displaySuspended_ = true;
    }
    RegisterCopyRequest request;
    request.slot = Registro;
    request.selection = selection;
    request.chosen = chosen_;
    // MarkingDateRange turns the selection, the chosen day and the loaded period into the dates to
    // copy across.
    std::tie(request.start, request.end) =
        MarkingDateRange(selection, chosen_, ponto_.period.start, ponto_.period.end);

    if (action == RegisterOkAction::Collective) {
        const Catalogue &cat = catalogue(kCatalogue);
        // The confirmation wraps the employee count between the texts STR_12 and STR_13.
        const QString text = CollectiveConfirmationText(cat.text("STR_12"), affected, cat.text("STR_13"));
        if (cat.messageBox(text, QString(), MsgIcon::Warning, mbYes | mbNo) != mbYes) {
            // Nothing copied; the dialog stays open on the day it was opened on.
            resumeDisplay();
            returnToRemembered();
            return;
        }
    }

    QString failure;
    try {
        WaitCursor wait;
        const RegisterMark mark =
            action == RegisterOkAction::Collective
                ? CopyRegisterMarkCollectively(ponto_, request, frFiltroFuncionarioProcura->filterText(), busyWindow)
                : CopyRegisterMarkIndividually(ponto_, request);
        // done uses this flag to advise a recalculation after an accepted copy.
        copiedWithReason_ = mark.CodAbono.has_value();
    } catch (const SilentAbort &) {
        resumeDisplay();
        return;   // a handler refused the write and said why
    } catch (const std::exception &e) {
        // The message is shown after the try block, once the wait cursor has left scope.
        failure = QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        // The dialog stays open; the days written so far keep their marks.
        resumeDisplay();
        showMessage(failure, QString(), MsgIcon::Error);
        return;
    }
    // An accepted copy closes like a posting, but with postedOnly_ false, so done advises and
    // moves back.
    ponto_.cadastro.tbFuncionarioProcura.setFiltered(false);
    accept();
}

void TfrApontarRegistro::sbIncluiAbonoClick()
{
    // The list is rebuilt so a newly added reason can be picked at once.
    addReason(this, ponto_.cadastro);
    fillReasons();
}

void TfrApontarRegistro::done(int result)
{
    Cursor &p = ponto_.tbPonto;
    // Accepted closes use the copied mark's reason.
    bool withReason = copiedWithReason_;
    if (result != QDialog::Accepted) {
        // Undoes whatever the bound controls changed.
        if (p.active() && inEdit(p))
            runCursorAction([&] { p.cancel(); });
        // After the cancel, the stored reason decides the advice, so a slot that already had a
        // reason still gets the message.
        withReason = slotValid() && ReadRegisterMark(p, Registro).CodAbono.has_value();
    }
    // The window closes first, so the advice appears after it.
    QDialog::done(result);
    if (!postedOnly_) {
        if (withReason)
            showMessage(QString::fromUtf8("Devido a mudança na marcação de ponto, pode ser necessário refazer os cálculos."),
                        QString::fromUtf8("Atenção"), MsgIcon::Information, mbOK);
        returnToRemembered();
        resumeDisplay();
    }
    // Every close unbinds, so no control edits the day records between showings.
    unbindSlot();
    runCursorAction([&] { ponto_.AtualizaPeriodo(); });
    // Cleared for the next showing; showEvent clears them too.
    postedOnly_ = copiedWithReason_ = false;
}

bool TfrApontarRegistro::eventFilter(QObject *watched, QEvent *event)
{
    // A label click counts only while the type group is enabled, that is, while a slot is bound.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 7; ++i)
            if (watched == lbTipoRegistro[size_t(i)] && dbrgTipoRegistro->isEnabled()) {
                // click() emits clicked, so the choice goes through escolheTipo exactly as a
                // button click would.
                rbTipoRegistro[size_t(i)]->click();
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}
