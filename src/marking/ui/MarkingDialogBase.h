#pragma once
// What the day marking dialog (frApontarDia) and the period marking dialog
// (frApontarPeriodo) share: the marking type, the absence reason, the day
// selection, the collective toggle that widens the dialog to show the
// employee filter frame, and "OK", which marks the chosen days of the
// current employee or, after a confirmation, of every filtered employee.
// Both are created once and reused; each showing starts afresh.
#include "marking/DayMarking.h"
#include "marking/ui/MarkingControls.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TDmPonto;
class TfrFiltroFuncionarioProcura;
class TfrMotivoAbono;

class MarkingDialogBase : public QDialog, public MarkingControls {
    Q_OBJECT
public:
    ~MarkingDialogBase() override;

    // " Tipo de Apontamento ": four text-less buttons labelled beside them.
    QGroupBox *rgTipoApontamento;
    std::array<QRadioButton *, 4> rbTipoApontamento{};
    std::array<QLabel *, 4> lbTipoApontamento{};   // "Normal", "Folga", "DUNT", "Feriado"

    // Hook of the main window: runs after a day marking with a reason (by
    // default the recalculation without the main window's dialogs).
    std::function<void()> RecalculaFuncionarioAtual;
    // The busy window of a collective marking (none: nothing is shown).
    BusyWindow *busyWindow = nullptr;

    int tipoApontamento() const;           // 0..3
    void setTipoApontamento(int choice);
    std::optional<int> motivoAbono() const; // chosen CodAbono, empty for "Sem Abono"
    bool escolheMotivoAbono(int codAbono);  // as a user picks it; false when not listed
    QDate dataEscolhida() const { return chosen_; }

    // Handlers.
    void btApontamentoColetivoClick();
    void btOKClick();
    void sbIncluiAbonoClick();

protected:
    MarkingDialogBase(MarkingScope scope, TDmPonto &ponto, QWidget *parent);

    virtual QString catalogueName() const = 0;
    // The request of the dialog's choices (the period dialog adds its number).
    virtual MarkingRequest request() const;
    // Showing steps particular to a dialog, before the language is applied.
    virtual void prepareShow() {}
    // After the dialog closed by either button.
    virtual void afterClose() = 0;

    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    void fillReasons();
    void setWide(bool wide);

    TDmPonto &ponto_;
    MarkingScope scope_;
    QDate chosen_;
};
