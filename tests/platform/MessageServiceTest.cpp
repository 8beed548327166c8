/*
 * Tests the message service that dialogs go through. A scripted service, installed for the test's
 * lifetime, records each message and returns queued answers. Engine errors raised inside a cursor
 * action become one error message: a sentence naming the table, with the engine's own text kept as
 * details.
 */
#include "engine/EngineTypes.h"
#include "platform/CursorAction.h"
#include "support/ScriptedMessageService.h"

#include <gtest/gtest.h>

TEST(MessageServiceTest, ScriptedServiceRecordsAndAnswers)
{
    ScriptedMessageService scripted;
    // The queued answer is returned for the first message. The second message returns mbCancel,
    // the default button it passes.
    scripted.answer(mbNo);
    EXPECT_EQ(showMessage("Confirma?", "Confirme", MsgIcon::Confirmation, mbYes | mbNo), mbNo);
    EXPECT_EQ(showMessage("Outra", "Atenção", MsgIcon::Information, mbOK | mbCancel, mbCancel), mbCancel);
    ASSERT_EQ(scripted.shown.size(), 2u);
    EXPECT_EQ(scripted.shown[0].caption, "Confirme");
    // Button captions carry "&" before the accelerator letter.
    EXPECT_EQ(dialogCaption(mbNo), "&Não");
}

// An engine error reaches the user as a sentence of the program naming the
// table; the engine's English text stays under "Detalhes".
TEST(MessageServiceTest, EngineErrorsAreShownInTheProgramsWordsWithTheTextAsDetails)
{
    const struct {
        const char *engineText;
        EngineError::Kind kind;
        const char *sentence;
    } cases[] = {
        {"tbCargo: Cannot perform this operation on a closed dataset", EngineError::General,
         "Não foi possível abrir a tabela de cargos."},
        {"tbFuncionario: database is locked", EngineError::Locked,
         "Não foi possível usar a tabela de funcionários: ela está em uso. Tente novamente."},
        {"Duplicate key: UNIQUE constraint failed", EngineError::DuplicateKey,
         "Já existe um registro com este código em uma tabela."},
        {"tbPonto: attempt to write a readonly database", EngineError::ReadOnly,
         "Não foi possível gravar na tabela de ponto: a pasta das tabelas não permite gravação."},
        {"qrAux: something else", EngineError::General, "Não foi possível concluir a operação em uma tabela."},
    };
    for (const auto &c : cases) {
        ScriptedMessageService scripted;
        // runCursorAction catches the engine error, shows one error message and returns false. The
        // table name before the colon decides which table the sentence names. An unknown name such
        // as qrAux, or no name at all, gets a generic sentence.
        EXPECT_FALSE(runCursorAction([&] { throw EngineError(QString::fromUtf8(c.engineText), c.kind); }));
        ASSERT_EQ(scripted.shown.size(), 1u);
        EXPECT_EQ(scripted.shown[0].text, QString::fromUtf8(c.sentence)) << c.engineText;
        EXPECT_EQ(scripted.shown[0].details, QString::fromUtf8(c.engineText));
        EXPECT_EQ(scripted.shown[0].icon, MsgIcon::Error);
    }
}
