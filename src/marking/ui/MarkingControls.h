#pragma once
// The controls the marking dialogs share under their type group: the reason
// with the button that adds one, the days to mark, "OK", "Cancelar" and the
// switch to the collective marking. The dialogs connect them themselves.
#include <QString>
#include <array>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;
class TDmCadastro;
class TfrFiltroFuncionarioProcura;

struct MarkingControls {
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

protected:
    // Makes the controls as children of `dialog`; `abono` and `okCancel` get
    // the rows of the reason and of the two buttons.
    void makeMarkingControls(QWidget *dialog, QHBoxLayout *&abono, QHBoxLayout *&okCancel);
    // Lays the dialog out: the type group over the controls in a fixed
    // column on the left, the employee filter (hidden until the marking is
    // collective) on the right.
    void layOutMarkingDialog(QWidget *dialog, QWidget *typeGroup, QHBoxLayout *abono, QHBoxLayout *okCancel,
                             TDmCadastro &cadastro);
};
