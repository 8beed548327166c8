#include "data/TDmCadastro.h"
#include "data/TableCheck.h"
#include "platform/CursorAction.h"
#include "data/Schema.h"
#include "platform/Clock.h"
#include "platform/FolderSelection.h"
#include "platform/MessageService.h"
#include "registry/EmployeeHandlers.h"
#include "registry/RegistryHandlers.h"
#include "registry/RegistryRules.h"
#include "settings/Configuracao.h"
#include "settings/Language.h"
#include "time/ScheduleCache.h"
#include "time/ScheduleTables.h"
#include "time/clocktime.h"

#include <QDir>
#include <QFileInfo>

namespace {
TDmCadastro *instance = nullptr;
} // namespace

TDmCadastro *DmCadastro() { return instance; }

TDmCadastro::TDmCadastro(const std::function<void()> &showSplash)
    : scheduleCache_(std::make_unique<ScheduleCache>(dbCadastro))
{
    instance = this;
    languageName = activeLanguage();
    // One program at a time works on the data folder (see lockDataFolder).
    dbCadastro.setExclusiveLocking(true);
    declareFields();
    // Companies, simple registries and absence reasons.
    installRegistryHandlers(*this);
    // Employees.
    installEmployeeHandlers(*this);
    attachConnectHandler();
    // A damaged table met by any operation is named to the user, who is told
    // that the next start repairs it (the engine marked it for that check).
    setEngineErrorText([](const EngineError &e) {
        return e.kind() == EngineError::Corrupt && !e.file().isEmpty() ? DamagedTableText(e.file()) : QString();
    });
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
    // A table that an operation found damaged is verified and salvaged now,
    // before any cursor reads it again.
    if (missing || AnyTableMarkedDamaged(folder))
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
                             "CodSetor", "CodCC", "CodCargo", "CodEmpresa", "PIS", "Hab_HorTab", "CPF"})
        tbFuncionario.addField(name);
    tbFuncionario["Cracha"].displayWidth = 10;
    tbFuncionario["Cracha"].displayFormat = "0000000000";
    for (const char *name : {"DtAdmissao", "DtRescisao"}) {
        tbFuncionario[name].displayFormat = "dd/mm/yyyy";
        tbFuncionario[name].editMask = "99/99/9999;1; ";
    }
    tbFuncionario["PIS"].editMask = "!999\\.99999\\.99\\-9;1;_";
    tbFuncionario["CPF"].editMask = kCpfMask;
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
                             "CodCargo", "DuntDom", "DuntSeg", "DuntTer", "DuntQua", "DuntQui", "DuntSex", "DuntSab", "CPF"})
        tbFuncionarioProcura.addField(name);

    declareScheduleFields();
}

// ---------------------------------------------------------------- schedules

