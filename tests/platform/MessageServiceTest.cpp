#include "support/ScriptedMessageService.h"

#include <gtest/gtest.h>

TEST(MessageServiceTest, ScriptedServiceRecordsAndAnswers)
{
    ScriptedMessageService scripted;
    scripted.answer(mbNo);
    EXPECT_EQ(showMessage("Confirma?", "Confirme", MsgIcon::Confirmation, mbYes | mbNo), mbNo);
    EXPECT_EQ(showMessage("Outra", "Atenção", MsgIcon::Information, mbOK | mbCancel, mbCancel), mbCancel);
    ASSERT_EQ(scripted.shown.size(), 2u);
    EXPECT_EQ(scripted.shown[0].caption, "Confirme");
    EXPECT_EQ(dialogCaption(mbNo), "&Não");
}
