// Rules of the registries that need no window: masks, code proposals, save
// checks and the employee filter text.
#include "registry/EditMask.h"
#include "registry/RegistryRules.h"

#include <gtest/gtest.h>

namespace {

// The baseline company: every required text filled and a CNPJ that passes the checks, as the check
// after the loop asserts. Each case changes only what it tests.
CompanyTexts completeCompany()
{
    CompanyTexts t;
    t.nomeFantasia = "Padaria Pão Quente";
    t.codigo = "1";
    t.razaoSocial = "Pão Quente Ltda";
    t.rua = "Rua das Flores";
    t.numero = "10";
    t.bairro = "Centro";
    t.cep = "01001-000";
    t.cidade = "São Paulo";
    t.uf = "SP";
    t.telefone = "1133334444";
    t.contato = "João";
    t.cnpj = "12345678000195";
    return t;
}

} // namespace

TEST(RegistryRulesTest, CompanyCodeIsHighestPlusOneAndOneForAnEmptyTable)
{
    // The argument is the highest stored code. A null variant, as from an empty table, proposes 1.
    // An integer or double 7 both give 8.
    EXPECT_EQ(nextCompanyCode(QVariant()), 1);
    EXPECT_EQ(nextCompanyCode(QVariant(7)), 8);
    EXPECT_EQ(nextCompanyCode(QVariant(7.0)), 8);
}

TEST(RegistryRulesTest, CnpjMaskFollowsStoredLength)
{
    // Only 11 or 14 stored characters pick a display mask. Empty, 12 digits and any other length
    // get the edit mask.
    const struct { const char *stored; QString mask; } cases[] = {
        {"12345678901", kCpfMask},
        {"12345678000199", kCnpjMask},
        {"", kCnpjEditMask},
        {"123456789012", kCnpjEditMask},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cnpjMaskForStored(c.stored), c.mask) << c.stored;
}

TEST(RegistryRulesTest, CompanySaveChecksStopAtTheFirstEmptyFieldInOrder)
{
    using F = CompanyField;
    // Each case applies its change to a fresh complete company. Fields are checked in a fixed
    // order and the first empty one wins. Spaces alone, or only a mask's literals such as "-",
    // "()-" and "../-", count as empty. Only then is the CNPJ checked for digits, for a length of
    // 11 or 14, and for its check digits.
    const struct {
        std::function<void(CompanyTexts &)> change;
        F field;
        const char *message;
    } cases[] = {
        {[](CompanyTexts &t) { t.nomeFantasia = "  "; t.bairro.clear(); }, F::NomeFantasia, "Informe o Nome Fantasia."},
        {[](CompanyTexts &t) { t.codigo.clear(); }, F::CodEmpresa, "Informe o Código da Empresa."},
        {[](CompanyTexts &t) { t.razaoSocial.clear(); }, F::RazaoSocial, "Informe a Razão Social."},
        {[](CompanyTexts &t) { t.rua.clear(); }, F::Rua, "Informe a Rua/Av."},
        {[](CompanyTexts &t) { t.numero = " "; }, F::Numero, "Informe o Número."},
        // Later empty fields do not change which message comes first.
        {[](CompanyTexts &t) { t.bairro.clear(); t.cidade.clear(); t.contato.clear(); }, F::Bairro,
         "Informe o Bairro."},
        {[](CompanyTexts &t) { t.cep = "-"; }, F::CEP, "Informe o CEP."},   // only the mask's literal
        {[](CompanyTexts &t) { t.cidade.clear(); }, F::Cidade, "Informe a Cidade."},
        {[](CompanyTexts &t) { t.uf.clear(); }, F::UF, "Informe o UF."},
        {[](CompanyTexts &t) { t.telefone = "()-"; }, F::Telefone, "Informe o Telefone."},
        {[](CompanyTexts &t) { t.contato.clear(); }, F::Contato, "Informe o Contato."},
        {[](CompanyTexts &t) { t.cnpj = "../-"; }, F::CNPJ, "Informe o CNPJ."},
        {[](CompanyTexts &t) { t.cnpj = "12AB5678000199"; }, F::CNPJ, "O CNPJ/CPF deve conter apenas números."},
        {[](CompanyTexts &t) { t.cnpj = "1234567800019"; }, F::CNPJ,
         "O CNPJ/CPF deve ter 11 dígitos (CPF) ou 14 dígitos (CNPJ); foram informados 13."},
        // Check digits, of a CNPJ and of a CPF.
        {[](CompanyTexts &t) { t.cnpj = "12345678000100"; }, F::CNPJ, "O CNPJ/CPF informado não é válido."},
        {[](CompanyTexts &t) { t.cnpj = "12345678000159"; }, F::CNPJ, "O CNPJ/CPF informado não é válido."},
        {[](CompanyTexts &t) { t.cnpj = "12345678901"; }, F::CNPJ, "O CNPJ/CPF informado não é válido."},
        {[](CompanyTexts &t) { t.cnpj = "11111111111"; }, F::CNPJ, "O CNPJ/CPF informado não é válido."},
        // A required text missing is told before a wrong document.
        {[](CompanyTexts &t) { t.contato.clear(); t.cnpj = "12345678000100"; }, F::Contato, "Informe o Contato."},
    };
    for (const auto &c : cases) {
        CompanyTexts t = completeCompany();
        c.change(t);
        const auto failure = checkCompanyTexts(t);
        ASSERT_TRUE(failure.has_value()) << c.message;
        EXPECT_EQ(failure->field, c.field) << c.message;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
    }
    EXPECT_FALSE(checkCompanyTexts(completeCompany()).has_value());
    // An 11-digit CPF with valid check digits is accepted in the CNPJ field.
    CompanyTexts cpf = completeCompany();
    cpf.cnpj = "12345678909";
    EXPECT_FALSE(checkCompanyTexts(cpf).has_value());
}