void TDmCadastro::declareScheduleFields()
{
    // Every stored field of the header and week tables; their records are
    // kept in memory, since GetHorario moves them for every computed day.
    for (const auto &f : TableDefinitionOf("TabelaHorario").fields)
        tbTabelaHorario.addField(f.name);
    for (const auto &f : TableDefinitionOf("ConfiguracaoSemana").fields)
        tbTabelaSemana.addField(f.name);
    tbTabelaHorario.cacheRecords = true;
    tbTabelaSemana.cacheRecords = true;
    // The week rows follow the schedule table header.
    tbTabelaSemana.setMasterSource(&tbTabelaHorario, "CodTabHor");

    tbTabelaHorario.AfterInsert = [this](Cursor &c) { tbTabelaHorarioAfterInsert(c); };
    tbTabelaHorario.BeforePost = [this](Cursor &c) { tbTabelaHorarioBeforePost(c); };
    tbTabelaHorario.BeforeDelete = [this](Cursor &c) { tbTabelaHorarioBeforeDelete(c); };

    tbTabelaSemana.addCalcField("DescricaoSemana", FieldType::String, 15);
    scheduleCache_->headerCode = &tbTabelaHorario["CodTabHor"];
    scheduleCache_->weekCode = &tbTabelaSemana["CodTabHor"];
    scheduleCache_->weekDay = &tbTabelaSemana["DiaSemana"];
    scheduleCache_->weekDayName = &tbTabelaSemana["DescricaoSemana"];
    tbTabelaSemana.OnCalcFields = [this](Cursor &c) { tbTabelaSemanaCalcFields(c); };

    tbAgendamentoTabela.addLookupField("DescricaoTabela", FieldType::String, 40, "CodTabHor", &tbTabelaHorario,
                                       "CodTabHor", "Descricao");
    tbAgendamentoTabela.BeforePost = [this](Cursor &c) { tbAgendamentoTabelaBeforePost(c); };
    tbAgendamentoTabela.OnPostError = [this](Cursor &c, const EngineError &e, DataAction &a) {
        tbAgendamentoTabelaPostError(c, e, a);
    };

    qrRetornaTabela.setSql(QStringLiteral("select * from agendamentotabela \n"
                                          "where cracha = :pfuncionario \n"
                                          "and datainicial <= :pdata\n"
                                          "order by DataInicial desc"));
    qrTabelaSemana.setSql(QStringLiteral("select * from ConfiguracaoSemana where \n"
                                         "CodTabHor = :ptabela"));
    qrTabelaSemana.addCalcField("Dia", FieldType::String, 15);
    qrTabelaSemana.OnCalcFields = [this](Cursor &c) { qrTabelaSemanaCalcFields(c); };
}

int TDmCadastro::GetTabela(double cracha, const QDate &data)
{
    ScheduleCache &cache = *scheduleCache_;
    const quint64 stamp = cache.assignmentsWatch.stamp();
    if (stamp != cache.assignmentsStamp) {
        cache.byBadge.clear();
        cache.assignmentsStamp = stamp;
    }
    auto it = cache.byBadge.find(cracha);
    if (it == cache.byBadge.end()) {
        // Every assignment of the badge, newest first: the query's text with
        // the latest possible date; each date then takes the first one that
        // starts on or before it. Run as a kept statement rather than by
        // opening the query: a run over every employee reads each badge once.
        const std::shared_ptr<OpenTable> table =
            dbCadastro.acquire(Database::tableOfStatement(qrRetornaTabela.sql()));
        PreparedStatement s = table->connection().prepared(qrRetornaTabela.sql());
        s->bind(s->parameterIndex("pfuncionario"), cracha);
        s->bind(s->parameterIndex("pdata"), QDate(9999, 12, 31));
        int inicio = -1, codigo = -1;
        for (int c = 0; c < s->columnCount(); ++c) {
            if (s->columnName(c).compare("DataInicial", Qt::CaseInsensitive) == 0)
                inicio = c;
            else if (s->columnName(c).compare("CodTabHor", Qt::CaseInsensitive) == 0)
                codigo = c;
        }
        std::vector<ScheduleCache::Assignment> rows;
        while (s->step())
            rows.push_back({s->field(inicio, FieldType::Date).toDate().toJulianDay(),
                            int(s->field(codigo, FieldType::Integer).toLongLong())});
        it = cache.byBadge.emplace(cracha, std::move(rows)).first;
    }
    return ScheduleCache::codeInForce(it->second, data.toJulianDay());
}

