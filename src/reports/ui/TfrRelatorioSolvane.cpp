/*
 * Builds the absence-reason listing from the registry data module under a wait cursor and previews
 * it over the parent widget; unlike TfrRelatorio, it applies no catalogue language first.
 */
#include "reports/ui/TfrRelatorioSolvane.h"
#include "data/TDmCadastro.h"
#include "platform/CursorAction.h"
#include "platform/ui/WaitCursor.h"
#include "reports/RegistryListings.h"
#include "reports/ui/ReportRenderer.h"

TfrRelatorioSolvane::TfrRelatorioSolvane(TDmCadastro &cadastro, QWidget *parent)
    : QWidget(parent, Qt::Window), cadastro_(cadastro)
{
    setObjectName("frRelatorioSolvane");
    setWindowTitle(QString::fromUtf8("Relatórios"));
    hide();
}

void TfrRelatorioSolvane::ImprimeMotivoAbono()
{
    ReportDocument doc;
    {
        WaitCursor wait;
        if (!runCursorAction([&] { doc = BuildRelMotivoAbono(cadastro_); }))
            return;
    }
    PreviewReport(doc, parentWidget());
}
