/*
 * Builds five labelled combo boxes in one group box and turns their choices into the filter of
 * tbFuncionarioProcura. Each list is refilled from its registry cursor in the data module. It
 * starts with an "all" row whose data is empty, followed by one row per record carrying that
 * record's key text. Any user change of a selector collects the five keys, applies them through
 * applyEmployeeFilter and shows the count it returns. Refills run at construction and on every
 * show, with filling_ muting the change handler meanwhile.
 */
#include "registry/ui/TfrFiltroFuncionarioProcura.h"
#include "data/TDmCadastro.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {


// A key as the filter text writes it: whole numbers without decimals.
QString keyText(const QVariant &v)
{
    // Null or invalid values give "", the same data as the "all" row.
    if (!v.isValid() || v.isNull())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Whole numbers drop their decimals, so 12.0 becomes "12". Values like 12.5, or text that is
    // not a number, fall back to toString.
    if (ok && d == std::floor(d))
        return QString::number(qint64(d));
    return v.toString();
}

const Catalogue &filtroCatalogue() { return catalogue(QStringLiteral("TfrFiltroFuncionarioProcura")); }

} // namespace

TfrFiltroFuncionarioProcura::TfrFiltroFuncionarioProcura(TDmCadastro &dm, QWidget *parent)
    : QFrame(parent), dm_(dm)
{
    setObjectName("TfrFiltroFuncionarioProcura");
    gbFiltro = new QGroupBox(QString::fromUtf8(" Seleção do Filtro "), this);
    gbFiltro->setObjectName("gbFiltro");
    auto *grid = new QGridLayout(gbFiltro);
    grid->setVerticalSpacing(4);
    const struct {
        const char *label, *labelName, *name;
    } selectors[5] = {
        {"Empresa", "lbFiltroEmpresa", "rxdblcFiltroEmpresa"},
        {"Cargo", "lbFiltroCargo", "rxdblcFiltroCargo"},
        {"Centro de Custo", "lbFiltroCentroCusto", "rxdblcFiltroCentroCusto"},
        {"Setor", "lbFiltroSetor", "rxdblcFiltroSetor"},
        {"Departamento", "lbFiltroDpto", "rxdblcFiltroDpto"},
    };
    for (int i = 0; i < 5; ++i) {
        auto *l = new QLabel(QString::fromUtf8(selectors[i].label), gbFiltro);
        l->setObjectName(QString::fromLatin1(selectors[i].labelName));
        auto *cb = new QComboBox(gbFiltro);
        cb->setObjectName(QString::fromLatin1(selectors[i].name));
        cb->setMinimumWidth(260);
        l->setBuddy(cb);
        grid->addWidget(l, i, 0);
        grid->addWidget(cb, i, 1);
        selectors_[size_t(i)] = cb;
        // Every index change reaches selectorChanged, including changes made by choose and by
        // refills; filling_ decides which of them filter.
        connect(cb, &QComboBox::currentIndexChanged, this, [this] { selectorChanged(); });
    }
    grid->setColumnStretch(1, 1);
    rxdblcFiltroEmpresa = selectors_[0];
    rxdblcFiltroCargo = selectors_[1];
    rxdblcFiltroCentroCusto = selectors_[2];
    rxdblcFiltroSetor = selectors_[3];
    rxdblcFiltroDpto = selectors_[4];

    lbFuncAfetados = new QLabel(QString::fromUtf8("Funcionários Afetados:"), gbFiltro);
    lbFuncAfetados->setObjectName("lbFuncAfetados");
    lbQtdFunc = new QLabel("0", gbFiltro);
    lbQtdFunc->setObjectName("lbQtdFunc");
    QFont bold = lbQtdFunc->font();
    bold.setBold(true);
    lbQtdFunc->setFont(bold);
    auto *count = new QHBoxLayout;
    count->setSpacing(6);
    count->addWidget(lbFuncAfetados);
    count->addWidget(lbQtdFunc);
    count->addStretch(1);
    grid->addLayout(count, 5, 0, 1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gbFiltro);
    fillLists();
}