bool TDmCadastro::GetHorario(const QDate &data, double cracha)
{
    const int codigo = GetTabela(cracha, data);
    if (codigo == 0)
        return false;
    ScheduleCache &cache = *scheduleCache_;
    const int dia = weekdayNumber(data);
    const quint64 tablesStamp = cache.tablesWatch.stamp();
    const quint64 weekStamp = cache.weekWatch.stamp();
    const bool fresh = tablesStamp == cache.tablesStamp && weekStamp == cache.weekStamp;
    // Read straight from the record buffer: this runs for every computed day.
    auto intOf = [](const Field *f) { return f->dataSet().bufferValue(f->index()).toInt(); };
    auto inPlace = [&](Cursor &c, Field *code) {
        return c.state() == DataSetState::Browse && !c.isEmpty() && intOf(code) == codigo;
    };

    // The header, by key. A current record already on the code is fresh
    // unless the header or week tables were written since the last call (the
    // move re-reads the record and reloads the week rows).
    bool headerMoved = false;
    if (!fresh || !inPlace(tbTabelaHorario, cache.headerCode)) {
        headerMoved = true;
        bool placed = false;
        if (tbTabelaHorario.state() == DataSetState::Browse && !tbTabelaHorario.isEmpty()) {
            if (cache.headerRowsStamp != tablesStamp || cache.headerRowsCount != tbTabelaHorario.recordCount()) {
                cache.headerRows.clear();
                const int codeIndex = cache.headerCode->index();
                for (int row = 0; row < tbTabelaHorario.recordCount(); ++row)
                    cache.headerRows.emplace(tbTabelaHorario.rowValues(row)[size_t(codeIndex)].toInt(), row);
                cache.headerRowsStamp = tablesStamp;
                cache.headerRowsCount = tbTabelaHorario.recordCount();
            }
            // Already on the row but written since: only a search re-reads it.
            auto row = cache.headerRows.find(codigo);
            if (row != cache.headerRows.end() && row->second != tbTabelaHorario.recNo() - 1) {
                tbTabelaHorario.moveBy(row->second - (tbTabelaHorario.recNo() - 1));
                placed = intOf(cache.headerCode) == codigo;
                if (!placed)
                    cache.headerRowsCount = -1;  // the view changed under the map
            }
        }
        // A header written through another cursor is not in this view until
        // it is read again; a header that is really missing means no schedule.
        if (!placed && !tbTabelaHorario.findKey({codigo})) {
            tbTabelaHorario.refresh();
            cache.headerRowsCount = -1;
            if (!tbTabelaHorario.findKey({codigo}))
                return false;
        }
    }

    // The week row of the weekday: the week view holds the table's rows in
    // weekday order, so step to the day and make sure it is the one.
    const int diaAtual = intOf(cache.weekDay);
    if (headerMoved || diaAtual != dia || !inPlace(tbTabelaSemana, cache.weekCode)) {
        bool placed = false;
        if (inPlace(tbTabelaSemana, cache.weekCode)) {
            tbTabelaSemana.moveBy(dia - intOf(cache.weekDay));
            placed = intOf(cache.weekDay) == dia && intOf(cache.weekCode) == codigo;
        }
        // As for the header; a weekday row that is really missing leaves the
        // week cursor elsewhere, and the callers check the row they read.
        if (!placed && !tbTabelaSemana.findKey({codigo, dia})) {
            tbTabelaSemana.refresh();
            tbTabelaSemana.findKey({codigo, dia});
        }
    }
    cache.tablesStamp = tablesStamp;
    cache.weekStamp = weekStamp;
    return true;
}

void TDmCadastro::tbTabelaHorarioAfterInsert(Cursor &dataSet)
{
    dataSet["DataCriacao"].setValue(QDateTime(currentClock().today(), QTime(0, 0)));
    dataSet["Automatico_Almoco"].setAsBoolean(false);
    dataSet["Automatico_Extra"].setAsBoolean(false);
    // Three of the four tolerances: the one before the exit has no default.
    const double dezMinutos = ParseClock(QStringLiteral("00:10"));
    dataSet["TolAntEnt"].setAsFloat(dezMinutos);
    dataSet["TolApoEnt"].setAsFloat(dezMinutos);
    dataSet["TolApoSai"].setAsFloat(dezMinutos);

    qrAux.close();
    qrAux.clearParams();
    qrAux.setSql(QStringLiteral("Select max(codtabhor) as \"maior\" from TabelaHorario"));
    qrAux.open();
    const int maior = qrAux["maior"].asInteger();
    qrAux.close();
    qrAux.setSql(QString());
    dataSet["CodTabHor"].setAsInteger(maior + 1);
}

