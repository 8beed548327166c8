#pragma once
// The hidden container of the registry listings and of the card labels
// (caption "Relatórios"). The main window's report menu items call its
// Imprime* operations; each runs its report and shows it in the preview.
// The label report's sheet geometry and month label live here, so that they
// keep the values of the last print or of "Padrão".
#include "reports/EmployeeLabels.h"
#include "reports/ReportDocument.h"

#include <QWidget>

class DataSource;
class QLabel;
class TDmPonto;

class TfrRelatorio : public QWidget {
    Q_OBJECT
public:
    explicit TfrRelatorio(TDmPonto &ponto, QWidget *parent = nullptr);

    // Title of rpCadastro, set by the opener of a simple registry's listing.
    QLabel *lbCadastroTitulo;
    // rpEtiqFuncionario: the month label and where the labels sit on the sheet.
    QString pplbMes;
    LabelGeometry etiqueta;

    // "Cargos", "Setores", "Departamentos", "Centros de Custo": the title from
    // the main window's catalogue key (STR_06 .. STR_09), then rpCadastro
    // over the registry's data source.
    void ImprimeCadastro(DataSource &source, const QString &tituloKey);
    void rpCadastroPrint(DataSource &source);
    // "Empresas".
    void ImprimeEmpresa();
    // "Funcionários" > "Completo" and > "Simplificado".
    void ImprimeFuncionario();
    void ImprimeFuncionarioSimples();
    // The label report of a run prepared by the label window.
    void ImprimeEtiquetas(const LabelRunOptions &options);

    // The filter text of the last label run (what the employee list printed under).
    QString ultimoFiltroEtiqueta;

private:
    // Before each run: the container takes the active language.
    QString takeLanguage();
    TDmPonto &ponto_;
};
