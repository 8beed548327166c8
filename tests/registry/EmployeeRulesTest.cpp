// The employee rules that need no cursor event: PIS check digit, the list's
// visibility rule, the save checks in their order and the calculated texts.
#include "registry/EmployeeRules.h"

#include <gtest/gtest.h>

TEST(EmployeeRulesTest, PisCheckDigit)
{
    const struct {
        const char *pis;
        bool accepted;
    } cases[] = {
        {"", true},                     // no PIS
        {"___._____.__-_", true},       // the mask alone
        {"000.00000.00-0", true},       // zero
        {"00000000000", true},
        {"120.54568.91-2", true},       // weighted sum 196, remainder 9, digit 2
        {"12054568912", true},
        {"120.54568.91-3", false},
        {"120.54568.91-0", false},
        {"120.54568.91-_", false},      // ten digits typed
        {"1205456891", false},
        {"120545689129999", true},      // digits past the 11th are ignored
        {"100.00000.00-9", false},      // 3*1 = 3, 11-3 = 8
        {"100.00000.00-8", true},
        {"100.00000.01-6", true},       // 3+2 = 5, 11-5 = 6
        {"200.00000.00-5", true},       // 6, 11-6 = 5
        {"400.00000.00-0", true},       // 12 mod 11 = 1: 11-1 = 10 > 9 gives 0
        {"400.00000.00-1", false},
        {"abc.defgh.ij-k", true},       // no digits at all: nothing to check
        {"120.5456a.91-2", false},      // a letter leaves ten digits
    };
    for (const auto &c : cases)
        EXPECT_EQ(pisValido(QString::fromLatin1(c.pis)), c.accepted) << c.pis;
}

TEST(EmployeeRulesTest, VisibilityByNameAndDismissal)
{
    const QDate start(2024, 5, 1);
    const struct {
        const char *nome;
        QDate rescisao;
        const char *search;
        bool showDismissed;
        bool visible;
    } cases[] = {
        {"João da Silva", {}, "", false, true},
        {"João da Silva", {}, "sil", false, true},      // any letter case
        {"João da Silva", {}, "SIL", false, true},
        {"João da Silva", {}, "joão", false, true},     // accented letters fold too
        {"Márcia Brandão", {}, "mar", false, true},     // typed without the accents
        {"Márcia Brandão", {}, "BRANDAO", false, true},
        {"João da Silva", {}, "xyz", false, false},
        {"Maria", QDate(2024, 4, 30), "", false, false},  // dismissed the day before the start
        {"Maria", QDate(2024, 4, 30), "", true, true},
        {"Maria", QDate(2024, 5, 1), "", false, true},    // dismissed on the start itself
        {"Maria", QDate(2024, 6, 1), "", false, true},
        {"Maria", QDate(2024, 4, 30), "mar", true, true},
        {"Maria", QDate(2024, 4, 30), "zé", true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(employeeVisible(QString::fromUtf8(c.nome), c.rescisao, QString::fromUtf8(c.search), c.showDismissed,
                                  start),
                  c.visible)
            << c.nome << " / " << c.search;
    // Without a period nothing is hidden for its dismissal.
    EXPECT_TRUE(employeeVisible("Maria", QDate(2024, 4, 30), "", false, QDate()));
}

TEST(EmployeeRulesTest, SaveChecksInOrder)
{
    const QVariant badge(5.0), company(1), admission(QDate(2024, 1, 2));
    const struct {
        EmployeeSaveValues values;
        std::optional<EmployeeField> failure;
        const char *message;
    } cases[] = {
        {{{}, {}, {}, "1"}, EmployeeField::Cracha, "O preenchimento do campo Crachá é obrigatório."},
        {{badge, {}, {}, "1"}, EmployeeField::Empresa, "Um funcionário não pode ser salvo sem uma empresa vinculada!"},
        {{badge, QVariant(QString("  ")), {}, ""}, EmployeeField::Empresa,
         "Um funcionário não pode ser salvo sem uma empresa vinculada!"},
        {{badge, company, {}, "1"}, EmployeeField::Admissao,
         "Um funcionário não pode ser salvo sem uma data de Admissão!"},
        {{badge, company, QVariant(QDate()), ""}, EmployeeField::Admissao,
         "Um funcionário não pode ser salvo sem uma data de Admissão!"},
        {{badge, company, admission, "120.54568.91-3"}, EmployeeField::Pis, "O Número de PIS informado não é válido."},
        {{badge, company, admission, "120.54568.91-2"}, std::nullopt, ""},
        {{badge, company, admission, ""}, std::nullopt, ""},
        // Dismissal before admission, also when the PIS and CPF are wrong too.
        {{badge, company, admission, "120.54568.91-3", QVariant(QDate(2024, 1, 1)), "12345678900"},
         EmployeeField::Rescisao, "A data de rescisão não pode ser anterior à data de admissão."},
        {{badge, company, admission, "", QVariant(QDate(2024, 1, 2))}, std::nullopt, ""},  // the same day
        {{badge, company, admission, "", QVariant(QDate(2025, 1, 2))}, std::nullopt, ""},
        {{badge, company, admission, "", QVariant()}, std::nullopt, ""},
        // Without admission the admission message comes first.
        {{badge, company, {}, "", QVariant(QDate(2020, 1, 1))}, EmployeeField::Admissao,
         "Um funcionário não pode ser salvo sem uma data de Admissão!"},
        // CPF after PIS: empty allowed, else eleven digits with both check digits.
        {{badge, company, admission, "120.54568.91-3", {}, "12345678900"}, EmployeeField::Pis,
         "O Número de PIS informado não é válido."},
        {{badge, company, admission, "", {}, "12345678900"}, EmployeeField::Cpf,
         "O Número de CPF informado não é válido."},
        {{badge, company, admission, "", {}, "1234567890"}, EmployeeField::Cpf,
         "O Número de CPF informado não é válido."},
        {{badge, company, admission, "", {}, "11111111111"}, EmployeeField::Cpf,
         "O Número de CPF informado não é válido."},
        {{badge, company, admission, "120.54568.91-2", {}, "12345678909"}, std::nullopt, ""},
    };
    for (const auto &c : cases) {
        const auto failure = checkEmployeeSave(c.values);
        ASSERT_EQ(failure.has_value(), c.failure.has_value()) << c.message;
        if (failure) {
            EXPECT_EQ(failure->field, *c.failure);
            EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
            EXPECT_EQ(failure->warningDialog, failure->field == EmployeeField::Cracha);
        }
    }
}

TEST(EmployeeRulesTest, CalculatedTexts)
{
    EXPECT_EQ(codigoCrachaText(QVariant(5.0)), "00000000005");
    EXPECT_EQ(codigoCrachaText(QVariant(1234567890.0)), "01234567890");
    EXPECT_EQ(codigoCrachaText(QVariant()), "");
    EXPECT_EQ(descFolgaText({}), "");
    EXPECT_EQ(descFolgaText({true, false, false, false, false, false, true}), "DS");
    EXPECT_EQ(descFolgaText({false, false, true, true, false, false, false}), "TQ");
    EXPECT_EQ(descFolgaText({true, true, true, true, true, true, true}).size(), 6);
}
