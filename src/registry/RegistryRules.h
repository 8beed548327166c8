#pragma once
// The rules of the registries that need no window: company code proposals,
// the CNPJ masks, the save checks of the company and of the simple registries,
// the duplicate and deletion checks, and the employee filter text. The windows
// call these and keep only focus and enabling for themselves.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

class Cursor;
class Database;

// --- Companies -----------------------------------------------------------

// The code proposed for a new company from "select max(CodEmpresa)": the
// highest plus 1, and 1 for an empty table (whose maximum is empty).
int nextCompanyCode(const QVariant &maxCode);

// Masks of the CNPJ field.
inline const QString kCnpjEditMask = QStringLiteral("99999999999999");
inline const QString kCpfMask = QStringLiteral("999.999.999-99;0;_");
inline const QString kCnpjMask = QStringLiteral("99.999.999/9999-99;0;_");
// The display mask for a stored document: 11 characters a CPF, 14 a CNPJ,
// any other length the plain fourteen positions.
QString cnpjMaskForStored(const QString &stored);
// Sets the CNPJ field's mask by the length of the stored value.
void chooseCnpjMask(Cursor &tbEmpresa);

// The fields the company save checks can stop on, in the order of the checks.
enum class CompanyField {
    NomeFantasia, CodEmpresa, RazaoSocial, Rua, Numero, Bairro, CEP, Cidade, UF, Telefone, Contato, CNPJ
};

// The texts the company window saves, as shown in its fields.
struct CompanyTexts {
    QString nomeFantasia, codigo, razaoSocial, rua, numero, bairro, cep, cidade, uf, telefone, contato, cnpj;
};
// The texts of the current record of a company cursor.
CompanyTexts companyTextsOf(const Cursor &tbEmpresa);

struct CheckFailure {
    CompanyField field;
    QString message;
};
// The required texts in their order (trimmed; for CEP, Telefone and CNPJ
// only their digits count), then the document itself: digits only, 11 (CPF)
// or 14 (CNPJ) of them, with their check digits. The first failure, or
// nothing when the save may go on.
std::optional<CheckFailure> checkCompanyTexts(const CompanyTexts &t);

// The save checks of the company window on the current record, in order:
// the document held by another company, then checkCompanyTexts. Shows the
// message of the first failure and returns it; nothing when the save may go on.
// `cnpjDigits` is the document as typed, reduced to its digits.
std::optional<CheckFailure> runCompanySaveChecks(const Cursor &tbEmpresa, Cursor &tbEmpresaProcura,
                                                 const QString &cnpjDigits);

// A clear message for a typed document that is not one, "" when it is
// acceptable: only digits (and the mask's ". / -" and blanks), 11 or 14 of them.
QString documentProblem(const QString &typed);
// A clear message for a typed company code that cannot be one, "" when it is
// acceptable (empty, or a whole number from 1 to 32767).
QString companyCodeProblem(const QString &typed);

// Another company (any code but `ownCode`) already holds the document.
bool cnpjTakenByOther(Cursor &tbEmpresaProcura, const QString &cnpj, int ownCode);
// A company holds the code.
bool companyCodeTaken(Cursor &tbEmpresaProcura, int code);
// Some employee belongs to the company.
bool companyHasEmployees(Cursor &tbFuncionarioProcura, int code);

// --- Simple registries and reasons ----------------------------------------

enum class RegistryField { Codigo, Descricao };
struct RegistryFailure {
    RegistryField field;
    QString message;
};
// The save checks of a registry row: the code reduced to its digits must not
// be empty and may have at most 5 digits; the description, trimmed, must not
// be empty and may have at most 30 characters.
std::optional<RegistryFailure> checkRegistryTexts(const QString &codigo, const QString &descricao);
// The same on the current row of a registry cursor (code first field,
// description second), showing the message of a failure.
std::optional<RegistryFailure> runRegistrySaveChecks(const Cursor &registry);
// A clear message for a typed registry code that cannot be one, "" when it
// is acceptable: only digits, at most 5 of them.
QString registryCodeProblem(const QString &typed);

// How many records use a row of a simple registry or a reason, by its code:
// the employees whose CodCargo, CodSetor, CodDpto or CodCC names it, or, for
// an absence reason, the day records that name it in any of their four slots.
int registryRowUsers(Database &db, const QString &tableName, const QVariant &code);
// Why a row with users cannot be deleted, naming how many use it.
QString registryInUseMessage(const QString &tableName, int users);

// How hours excused with a reason count, in the order of the option group.
inline const QStringList kComputaValues = {QStringLiteral("Horas trabalhadas"), QStringLiteral("Horas faltosas"),
                                           QString::fromUtf8("Não computa")};

// The index a registry grid orders by when a column title is clicked: the
// primary index for the code (and anything unknown), "inDesc" for the
// description; for the reasons also "inAbreviatura" and "inComputa", and
// the DSR column keeps the current order (nullopt).
std::optional<QString> registryOrderFor(const QString &tableName, int fieldNumber);

// --- Employee filter ------------------------------------------------------

// The keys of the five selectors, in the order Empresa, Cargo, Centro de
// Custo, Setor, Departamento; an empty key selects everything.
using FilterKeys = std::array<QString, 5>;
inline const std::array<QString, 5> kFilterFields = {QStringLiteral("CodEmpresa"), QStringLiteral("CodCargo"),
                                                     QStringLiteral("CodCC"), QStringLiteral("CodSetor"),
                                                     QStringLiteral("CodDpto")};
// "(CodEmpresa=1)And(CodSetor=4)"; "" when nothing is chosen.
QString employeeFilterText(const FilterKeys &keys);
// Sets the filter text of the keys on the employee cursor, switches filtering
// on, refreshes it and returns how many employees pass.
int applyEmployeeFilter(Cursor &tbFuncionarioProcura, const FilterKeys &keys);
// Switches the filtering off (the text stays), refreshes and returns the count.
int clearEmployeeFilter(Cursor &tbFuncionarioProcura);