void TDmCadastro::tbTabelaHorarioBeforePost(Cursor &dataSet)
{
    if (dataSet.state() != DataSetState::Insert)
        return;
    const int codigo = dataSet["CodTabHor"].asInteger();
    for (int dia = 1; dia <= 7; ++dia) {
        try {
            tbTabelaSemana.insert();
            tbTabelaSemana["CodTabHor"].setAsInteger(codigo);
            tbTabelaSemana["DiaSemana"].setAsInteger(dia);
            tbTabelaSemana["DSR"].setAsBoolean(false);
            tbTabelaSemana["DUNT"].setAsBoolean(false);
            tbTabelaSemana.post();
        } catch (const EngineError &) {
            // A row that cannot be made (one already there, say) ends the
            // creation quietly; the header is saved all the same.
            tbTabelaSemana.cancel();
            break;
        } catch (const SilentAbort &) {
            tbTabelaSemana.cancel();
            break;
        }
    }
    if (showAvisoTabela)
        showAvisoTabela();
}

void TDmCadastro::tbTabelaHorarioBeforeDelete(Cursor &dataSet)
{
    const QString codigo = QString::number(dataSet["CodTabHor"].asInteger());
    qrAux.close();
    qrAux.clearParams();
    qrAux.setSql(QStringLiteral("select Cracha from agendamentotabela where CodTabHor = ") + codigo);
    qrAux.open();
    const bool emUso = !qrAux.isEmpty();
    qrAux.close();
    if (emUso) {
        showMessage(QString::fromUtf8("Existem funcionários utilizando esta tabela.\r\n"
                                      "Portanto a Tabela não pode ser excluida."),
                    QString::fromUtf8("Atenção"), MsgIcon::Information);
        Abort();
    }
    if (showMessage(QString::fromUtf8("Deseja realmente excluir a Tabela de Horários?"), QString::fromUtf8("Atenção"),
                    MsgIcon::Confirmation, mbYes | mbNo) != mbYes)
        Abort();
    qrAux.setSql(QStringLiteral("delete from ConfiguracaoSemana where CodTabHor = ") + codigo);
    qrAux.execSql();
    qrAux.close();
    if (tbTabelaSemana.active())
        tbTabelaSemana.refresh();
}

void TDmCadastro::tbTabelaSemanaCalcFields(Cursor &dataSet)
{
    if (&dataSet == &tbTabelaSemana) {
        scheduleCache_->weekDayName->setAsString(weekdayName(scheduleCache_->weekDay->asInteger()));
        return;
    }
    dataSet["DescricaoSemana"].setAsString(weekdayName(dataSet["DiaSemana"].asInteger()));
}

void TDmCadastro::qrTabelaSemanaCalcFields(Cursor &dataSet)
{
    dataSet["Dia"].setAsString(weekdayName(dataSet["DiaSemana"].asInteger()));
}

void TDmCadastro::tbAgendamentoTabelaBeforePost(Cursor &dataSet)
{
    const QString atencao = QString::fromUtf8("Atenção");
    if (dataSet["DataInicial"].isNull()) {
        showMessage(QStringLiteral("Informe a data Inicial do Agendamento."), atencao, MsgIcon::Information);
        Abort();
    }
    if (dataSet["Cracha"].asFloat() == 0) {
        showMessage(QString::fromUtf8("Informe o Funcionário."), atencao, MsgIcon::Information);
        Abort();
    }
    if (dataSet["CodTabHor"].asInteger() == 0) {
        showMessage(QString::fromUtf8("Informe a Tabela de Horários."), atencao, MsgIcon::Information);
        Abort();
    }
}

void TDmCadastro::tbAgendamentoTabelaPostError(Cursor &dataSet, const EngineError &e, DataAction &action)
{
    if (!e.message().toLower().contains(QLatin1String("duplicate key")))
        return;
    showMessage(QString::fromUtf8("Já existe uma Tabela agendada nesta data."), QString::fromUtf8("Atenção"),
                MsgIcon::Information);
    action = DataAction::Abort;
    dataSet.cancel();
}
