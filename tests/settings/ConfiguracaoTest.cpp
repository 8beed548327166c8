/*
 * Tests Configuracao against a VymarII.ini in a temporary program folder: defaults without a file,
 * which keys save() writes, restore() reading the file back, lines and sections of the file that
 * survive a save, lenient reading of booleans and FormVersion, folder separators, the separate
 * Contato and Logo writers, and failure in a read-only folder. SetUp points the program folder at
 * the TempFolder and TearDown clears the override, so each test starts without a settings file and
 * none touches the real one.
 */
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "settings/Configuracao.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ConfiguracaoTest : public ::testing::Test {
protected:
    void SetUp() override { setProgramFolderOverride(tmp.path()); }
    void TearDown() override { setProgramFolderOverride({}); }

    QString ini() const { return tmp.file("VymarII.ini"); }

    // An ASSERT in a void helper returns only from the helper; the test goes on.
    void writeIni(const QByteArray &bytes) const
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray readIni() const
    {
        QFile f(ini());
        // A file that does not exist reads as an empty array, so tests can compare contents
        // without checking existence first.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempFolder tmp;
};


} // namespace

TEST_F(ConfiguracaoTest, DefaultsStayWhenThereIsNoFile)
{
    Configuracao c;
    c.restore();
    EXPECT_EQ(c.cbDiaInicioPonto_Text, "01");
    EXPECT_FALSE(c.cbCalculoHoraFaltosa_Checked);
    EXPECT_FALSE(c.cbExibirDemitidos_Checked);
    EXPECT_FALSE(c.cbBloqDadosFun_Checked);
    EXPECT_TRUE(c.ckGeraNoturno_Checked);
    EXPECT_EQ(c.PastaTabelas_Text, "");
    EXPECT_EQ(c.rgDDSR_ItemIndex, 0);
    EXPECT_EQ(c.meHoraFaltosaDDSR_Text, "01:00");
    EXPECT_FALSE(c.cbDesabilitaHoraExtra_Checked);
    EXPECT_FALSE(c.cbPermiteEdicao_Checked);
    // The default tables folder is "Tabelas/" under the program folder.
    EXPECT_EQ(Configuracao::defaultTablesFolder(), tmp.path() + "Tabelas/");
    EXPECT_EQ(Configuracao::contato(), "www.orvante.com.br");
    EXPECT_EQ(Configuracao::logo(), "");
    // restore() on its own never creates the file.
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(ConfiguracaoTest, SaveWritesExactlyTheStoredKeysAndRestoreReadsThemBack)
{
    Configuracao c;
    c.cbDiaInicioPonto_Text = "15";
    c.cbCalculoHoraFaltosa_Checked = true;
    c.cbExibirDemitidos_Checked = true;
    c.cbBloqDadosFun_Checked = true;
    c.ckGeraNoturno_Checked = false;
    c.PastaTabelas_Text = tmp.path() + "Dados Ação/";
    c.rgDDSR_ItemIndex = 1;
    c.meHoraFaltosaDDSR_Text = "02:30";
    QString error;
    ASSERT_TRUE(c.save(&error)) << error.toStdString();

    IniFile file(ini());
    EXPECT_EQ(file.sections(), QStringList({"Configs"}));
    // The keys come in this fixed order. The DDSR fields, cbDesabilitaHoraExtra and
    // cbPermiteEdicao are not among them.
    EXPECT_EQ(file.keys("Configs"),
              QStringList({"cbDiaInicioPonto_Text", "cbCalculoHoraFaltosa_Checked", "cbExibirDemitidos_Checked",
                           "cbBloqDadosFun_Checked", "ckGeraNoturno_Checked", "PastaTabelas_Text", "FormVersion"}));
    EXPECT_EQ(file.value("Configs", "cbCalculoHoraFaltosa_Checked"), "True");
    EXPECT_EQ(file.value("Configs", "ckGeraNoturno_Checked"), "False");
    EXPECT_EQ(file.value("Configs", "FormVersion"), "0");
    EXPECT_TRUE(readIni().contains("Dados Ação/"));  // UTF-8 as it stands

    Configuracao back;
    back.restore();
    EXPECT_EQ(back.cbDiaInicioPonto_Text, "15");
    EXPECT_TRUE(back.cbCalculoHoraFaltosa_Checked);
    EXPECT_TRUE(back.cbExibirDemitidos_Checked);
    EXPECT_TRUE(back.cbBloqDadosFun_Checked);
    EXPECT_FALSE(back.ckGeraNoturno_Checked);
    EXPECT_EQ(back.PastaTabelas_Text, tmp.path() + "Dados Ação/");
    // The DDSR rule and its threshold return to their defaults at every start.
    EXPECT_EQ(back.rgDDSR_ItemIndex, 0);
    EXPECT_EQ(back.meHoraFaltosaDDSR_Text, "01:00");
}

TEST_F(ConfiguracaoTest, RestoreDropsChangesThatWereNotSaved)
{
    Configuracao c;
    c.cbDiaInicioPonto_Text = "10";
    ASSERT_TRUE(c.save());
    c.cbDiaInicioPonto_Text = "20";
    c.cbExibirDemitidos_Checked = true;
    c.restore();
    EXPECT_EQ(c.cbDiaInicioPonto_Text, "10");
    EXPECT_FALSE(c.cbExibirDemitidos_Checked);
}

TEST_F(ConfiguracaoTest, OtherLinesOfTheFileSurviveASave)
{
    // The lowercase "[configs]" is still recognised as the settings section, and the first line,
    // which has no '=', is kept as it stands.
    writeIni("lixo sem igual\n"
             "[configs]\n"
             "Contato=suporte@revenda.com.br\n"
             "Logo=/opt/vymar/revenda.png\n"
             "ChaveDesconhecida=xyz\n"
             "cbExibirDemitidos_Checked=True\n"
             "[Outra Seção]\n"
             "a=b\n");
    Configuracao c;
    c.restore();
    EXPECT_TRUE(c.cbExibirDemitidos_Checked);
    c.cbExibirDemitidos_Checked = false;
    ASSERT_TRUE(c.save());

    EXPECT_EQ(Configuracao::contato(), "suporte@revenda.com.br");
    EXPECT_EQ(Configuracao::logo(), "/opt/vymar/revenda.png");
    const QByteArray text = readIni();
    EXPECT_TRUE(text.startsWith("lixo sem igual\n[configs]\n"));
    EXPECT_TRUE(text.contains("ChaveDesconhecida=xyz\n"));
    EXPECT_TRUE(text.contains("cbExibirDemitidos_Checked=False\n"));
    EXPECT_TRUE(text.endsWith("[Outra Seção]\na=b\n"));
    // The save reuses the section already in the file instead of adding a second "[Configs]".
    EXPECT_EQ(text.count("[configs]") + text.count("[Configs]"), 1);
}

TEST_F(ConfiguracaoTest, MissingSectionOrBadValuesKeepTheCurrentValues)
{
    struct Case {
        const char *file;
        bool ckGeraNoturno;
        bool cbCalculoHoraFaltosa;
        const char *dia;
    } cases[] = {
        {"[Outra]\nckGeraNoturno_Checked=False\n", true, false, "01"},  // section missing
        {"[Configs]\nckGeraNoturno_Checked=talvez\ncbCalculoHoraFaltosa_Checked=\n", true, false, "01"},
        {"[Configs]\nckGeraNoturno_Checked=false\ncbCalculoHoraFaltosa_Checked=TRUE\n", false, true, "01"},
        {"[Configs]\nckGeraNoturno_Checked=0\ncbCalculoHoraFaltosa_Checked=1\ncbDiaInicioPonto_Text=05\n", false,
         true, "05"},
        // A file of a newer layout is not read at all.
        {"[Configs]\nFormVersion=-1\nckGeraNoturno_Checked=False\ncbDiaInicioPonto_Text=09\n", true, false, "01"},
        {"[Configs]\nFormVersion=abc\ncbDiaInicioPonto_Text=09\n", true, false, "09"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.file);
        writeIni(k.file);
        Configuracao c;
        c.restore();
        EXPECT_EQ(c.ckGeraNoturno_Checked, k.ckGeraNoturno);
        EXPECT_EQ(c.cbCalculoHoraFaltosa_Checked, k.cbCalculoHoraFaltosa);
        EXPECT_EQ(c.cbDiaInicioPonto_Text, k.dia);
    }
}

TEST_F(ConfiguracaoTest, FolderWrittenWithBackslashesIsReadWithSlashes)
{
    // The file holds a UNC path written with backslashes. Each one becomes a slash, giving
    // //servidor/ponto/Tabelas/.
    writeIni("[Configs]\nPastaTabelas_Text=\\\\servidor\\ponto\\Tabelas\\\n");
    Configuracao c;
    c.restore();
    EXPECT_EQ(c.PastaTabelas_Text, "//servidor/ponto/Tabelas/");
}

TEST_F(ConfiguracaoTest, ContatoAndLogoAreWrittenOnTheirOwn)
{
    Configuracao c;
    c.cbDiaInicioPonto_Text = "03";
    ASSERT_TRUE(c.save());
    // setContato and setLogo write their own keys without a Configuracao, and they leave the
    // stored settings alone, as the restore of "03" below shows.
    ASSERT_TRUE(Configuracao::setContato("www.revenda.com.br"));
    ASSERT_TRUE(Configuracao::setLogo(tmp.path() + "logo.png"));
    EXPECT_EQ(Configuracao::contato(), "www.revenda.com.br");
    EXPECT_EQ(Configuracao::logo(), tmp.path() + "logo.png");

    // An empty "Logo" clears the picture; an empty "Contato" stays empty.
    ASSERT_TRUE(Configuracao::setLogo(""));
    ASSERT_TRUE(Configuracao::setContato(""));
    EXPECT_EQ(Configuracao::logo(), "");
    EXPECT_EQ(Configuracao::contato(), "");

    Configuracao back;
    back.restore();
    EXPECT_EQ(back.cbDiaInicioPonto_Text, "03");
}

TEST_F(ConfiguracaoTest, SaveInAReadOnlyFolderReportsFailureAndKeepsTheOldFile)
{
    Configuracao c;
    ASSERT_TRUE(c.save());
    const QByteArray before = readIni();

    c.cbExibirDemitidos_Checked = true;
    {
        // Inside this scope both writers fail, and the file afterwards is byte for byte what it
        // was before.
        ReadOnlyFolder readOnly(tmp.path());
        QString error;
        EXPECT_FALSE(c.save(&error));
        EXPECT_TRUE(error.contains("VymarII.ini"));
        EXPECT_FALSE(Configuracao::setContato("x", &error));
    }
    EXPECT_EQ(readIni(), before);
}
