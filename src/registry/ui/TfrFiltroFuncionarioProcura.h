#pragma once
// The employee filter frame embedded in the marking, calculation and print
// windows: five selectors (company, job title, cost centre, sector,
// department) whose chosen keys become the filter text of
// tbFuncionarioProcura, and the count of the employees it lets through.
#include "registry/RegistryRules.h"

#include <QFrame>

class TDmCadastro;
class QComboBox;
class QGroupBox;
class QLabel;

class QAbstractButton;

class TfrFiltroFuncionarioProcura : public QFrame {
    Q_OBJECT
public:
    explicit TfrFiltroFuncionarioProcura(TDmCadastro &dm, QWidget *parent = nullptr);

    QGroupBox *gbFiltro;
    QComboBox *rxdblcFiltroEmpresa, *rxdblcFiltroCargo, *rxdblcFiltroCentroCusto, *rxdblcFiltroSetor,
        *rxdblcFiltroDpto;
    QLabel *lbFuncAfetados;
    QLabel *lbQtdFunc;

    // Empties the five selectors, switches the filtering off and shows the count.
    void LimpaFiltro();
    // Enable / disable every control of the group.
    void HabilitaFiltro();
    void DesabilitaFiltro();
    // The group is usable only while `choice` (the "selected employees" option
    // of a dialog) is checked.
    void enableWhenChecked(QAbstractButton *choice);

    // How many employees the filter lets through now.
    int employeeCount() const { return count_; }

    // The keys chosen now, and the text they make.
    FilterKeys keys() const;
    QString filterText() const;
    // Chooses the row of a selector by its key ("" for all); as a user would.
    void choose(int selector, const QString &key);
    QComboBox *selector(int i) const { return selectors_[size_t(i)]; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillLists();
    void selectorChanged();
    void showCount(int count);

    TDmCadastro &dm_;
    std::array<QComboBox *, 5> selectors_{};
    bool filling_ = false;
    int count_ = 0;
};
