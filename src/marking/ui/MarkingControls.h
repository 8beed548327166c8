#pragma once
// The controls the marking dialogs share under their type group: the reason
// with the button that adds one, the days to mark, "OK", "Cancelar" and the
// switch to the collective marking. The dialogs connect them themselves.
#include "marking/DayMarking.h"

#include <QString>
#include <array>
#include <functional>

class Cursor;
class QComboBox;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;
class TDmCadastro;
class TfrFiltroFuncionarioProcura;
class TfrMotivoAbono;

struct MarkingControls {
    // The employee and the day the dialog acts on, on top.
    QLabel *lbFuncionarioDia = nullptr;
    // "Abono": the reasons registry, "Sem Abono" first.
    QLabel *lbAbono = nullptr;
    QComboBox *rxdblcAbono = nullptr;
    QToolButton *sbIncluiAbono = nullptr;   // "Inclui um novo motivo de abono"
    // " Apontar/Abonar ": this day, every day, every same weekday.
    QGroupBox *RGApontar = nullptr;
    std::array<QRadioButton *, 3> rbApontar{};
    QPushButton *btOK = nullptr;
    QPushButton *btCancelar = nullptr;
    QPushButton *btApontamentoColetivo = nullptr;
    // The employee filter of the collective marking, on the right.
    TfrFiltroFuncionarioProcura *frFiltroFuncionarioProcura = nullptr;

    // Hook of the main window: opens the reasons window on a new reason (by
    // default a window of the dialog's own).
    std::function<void()> IncluiMotivoAbono;

    DaySelection diasEscolhidos() const;
    bool largo() const { return wide_; }   // collective: the filter is shown

protected:
    // Lists "Sem Abono" and every reason of `motivos` (CodAbono as the item's data).
    void listReasons(Cursor &motivos);
    // The new reason: the main window's hook, or the dialog's own reasons window.
    void addReason(QWidget *dialog, TDmCadastro &cadastro);
    // Narrow (individual) or wide (collective) at the designed widths, never
    // cutting the filter; the toggle's text from the dialog's catalogue.
    void setWidth(QDialog *dialog, bool wide, const QString &catalogueName);

    bool wide_ = false;
    TfrMotivoAbono *ownReasons_ = nullptr;   // made on the first use of the default hook

    // Makes the controls as children of `dialog`; `abono` and `okCancel` get
    // the rows of the reason and of the two buttons.
    void makeMarkingControls(QWidget *dialog, QHBoxLayout *&abono, QHBoxLayout *&okCancel);
    // Lays the dialog out: the type group over the controls in a fixed
    // column on the left, the employee filter (hidden until the marking is
    // collective) on the right.
    void layOutMarkingDialog(QWidget *dialog, QWidget *typeGroup, QHBoxLayout *abono, QHBoxLayout *okCancel,
                             TDmCadastro &cadastro);
};
