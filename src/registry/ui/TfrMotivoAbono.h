#pragma once
// The absence reasons window: the registry window always bound to
// dsMotivoAbono, with the abbreviation, "Desconta DSR" and "Computa horas
// como..." besides code and description.
#include "registry/ui/TfrCadastro.h"

class TDmCadastro;
class DbCheckBox;
class DbRadioGroup;

class TfrMotivoAbono : public TfrCadastro {
    Q_OBJECT
public:
    explicit TfrMotivoAbono(TDmCadastro &dm, QWidget *parent = nullptr);

    DbLineEdit *dbeAbreviatura;
    DbCheckBox *dbchbDSR;
    DbRadioGroup *dbrgComputa;
    QLabel *lbAbreviatura;

protected:
    QString catalogueName() const override { return QStringLiteral("TfrMotivoAbono"); }
    QLineEdit *lastField() const override;
    void bindExtra() override;
    void addColumns() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
