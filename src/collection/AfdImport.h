#pragma once
// The import of AFD files: each file read streamed, its records kept in the
// collection store (nothing twice, conflicts reported), then the transfer of
// what can go into the day records. The same run without writing is the
// analysis shown before an import. The window "Importar Marcações do Relógio
// (AFD)" and `vymarii-cli afd import` only drive this.
#include "collection/AfdTransfer.h"

#include <QStringList>
#include <functional>
#include <vector>

class TDmPonto;

struct AfdImportOptions {
    TransferOptions transfer;
    bool analise = false;                  // read and compare only; nothing is written
};

struct AfdLineProblem {
    QString arquivo;
    qint64 linha = 0;
    QString motivo;
};

struct AfdFileResult {
    QString arquivo;
    QString problema;                      // why the file is no AFD or cannot be read ("" when read)
    QStringList avisos;
    std::vector<AfdSegmentSummary> segmentos;
    int registros = 0;                     // records read
    int marcacoes = 0;                     // punches read
    int novas = 0;                         // records not stored before
    int marcacoesNovas = 0;
    int jaImportadas = 0;
    int conflitos = 0;
    int recusadas = 0;                     // lines refused
};

struct AfdImportSummary {
    std::vector<AfdFileResult> arquivos;
    std::vector<AfdLineProblem> problemas; // refused lines and conflicts, with file and line
    TransferSummary transferencia;
    bool cancelado = false;
    bool lido() const;                     // every file could be read as an AFD
    int total(int AfdFileResult::*count) const;
};

// Progress of an import: a percentage and a short Portuguese step; returning
// false cancels (what was committed stays).
using AfdImportProgress = std::function<bool(int percent, const QString &step)>;

// Imports (or, with `analise`, analyses) the files into the store of the data
// folder the data module's connection is on, then transfers.
AfdImportSummary ImportaArquivosAfd(TDmPonto &ponto, ColetasStore &store, const QStringList &files,
                                    const AfdImportOptions &options, const AfdImportProgress &progress = {});
