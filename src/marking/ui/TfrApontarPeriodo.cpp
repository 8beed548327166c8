/*
 * Period marking dialog: adds Periodo to the shared request, remembers the current day record when
 * shown, and returns to that record after closing, first advising a recalculation if a reason was
 * chosen.
 */
#include "marking/ui/TfrApontarPeriodo.h"
#include "data/TDmPonto.h"
#include "platform/MessageService.h"
#include "settings/Catalogue.h"

TfrApontarPeriodo::TfrApontarPeriodo(TDmPonto &ponto, QWidget *parent)
    : MarkingDialogBase(MarkingScope::Periodo, ponto, parent)
{
    setObjectName("frApontarPeriodo");
}

MarkingRequest TfrApontarPeriodo::request() const
{
    MarkingRequest r = MarkingDialogBase::request();
    r.periodo = Periodo;
    return r;
}

void TfrApontarPeriodo::prepareShow()
{
    Cursor &p = ponto_.tbPonto;
    // Closed or empty day records keep no bookmark, so afterClose leaves the position alone.
    remembered_ = p.active() && !p.isEmpty() ? p.getBookmark() : kNoBookmark;
    setWindowTitle(PeriodCaption(catalogue(catalogueName()).text("STR_14"), Periodo));
}

void TfrApontarPeriodo::afterClose()
{
    if (motivoAbono())
        showMessage(QString::fromUtf8("Devido a mudança na marcação de ponto, pode ser necessário refazer os cálculos."),
                    QString::fromUtf8("Atenção"), MsgIcon::Information, mbOK);
    Cursor &p = ponto_.tbPonto;
    if (remembered_ != kNoBookmark && p.active() && p.bookmarkValid(remembered_))
        p.gotoBookmark(remembered_);
}