void TfrFiltroFuncionarioProcura::fillLists()
{
    const struct {
        Cursor *cursor;
        const char *shows, *key, *empty;
    } lists[5] = {
        {&dm_.tbEmpresa, "RazaoSocial", "CodEmpresa", "STR_01"},
        {&dm_.tbCargo, "DescCargo", "CodCargo", "STR_02"},
        {&dm_.tbCentroCusto, "DescCC", "CodCC", "STR_03"},
        {&dm_.tbSetor, "DescSetor", "CodSetor", "STR_04"},
        {&dm_.tbDepartamento, "DescDpto", "CodDpto", "STR_05"},
    };
    // Clearing and re-adding rows changes the current index many times, and without the flag each
    // change would re-apply a half-built filter.
    filling_ = true;
    for (int i = 0; i < 5; ++i) {
        QComboBox *cb = selectors_[size_t(i)];
        // The chosen key is read before the clear, so the same record is chosen again after the
        // refill when it still exists.
        const QString kept = cb->currentData().toString();
        cb->clear();
        const QString all = filtroCatalogue().text(QString::fromLatin1(lists[i].empty));
        // The empty data marks "all", which keys() returns as "" for this selector.
        cb->addItem(all, QString());
        // "Todos os Centros de Custo" shows whole, whatever width the dialog gives.
        cb->setMinimumWidth(std::max(cb->minimumWidth(),
                                     cb->fontMetrics().horizontalAdvance(all) +
                                         cb->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 24));
        Cursor &c = *lists[i].cursor;
        // An inactive cursor, or a missing display or key field, leaves the list with the "all"
        // row alone.
        if (c.active()) {
            const Field *shows = c.findField(QString::fromLatin1(lists[i].shows));
            const Field *key = c.findField(QString::fromLatin1(lists[i].key));
            for (int row = 0; shows && key && row < c.recordCount(); ++row) {
                const std::vector<QVariant> values = c.rowValues(row);
                // rowValues is indexed by field position, which is why the fields are looked up
                // first.
                cb->addItem(values[size_t(shows->index())].toString(), keyText(values[size_t(key->index())]));
            }
        }
        const int at = cb->findData(kept);
        // A key no longer listed falls back to row 0, the "all" row.
        cb->setCurrentIndex(at < 0 ? 0 : at);
    }
    filling_ = false;
}

FilterKeys TfrFiltroFuncionarioProcura::keys() const
{
    FilterKeys k;
    // The loop runs over FilterKeys' size and reads selectors_ by the same index, so FilterKeys
    // must hold no more than five entries.
    for (size_t i = 0; i < k.size(); ++i)
        k[i] = selectors_[i]->currentData().toString();
    return k;
}

QString TfrFiltroFuncionarioProcura::filterText() const { return employeeFilterText(keys()); }

void TfrFiltroFuncionarioProcura::choose(int selector, const QString &key)
{
    // selector must be 0 to 4. An unknown key chooses "all". The filter is re-applied only if the
    // row actually changes.
    QComboBox *cb = selectors_[size_t(selector)];
    const int at = cb->findData(key);
    cb->setCurrentIndex(at < 0 ? 0 : at);
}

void TfrFiltroFuncionarioProcura::selectorChanged()
{
    if (filling_)
        return;
    showCount(applyEmployeeFilter(dm_.tbFuncionarioProcura, keys()));
}

void TfrFiltroFuncionarioProcura::showCount(int count)
{
    count_ = count;
    lbQtdFunc->setText(QString::number(count));
}

void TfrFiltroFuncionarioProcura::LimpaFiltro()
{
    fillLists();
    // The resets to "all" run muted, so the filter is cleared once below rather than re-applied
    // per selector.
    filling_ = true;
    for (QComboBox *cb : selectors_)
        cb->setCurrentIndex(0);
    filling_ = false;
    showCount(clearEmployeeFilter(dm_.tbFuncionarioProcura));
}

void TfrFiltroFuncionarioProcura::HabilitaFiltro()
{
    // findChildren is recursive, so the labels and the count are switched too, not just the combo
    // boxes.
    for (QWidget *w : gbFiltro->findChildren<QWidget *>())
        w->setEnabled(true);
}

void TfrFiltroFuncionarioProcura::DesabilitaFiltro()
{
    for (QWidget *w : gbFiltro->findChildren<QWidget *>())
        w->setEnabled(false);
}

void TfrFiltroFuncionarioProcura::showEvent(QShowEvent *event)
{
    // Texts are applied on every show, and the lists are refilled so that registry changes made
    // while hidden appear.
    ApplyLanguage(this, filtroCatalogue(), activeLanguage());
    fillLists();
    QFrame::showEvent(event);
}

void TfrFiltroFuncionarioProcura::enableWhenChecked(QAbstractButton *choice)
{
    // Only later toggles are followed; the group's state at the time of the call is left as it is.
    connect(choice, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            HabilitaFiltro();
        else
            DesabilitaFiltro();
    });
}
