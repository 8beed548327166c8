#pragma once
// "Apontar Registro" (frApontarRegistro): marks one punch slot ("registro")
// of the current day record, the slot of the punch column selected in the
// attendance grid. Its type group, reason list and amount edits are bound to
// that slot's fields of the current day record, so choosing a type, typing an
// amount or choosing a reason edits the record at once; "OK" posts it and may
// copy the slot's marking to other days of the period, of the current
// employee or, in the wide (collective) dialog, of every filtered employee.
// "Cancelar" cancels the edit. Created once and reused; each showing starts
// afresh.
//
// The opener sets Registro (the digit of the selected column's field
// "ValorPonto1".."ValorPonto4", RegisterSlotOfField) before exec() and keeps
// and restores the positions of the employee list and the day records
// around it. exec() refuses, without showing anything, a slot outside 1-4.
#include "engine/Cursor.h"
#include "marking/ui/MarkingControls.h"
#include "engine/DataSource.h"
#include "marking/RegisterMarking.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class DbLineEdit;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TDmPonto;
class TfrFiltroFuncionarioProcura;
class TfrMotivoAbono;

class TfrApontarRegistro : public QDialog, public MarkingControls {
    Q_OBJECT
public:
    explicit TfrApontarRegistro(TDmPonto &ponto, QWidget *parent = nullptr);
    ~TfrApontarRegistro() override;

    // Slot d of the day record the dialog marks (1 to 4), set by the opener.
    int Registro = 0;

    // " Tipo de Apontamento ": seven text-less buttons bound to
    // CodTotalizador d (the button's index is the stored code), labelled
    // beside them: "Normal", "Atraso", "Falta", "Extra", "Folga", "DUNT", "Feriado".
    QGroupBox *dbrgTipoRegistro;
    std::array<QRadioButton *, 7> rbTipoRegistro{};
    std::array<QLabel *, 7> lbTipoRegistro{};
    // The amounts beside "Atraso", "Falta" and "Extra": only the edit of the
    // chosen type is bound (ValorTotalizador d, ValorTotalizador d, ValorExtraAbono d).
    DbLineEdit *dbeAtraso, *dbeFalta, *dbeExtra;

    // The busy window of a collective copy (none: nothing is shown).
    BusyWindow *busyWindow = nullptr;

    // Shows the dialog modally; a slot outside 1-4 is refused (Rejected, nothing shown).
    int exec() override;

    std::optional<int> tipoRegistro() const;   // the checked type, empty when none
    bool escolheTipo(int type);                // as a user clicks it; false when refused
    std::optional<int> motivoAbono() const;    // the listed CodAbono, empty for "Sem Abono"
    bool escolheMotivoAbono(std::optional<int> codAbono);   // as a user picks it; false when not listed
    QDate dataEscolhida() const { return chosen_; }
    DbLineEdit *amountEdit(AmountEdit e) const;

    // Handlers.
    void dbrgTipoRegistroChange();
    void btApontamentoColetivoClick();
    void btOKClick();
    void sbIncluiAbonoClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool slotValid() const { return Registro >= 1 && Registro <= 4; }
    Field *boundField(const DataSource &source, const char *base) const;
    void bindSlot();
    void unbindSlot();
    void showType();
    void showReason();
    void fillReasons();
    void setWide(bool wide);
    void resumeDisplay();
    void returnToRemembered();

    TDmPonto &ponto_;
    DataSource typeSource_;
    DataSource reasonSource_;
    std::optional<int> shownType_;
    bool showingType_ = false;
    bool showingReason_ = false;
    QDate chosen_;
    Bookmark remembered_ = kNoBookmark;
    bool displaySuspended_ = false;
    bool postedOnly_ = false;        // "OK" in the narrow dialog on this day only
    bool copiedWithReason_ = false;  // the mark copied by "OK" carried a reason
};
