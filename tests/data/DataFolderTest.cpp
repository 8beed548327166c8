// Start-up resolution of the data folder, creation of missing tables and the
// opening of every cursor, on real folders.
#include "data/OpenAllTables.h"
#include "data/Schema.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/FolderSelection.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SingleInstance.h"
#include "settings/Configuracao.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Answers the folder question as a user would and records what it proposed.
class ScriptedFolderSelection final : public FolderSelection {
public:
    // The result every select call returns. A test sets chosenFolder or cancelled before
    // constructing TDmCadastro; otherwise it stays default-constructed.
    FolderSelectionResult answer;
    // Every folder select was offered, in call order. Tests expect it to stay empty when a Tabelas
    // folder already exists beside the program, and to hold Tabelas/ even when the stored folder
    // was another one.
    QStringList proposed;
    FolderSelectionResult select(const QString &proposedFolder) override
    {
        proposed << proposedFolder;
        return answer;
    }
};

// SetUp points the program folder at a fresh temporary folder and installs the scripted selection.
// TearDown clears both global hooks and resets the configuration, so no later test sees this
// folder or these answers.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setProgramFolderOverride(program.path());
        configuracao().resetToDefaults();
        setFolderSelection(&selection);
    }
    void TearDown() override
    {
        setFolderSelection(nullptr);
        setProgramFolderOverride({});
        configuracao().resetToDefaults();
    }
    // Reads the key back from the settings file on disk rather than from the configuration object,
    // so it checks what was actually saved.
    QString storedFolder() const
    {
        IniFile ini(settingsFilePath());
        return ini.value("Configs", "PastaTabelas_Text");
    }
    // The folder must end with a separator, because the table name is appended directly, as in
    // "Tabelas/" + "Ponto" + ".DAT".
    int tableFilesIn(const QString &folder) const
    {
        int n = 0;
        for (const QString &t : TableNames())
            n += QFileInfo::exists(folder + t + ".DAT") ? 1 : 0;
        return n;
    }

    TempFolder program;
    ScriptedFolderSelection selection;
    // Constructing it is enough for it to receive the messages shown, as SingleInstanceTest relies
    // on through shown and lastText.
    ScriptedMessageService messages;
};

} // namespace

TEST_F(DataFolderTest, FirstStartUsesTheTabelasFolderBesideTheProgramWithoutAsking)
{
    QDir().mkpath(program.file("Tabelas"));
    // Constructing the module resolves the folder, creates the tables and stores the folder. No
    // question is asked, since Tabelas already exists.
    TDmCadastro cadastro;
    EXPECT_TRUE(selection.proposed.isEmpty());
    EXPECT_EQ(tableFilesIn(program.file("Tabelas/")), 12);
    EXPECT_EQ(storedFolder(), program.file("Tabelas/"));
    EXPECT_FALSE(cadastro.dbCadastro.connected()) << "the module disconnects after its creation";
}

TEST_F(DataFolderTest, FirstStartWithoutFolderAsksAndOkCreatesIt)
{
    // This folder does not exist yet; the test expects the module to create it along with its
    // twelve tables.
    selection.answer.chosenFolder = program.file("Tabelas/");
    TDmCadastro cadastro;
    ASSERT_EQ(selection.proposed.size(), 1);
    EXPECT_EQ(selection.proposed.first(), program.file("Tabelas/"));
    EXPECT_EQ(tableFilesIn(program.file("Tabelas/")), 12);
    EXPECT_EQ(storedFolder(), program.file("Tabelas/"));
    EXPECT_FALSE(cadastro.startupCancelled());
}

TEST_F(DataFolderTest, StoredFolderThatNoLongerExistsLetsTheUserChooseAnother)
{
    TempFolder other;
    IniFile ini(settingsFilePath());
    ini.setValue("Configs", "PastaTabelas_Text", program.file("sumiu/"));
    ASSERT_TRUE(ini.save());
    const QString chosen = other.path() + "Dados da Empresa";   // no trailing slash, blanks
    QDir().mkpath(chosen);
    selection.answer.chosenFolder = chosen;
    TDmCadastro cadastro;
    ASSERT_EQ(selection.proposed.size(), 1);
    // The offer is the default Tabelas/ beside the program, not the stored folder that vanished.
    EXPECT_EQ(selection.proposed.first(), program.file("Tabelas/"));
    // The chosen folder was given without a separator; both the table files and the stored value
    // use it with "/" appended.
    EXPECT_EQ(tableFilesIn(chosen + "/"), 12);
    EXPECT_EQ(storedFolder(), chosen + "/");
}

TEST_F(DataFolderTest, CancelStillCreatesTheDefaultFolderAndEndsTheStart)
{
    // Cancelling sets startupCancelled, yet the default folder still receives all twelve tables.
    selection.answer.cancelled = true;
    TDmCadastro cadastro;
    EXPECT_TRUE(cadastro.startupCancelled());
    EXPECT_EQ(tableFilesIn(program.file("Tabelas/")), 12);
}

