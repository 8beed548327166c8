/*
 * Tests an INI reader and writer that edits a file in place. Values are found by section and key
 * regardless of letter case. Saving rewrites only the lines that were set and keeps every other
 * line byte for byte, including comments, stray lines and line ends. Each test writes a file in a
 * temporary folder, loads it, changes values, saves, and compares the raw bytes read back. Saving
 * also merges keys that another instance wrote since loading, and a failed save leaves the old
 * file in place with no temporary file beside it.
 */
#include "platform/IniFile.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns empty bytes when the file cannot be opened, so a missing file compares as empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fails the current test through ASSERT_TRUE if the file cannot be created. The file is closed
// when f goes out of scope.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}


} // namespace

TEST(IniFileTest, MissingFileReadsEmptyAndSavingCreatesIt)
{
    TempFolder tmp;
    IniFile ini;
    // load reports false for a missing file, yet the object stays usable, and its save later
    // creates the file at that path.
    EXPECT_FALSE(ini.load(tmp.file("none.ini")));
    EXPECT_TRUE(ini.sections().isEmpty());
    // The third argument is returned when the key is absent.
    EXPECT_EQ(ini.value("Configs", "Logo", "nada"), "nada");

    ini.setValue("Configs", "Logo", "/opt/revenda/logotipo ção.png");
    ini.setValue("Configs", "FormVersion", "0");
    QString error;
    // The file is written with plain "\n" ends and the keys in the order they were set, and the
    // accented path survives the round trip.
    ASSERT_TRUE(ini.save(&error)) << error.toStdString();
    EXPECT_EQ(readAll(tmp.file("none.ini")),
              QByteArray("[Configs]\nLogo=/opt/revenda/logotipo ção.png\nFormVersion=0\n"));

    IniFile again(tmp.file("none.ini"));
    EXPECT_EQ(again.value("Configs", "Logo"), "/opt/revenda/logotipo ção.png");
}

TEST(IniFileTest, NamesCompareWithoutLetterCaseAndBlanksAreIgnored)
{
    TempFolder tmp;
    // The input has an upper-case section name, blanks around a key and its value, CRLF ends and a
    // trailing backslash in a value.
    writeAll(tmp.file("a.ini"), "[CONFIGS]\r\n  ckGeraNoturno_Checked = False  \r\nPastaTabelas_Text=C:\\Dados\\\r\n");
    IniFile ini(tmp.file("a.ini"));
    EXPECT_TRUE(ini.contains("configs", "CKGERANOTURNO_CHECKED"));
    EXPECT_EQ(ini.value("Configs", "ckgeranoturno_checked"), "False");
    EXPECT_EQ(ini.value("Configs", "PastaTabelas_Text"), "C:\\Dados\\");
    // keys returns the file's own spelling and order.
    EXPECT_EQ(ini.keys("Configs"), QStringList({"ckGeraNoturno_Checked", "PastaTabelas_Text"}));

    // The key keeps the spelling of the file and the file keeps its line ends.
    ini.setValue("configs", "CKGERANOTURNO_CHECKED", "True");
    ASSERT_TRUE(ini.save());
    // Only the changed line is rewritten, without its original blanks around "=", and the CRLF
    // ends are kept.
    EXPECT_EQ(readAll(tmp.file("a.ini")),
              QByteArray("[CONFIGS]\r\nckGeraNoturno_Checked=True\r\nPastaTabelas_Text=C:\\Dados\\\r\n"));
}

