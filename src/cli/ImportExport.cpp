// import and export: the rows of the twelve tables as JSON. Rows are written
// through the data modules' own cursors, so every handler runs (new-record
// defaults, save checks, duplicate-key messages); the two tables that no
// data-module cursor writes through rules (EscalaFolga, and Ponto, whose
// main view only evaluates) are written with the same cursor operations.
#include "cli/CliJson.h"
#include "cli/Commands.h"
#include "data/Schema.h"
#include "registry/DocumentNumbers.h"
#include "registry/RegistryRules.h"
#include "time/clocktime.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>

namespace {

// Written in this order whatever the order in the file, so that a file can
// hold a schedule table with its week rows, or employees with their days.
const QStringList kImportOrder = {"Empresa",      "Setor",         "Cargo",      "CentroCusto",
                                  "Departamento", "MotivoAbono",   "TabelaHorario", "ConfiguracaoSemana",
                                  "Funcionario",  "AgendamentoTabela", "EscalaFolga", "Ponto"};

// The tables kept in the registry window (code and description checks).
const QStringList kRegistryTables = {"Setor", "Cargo", "CentroCusto", "Departamento", "MotivoAbono"};

// Rows written per transaction by default: large enough that the commit's
// disk sync costs little beside the rows (a year of a 300-employee company
// is a handful of commits), small enough that a kill loses a few seconds.
constexpr int kDefaultBatchRows = 20000;
constexpr int kMaxBatchRows = 1000000;

int batchRowsOf(const CommandArgs &args)
{
    if (!args.has("--batch-rows"))
        return kDefaultBatchRows;
    const QString text = args.values.value("--batch-rows");
    bool ok = false;
    const int rows = text.toInt(&ok);
    if (!ok || rows < 1 || rows > kMaxBatchRows)
        throw UsageError(QString("--batch-rows \"%1\" is not a number from 1 to %2").arg(text).arg(kMaxBatchRows));
    return rows;
}

QString tableNameOf(const QString &given)
{
    for (const QString &t : TableNames())
        if (t.compare(given, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

struct ImportCounts {
    int inserted = 0, updated = 0, refused = 0, invalid = 0;
};

// The disk failed under a write: the import stops there, since whatever it
// writes next would fail too (a full disk, a device gone).
struct DiskStopped {
    QString message;
};

class TableImporter {
public:
    TableImporter(CliSession &session, const QString &table)
        : session_(session), table_(table), definition_(TableDefinitionOf(table))
    {
        TDmCadastro &dm = session.cadastro();
        const std::map<QString, Cursor *> cursors = {
            {"Empresa", &dm.tbEmpresa},
            {"Setor", &dm.tbSetor},
            {"Cargo", &dm.tbCargo},
            {"CentroCusto", &dm.tbCentroCusto},
            {"Departamento", &dm.tbDepartamento},
            {"MotivoAbono", &dm.tbMotivoAbono},
            {"TabelaHorario", &dm.tbTabelaHorario},
            {"ConfiguracaoSemana", &dm.tbTabelaSemana},
            {"Funcionario", &dm.tbFuncionario},
            {"AgendamentoTabela", &dm.tbAgendamentoTabela},
            {"Ponto", &session.ponto().tbPonto},
        };
        if (auto it = cursors.find(table); it != cursors.end()) {
            cursor_ = it->second;
        } else {
            own_ = std::make_unique<Cursor>(dm.dbCadastro, "tbImporta" + table, table);
            own_->open();
            cursor_ = own_.get();
        }
        for (const IndexDef &ix : definition_.indexes)
            if (ix.options & ixPrimary)
                keyFields_ = ix.fieldList();
        // The employee list hides dismissed employees from the screen; an
        // import updates them like the others.
        if (table == "Funcionario") {
            wasFiltered_ = cursor_->filtered();
            cursor_->setFiltered(false);
        }
        // The attendance view evaluates every record it reads; nothing of the
        // evaluation is needed to write days.
        if (table == "Ponto") {
            if (!cursor_->active())
                cursor_->open();
            calcFields_ = cursor_->OnCalcFields;
            cursor_->OnCalcFields = nullptr;
            cursor_->cancelRange();
        }
    }
    // Puts the cursor back as the program has it; never throws (it runs
    // while a disk failure unwinds too, and the view is re-read anyway).
    ~TableImporter()
    {
        try {
            if (table_ == "Funcionario")
                cursor_->setFiltered(wasFiltered_);
            if (table_ == "Ponto") {
                cursor_->OnCalcFields = calcFields_;
                cursor_->refresh();
            }
        } catch (...) {
        }
    }

    // Writes one row, or reports why it was not written.
    void importRow(const QJsonValue &rowValue, int rowNumber, ImportCounts &counts)
    {
        const QString where = QString("%1, row %2").arg(table_).arg(rowNumber);
        CliMessageService &messages = session_.messages();
        auto invalid = [&](const QString &message) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(where), qPrintable(message));
            ++counts.invalid;
        };
        if (!rowValue.isObject())
            return invalid("not a JSON object");
        const QJsonObject row = rowValue.toObject();

        // Every value first: a row with one bad value writes nothing.
        std::vector<std::pair<QString, QVariant>> values;
        for (auto it = row.begin(); it != row.end(); ++it) {
            const QString key = it.key();
            const FieldDef *def = fieldOf(key);
            if (!def)
                return invalid(
                    QString("field \"%1\": no such field in table %2").arg(CutForMessage(key), table_));
            QString error;
            const std::optional<QVariant> v = JsonToFieldValue(it.value(), def->type, def->size, &error);
            if (!v)
                return invalid(QString("field \"%1\": %2").arg(def->name, error));
            const Field *field = cursor_->findField(def->name);
            if (!field || field->kind() != FieldKind::Data) {
                if (!v->isNull())
                    return invalid(QString("field \"%1\": not written by the program (only null is accepted)")
                                       .arg(def->name));
                continue;
            }
            values.emplace_back(def->name, *v);
        }
        QVariantList key;
        for (const QString &k : keyFields_) {
            for (const auto &[name, v] : values)
                if (name == k && !v.isNull())
                    key << v;
        }
        const bool fullKey = key.size() == keyFields_.size();
        if (table_ == "ConfiguracaoSemana" && !fullKey)
            return invalid("CodTabHor and DiaSemana are required");

        messages.context = where + ": ";
        const int shownBefore = messages.shownCount;
        bool found = false;
        try {
            if (table_ == "ConfiguracaoSemana") {
                // The week rows follow their schedule table.
                Cursor &header = session_.cadastro().tbTabelaHorario;
                if (!header.locate("CodTabHor", {key[0]})) {
                    std::fprintf(stderr, "%sno schedule table %d (TabelaHorario) for this week row\n",
                                 qPrintable(messages.context), key[0].toInt());
                    ++counts.refused;
                    messages.context.clear();
                    return;
                }
                found = cursor_->locate("DiaSemana", {key[1]});
            } else if (fullKey) {
                found = cursor_->locate(keyFields_.join(';'), key);
            }
            if (found)
                cursor_->edit();
            else
                cursor_->append();
            for (const auto &[name, v] : values) {
                Field &f = cursor_->fieldByName(name);
                if (found && keyFields_.contains(name) && f.value() == v)
                    continue;
                f.setValue(v);
            }
            runWindowSaveChecks();
            cursor_->post();
            ++(found ? counts.updated : counts.inserted);
        } catch (const SilentAbort &) {
            refuse(counts, shownBefore, {});
        } catch (const EngineError &e) {
            if (e.isDiskFailure())
                stopOnDiskFailure(e);
            refuse(counts, shownBefore, e.message());
        } catch (const ClockConversionError &e) {
            refuse(counts, shownBefore, QString::fromStdString(e.what()));
        }
        messages.context.clear();
    }

private:
    // The table's field of a row's key, whatever its letter case. Every row
    // names the same few keys: each spelling is matched once.
    const FieldDef *fieldOf(const QString &key)
    {
        if (auto it = fieldsByKey_.find(key); it != fieldsByKey_.end())
            return it->second;
        const FieldDef *def = nullptr;
        for (const FieldDef &f : definition_.fields)
            if (f.name.compare(key, Qt::CaseInsensitive) == 0)
                def = &f;
        fieldsByKey_.emplace(key, def);
        return def;
    }

    // The checks the registry windows make before they save, so that no row
    // enters here that the window would refuse. The cursor's own rules follow
    // in the post.
    void runWindowSaveChecks()
    {
        TDmCadastro &dm = session_.cadastro();
        if (table_ == "Empresa") {
            // Stored as the window stores a typed document: its digits.
            Field &cnpj = cursor_->fieldByName("CNPJ");
            if (documentProblem(cnpj.asString()).isEmpty() && !cnpj.isNull())
                cnpj.setAsString(digitsOnly(cnpj.asString()));
            if (runCompanySaveChecks(*cursor_, dm.tbEmpresaProcura, digitsOnly(cnpj.asString())))
                Abort();
        } else if (kRegistryTables.contains(table_)) {
            if (runRegistrySaveChecks(*cursor_))
                Abort();
        }
    }

    // Rows are written in batches: a statement the disk failed under leaves
    // its batch uncommitted, and the batch is rolled back whole.
    [[noreturn]] void stopOnDiskFailure(const EngineError &e)
    {
        CliMessageService &messages = session_.messages();
        try {
            if (cursor_->state() == DataSetState::Edit || cursor_->state() == DataSetState::Insert)
                cursor_->cancel();
        } catch (const EngineError &) {
        }
        std::fprintf(stderr, "%sdisk error: %s\n", qPrintable(messages.context), qPrintable(e.message()));
        messages.context.clear();
        throw DiskStopped{e.message()};
    }

    void refuse(ImportCounts &counts, int shownBefore, const QString &engineText)
    {
        CliMessageService &messages = session_.messages();
        ++counts.refused;
        // A refusal that gave no reason: the required field left empty, when there is one.
        QString reason = engineText;
        if (reason.isEmpty()) {
            for (const auto &f : cursor_->fields())
                if (f->kind() == FieldKind::Data && f->required && f->asString().trimmed().isEmpty()) {
                    reason = QString("field \"%1\" is required").arg(f->name());
                    break;
                }
        }
        if (cursor_->state() == DataSetState::Edit || cursor_->state() == DataSetState::Insert)
            cursor_->cancel();
        // A handler that refused showed why; otherwise the engine's own text.
        if (messages.shownCount == shownBefore)
            std::fprintf(stderr, "%s%s\n", qPrintable(messages.context),
                         qPrintable(reason.isEmpty() ? QStringLiteral("refused") : reason));
    }

    CliSession &session_;
    QString table_;
    TableDefinition definition_;
    Cursor *cursor_ = nullptr;
    std::unique_ptr<Cursor> own_;
    QStringList keyFields_;
    std::unordered_map<QString, const FieldDef *> fieldsByKey_;
    Cursor::Event calcFields_;
    bool wasFiltered_ = false;
};

QByteArray readInput(const QString &path)
{
    QFile file;
    bool ok = false;
    if (path == "-")
        ok = file.open(stdin, QIODevice::ReadOnly);
    else {
        file.setFileName(path);
        ok = file.open(QIODevice::ReadOnly);
    }
    if (!ok)
        throw CliError(ExitUsage, QString("Cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

} // namespace

int RunImport(CliSession &session, const CommandArgs &args)
{
    const QString path = args.positional.first();
    const int batchRows = batchRowsOf(args);
    const QByteArray input = readInput(path);
    const QString source = path == "-" ? QStringLiteral("standard input") : path;
    auto lineAndColumn = [&](qsizetype offset) {
        const QByteArray before = input.left(offset);
        const int line = int(before.count('\n')) + 1;
        const int column = int(offset - (before.lastIndexOf('\n') + 1)) + 1;
        return QString("line %1, column %2").arg(line).arg(column);
    };
    // A JSON reader alters such texts without a word: refused before reading.
    if (const std::optional<JsonTextFault> fault = FindJsonTextFault(input))
        throw CliError(ExitUsage, QString("%1: invalid JSON at %2: %3 (nothing imported)")
                                      .arg(source, lineAndColumn(fault->offset), fault->problem));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(input, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw CliError(ExitUsage, QString("%1: malformed JSON at %2: %3 (nothing imported)")
                                      .arg(source, lineAndColumn(parseError.offset), parseError.errorString()));
    if (!doc.isObject())
        throw CliError(ExitUsage, "The JSON must be an object of tables: {\"Funcionario\": [...], ...} (nothing imported)");
    const QJsonObject tables = doc.object();
    int exitCode = ExitDone;
    std::map<QString, QJsonArray> byTable;
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const QString table = tableNameOf(it.key());
        if (table.isEmpty()) {
            std::fprintf(stderr, "%s: no such table (one of: %s); its rows are not imported\n",
                         qPrintable(CutForMessage(it.key())), qPrintable(TableNames().join(", ")));
            exitCode = ExitUsage;
            continue;
        }
        if (!it.value().isArray()) {
            std::fprintf(stderr, "%s: expected an array of rows; its rows are not imported\n", qPrintable(table));
            exitCode = ExitUsage;
            continue;
        }
        byTable[table] = it.value().toArray();
    }

    session.open();
    // No attendance page is on screen: saving an employee loads no period
    // (which would create that employee's days of the period shown).
    session.ponto().tbPonto.close();
    bool refused = false;
    int written = 0;   // rows inserted or updated, all tables
    auto report = [&](const QString &table, const ImportCounts &counts) {
        std::fprintf(stderr, "%s: %d inserted, %d updated", qPrintable(table), counts.inserted, counts.updated);
        if (counts.refused)
            std::fprintf(stderr, ", %d refused", counts.refused);
        if (counts.invalid)
            std::fprintf(stderr, ", %d not imported (bad values)", counts.invalid);
        std::fprintf(stderr, "\n");
        written += counts.inserted + counts.updated;
    };
    for (const QString &table : kImportOrder) {
        auto it = byTable.find(table);
        if (it == byTable.end())
            continue;
        // Rows are committed in batches: a refused row is skipped inside its
        // batch, and a run that is killed loses only the batch in progress.
        ImportCounts counts;     // every row handled so far
        ImportCounts committed;  // as they stood at the last commit
        bool stopped = false, commitFailed = false;
        try {
            TableImporter importer(session, table);
            std::optional<BatchScope> batch;
            auto commit = [&] {
                commitFailed = true;
                batch->commit();
                commitFailed = false;
                batch.reset();
                committed = counts;
            };
            int n = 0;
            for (const QJsonValue &row : it->second) {
                if (!batch)
                    batch.emplace(session.cadastro().dbCadastro);
                importer.importRow(row, ++n, counts);
                if (n % batchRows == 0)
                    commit();
            }
            if (batch)
                commit();
        } catch (const DiskStopped &) {
            stopped = true;
        } catch (const EngineError &e) {
            if (!e.isDiskFailure())
                throw;
            stopped = true;
            std::fprintf(stderr, "%s: disk error: %s\n", qPrintable(table), qPrintable(e.message()));
        }
        const int inProgress = counts.inserted + counts.updated - committed.inserted - committed.updated;
        if (stopped) {
            report(table, committed);
            // A commit the disk failed under may have reached the disk all
            // the same: the rows it held are then neither here nor absent.
            std::fprintf(stderr, "Import stopped at the first disk error: %d rows were written before it; "
                                 "the %d rows of the batch in progress were %s\n",
                         written, inProgress, commitFailed ? "perhaps written" : "not written");
            return ExitUsage;
        }
        report(table, counts);
        refused = refused || counts.refused > 0;
        if (counts.invalid)
            exitCode = ExitUsage;
    }
    if (exitCode == ExitDone && refused)
        exitCode = ExitRefused;
    return exitCode;
}

int RunExport(CliSession &session, const CommandArgs &args)
{
    QStringList tables;
    for (const QString &given : args.positional) {
        const QString table = tableNameOf(given);
        if (table.isEmpty())
            throw UsageError(QString("export: no such table \"%1\" (one of: %2)").arg(given, TableNames().join(", ")));
        tables << table;
    }
    if (tables.isEmpty())
        tables = TableNames();
    const bool raw = args.flags.contains("--raw");
    session.open();
    QJsonObject out;
    for (const QString &table : tables) {
        // A cursor of its own, without declared fields: every stored field.
        Cursor c(session.cadastro().dbCadastro, "tbExporta" + table, table);
        c.open();
        const TableDefinition def = TableDefinitionOf(table);
        std::vector<Field *> fields;
        for (const FieldDef &f : def.fields)
            fields.push_back(&c.fieldByName(f.name));
        QJsonArray rows;
        for (c.first(); !c.eof(); c.next()) {
            QJsonObject row;
            for (Field *f : fields)
                row.insert(f->name(), FieldToJson(*f, raw));
            rows.append(row);
        }
        out.insert(table, rows);
    }
    PrintJson(out);
    return ExitDone;
}
