/*
 * Builds the program's printed reports and opens each one in a preview, from a window that is
 * created hidden and never shown itself. Every Imprime* call follows the same path: takeLanguage
 * applies this window's catalogue in the active language, the report is built inside
 * runCursorAction while a wait cursor shows, and PreviewReport opens it over the parent widget.
 * When runCursorAction returns false, no preview opens. The registry listing is split in two
 * steps: ImprimeCadastro sets the title label, and rpCadastroPrint reads that label's text back
 * when it builds the report. The label run also leaves its month text and filter text in public
 * fields.
 */
#include "reports/ui/TfrRelatorio.h"
#include "data/TDmPonto.h"
#include "data/TDmCadastro.h"
#include "engine/DataSource.h"
#include "platform/CursorAction.h"
#include "platform/ui/WaitCursor.h"
#include "reports/RegistryListings.h"
#include "reports/ui/ReportRenderer.h"
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "settings/ui/ApplyLanguage.h"

#include <QLabel>

TfrRelatorio::TfrRelatorio(TDmPonto &ponto, QWidget *parent) : QWidget(parent, Qt::Window), ponto_(ponto)
{
    setObjectName("frRelatorio");
    setWindowTitle(QString::fromUtf8("Relatórios"));
    lbCadastroTitulo = new QLabel(this);
    lbCadastroTitulo->setObjectName("lbCadastroTitulo");
    hide();
}

QString TfrRelatorio::takeLanguage()
{
    const QString language = activeLanguage();
    ApplyLanguage(this, catalogue("TfrRelatorio"), language);
    return language;
}

void TfrRelatorio::ImprimeCadastro(DataSource &source, const QString &tituloKey)
{
    // The key is looked up in the main window's catalogue (section stStrings, active language). It
    // must be set before rpCadastroPrint runs, because rpCadastroPrint reads the title from this
    // label.
    lbCadastroTitulo->setText(catalogue("TfrPrincipalSolvane").text(tituloKey));
    rpCadastroPrint(source);
}

void TfrRelatorio::rpCadastroPrint(DataSource &source)
{
    // When the source has no data set, the method returns before any language is applied or any
    // cursor changes.
    if (!source.dataSet())
        return;
    const QString language = takeLanguage();
    ReportDocument doc;
    {
        // The wait cursor only lives in this block, so the normal cursor is back before the
        // preview opens, and also when the build fails and the method returns.
        WaitCursor wait;
        if (!runCursorAction([&] { doc = BuildRelCadastro(source, lbCadastroTitulo->text(), language); }))
            return;
    }
    PreviewReport(doc, parentWidget());
}

void TfrRelatorio::ImprimeEmpresa()
{
    const QString language = takeLanguage();
    ReportDocument doc;
    {
        WaitCursor wait;
        if (!runCursorAction([&] { doc = BuildRelEmpresa(ponto_.cadastro, language); }))
            return;
    }
    PreviewReport(doc, parentWidget());
}

void TfrRelatorio::ImprimeFuncionario()
{
    const QString language = takeLanguage();
    ReportDocument doc;
    {
        WaitCursor wait;
        // The flag is false here and true in ImprimeFuncionarioSimples; the flag alone picks the
        // complete or the simplified employee listing.
        if (!runCursorAction([&] { doc = BuildRelFuncionario(ponto_, false, language); }))
            return;
    }
    PreviewReport(doc, parentWidget());
}

void TfrRelatorio::ImprimeFuncionarioSimples()
{
    const QString language = takeLanguage();
    ReportDocument doc;
    {
        WaitCursor wait;
        if (!runCursorAction([&] { doc = BuildRelFuncionario(ponto_, true, language); }))
            return;
    }
    PreviewReport(doc, parentWidget());
}

void TfrRelatorio::ImprimeEtiquetas(const LabelRunOptions &options)
{
    const QString language = takeLanguage();
    // The month label is stored before the run, so it keeps the new value even when the run then
    // fails.
    pplbMes = options.mes;
    ReportDocument doc;
    {
        WaitCursor wait;
        const bool ran = runCursorAction([&] {
            const LabelRun run = CollectEmployeeLabels(ponto_.cadastro, etiqueta, options);
            // The filter text is stored as soon as the labels are collected, before they are laid
            // out on the sheet.
            ultimoFiltroEtiqueta = run.filterText;
            doc = LayoutEmployeeLabels(run.labels, etiqueta, LabelCaptions::of(language));
        });
        if (!ran)
            return;
    }
    PreviewReport(doc, parentWidget());
}
