#pragma once
// The second hidden report container: the absence-reason listing.
#include <QWidget>

class TDmCadastro;

class TfrRelatorioSolvane : public QWidget {
    Q_OBJECT
public:
    explicit TfrRelatorioSolvane(TDmCadastro &cadastro, QWidget *parent = nullptr);

    // "Motivos de Abono".
    void ImprimeMotivoAbono();

private:
    TDmCadastro &cadastro_;
};
