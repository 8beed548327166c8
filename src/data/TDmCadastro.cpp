#include "data/TDmCadastro.h"
#include "data/Schema.h"
#include "platform/FolderSelection.h"
#include "settings/Configuracao.h"
#include "settings/Language.h"

#include <QDir>
#include <QFileInfo>

namespace {
TDmCadastro *instance = nullptr;
} // namespace

TDmCadastro *DmCadastro() { return instance; }

TDmCadastro::TDmCadastro(const std::function<void()> &showSplash)
{
    instance = this;
    languageName = activeLanguage();
    declareFields();
    attachConnectHandler();
    try {
        dbCadastro.connect();
        if (showSplash)
            showSplash();
    } catch (...) {
        dbCadastro.disconnect();
        throw;
    }
    dbCadastro.disconnect();
}

TDmCadastro::~TDmCadastro()
{
    dbCadastro.disconnect();
    if (instance == this)
        instance = nullptr;
}

std::vector<Cursor *> TDmCadastro::tableCursors()
{
    return {&tbSetor, &tbCargo, &tbCentroCusto, &tbDepartamento, &tbEmpresa, &tbFuncionario,
            &tbEmpresaProcura, &tbFuncionarioProcura, &tbMotivoAbono, &tbTabelaHorario,
            &tbTabelaHorarioProcura, &tbTabelaSemana, &tbTabelaSemanaProcura, &tbAgendamentoTabela,
            &tbAgendamentoTabelaProcura};
}

void TDmCadastro::attachConnectHandler()
{
    dbCadastro.beforeConnect = [this] { dbCadastroBeforeConnect(); };
}

void TDmCadastro::detachConnectHandler() { dbCadastro.beforeConnect = nullptr; }

void TDmCadastro::dbCadastroBeforeConnect()
{
    Configuracao &cfg = configuracao();
    cfg.restore();
    if (cfg.PastaTabelas_Text.trimmed().isEmpty())
        cfg.PastaTabelas_Text = Configuracao::defaultTablesFolder();
    if (!QFileInfo(cfg.PastaTabelas_Text).isDir()) {
        const FolderSelectionResult answer = folderSelection().select(Configuracao::defaultTablesFolder());
        if (!answer.chosenFolder.isEmpty())
            cfg.PastaTabelas_Text = answer.chosenFolder;
        startupCancelled_ = answer.cancelled;
    }
    QString folder = QDir::fromNativeSeparators(cfg.PastaTabelas_Text);
    if (!folder.endsWith('/'))
        folder += '/';
    cfg.PastaTabelas_Text = folder;
    // A folder that cannot be made is not reported here: the table creation
    // below then fails with the engine's error.
    QDir().mkpath(folder);
    bool missing = false;
    for (Cursor *c : tableCursors()) {
        if (!QFileInfo::exists(folder + c->tableName() + ".DAT")) {
            missing = true;
            break;
        }
    }
    if (missing)
        MakeAllTables(folder, false, false);
    cfg.save();
    dbCadastro.setDirectory(folder);
}