TEST(IniFileTest, WritingKeepsEveryLineItDidNotSet)
{
    TempFolder tmp;
    const QByteArray before = "; comentário\n"
                              "linha sem sentido\n"
                              "[Outra]\n"
                              "Chave=valor\n"
                              "\n"
                              "[Configs]\n"
                              "Contato=www.revenda.com.br\n"
                              "Desconhecida=1\n"
                              "=sem nome\n"
                              "\n"
                              "[Fim]\n"
                              "X=y\n";
    writeAll(tmp.file("a.ini"), before);

    IniFile ini(tmp.file("a.ini"));
    // Lines before the first section are not a section of their own, yet they are kept on save
    // like the comment and the nameless key.
    EXPECT_EQ(ini.sections(), QStringList({"Outra", "Configs", "Fim"}));
    ini.setValue("Configs", "Contato", "suporte@revenda.com.br");  // replaced in place
    ini.setValue("Configs", "Logo", "");                           // appended to its section
    ini.setValue("Nova", "A", "b");                                // new section at the end
    ASSERT_TRUE(ini.save());

    // A new key goes after the last line of its section, before the blank line that leads to the
    // next section. A new section is preceded by a blank line.
    EXPECT_EQ(readAll(tmp.file("a.ini")), QByteArray("; comentário\n"
                                                     "linha sem sentido\n"
                                                     "[Outra]\n"
                                                     "Chave=valor\n"
                                                     "\n"
                                                     "[Configs]\n"
                                                     "Contato=suporte@revenda.com.br\n"
                                                     "Desconhecida=1\n"
                                                     "=sem nome\n"
                                                     "Logo=\n"
                                                     "\n"
                                                     "[Fim]\n"
                                                     "X=y\n"
                                                     "\n"
                                                     "[Nova]\n"
                                                     "A=b\n"));
}

TEST(IniFileTest, SavingKeepsKeysWrittenByOthersSinceLoading)
{
    TempFolder tmp;
    // Both instances load the same missing file, so the second saves without having seen the first
    // one's key.
    IniFile first(tmp.file("a.ini"));
    IniFile second(tmp.file("a.ini"));
    first.setValue("Configs", "Contato", "www.a.com.br");
    ASSERT_TRUE(first.save());
    second.setValue("Configs", "Logo", "/x.png");
    ASSERT_TRUE(second.save());

    IniFile check(tmp.file("a.ini"));
    // The first key survives the second save, so saving merges with what is on disk instead of
    // writing back the loaded copy.
    EXPECT_EQ(check.value("Configs", "Contato"), "www.a.com.br");
    EXPECT_EQ(check.value("Configs", "Logo"), "/x.png");
}

TEST(IniFileTest, FirstOfRepeatedSectionOrKeyCountsAndLineBreaksInValuesBecomeBlanks)
{
    TempFolder tmp;
    writeAll(tmp.file("a.ini"), "[S]\nk=1\nk=2\n[s]\nk=3\nj=4\n");
    IniFile ini(tmp.file("a.ini"));
    // Of two sections differing only in case, and of repeated keys, only the first one counts.
    // That makes j, in the second section, invisible.
    EXPECT_EQ(ini.value("S", "k"), "1");
    EXPECT_FALSE(ini.contains("S", "j"));

    ini.setValue("S", "k", "um\ndois\r\ntrês");
    ASSERT_TRUE(ini.save());
    // Line breaks of either kind become single blanks, and only the first k is replaced.
    EXPECT_EQ(readAll(tmp.file("a.ini")), QByteArray("[S]\nk=um dois três\nk=2\n[s]\nk=3\nj=4\n"));
}

TEST(IniFileTest, WindowsCodePageTextIsReadWithItsAccents)
{
    TempFolder tmp;
    // A value saved in a single-byte Windows code page is decoded with that code page, so the
    // accent survives.
    writeAll(tmp.file("a.ini"), QByteArray("[Configs]\nPastaTabelas_Text=C:\\Dados\\Jo\xE3o\\\n"));
    IniFile ini(tmp.file("a.ini"));
    EXPECT_EQ(ini.value("Configs", "PastaTabelas_Text"), "C:\\Dados\\João\\");
}

TEST(IniFileTest, FailedWriteIsReportedAndLeavesTheOldFile)
{
    TempFolder tmp;
    const QByteArray before = "[Configs]\nContato=www.a.com.br\n";
    writeAll(tmp.file("a.ini"), before);
    IniFile ini(tmp.file("a.ini"));
    ini.setValue("Configs", "Contato", "www.b.com.br");
    {
        ReadOnlyFolder readOnly(tmp.path());
        QString error;
        // While the folder is read-only, save returns false and fills in a message.
        EXPECT_FALSE(ini.save(&error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(readAll(tmp.file("a.ini")), before);
    // Only a.ini remains, unchanged.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList({"a.ini"}));  // no temporary left

    // Once the folder is writable again the pending key is written.
    EXPECT_TRUE(ini.save());
    EXPECT_EQ(IniFile(tmp.file("a.ini")).value("Configs", "Contato"), "www.b.com.br");
}
