/*
 * Turns engine errors into Portuguese sentences that name the table where possible. An installed
 * text hook comes first, and a built-in table of cursor prefixes and error kinds comes after it.
 * runCursorAction runs an action and returns whether it finished. A silent abort ends it without a
 * message; an engine error is shown through showEngineError. Any other exception is not caught
 * here.
 */
#include "platform/CursorAction.h"
#include "engine/EngineTypes.h"
#include "platform/MessageService.h"

#include <QRegularExpression>

namespace {

// As a function-local static, the hook exists on first use whatever the static initialisation
// order. It stays empty until setEngineErrorText installs one.
std::function<QString(const EngineError &)> &installedText()
{
    static std::function<QString(const EngineError &)> text;
    return text;
}

// The tables as a clerk names them, by the cursor name's table part.
QString tableNoun(const QString &cursorName)
{
    static const struct {
        const char *table, *noun;
    } nouns[] = {{"Cargo", "cargos"},
                 {"Setor", "setores"},
                 {"Departamento", "departamentos"},
                 {"CentroCusto", "centros de custo"},
                 {"Empresa", "empresas"},
                 {"Funcionario", "funcionários"},
                 {"MotivoAbono", "motivos de abono"},
                 {"TabelaHorario", "tabelas de horários"},
                 {"Horario", "horários"},
                 {"Agendamento", "agendamentos de horários"},
                 {"Ponto", "ponto"}};
    // The first entry whose table name starts the cursor's table part wins. For example,
    // "FuncionarioAtivo" gives "funcionários". When no entry matches, the result is empty and the
    // caller uses the generic wording.
    for (const auto &n : nouns)
        if (cursorName.startsWith(QLatin1String(n.table)))
            return QString::fromUtf8(n.noun);
    return {};
}

} // namespace

void setEngineErrorText(std::function<QString(const EngineError &)> text) { installedText() = std::move(text); }

QString engineErrorSentence(const EngineError &error)
{
    // The installed hook wins only when it returns a non-empty sentence. For every other error the
    // built-in wording is used.
    if (installedText()) {
        const QString installed = installedText()(error);
        if (!installed.isEmpty())
            return installed;
    }
    // The pattern takes the word after "tb" or "qr" up to the colon. "qrCargoAtivo: ..." yields
    // "CargoAtivo", which matches "Cargo".
    static const QRegularExpression cursorPrefix(QStringLiteral("^(?:tb|qr)(\\w+):"));
    const auto m = cursorPrefix.match(error.message());
    const QString noun = m.hasMatch() ? tableNoun(m.captured(1)) : QString();
    const QString theTable = noun.isEmpty() ? QString::fromUtf8("uma tabela") : QString::fromUtf8("a tabela de ") + noun;
    const QString inTable = noun.isEmpty() ? QString::fromUtf8("em uma tabela") : QString::fromUtf8("na tabela de ") + noun;
    // The closed-dataset text is checked before the error kind, so it overrides any kind the error
    // carries.
    if (error.message().contains(QLatin1String("closed dataset"), Qt::CaseInsensitive))
        return QString::fromUtf8("Não foi possível abrir %1.").arg(theTable);
    switch (error.kind()) {
    case EngineError::DuplicateKey:
        return QString::fromUtf8("Já existe um registro com este código %1.").arg(inTable);
    case EngineError::RequiredField:
        return QString::fromUtf8("Um campo obrigatório não foi preenchido %1.").arg(inTable);
    case EngineError::NotFound:
        return QString::fromUtf8("O registro procurado não foi encontrado %1.").arg(inTable);
    case EngineError::Corrupt:
        return QString::fromUtf8("Não foi possível ler %1: o arquivo está danificado.").arg(theTable);
    case EngineError::Locked:
        return QString::fromUtf8("Não foi possível usar %1: ela está em uso. Tente novamente.").arg(theTable);
    case EngineError::ReadOnly:
        return QString::fromUtf8("Não foi possível gravar %1: a pasta das tabelas não permite gravação.").arg(inTable);
    case EngineError::DiskFailure:
        return QString::fromUtf8("Não foi possível gravar %1: o disco falhou (cheio ou indisponível).").arg(inTable);
    case EngineError::General:
        break;
    }
    // General, and any kind not listed above, falls through to this generic sentence.
    return QString::fromUtf8("Não foi possível concluir a operação %1.").arg(inTable);
}

void showEngineError(const EngineError &error) { showError(engineErrorSentence(error), error.message()); }

bool runCursorAction(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const EngineError &e) {
        showEngineError(e);
        return false;
    }
}
