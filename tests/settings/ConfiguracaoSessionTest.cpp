// The settings window's rules without the window: the change of the data
// folder, OK, Cancel and the closing steps that reopen every table.
#include "data/TDmPonto.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "settings/ConfiguracaoSession.h"
#include "support/DataFixture.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScriptedMessageService.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// SetUp opens the two point tables and saves the configuration so the settings file exists. It
// then builds the session on the fixture's data module and calls FormShow, as showing the window
// would. Members are destroyed in reverse order, so the session goes before the point module and
// both go before the DataFixture they use.
class ConfiguracaoSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->tbPonto.open();
        ponto->tbPontoEdita.open();
        // An ASSERT in SetUp makes the test skip its body when the settings cannot be saved.
        ASSERT_TRUE(configuracao().save());
        session_ = std::make_unique<ConfiguracaoSession>(data.dm(), ponto.get());
        session_->FormShow();
    }

    QString otherFolder(const QString &name)
    {
        // The path ends in a slash, the form that PastaTabelas_Text and directory() are compared
        // in.
        const QString folder = other.path() + name + "/";
        QDir().mkpath(folder);
        return folder;
    }
    static void touch(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // A few bytes are enough; the folder change only looks at whether the file exists.
        f.write("coletas");
    }
    QString storedFolder() const
    {
        return IniFile(settingsFilePath()).value("Configs", "PastaTabelas_Text");
    }
    int datFiles(const QString &folder) const
    {
        return int(QDir(folder).entryList({"*.DAT"}, QDir::Files).size());
    }

    DataFixture data;
    ScriptedMessageService messages;
    std::unique_ptr<TDmPonto> ponto;
    std::unique_ptr<ConfiguracaoSession> session_;
    TempFolder other;
};

} // namespace

TEST_F(ConfiguracaoSessionTest, EmptyFolderGetsTheTwelveTablesAndColetasKeepsItsRestingName)
{
    const QString qcl = otherFolder("comQcl");
    touch(qcl + "Coletas.QCL");
    const QString dat = otherFolder("comDat");
    touch(dat + "Coletas.DAT");
    // One folder starts with Coletas.QCL and the other with Coletas.DAT. After the change each
    // holds twelve .DAT tables, and Coletas exists only under its .QCL name in both.
    for (const QString &folder : {qcl, dat}) {
        ASSERT_TRUE(session_->ChangeFolder(folder));
        EXPECT_EQ(configuracao().PastaTabelas_Text, folder);
        EXPECT_EQ(datFiles(folder), 12) << folder.toStdString();
        EXPECT_TRUE(QFile::exists(folder + "Coletas.QCL"));
        EXPECT_FALSE(QFile::exists(folder + "Coletas.DAT"));
        // Not in force before OK.
        EXPECT_EQ(data.dm().dbCadastro.directory(), data.dataFolder());
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ConfiguracaoSessionTest, ReadOnlyFolderIsRefusedAndNothingIsWritten)
{
    const QString folder = otherFolder("somenteLeitura");
    {
        // The scope makes the folder writable again before its contents are checked and before
        // TempFolder removes it.
        ReadOnlyFolder readOnly(folder);
        EXPECT_FALSE(session_->ChangeFolder(folder));
    }
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.lastText().contains(QString::fromUtf8("não permite gravação")));
    // The refused folder stays empty, so the refusal happens before any table is created.
    EXPECT_TRUE(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_EQ(configuracao().PastaTabelas_Text, data.dataFolder());
}

TEST_F(ConfiguracaoSessionTest, CloseIsRefusedUntilOkOrCancelButTheSettingsAreSaved)
{
    configuracao().cbDiaInicioPonto_Text = "16";
    // Closing is refused before Ok or Cancel, yet CloseQuery has already written the settings file
    // checked below.
    EXPECT_FALSE(session_->CloseQuery());
    IniFile file(settingsFilePath());
    for (const char *key : {"cbDiaInicioPonto_Text", "cbCalculoHoraFaltosa_Checked", "cbExibirDemitidos_Checked",
                            "cbBloqDadosFun_Checked", "ckGeraNoturno_Checked", "PastaTabelas_Text", "FormVersion"})
        EXPECT_TRUE(file.contains("Configs", key)) << key;
    // The DDSR rule and its threshold are never written to the file.
    EXPECT_FALSE(file.contains("Configs", "rgDDSR_ItemIndex"));
    EXPECT_FALSE(file.contains("Configs", "meHoraFaltosaDDSR_Text"));
    EXPECT_EQ(file.value("Configs", "cbDiaInicioPonto_Text"), "16");
    session_->Ok();
    EXPECT_TRUE(session_->CloseQuery());
    EXPECT_TRUE(session_->closingAllowed);
}

TEST_F(ConfiguracaoSessionTest, CancelKeepsThePreviousFolderInForceAndInTheFile)
{
    const QString folder = otherFolder("nova");
    ASSERT_TRUE(session_->ChangeFolder(folder));
    session_->Cancel();
    EXPECT_EQ(configuracao().PastaTabelas_Text, data.dataFolder());
    ASSERT_TRUE(session_->CloseQuery());
    // After Cancel and closing, the connection and the stored folder are the old ones, and the
    // tables are open again.
    EXPECT_EQ(data.dm().dbCadastro.directory(), data.dataFolder());
    EXPECT_EQ(storedFolder(), data.dataFolder());
    EXPECT_TRUE(data.dm().tbFuncionario.active());
    EXPECT_TRUE(ponto->tbPonto.active());
}

TEST_F(ConfiguracaoSessionTest, OkSwitchesEveryTableToTheChosenFolder)
{
    data.addFuncionario(5, "Ana");
    const QString folder = otherFolder("outra");
    ASSERT_TRUE(session_->ChangeFolder(folder));
    session_->Ok();
    ASSERT_TRUE(session_->CloseQuery());
    EXPECT_EQ(data.dm().dbCadastro.directory(), folder);
    EXPECT_EQ(storedFolder(), folder);
    for (Cursor *c : data.dm().tableCursors())
        EXPECT_TRUE(c->active()) << c->name().toStdString();
    EXPECT_TRUE(ponto->tbPonto.active());
    EXPECT_TRUE(ponto->tbPontoEdita.active());
    // The new folder's tables are empty, so Ana, written in the old folder, is not seen here.
    EXPECT_TRUE(data.dm().tbFuncionario.isEmpty());  // the new folder's tables
    EXPECT_TRUE(messages.shown.empty());

    // Back to a folder that has every table: the connection moves at once.
    session_->FormShow();
    ASSERT_TRUE(session_->ChangeFolder(data.dataFolder()));
    EXPECT_EQ(data.dm().dbCadastro.directory(), data.dataFolder());
    session_->Ok();
    ASSERT_TRUE(session_->CloseQuery());
    // Back in the first folder, Ana's row is visible again.
    EXPECT_EQ(data.dm().tbFuncionario.recordCount(), 1);
    // The same folder again changes nothing.
    session_->FormShow();
    ASSERT_TRUE(session_->ChangeFolder(data.dataFolder()));
    EXPECT_TRUE(data.dm().tbFuncionario.active());
}
