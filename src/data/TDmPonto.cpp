#include "data/TDmPonto.h"
#include "data/TDmCadastro.h"

namespace {
TDmPonto *instance = nullptr;
} // namespace

TDmPonto *DmPonto() { return instance; }

TDmPonto::TDmPonto(TDmCadastro &cadastro)
    : cadastro(cadastro),
      tbPonto(cadastro.dbCadastro, "tbPonto", "Ponto"),
      tbPontoEdita(cadastro.dbCadastro, "tbPontoEdita", "Ponto"),
      tbAux(cadastro.dbCadastro, "tbAux", "Ponto")
{
    instance = this;
    declareFields();
}

TDmPonto::~TDmPonto()
{
    tbPonto.close();
    tbPontoEdita.close();
    tbAux.close();
    if (instance == this)
        instance = nullptr;
}

std::vector<Cursor *> TDmPonto::tableCursors() { return {&tbPonto, &tbPontoEdita, &tbAux}; }

void TDmPonto::declareFields()
{
    // The main view reads the punches and markings; the day's results are
    // calculated on every fetch under the names of the stored result columns,
    // which are never read or written.
    tbPonto.addField("Cracha");
    tbPonto.addField("DtPonto");
    for (int n = 1; n <= 6; ++n)
        tbPonto.addField(QString("HoraPonto%1").arg(n));
    for (int n = 1; n <= 4; ++n) {
        tbPonto.addField(QString("CodTotalizador%1").arg(n));
        tbPonto.addField(QString("ValorTotalizador%1").arg(n));
        tbPonto.addField(QString("CodAbono%1").arg(n));
        tbPonto.addField(QString("ValorExtraAbono%1").arg(n));
    }
    tbPonto.setIndexName("");

    tbPontoEdita.addField("Cracha");
    tbPontoEdita.addField("DtPonto");
    for (int n = 1; n <= 6; ++n) {
        Field &f = tbPontoEdita.addField(QString("HoraPonto%1").arg(n));
        f.displayFormat = "hh:mm";
        f.editMask = "!90:00;1;_";
    }
    tbPontoEdita.addCalcField("DiaSemana", FieldType::String, 15);
}
