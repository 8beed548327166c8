// afd import, afd pending and afd transfer: the collection side's commands,
// the same core calls the import window makes.
#include "cli/CliJson.h"
#include "cli/Commands.h"
#include "collection/AfdImport.h"
#include "time/clocktime.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <cstdio>

namespace {

// Nenhum, and any value outside the switch, give an empty string.
QString idKindName(AfdIdKind kind)
{
    switch (kind) {
    case AfdIdKind::Pis: return QStringLiteral("PIS");
    case AfdIdKind::Cpf: return QStringLiteral("CPF");
    case AfdIdKind::CpfDezDigitos: return QStringLiteral("CPF (10 digits)");
    case AfdIdKind::Nenhum: break;
    }
    return {};
}

QString dateOrNull(const QDate &d)
{
    // An invalid date gives a null QString instead of a formatted date.
    return d.isValid() ? DateText(d) : QString();
}

// The options shared by import and transfer.
TransferOptions transferOptions(const CommandArgs &args)
{
    TransferOptions o;
    // The calculation after importing is on by default; --no-calc switches it off.
    o.calcularAposImportar = !args.flags.contains("--no-calc");
    o.aceitarCrcInvalido = args.flags.contains("--accept-bad-crc");
    if (args.has("--min-interval")) {
        const QString text = args.values.value("--min-interval");
        const std::optional<double> value = TryParseClock(text);
        if (!value)
            throw UsageError(QString("--min-interval \"%1\" is not a time hh:mm").arg(text));
        // The parsed clock is read as a fraction of a day, so times 1440 gives minutes: "00:30" is
        // 0.02083... and rounds to 30.
        o.intervaloMinimoMinutos = int(std::lround(*value * 1440));
    }
    return o;
}

QJsonObject transferCounts(const TransferSummary &t)
{
    return QJsonObject{{"transferred", t.transferidas},    {"pending", t.semFuncionario},
                       {"disregarded", t.desconsideradas}, {"beyondSixth", t.excedentes},
                       {"dayHasPunches", t.diaOcupado},    {"outsideContract", t.foraContrato},
                       {"badCrc", t.crcInvalido},          {"employees", t.funcionarios},
                       {"days", t.dias}};
}

QJsonArray notTransferred(const TransferSummary &t)
{
    QJsonArray out;
    for (const PunchOutcome &o : t.naoTransferidas) {
        // Punches without an employee are skipped here.
        if (o.destino == PunchDestination::SemFuncionario)
            continue;   // listed by "afd pending"
        // A badge of 0 or below is written as JSON null.
        out.append(QJsonObject{{"badge", o.cracha > 0 ? QJsonValue(BadgeText(o.cracha)) : QJsonValue()},
                               {"day", dateOrNull(o.dia)},
                               {"reason", punchDestinationText(o.destino)}});
    }
    return out;
}

QJsonObject segmentJson(const AfdSegmentSummary &s)
{
    QJsonObject records;
    // Types 1 to 9 are indexed by their own number, and types with a zero count are left out of
    // the object.
    for (int type = 1; type <= 9; ++type)
        if (s.registrosPorTipo[size_t(type)])
            records.insert(QString::number(type), s.registrosPorTipo[size_t(type)]);
    return QJsonObject{{"variant", afdVariantName(s.variante)},
                       {"rep", s.cabecalho.rep},
                       {"maker", s.cabecalho.fabricante},
                       {"employer", s.cabecalho.empregador},
                       {"firstDate", dateOrNull(s.primeiraMarcacao)},
                       {"lastDate", dateOrNull(s.ultimaMarcacao)},
                       {"records", records},
                       {"badCrc", s.crcInvalidos},
                       {"warnings", QJsonArray::fromStringList(s.avisos)}};
}

std::set<double> badgesOf(CliSession &session, const CommandArgs &args)
{
    const EmployeeSelection selection = SelectedEmployees(session, args);
    std::set<double> badges;
    // A single badge is returned as it is, without reading the table.
    if (selection.cracha) {
        badges.insert(*selection.cracha);
        return badges;
    }
    // A separate cursor carries the filter, leaving the session's own employee cursor as it was.
    Cursor probe(session.cadastro().dbCadastro, "tbFiltroAfd", "Funcionario");
    probe.open();
    probe.setFilter(selection.filter);
    probe.setFiltered(true);
    for (probe.first(); !probe.eof(); probe.next())
        badges.insert(probe["Cracha"].asFloat());
    return badges;
}

} // namespace