TEST(RegistryRulesTest, TypedDocumentsAndCompanyCodes)
{
    // documentProblem checks only characters and digit count. "123.456.789-01" passes here
    // although its digits fail the check-digit test in checkCompanyTexts. Punctuation is ignored,
    // while a letter "l" is refused.
    EXPECT_EQ(documentProblem(""), "");
    EXPECT_EQ(documentProblem("123.456.789-01"), "");
    EXPECT_EQ(documentProblem("12.345.678/0001-99"), "");
    EXPECT_EQ(documentProblem("12345678000l99"), QString::fromUtf8("O CNPJ/CPF deve conter apenas números."));
    EXPECT_TRUE(documentProblem("1234").contains("11 dígitos"));
    EXPECT_TRUE(documentProblem("123456789012345").contains("foram informados 15"));

    EXPECT_EQ(companyCodeProblem(""), "");
    EXPECT_EQ(companyCodeProblem("32767"), "");
    // Codes must be 1 to 32767 and digits only. Zero, 32768, six digits, a letter and a minus sign
    // are each refused.
    for (const char *bad : {"0", "32768", "123456", "1a", "-3"})
        EXPECT_FALSE(companyCodeProblem(bad).isEmpty()) << bad;
}

TEST(RegistryRulesTest, RegistrySaveChecks)
{
    // Thirty characters is the description limit, so trinta + "y" is 31 and refused.
    const QString trinta(30, 'x');
    const struct {
        QString codigo, descricao;
        std::optional<RegistryField> field;
        QString message;
    } cases[] = {
        {"", "Gerente", RegistryField::Codigo, "Informe o Código"},
        {"  ", "", RegistryField::Codigo, "Informe o Código"},
        {"123456", "Gerente", RegistryField::Codigo, QString::fromUtf8("O Código deve ter no máximo 5 dígitos.")},
        {"1", "   ", RegistryField::Descricao, QString::fromUtf8("Informe a Descrição")},
        {"1", trinta + "y", RegistryField::Descricao,
         QString::fromUtf8("A Descrição deve ter no máximo 30 caracteres; foram informados 31.")},
        {"12345", trinta, std::nullopt, {}},
    };
    for (const auto &c : cases) {
        const auto failure = checkRegistryTexts(c.codigo, c.descricao);
        ASSERT_EQ(failure.has_value(), c.field.has_value()) << c.codigo.toStdString();
        if (failure) {
            EXPECT_EQ(failure->field, *c.field);
            EXPECT_EQ(failure->message, c.message);
        }
    }
    EXPECT_EQ(registryCodeProblem("12345"), "");
    EXPECT_EQ(registryCodeProblem("123456"), QString::fromUtf8("O Código deve ter no máximo 5 dígitos."));
    EXPECT_EQ(registryCodeProblem("1x"), QString::fromUtf8("O Código deve conter apenas números."));
}

