/*
 * Event-free rules of the company and simple registries: next company code, the CNPJ mask chosen
 * by stored length, ordered company text checks, duplicate CNPJ and code lookups, registry code
 * and description checks, in-use counts with their messages, the sort index per column and the
 * employee filter text. The run*SaveChecks functions show the first failure and return it, so the
 * caller can focus the control.
 */
#include "registry/RegistryRules.h"
#include "engine/Cursor.h"
#include "platform/MessageService.h"
#include "registry/DocumentNumbers.h"
#include "settings/Catalogue.h"

#include <QRegularExpression>

namespace {

// Only ASCII '0' to '9' count, and an empty string passes. registryCodeProblem therefore accepts
// an empty code.
bool onlyDigits(const QString &s)
{
    for (QChar c : s)
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    return true;
}

} // namespace

// A maximum of 41 gives 42. An invalid or null maximum, as an empty table gives, yields 1.
int nextCompanyCode(const QVariant &maxCode)
{
    if (!maxCode.isValid() || maxCode.isNull())
        return 1;
    return maxCode.toInt() + 1;
}

// The length is counted on the stored text. Only exactly 11 or 14 characters pick a document mask,
// and any other length keeps the generic edit mask.
QString cnpjMaskForStored(const QString &stored)
{
    switch (stored.size()) {
    case 11: return kCpfMask;
    case 14: return kCnpjMask;
    default: return kCnpjEditMask;
    }
}

void chooseCnpjMask(Cursor &tbEmpresa)
{
    Field &f = tbEmpresa["CNPJ"];
    f.editMask = cnpjMaskForStored(f.asString());
}

CompanyTexts companyTextsOf(const Cursor &c)
{
    auto s = [&c](const char *name) { return c[QString::fromLatin1(name)].asString(); };
    CompanyTexts t;
    t.nomeFantasia = s("NomeFantasia");
    // A null code gives an empty text, so the required-field check reports it as missing.
    t.codigo = c["CodEmpresa"].isNull() ? QString() : s("CodEmpresa");
    t.razaoSocial = s("RazaoSocial");
    t.rua = s("Rua");
    t.numero = s("Numero");
    t.bairro = s("Bairro");
    t.cep = s("CEP");
    t.cidade = s("Cidade");
    t.uf = s("UF");
    t.telefone = s("Telefone");
    t.contato = s("Contato");
    t.cnpj = s("CNPJ");
    return t;
}

std::optional<CheckFailure> checkCompanyTexts(const CompanyTexts &t)
{
    struct Required {
        CompanyField field;
        QString text;
        const char *message;
    };
    // The array order is the check order, and the first empty entry is reported. CEP, Telefone and
    // CNPJ are reduced to digits, so a mask with no digits typed counts as empty. The other fields
    // are trimmed.
    const Required required[] = {
        {CompanyField::NomeFantasia, t.nomeFantasia.trimmed(), "Informe o Nome Fantasia."},
        {CompanyField::CodEmpresa, t.codigo.trimmed(), "Informe o Código da Empresa."},
        {CompanyField::RazaoSocial, t.razaoSocial.trimmed(), "Informe a Razão Social."},
        {CompanyField::Rua, t.rua.trimmed(), "Informe a Rua/Av."},
        {CompanyField::Numero, t.numero.trimmed(), "Informe o Número."},
        {CompanyField::Bairro, t.bairro.trimmed(), "Informe o Bairro."},
        {CompanyField::CEP, digitsOnly(t.cep), "Informe o CEP."},
        {CompanyField::Cidade, t.cidade.trimmed(), "Informe a Cidade."},
        {CompanyField::UF, t.uf.trimmed(), "Informe o UF."},
        {CompanyField::Telefone, digitsOnly(t.telefone), "Informe o Telefone."},
        {CompanyField::Contato, t.contato.trimmed(), "Informe o Contato."},
        {CompanyField::CNPJ, digitsOnly(t.cnpj), "Informe o CNPJ."},
    };
    for (const Required &r : required)
        if (r.text.isEmpty())
            return CheckFailure{r.field, QString::fromUtf8(r.message)};
    // The typed form is checked first (characters and digit count) and the check digits second.
    // "123.456.789-09" passes the form with 11 digits and goes on to the CPF rule.
    const QString problem = documentProblem(t.cnpj);
    if (!problem.isEmpty())
        return CheckFailure{CompanyField::CNPJ, problem};
    if (!cnpjOuCpfValido(digitsOnly(t.cnpj)))
        return CheckFailure{CompanyField::CNPJ, QString::fromUtf8("O CNPJ/CPF informado não é válido.")};
    return std::nullopt;
}