int RunAfdImport(CliSession &session, const CommandArgs &args)
{
    AfdImportOptions options;
    options.transfer = transferOptions(args);
    options.analise = args.flags.contains("--dry-run");
    // Every file is checked before the session opens, so one bad name stops the command before
    // anything is imported.
    for (const QString &file : args.positional) {
        const QFileInfo info(file);
        if (!info.isFile() || !info.isReadable())
            throw CliError(ExitUsage, QString("%1: no such file, or it cannot be read").arg(file));
    }
    session.open();
    ColetasStore store(session.dataFolder());
    const AfdImportSummary s = ImportaArquivosAfd(session.ponto(), store, args.positional, options);

    QJsonArray files;
    for (const AfdFileResult &f : s.arquivos) {
        QJsonArray segments;
        for (const AfdSegmentSummary &seg : f.segmentos)
            segments.append(segmentJson(seg));
        files.append(QJsonObject{{"file", f.arquivo},
                                 {"problem", f.problema.isEmpty() ? QJsonValue() : QJsonValue(f.problema)},
                                 {"warnings", QJsonArray::fromStringList(f.avisos)},
                                 {"segments", segments},
                                 {"read", f.registros},
                                 {"punches", f.marcacoes},
                                 {"new", f.novas},
                                 {"already", f.jaImportadas},
                                 {"conflicts", f.conflitos},
                                 {"refused", f.recusadas}});
    }
    QJsonArray problems;
    for (const AfdLineProblem &p : s.problemas)
        problems.append(QJsonObject{{"file", p.arquivo}, {"line", p.linha}, {"reason", p.motivo}});
    // The totals are summed over all files. The transfer counts are merged into the same object,
    // and their keys differ from these, so none is overwritten.
    QJsonObject counts{{"read", s.total(&AfdFileResult::registros)},
                       {"punches", s.total(&AfdFileResult::marcacoes)},
                       {"new", s.total(&AfdFileResult::novas)},
                       {"newPunches", s.total(&AfdFileResult::marcacoesNovas)},
                       {"already", s.total(&AfdFileResult::jaImportadas)},
                       {"conflicts", s.total(&AfdFileResult::conflitos)},
                       {"refused", s.total(&AfdFileResult::recusadas)}};
    const QJsonObject transfer = transferCounts(s.transferencia);
    for (auto it = transfer.begin(); it != transfer.end(); ++it)
        counts.insert(it.key(), it.value());
    PrintJson(QJsonObject{{"dryRun", options.analise},
                          {"files", files},
                          {"counts", counts},
                          {"notTransferred", notTransferred(s.transferencia)},
                          {"problems", problems}});
    // Problems go to stderr, which keeps stdout holding only the JSON.
    for (const QString &p : s.transferencia.problemas)
        std::fprintf(stderr, "%s\n", qPrintable(p));
    // The exit is refused when nothing was read, or when any file had refused or conflicting
    // records.
    const bool refused = !s.lido() || s.total(&AfdFileResult::recusadas) > 0 || s.total(&AfdFileResult::conflitos) > 0;
    return refused ? ExitRefused : ExitDone;
}

int RunAfdPending(CliSession &session, const CommandArgs &)
{
    session.open();
    ColetasStore store(session.dataFolder());
    QJsonArray out;
    for (const PendingIdentifier &p : store.pending())
        out.append(QJsonObject{{"kind", idKindName(p.tipo)},
                               {"id", p.identificador},
                               {"name", p.nome},
                               {"count", p.marcacoes},
                               {"first", dateOrNull(p.primeira)},
                               {"last", dateOrNull(p.ultima)}});
    PrintJson(out);
    return ExitDone;
}

int RunAfdTransfer(CliSession &session, const CommandArgs &args)
{
    // Giving both is an error. Giving neither leaves options.crachas unset.
    if (args.has("--badge") && args.has("--filter"))
        throw UsageError("give either --badge N or --filter EXPR, not both");
    TransferOptions options = transferOptions(args);
    if (args.has("--from"))
        options.de = args.date("--from");
    if (args.has("--to"))
        options.ate = args.date("--to");
    // Checked only when both ends are given; either one alone leaves the other end open.
    if (options.de.isValid() && options.ate.isValid() && options.ate < options.de)
        throw UsageError(QString("--to %1 is before --from %2").arg(DateText(options.ate), DateText(options.de)));
    session.open();
    // Runs after session.open() because badgesOf reads the employee tables.
    if (args.has("--badge") || args.has("--filter"))
        options.crachas = badgesOf(session, args);
    ColetasStore store(session.dataFolder());
    const TransferSummary t = TransfereMarcacoes(session.ponto(), store, options);
    PrintJson(QJsonObject{{"counts", transferCounts(t)}, {"notTransferred", notTransferred(t)}});
    for (const QString &p : t.problemas)
        std::fprintf(stderr, "%s\n", qPrintable(p));
    // The exit here depends only on the transfer problems.
    return t.problemas.isEmpty() ? ExitDone : ExitRefused;
}