void TDmCadastro::declareFields()
{
    // The four simple registries: both fields of the table.
    const std::pair<Cursor *, std::pair<const char *, const char *>> simple[] = {
        {&tbSetor, {"CodSetor", "DescSetor"}},
        {&tbCargo, {"CodCargo", "DescCargo"}},
        {&tbCentroCusto, {"CodCC", "DescCC"}},
        {&tbDepartamento, {"CodDpto", "DescDpto"}},
    };
    for (const auto &[cursor, names] : simple) {
        cursor->addField(names.first);
        cursor->addField(names.second);
    }

    // Absence reasons.
    for (const auto &f : TableDefinitionOf("MotivoAbono").fields)
        tbMotivoAbono.addField(f.name);
    tbMotivoAbono["Abreviatura"].editMask = "!>c<cccccc;1; ";
    tbMotivoAbono["DSR"].displayValues = QString::fromUtf8("ü;");
    tbMotivoAbono.autoCalcFields = false;

    // Companies: every field, with the window's labels and masks.
    for (const auto &f : TableDefinitionOf("Empresa").fields)
        tbEmpresa.addField(f.name);
    for (const char *name : {"CodEmpresa", "NomeFantasia", "RazaoSocial", "Rua", "Numero", "Bairro", "Cidade",
                             "CEP", "UF", "Telefone", "Contato", "CNPJ"})
        tbEmpresa[name].required = true;
    tbEmpresa["RazaoSocial"].displayLabel = QString::fromUtf8("Razão Social");
    tbEmpresa["RamoAtividade"].displayLabel = "Ramo de Atividade";
    tbEmpresa["Numero"].displayLabel = QString::fromUtf8("Número");
    tbEmpresa["IE"].displayLabel = "Inscr. Estadual";
    tbEmpresa["CEP"].editMask = "99999\\-999;1; ";
    tbEmpresa["Telefone"].editMask = "!\\(99\\)9999-9999;0;_";
    tbEmpresa["Fax"].editMask = "!\\(99\\)9999-9999;0;_";
    tbEmpresa["CNPJ"].editMask = "99999999999999";

    // Employees.
    for (const char *name : {"Cracha", "Nome", "Registro", "CTPS", "SERIE", "DtAdmissao", "DtRescisao", "CodDpto",
                             "CodSetor", "CodCC", "CodCargo", "CodEmpresa", "PIS", "Hab_HorTab"})
        tbFuncionario.addField(name);
    tbFuncionario["Cracha"].displayWidth = 10;
    tbFuncionario["Cracha"].displayFormat = "0000000000";
    for (const char *name : {"DtAdmissao", "DtRescisao"}) {
        tbFuncionario[name].displayFormat = "dd/mm/yyyy";
        tbFuncionario[name].editMask = "99/99/9999;1; ";
    }
    tbFuncionario["PIS"].editMask = "!999\\.99999\\.99\\-9;1;_";
    tbFuncionario.addCalcField("CodigoCracha", FieldType::String, 11).displayWidth = 11;
    tbFuncionario.addCalcField("DescFolga", FieldType::String, 6);
    tbFuncionario.addLookupField("DescDpto", FieldType::String, 30, "CodDpto", &tbDepartamento, "CodDpto", "DescDpto");
    tbFuncionario.addLookupField("DescCargo", FieldType::String, 30, "CodCargo", &tbCargo, "CodCargo", "DescCargo");
    tbFuncionario.addLookupField("DescSetor", FieldType::String, 30, "CodSetor", &tbSetor, "CodSetor", "DescSetor");
    tbFuncionario.addLookupField("DescCC", FieldType::String, 30, "CodCC", &tbCentroCusto, "CodCC", "DescCC");
    tbFuncionario.addLookupField("Atividade", FieldType::String, 20, "CodEmpresa", &tbEmpresa, "CodEmpresa",
                                 "RamoAtividade");
    tbFuncionario.addLookupField("RazaoSocial", FieldType::String, 60, "CodEmpresa", &tbEmpresa, "CodEmpresa",
                                 "RazaoSocial");
    tbFuncionario.addLookupField("CNPJ", FieldType::String, 18, "CodEmpresa", &tbEmpresa, "CodEmpresa", "CNPJ");

    // The second employee cursor, for look-ups and duplicate checks.
    for (const char *name : {"Cracha", "Nome", "CodEmpresa", "Registro", "CTPS", "SERIE", "DtAdmissao", "DtRescisao",
                             "EntManha", "SaiManha", "EntTarde", "SaiTarde", "FolgaDom", "FolgaSeg", "FolgaTer",
                             "FolgaQua", "FolgaQui", "FolgaSex", "FolgaSab", "CodDpto", "CodSetor", "CodCC",
                             "CodCargo", "DuntDom", "DuntSeg", "DuntTer", "DuntQua", "DuntQui", "DuntSex", "DuntSab"})
        tbFuncionarioProcura.addField(name);

    // Schedules: the week rows follow the schedule table header.
    tbTabelaSemana.setMasterSource(&tbTabelaHorario, "CodTabHor");
}
