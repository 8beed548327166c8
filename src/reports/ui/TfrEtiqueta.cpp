/*
 * Label options dialog for the time-card labels. The constructor builds the month and year, margin
 * and filter groups, and restores the saved margins. Each time it is shown, it refills the filter
 * lists from the registry cursors, applies the active language and selects today's month and year.
 * Getting focus back selects them again, and hiding stores the margins. "Imprimir" reads all
 * controls into run options, closes the window and asks the report container to print.
 * ExecutaEtiquetaFuncionario runs the window modally with the employee walk positions kept.
 */
#include "reports/ui/TfrEtiqueta.h"
#include "data/TDmCadastro.h"
#include "platform/Clock.h"
#include "reports/RegistryListings.h"
#include "reports/ui/TfrRelatorio.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"

#include <QCollator>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace {

QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QComboBox *list(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    return c;
}

// Margins are in millimetres with one decimal and steps of 0.1, from 0 to LabelMargins::kMaximum.
// The Brazilian locale makes the comma the decimal separator whatever the system locale is.
QDoubleSpinBox *margin(const char *name, QWidget *parent)
{
    auto *s = new QDoubleSpinBox(parent);
    s->setObjectName(name);
    s->setDecimals(1);
    s->setSingleStep(0.1);
    s->setRange(0, LabelMargins::kMaximum);
    s->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    s->setAlignment(Qt::AlignRight);
    return s;
}

// The texts of one field of a registry, in the order a Portuguese reader expects.
QStringList sortedTexts(Cursor &c, const QString &fieldName)
{
    QStringList out;
    // An inactive cursor or a missing field gives an empty list, so the combo box stays empty.
    if (!c.active())
        return out;
    const Field *f = c.findField(fieldName);
    if (!f)
        return out;
    for (int row = 0; row < c.recordCount(); ++row) {
        // Every row is read by the field's index; empty texts and repeats are skipped, so each
        // text appears once.
        const QString text = c.rowValues(row)[size_t(f->index())].toString();
        if (!text.isEmpty() && !out.contains(text))
            out << text;
    }
    // Case-insensitive Portuguese collation puts accented letters with their base letters instead
    // of after "z".
    QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(out.begin(), out.end(), collator);
    return out;
}

} // namespace

TfrEtiqueta::TfrEtiqueta(TDmCadastro &cadastro, TfrRelatorio &relatorio, QWidget *parent)
    : QDialog(parent), cadastro_(cadastro), relatorio_(relatorio)
{
    setObjectName("frEtiqueta");
    setWindowTitle(QString::fromUtf8("Etiqueta de identif. do cartão de ponto"));
    setModal(true);

    gbMesAno = new QGroupBox(QString::fromUtf8("Informe o mês e o ano da etiqueta"), this);
    gbMesAno->setObjectName("gbMesAno");
    lbMes = label(QString::fromUtf8("Mês"), "lbMes", gbMesAno);
    cbMes = list("cbMes", gbMesAno);
    // The item index is the month minus one, as FormActivate and runOptions expect.
    cbMes->addItems({"Janeiro", "Fevereiro", QString::fromUtf8("Março"), "Abril", "Maio", "Junho", "Julho", "Agosto",
                     "Setembro", "Outubro", "Novembro", "Dezembro"});
    lbAno = label("Ano", "lbAno", gbMesAno);
    cbAno = list("cbAno", gbMesAno);
    auto *mesAno = new QGridLayout(gbMesAno);
    mesAno->addWidget(lbMes, 0, 0);
    mesAno->addWidget(lbAno, 0, 1);
    mesAno->addWidget(cbMes, 1, 0);
    mesAno->addWidget(cbAno, 1, 1);
    mesAno->setColumnStretch(0, 2);
    mesAno->setColumnStretch(1, 1);

    gbMargens = new QGroupBox("Margens da etiqueta", this);
    gbMargens->setObjectName("gbMargens");
    lbEsquerda = label("Esquerda", "lbEsquerda", gbMargens);
    seEsquerda = margin("seEsquerda", gbMargens);
    lbMmEsquerda = label("mm", "lbMmEsquerda", gbMargens);
    lbSuperior = label("Superior", "lbSuperior", gbMargens);
    seSuperior = margin("seSuperior", gbMargens);
    lbMmSuperior = label("mm", "lbMmSuperior", gbMargens);
    btPadrao = new QPushButton(QString::fromUtf8("Padrão"), gbMargens);
    btPadrao->setObjectName("btPadrao");
    lbFormulario = label(kLabelStock, "lbFormulario", gbMargens);
    auto *margens = new QGridLayout(gbMargens);
    margens->addWidget(lbEsquerda, 0, 0);
    margens->addWidget(seEsquerda, 0, 1);
    margens->addWidget(lbMmEsquerda, 0, 2);
    margens->addWidget(lbSuperior, 0, 3);
    margens->addWidget(seSuperior, 0, 4);
    margens->addWidget(lbMmSuperior, 0, 5);
    margens->addWidget(btPadrao, 0, 6);
    margens->addWidget(lbFormulario, 1, 0, 1, 7);

    gbFiltro = new QGroupBox(QString::fromUtf8(" Filtrar funcionários por "), this);
    gbFiltro->setObjectName("gbFiltro");
    lbEmpresa = label("Empresa:", "lbEmpresa", gbFiltro);
    cbEmpresa = list("cbEmpresa", gbFiltro);
    lbCargo = label("Cargo:", "lbCargo", gbFiltro);
    cbCargo = list("cbCargo", gbFiltro);
    lbSetor = label("Setor:", "lbSetor", gbFiltro);
    cbSetor = list("cbSetor", gbFiltro);
    lbCentroCusto = label("Centro de Custo:", "lbCentroCusto", gbFiltro);
    cbCentroCusto = list("cbCentroCusto", gbFiltro);
    lbDepartamento = label("Departamento:", "lbDepartamento", gbFiltro);
    cbDepartamento = list("cbDepartamento", gbFiltro);
    auto *filtro = new QGridLayout(gbFiltro);
    int row = 0;
    const std::initializer_list<std::pair<QLabel *, QComboBox *>> rows = {
        {lbEmpresa, cbEmpresa}, {lbCargo, cbCargo}, {lbSetor, cbSetor}, {lbCentroCusto, cbCentroCusto},
        {lbDepartamento, cbDepartamento}};
    // Each label and combo box pair takes one row of the grid, label on the left.
    for (auto [l, c] : rows) {
        filtro->addWidget(l, row, 0);
        filtro->addWidget(c, row, 1);
        c->setMinimumWidth(260);
        ++row;
    }
    filtro->setColumnStretch(1, 1);

    btImprimir = new QPushButton("Imprimir", this);
    btImprimir->setObjectName("btImprimir");
    btImprimir->setDefault(true);
    btCancelar = new QPushButton("Cancelar", this);
    btCancelar->setObjectName("btCancelar");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btImprimir);
    buttons->addWidget(btCancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbMesAno);
    layout->addWidget(gbMargens);
    layout->addWidget(gbFiltro);
    layout->addLayout(buttons);
    // The dialog's size is fixed to what its contents need.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btPadrao, &QPushButton::clicked, this, [this] { btPadraoClick(); });
    connect(btImprimir, &QPushButton::clicked, this, [this] { btImprimirClick(); });
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // These are the margins that hideEvent saved last time.
    const LabelMargins kept = LabelMargins::load();
    seEsquerda->setValue(kept.esquerda);
    seSuperior->setValue(kept.superior);
}