TEST_F(DataFolderTest, FolderStoredWithoutTrailingSeparatorIsStoredWithIt)
{
    TempFolder data;
    // TempFolder's path ends with a separator, as the later comparison with data.path() shows;
    // chopped(1) removes it.
    const QString bare = data.path().chopped(1);
    IniFile ini(settingsFilePath());
    ini.setValue("Configs", "PastaTabelas_Text", bare);
    ASSERT_TRUE(ini.save());
    TDmCadastro cadastro;
    EXPECT_EQ(storedFolder(), data.path());
    EXPECT_EQ(cadastro.dbCadastro.directory(), data.path());
}

TEST_F(DataFolderTest, MissingPontoIsCreatedWhenTheMainWindowOpensTheTables)
{
    QDir().mkpath(program.file("Tabelas"));
    const QString folder = program.file("Tabelas/");
    // Builds every table and then deletes only Ponto.DAT, so exactly one table is missing when the
    // module starts.
    MakeAllTables(folder, false, false);
    ASSERT_TRUE(QFile::remove(folder + "Ponto.DAT"));
    TDmCadastro cadastro;
    EXPECT_FALSE(QFileInfo::exists(folder + "Ponto.DAT")) << "connect time tests only the registry cursors";
    TDmPonto ponto(cadastro);
    const OpenAllTablesReport report = OpenAllTables(cadastro, ponto, nullptr);
    EXPECT_TRUE(report.checked);
    EXPECT_TRUE(QFileInfo::exists(folder + "Ponto.DAT"));
    EXPECT_TRUE(report.failedCursors.isEmpty());
    // Creating the missing table is reported as a repair of the cursor tbPonto, not as a failure.
    EXPECT_TRUE(report.repairedCursors.contains("tbPonto"));
    for (Cursor *c : cadastro.tableCursors())
        EXPECT_TRUE(c->active()) << c->name().toStdString();
    for (Cursor *c : ponto.tableCursors())
        EXPECT_TRUE(c->active()) << c->name().toStdString();
}

TEST_F(DataFolderTest, DamagedTableIsRepairedWhenOpeningAndItsReadableRowsKept)
{
    QDir().mkpath(program.file("Tabelas"));
    const QString folder = program.file("Tabelas/");
    {
        TDmCadastro cadastro;
        TDmPonto ponto(cadastro);
        OpenAllTables(cadastro, ponto, nullptr);
        for (int code = 1; code <= 3; ++code) {
            cadastro.tbCargo.append();
            cadastro.tbCargo["CodCargo"].setAsFloat(code);
            cadastro.tbCargo["DescCargo"].setAsString(QString::fromUtf8("Função %1").arg(code));
            cadastro.tbCargo.post();
        }
    }
    // Garbage over the file's first page: it no longer reads as a table.
    QFile f(folder + "Setor.DAT");
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Writes 512 bytes at offset 0 without truncating, so the rest of the file remains after the
    // damaged start.
    f.write(QByteArray(512, 'x'));
    f.close();

    TDmCadastro cadastro;
    TDmPonto ponto(cadastro);
    const OpenAllTablesReport report = OpenAllTables(cadastro, ponto, nullptr);
    EXPECT_TRUE(report.failedCursors.isEmpty());
    EXPECT_TRUE(cadastro.tbSetor.active());
    EXPECT_TRUE(QFileInfo::exists(folder + "Setor.DAT.damaged")) << "the damaged original is kept";
    EXPECT_EQ(cadastro.tbCargo.recordCount(), 3) << "no other table touched";
    ASSERT_TRUE(cadastro.tbCargo.locate("CodCargo", {2}));
    EXPECT_EQ(cadastro.tbCargo["DescCargo"].asString(), QString::fromUtf8("Função 2"));
}

TEST_F(DataFolderTest, ReadOnlyDataFolderFailsWithAClearErrorAndWritesNothing)
{
    TempFolder data;
    IniFile ini(settingsFilePath());
    ini.setValue("Configs", "PastaTabelas_Text", data.path());
    ASSERT_TRUE(ini.save());
    // The program folder stays open to the identity the check runs under.
    ::chmod(QFile::encodeName(program.path()).constData(), 0777);
    ::chmod(QFile::encodeName(settingsFilePath()).constData(), 0666);
    {
        // Read-only applies only within this scope, around the module's construction.
        ReadOnlyFolder readOnly(data.path());
        try {
            TDmCadastro cadastro;
            ADD_FAILURE() << "the module was created on a read-only folder";
        } catch (const EngineError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // The failed start must leave no table file in the data folder.
    EXPECT_EQ(tableFilesIn(data.path()), 0);
}

TEST(SingleInstanceTest, SecondStartOnTheSameFolderIsToldAndRefused)
{
    ScriptedMessageService messages;
    TempFolder data;
    // Each call returns a handle whose truthiness means the lock was taken; reset releases it,
    // which makes the third call succeed.
    auto first = lockDataFolder(data.path());
    ASSERT_TRUE(first);
    auto second = lockDataFolder(data.path());
    EXPECT_FALSE(second);
    // A refused second start shows exactly one message.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8("O Vymar II já está aberto")));
    first.reset();
    EXPECT_TRUE(lockDataFolder(data.path())) << "free again once the first program ends";
}