TEST(RegistryRulesTest, TitleClickOrders)
{
    // An empty QString and std::nullopt are different results. Column 1 gives an empty order name,
    // while column 4 of MotivoAbono gives no order at all.
    EXPECT_EQ(registryOrderFor("Cargo", 1), QString());
    EXPECT_EQ(registryOrderFor("Cargo", 2), QString("inDesc"));
    EXPECT_EQ(registryOrderFor("MotivoAbono", 3), QString("inAbreviatura"));
    EXPECT_EQ(registryOrderFor("MotivoAbono", 4), std::nullopt);
    EXPECT_EQ(registryOrderFor("MotivoAbono", 5), QString("inComputa"));
}

TEST(RegistryRulesTest, EmployeeFilterText)
{
    // Keys are empresa, cargo, cost centre, setor and dpto, in that order. Empty keys are skipped,
    // and the rest are joined with "And" and no spaces.
    const struct { FilterKeys keys; const char *text; } cases[] = {
        {{}, ""},
        {{"1", "", "", "4", ""}, "(CodEmpresa=1)And(CodSetor=4)"},
        {{"", "", "", "", "12"}, "(CodDpto=12)"},
        {{"1", "2", "3", "4", "5"}, "(CodEmpresa=1)And(CodCargo=2)And(CodCC=3)And(CodSetor=4)And(CodDpto=5)"},
        {{"", "7", "", "", ""}, "(CodCargo=7)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(employeeFilterText(c.keys), QString(c.text));
}

TEST(RegistryRulesTest, EditMasksOfTheDataFields)
{
    // Each mask has sections separated by ';'. In the input mask, '9' becomes '0', 'c' becomes
    // 'x', '\-' becomes '-' and '!' is dropped. A second section of 1 keeps literals in the saved
    // value, so "01001-000" is saved as shown, while 0 strips them: "(11)3333-4444" gives
    // "1133334444". "Fer " saves as "Fer". A mask without sections has an empty input mask and
    // keeps literals.
    const struct {
        const char *mask, *input;
        bool save;
        const char *shown, *value;
    } cases[] = {
        {"99999\\-999;1; ", "00000-000; ", true, "01001-000", "01001-000"},
        {"99999\\-999;1; ", "00000-000; ", true, "-", "-"},
        {"!\\(99\\)9999-9999;0;_", "(00)0000-0000;_", false, "(11)3333-4444", "1133334444"},
        {"999.999.999-99;0;_", "000.000.000-00;_", false, "123.456.789-01", "12345678901"},
        {"99.999.999/9999-99;0;_", "00.000.000/0000-00;_", false, "12.345.678/0001-99", "12345678000199"},
        {"!>c<cccccc;1; ", ">x<xxxxxx; ", true, "Fer ", "Fer"},
        {"99999999999999", "", true, "12345678000199", "12345678000199"},
    };
    for (const auto &c : cases) {
        const EditMask m = parseEditMask(c.mask);
        EXPECT_EQ(m.inputMask, QString(c.input)) << c.mask;
        EXPECT_EQ(m.saveLiterals, c.save) << c.mask;
        EXPECT_EQ(m.valueOf(c.shown), QString(c.value)) << c.mask;
    }
}