void TfrEtiqueta::fillFilterLists()
{
    const std::tuple<QComboBox *, Cursor *, const char *> lists[] = {
        {cbEmpresa, &cadastro_.tbEmpresa, "RazaoSocial"}, {cbCargo, &cadastro_.tbCargo, "DescCargo"},
        {cbSetor, &cadastro_.tbSetor, "DescSetor"},       {cbCentroCusto, &cadastro_.tbCentroCusto, "DescCC"},
        {cbDepartamento, &cadastro_.tbDepartamento, "DescDpto"}};
    for (const auto &[combo, cursor, field] : lists) {
        // Refilled on each show so registry changes appear. Index -1 leaves nothing selected, so
        // currentText() is empty until the user picks.
        combo->clear();
        combo->addItems(sortedTexts(*cursor, field));
        combo->setCurrentIndex(-1);
    }
}

void TfrEtiqueta::showEvent(QShowEvent *event)
{
    // The lists are filled before the language is applied, and the month and year are chosen last.
    fillFilterLists();
    ApplyLanguage(this, catalogue("TfrEtiqueta"), activeLanguage());
    FormActivate();
    QDialog::showEvent(event);
}

void TfrEtiqueta::changeEvent(QEvent *event)
{
    // ActivationChange arrives both on gaining and on losing focus; only gaining focus resets the
    // month and year to today's, so coming back from another window discards a changed choice.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QDialog::changeEvent(event);
}

void TfrEtiqueta::hideEvent(QHideEvent *event)
{
    // Runs on every hide, whether after "Imprimir", "Cancelar" or closing, so the margins shown
    // are always the ones stored.
    LabelMargins margins;
    margins.esquerda = seEsquerda->value();
    margins.superior = seSuperior->value();
    margins.save();
    QDialog::hideEvent(event);
}

void TfrEtiqueta::FormActivate()
{
    const QDate today = currentClock().today();
    cbMes->setCurrentIndex(today.month() - 1);
    // Made again each time: a program left running over New Year gains the new year.
    cbAno->clear();
    cbAno->addItems(LabelYears(today));
    // When LabelYears does not list the current year, findText returns -1 and no year is selected.
    cbAno->setCurrentIndex(cbAno->findText(QString::number(today.year())));
}

void TfrEtiqueta::btPadraoClick()
{
    // Also resets the report container's label geometry, not just the two margins shown.
    relatorio_.etiqueta.padrao();
    seEsquerda->setValue(LabelMargins::kDefaultLeft);
    seSuperior->setValue(LabelMargins::kDefaultTop);
}

LabelFilterChoice TfrEtiqueta::filterChoice() const
{
    LabelFilterChoice c;
    c.empresa = cbEmpresa->currentText();
    c.cargo = cbCargo->currentText();
    c.setor = cbSetor->currentText();
    c.centroCusto = cbCentroCusto->currentText();
    c.departamento = cbDepartamento->currentText();
    return c;
}

LabelRunOptions TfrEtiqueta::runOptions() const
{
    LabelRunOptions o;
    o.mes = LabelMonthText(cbMes->currentText(), cbAno->currentText());
    o.reference = LabelReferenceDate(cbMes->currentIndex() + 1, cbAno->currentText());
    o.esquerda = seEsquerda->value();
    o.superior = seSuperior->value();
    o.filter = filterChoice();
    return o;
}

void TfrEtiqueta::btImprimirClick()
{
    // The options are read while the controls are still as the user set them. accept() ends
    // exec(), and hide() runs hideEvent, which stores the margins before printing starts.
    const LabelRunOptions options = runOptions();
    accept();
    hide();
    relatorio_.ImprimeEtiquetas(options);
}

int ExecutaEtiquetaFuncionario(TfrEtiqueta &window, TDmPonto &ponto)
{
    // The employee list and day-record positions are held for as long as the modal window runs.
    EmployeeWalkScope keep(ponto, EmployeeWalkScope::Mode::KeepPositions);
    return window.exec();
}