std::optional<CheckFailure> runCompanySaveChecks(const Cursor &c, Cursor &procura, const QString &cnpjDigits)
{
    // The duplicate lookup comes first and shows its own warning from the TfrEmpresa catalogue.
    // With no CNPJ digits it is skipped, and the text checks then report the missing CNPJ.
    if (!cnpjDigits.isEmpty() && cnpjTakenByOther(procura, cnpjDigits, c["CodEmpresa"].asInteger())) {
        const Catalogue &empresa = catalogue(QStringLiteral("TfrEmpresa"));
        const QString text = empresa.text(QStringLiteral("STR_01"));
        empresa.messageBox(text, QString(), MsgIcon::Warning, mbOK);
        return CheckFailure{CompanyField::CNPJ, text};
    }
    auto failure = checkCompanyTexts(companyTextsOf(c));
    if (failure)
        showMessage(failure->message, QString::fromUtf8("Atenção"), MsgIcon::Information);
    return failure;
}

// Empty text gives no problem here, since the required-field check reports it. "123.456.789" has 9
// digits and returns the message with 9 filled in.
QString documentProblem(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    for (QChar c : t)
        if (!c.isDigit() && !QStringLiteral("./- ").contains(c))
            return QString::fromUtf8("O CNPJ/CPF deve conter apenas números.");
    const int n = int(digitsOnly(t).size());
    if (n != 11 && n != 14)
        return QString::fromUtf8("O CNPJ/CPF deve ter 11 dígitos (CPF) ou 14 dígitos (CNPJ); foram informados %1.")
            .arg(n);
    return {};
}

// Empty text gives no problem. "00012" passes as 12. "40000" has five digits but is above 32767,
// and "123456" has more than five digits; both are refused.
QString companyCodeProblem(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {};
    if (!onlyDigits(t) || t.size() > 5 || t.toInt() < 1 || t.toInt() > 32767)
        return QString::fromUtf8("O Código da Empresa deve ser um número de 1 a 32767.");
    return {};
}

// The cursor is refreshed, then scanned from the first row comparing the stored CNPJ text exactly.
// Its former position is restored when the bookmark is still valid.
bool cnpjTakenByOther(Cursor &procura, const QString &cnpj, int ownCode)
{
    procura.refresh();
    const Bookmark here = procura.getBookmark();
    bool taken = false;
    for (procura.first(); !procura.eof(); procura.next()) {
        if (procura["CNPJ"].asString() == cnpj && procura["CodEmpresa"].asInteger() != ownCode) {
            taken = true;
            break;
        }
    }
    if (here != kNoBookmark && procura.bookmarkValid(here))
        procura.gotoBookmark(here);
    return taken;
}

// lookup() reads the stored table, whatever the cursor's filter or position.
bool companyCodeTaken(Cursor &procura, int code)
{
    return procura.lookup(QStringLiteral("CodEmpresa"), {code}, QStringLiteral("CodEmpresa")).isValid();
}

// Counts every employee, also while the employee filter restricts the cursor.
bool companyHasEmployees(Cursor &funcionarios, int code)
{
    return funcionarios.lookup(QStringLiteral("CodEmpresa"), {code}, QStringLiteral("Cracha")).isValid();
}

// The code is reduced to digits, so "12a" checks as "12". The description must be non-blank after
// trimming, but the 30-character limit counts the text as given, spaces included.
std::optional<RegistryFailure> checkRegistryTexts(const QString &codigo, const QString &descricao)
{
    const QString digits = digitsOnly(codigo);
    if (digits.isEmpty())
        return RegistryFailure{RegistryField::Codigo, QStringLiteral("Informe o Código")};
    if (digits.size() > 5)
        return RegistryFailure{RegistryField::Codigo,
                               QString::fromUtf8("O Código deve ter no máximo 5 dígitos.")};
    const QString desc = descricao.trimmed();
    if (desc.isEmpty())
        return RegistryFailure{RegistryField::Descricao, QString::fromUtf8("Informe a Descrição")};
    if (descricao.size() > 30)
        return RegistryFailure{RegistryField::Descricao,
                               QString::fromUtf8("A Descrição deve ter no máximo 30 caracteres; foram informados %1.")
                                   .arg(descricao.size())};
    return std::nullopt;
}

std::optional<RegistryFailure> runRegistrySaveChecks(const Cursor &registry)
{
    // The first two fields by position are taken as code and description.
    auto failure = checkRegistryTexts(registry.fields().at(0)->asString(), registry.fields().at(1)->asString());
    if (failure)
        showMessage(failure->message, QString::fromUtf8("Atenção"), MsgIcon::Information);
    return failure;
}

// Empty text passes. Any non-digit character, or more than five digits, is refused with its own
// message.
QString registryCodeProblem(const QString &typed)
{
    const QString t = typed.trimmed();
    if (!onlyDigits(t))
        return QString::fromUtf8("O Código deve conter apenas números.");
    if (t.size() > 5)
        return QString::fromUtf8("O Código deve ter no máximo 5 dígitos.");
    return {};
}

