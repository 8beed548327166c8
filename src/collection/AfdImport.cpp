#include "collection/AfdImport.h"

#include "platform/Clock.h"

#include <QFile>
#include <algorithm>
#include <unordered_map>
#include <QFileInfo>

namespace {

// Each file's records are stored in one transaction, committed when the file
// has been read (or its reading cancelled): a failure or a kill loses only
// the records of the file in progress, which the next import reads again,
// and each commit's syncs are paid once per file.
// Share of the progress bar the reading takes; the transfer takes the rest.
constexpr int kReadingShare = 70;

// What an analysis would have stored so far, so that a record read twice in
// the files analysed counts as the import would count it. Hashes keep this
// small on files of a million lines.
class AnalysedKeys {
public:
    ColetasStore::AddResult judge(const AfdRecord &r, const QString &rep)
    {
        const size_t key = qHashMulti(0, rep, r.empregador, r.nsr);
        const size_t content = qHash(ColetasStore::signature(r));
        const auto [it, inserted] = seen_.emplace(key, content);
        if (inserted)
            return ColetasStore::AddResult::Nova;
        return it->second == content ? ColetasStore::AddResult::JaImportada : ColetasStore::AddResult::Conflito;
    }

private:
    std::unordered_map<size_t, size_t> seen_;
};

} // namespace

bool AfdImportSummary::lido() const
{
    for (const AfdFileResult &f : arquivos)
        if (!f.problema.isEmpty())
            return false;
    return true;
}

int AfdImportSummary::total(int AfdFileResult::*count) const
{
    int sum = 0;
    for (const AfdFileResult &f : arquivos)
        sum += f.*count;
    return sum;
}

AfdImportSummary ImportaArquivosAfd(TDmPonto &ponto, ColetasStore &store, const QStringList &files,
                                    const AfdImportOptions &options, const AfdImportProgress &progress)
{
    AfdImportSummary summary;
    qint64 totalBytes = 0;
    for (const QString &f : files)
        totalBytes += QFileInfo(f).size();
    qint64 doneBytes = 0;
    const QDateTime importedAt = currentClock().now();
    AnalysedKeys analysed;

    for (const QString &path : files) {
        AfdFileResult result;
        result.arquivo = QFileInfo(path).fileName();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            result.problema = QStringLiteral("O arquivo não pode ser lido: %1").arg(file.errorString());
            summary.arquivos.push_back(std::move(result));
            continue;
        }
        AfdParser parser;
        bool inTransaction = false;
        // The REP of the segment being read, made once per segment.
        int repSegment = -1;
        QString rep;
        parser.onRecord = [&](const AfdRecord &r) {
            ++result.registros;
            if (r.marcacao())
                ++result.marcacoes;
            if (r.segmento != repSegment) {
                const AfdSegmentSummary &segment = parser.currentSegment();
                rep = ColetasStore::repIdentity(segment.cabecalho, segment.variante);
                repSegment = r.segmento;
            }
            ColetasStore::AddResult added;
            if (options.analise) {
                added = store.compare(r, rep);
                if (added == ColetasStore::AddResult::Nova)
                    added = analysed.judge(r, rep);
            } else {
                if (!inTransaction) {
                    store.begin();
                    inTransaction = true;
                }
                added = store.add(r, rep, path, importedAt);
            }
            switch (added) {
            case ColetasStore::AddResult::Nova:
                ++result.novas;
                if (r.marcacao())
                    ++result.marcacoesNovas;
                break;
            case ColetasStore::AddResult::JaImportada: ++result.jaImportadas; break;
            case ColetasStore::AddResult::Conflito:
                ++result.conflitos;
                summary.problemas.push_back({result.arquivo, r.linha,
                                             QStringLiteral("NSR %1 já importado com outro conteúdo (conflito)").arg(r.nsr)});
                break;
            }
        };
        parser.onInvalidLine = [&](const AfdInvalidLine &l) {
            ++result.recusadas;
            summary.problemas.push_back({result.arquivo, l.linha, l.motivo});
        };
        parser.onSegment = [&](const AfdSegmentSummary &s) { result.segmentos.push_back(s); };
        parser.onProgress = [&](qint64 bytes) {
            if (!progress || totalBytes == 0)
                return;
            const int percent = int((doneBytes + bytes) * kReadingShare / totalBytes);
            if (!progress(percent, QStringLiteral("Lendo %1").arg(result.arquivo))) {
                summary.cancelado = true;
                parser.stop();
            }
        };
        try {
            parser.parse(file);
        } catch (...) {
            if (inTransaction)
                store.rollback();
            throw;
        }
        result.problema = parser.fileProblem();
        result.avisos = parser.fileWarnings();
        if (inTransaction) {
            // A file found to be no AFD stored nothing; records read before a
            // cancel are whole and are kept.
            if (result.problema.isEmpty())
                store.commit();
            else
                store.rollback();
        }
        if (!result.problema.isEmpty()) {
            const QString problem = result.problema;
            result = AfdFileResult{};
            result.arquivo = QFileInfo(path).fileName();
            result.problema = problem;
            summary.problemas.erase(std::remove_if(summary.problemas.begin(), summary.problemas.end(),
                                                   [&](const AfdLineProblem &p) { return p.arquivo == result.arquivo; }),
                                    summary.problemas.end());
            summary.problemas.push_back({result.arquivo, 0, problem});
        }
        doneBytes += file.size();
        summary.arquivos.push_back(std::move(result));
        if (summary.cancelado)
            break;
    }

    if (options.analise || summary.cancelado)
        return summary;
    summary.transferencia = TransfereMarcacoes(ponto, store, options.transfer, [&](int percent) {
        return !progress || progress(kReadingShare + percent * (100 - kReadingShare) / 100,
                                     QStringLiteral("Transferindo as marcações"));
    });
    summary.cancelado = summary.transferencia.cancelado;
    return summary;
}