namespace {

struct RegistryUse {
    const char *table;
    const char *where;     // the records that name the code :codigo
    const char *inUse;     // %1: the count with its noun, singular or plural
    const char *one, *many;
};
// Each entry pairs a table with the count query of the rows naming its code and the message nouns.
// Four registries count employees, and absence reasons count day records in any of their four
// columns.
const RegistryUse kRegistryUses[] = {
    {"Cargo", "select count(*) from Funcionario where CodCargo = :codigo",
     "O cargo atual não pode ser excluído pois possui %1.", "funcionário vinculado", "funcionários vinculados"},
    {"Setor", "select count(*) from Funcionario where CodSetor = :codigo",
     "O setor atual não pode ser excluído pois possui %1.", "funcionário vinculado", "funcionários vinculados"},
    {"Departamento", "select count(*) from Funcionario where CodDpto = :codigo",
     "O departamento atual não pode ser excluído pois possui %1.", "funcionário vinculado", "funcionários vinculados"},
    {"CentroCusto", "select count(*) from Funcionario where CodCC = :codigo",
     "O centro de custo atual não pode ser excluído pois possui %1.", "funcionário vinculado", "funcionários vinculados"},
    {"MotivoAbono",
     "select count(*) from Ponto where CodAbono1 = :codigo or CodAbono2 = :codigo or CodAbono3 = :codigo "
     "or CodAbono4 = :codigo",
     "O motivo de abono atual não pode ser excluído pois é usado em %1.", "dia de ponto", "dias de ponto"},
};

// Table names match regardless of letter case, and an unknown table gives nullptr.
const RegistryUse *registryUseOf(const QString &tableName)
{
    for (const RegistryUse &u : kRegistryUses)
        if (tableName.compare(QLatin1String(u.table), Qt::CaseInsensitive) == 0)
            return &u;
    return nullptr;
}

} // namespace

// An unknown table or a null code gives 0, and the deletion then goes on. The code is bound as a
// double under the name codigo.
int registryRowUsers(Database &db, const QString &tableName, const QVariant &code)
{
    const RegistryUse *use = registryUseOf(tableName);
    if (!use || code.isNull() || !code.isValid())
        return 0;
    Query q(db, QStringLiteral("qrUsoCadastro"));
    q.setSql(QString::fromLatin1(use->where));
    q.setParam(QStringLiteral("codigo"), code.toDouble());
    q.open();
    const int users = q.fieldCount() > 0 ? q.fields().front()->asInteger() : 0;
    q.close();
    return users;
}

QString registryInUseMessage(const QString &tableName, int users)
{
    const RegistryUse *use = registryUseOf(tableName);
    if (!use)
        return {};
    // For Cargo, 1 gives "…possui 1 funcionário vinculado." and 3 gives "…possui 3 funcionários
    // vinculados."
    const QString counted = QStringLiteral("%1 %2").arg(users).arg(QString::fromUtf8(users == 1 ? use->one : use->many));
    return QString::fromUtf8(use->inUse).arg(counted);
}

std::optional<QString> registryOrderFor(const QString &tableName, int fieldNumber)
{
    // Column 2 sorts by inDesc in every table. MotivoAbono maps column 3 and column 5 to their own
    // indexes and column 4 to nullopt. All other cases give an empty name, which the caller tells
    // apart from nullopt.
    if (fieldNumber == 2)
        return QStringLiteral("inDesc");
    if (tableName.compare(QLatin1String("MotivoAbono"), Qt::CaseInsensitive) == 0) {
        switch (fieldNumber) {
        case 3: return QStringLiteral("inAbreviatura");
        case 4: return std::nullopt;
        case 5: return QStringLiteral("inComputa");
        default: break;
        }
    }
    return QString();
}

// Each non-empty key adds "(field=key)And" with its field from kFilterFields, and the final "And"
// is chopped. Two keys give "(a=x)And(b=y)", and no keys give an empty filter.
QString employeeFilterText(const FilterKeys &keys)
{
    QString text;
    for (size_t i = 0; i < keys.size(); ++i)
        if (!keys[i].isEmpty())
            text += QLatin1Char('(') + kFilterFields[i] + QLatin1Char('=') + keys[i] + QStringLiteral(")And");
    if (text.endsWith(QLatin1String("And")))
        text.chop(3);
    return text;
}

int applyEmployeeFilter(Cursor &procura, const FilterKeys &keys)
{
    procura.setFilter(employeeFilterText(keys));
    procura.setFiltered(true);
    // The refresh applies the new filter before the count is read.
    procura.refresh();
    return procura.recordCount();
}

int clearEmployeeFilter(Cursor &procura)
{
    // Turning the filter off keeps its text, and the count then covers all stored employees.
    procura.setFiltered(false);
    procura.refresh();
    return procura.recordCount();
}
