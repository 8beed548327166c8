/*
 * Tests the table check and repair routines on real table files in temporary folders. Each test
 * builds tables with MakeAllTables or remakeWithLayout, then damages or alters them through raw
 * SQL, byte writes or file permissions. It then runs a Make… or EnsureTable check and reopens the
 * result through Cursor, TableFile or plain SQL to compare rows, field layout and file bytes.
 * RecordingLabel and RecordingBar capture progress, and TakeTableRepairs is called once to discard
 * older entries and again to read what the measured step added. The lower helpers read SQLite page
 * headers directly, so damage can be aimed at chosen b-tree leaf pages.
 */
#include "data/Schema.h"
#include "data/TableCheck.h"
#include "engine/Cursor.h"
#include "engine/TableFile.h"
#include "platform/CursorAction.h"
#include "platform/Progress.h"
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps every status text in call order, so a test can check which steps were reported, and also
// that none were.
struct RecordingLabel : StatusLabel {
    QStringList texts;
    void setText(const QString &t) override { texts << t; }
};

// Keeps every progress position in call order.
struct RecordingBar : ProgressBar {
    QList<int> positions;
    void setPosition(int p) override { positions << p; }
};

// Gives an empty array when the file cannot be opened, so a missing file compares as empty instead
// of failing here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates first, so shorter content replaces the whole file. The ASSERT only returns from this
// helper, not from the calling test.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Field names in the order the file's stored definition lists them, used to compare a file's
// layout with the expected one.
QStringList fieldNames(const QString &path)
{
    QStringList out;
    TableFile file(path);
    for (const auto &f : file.definition().fields)
        out << f.name;
    return out;
}

// Runs raw SQL on a table file, as another program or an older version would have written it.
void rawSql(const QString &path, const QString &sql)
{
    SqlConnection c(path, SqlConnection::Mode::ReadWrite);
    c.exec(sql);
}

// Writes codes 1..count with descriptions that hold the code and accented characters, so encoding
// loss or shifted rows show up. Everything is committed once through the batch.
void addCargos(const QString &folder, int count)
{
    Database db;
    db.setDirectory(folder);
    Cursor c(db, "tbCargo", "Cargo");
    c.open();
    BatchScope batch(db);
    for (int i = 1; i <= count; ++i) {
        c.append();
        c["CodCargo"].setAsFloat(i);
        c["DescCargo"].setAsString(QString::fromUtf8("Cargo nº %1 çã").arg(i));
        c.post();
    }
    batch.commit();
}

// Reads through a Cursor into a map keyed by code, so the size is the number of distinct codes and
// each description can be checked against its code.
QMap<int, QString> readCargos(const QString &folder)
{
    Database db;
    db.setDirectory(folder);
    Cursor c(db, "tbCargo", "Cargo");
    c.open();
    QMap<int, QString> out;
    for (c.first(); !c.eof(); c.next())
        out[c["CodCargo"].asInteger()] = c["DescCargo"].asString();
    return out;
}

qint64 sizeOf(const QString &path) { return QFileInfo(path).size(); }

// A folder just made whose table is then written again in another layout:
// the current definition as `change` leaves it, fields numbered in order.
// Returns the layout written.
TableDefinition remakeWithLayout(const TempFolder &tmp, const QString &table,
                                 const std::function<void(TableDefinition &)> &change)
{
    MakeAllTables(tmp.path(), false, false);
    const QString path = tmp.file(table + ".DAT");
    QFile::remove(path);
    TableDefinition layout = TableDefinitionOf(table);
    change(layout);
    // Renumbers after `change`, so an inserted field takes its position's number. For example, a
    // field inserted at index 2 becomes number 3, and the field that was 3 becomes 4.
    for (size_t i = 0; i < layout.fields.size(); ++i)
        layout.fields[i].number = int(i) + 1;
    TableFile::create(path, layout);
    return layout;
}

} // namespace

TEST(TableCheckTest, StepTranslation)
{
    // Matching is on the leading text and is case-sensitive. "Upgrading records 3 of 9" shows the
    // translation without its counts, while lowercase "rebuilding indexes" and unknown steps pass
    // through unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"Upgrading field definitions", "Atualizando as definições dos campos"},
        {"Upgrading records 3 of 9", "Atualizando registros"},
        {"Upgrading BLOB blocks", "Atualizando blocos gráficos"},
        {"Repairing headers", "Recuperando cabeçalhos"},
        {"Repairing record and BLOB data", "Recuperando registros"},
        {"Rebuilding indexes and more", "Reconstruindo índices"},
        {"Sorting the moon", "Sorting the moon"},
        {"rebuilding indexes", "rebuilding indexes"},
    };
    for (const auto &[step, shown] : cases)
        EXPECT_EQ(TranslateRepairStep(step), QString::fromUtf8(shown)) << step;

    RecordingLabel label;
    RecordingBar bar;
    TfrmCheckTable form(&bar, &label);
    // The label gets the file name, " - " and the translated step, and the percentage goes
    // straight to the bar.
    form.RepairUpgradeProgress("Cargo.DAT", "Rebuilding indexes and more", 40);
    form.RepairUpgradeProgress("Cargo.DAT", "Something else", 60);
    EXPECT_EQ(label.texts, QStringList({QString::fromUtf8("Cargo.DAT - Reconstruindo índices"),
                                        "Cargo.DAT - Something else"}));
    EXPECT_EQ(bar.positions, QList<int>({40, 60}));
    // Only RestructureProgress sets the restructured flag; repair and upgrade progress leave it
    // false.
    EXPECT_FALSE(form.restructured());
    form.RestructureProgress("Cargo.DAT", 10);
    EXPECT_TRUE(form.restructured());
    EXPECT_EQ(label.texts.last(), "Cargo.DAT - Reparando a tabela");
}

TEST(TableCheckTest, MissingTableIsCreatedWithLabel)
{
    TempFolder tmp;
    RecordingLabel label;
    RecordingBar bar;
    // The nested folder does not exist yet, so creating the table must also make the path. The
    // first label text is the create step.
    MakeCargo(tmp.path() + "sub/pasta", false, false, &bar, &label);
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + "sub/pasta/Cargo.DAT"));
    ASSERT_FALSE(label.texts.isEmpty());
    EXPECT_EQ(label.texts.first(), "Cargo.DAT - Criando tabela");

    // With the definition reset there are no fields to build from, so EnsureTable reports
    // crMissing and writes no file.
    ResetDefinition();
    EXPECT_EQ(EnsureTable(tmp.file("Nada"), false, false, false, nullptr, nullptr), int(crMissing));
    EXPECT_FALSE(QFileInfo::exists(tmp.file("Nada.DAT")));
    // A definition without fields is not created either.
    EXPECT_EQ(EnsureTable(tmp.file("Nada"), true, false, false, nullptr, nullptr), int(crMissing));
}

TEST(TableCheckTest, MatchingTableIsNotRewrittenAndRepairedOnlyWhenForced)
{
    TempFolder tmp;
    MakeAllTables(tmp.path(), false, false);
    addCargos(tmp.path(), 20);
    const QString path = tmp.file("Cargo.DAT");
    // The header value is changed only in the file, so a check that rewrote the header from the
    // definition would lose the 17.
    rawSql(path, "UPDATE VymarHeader SET Value='17' WHERE Key='LastAutoInc'");
    const QByteArray before = readAll(path);
    const QDateTime mtime = QFileInfo(path).lastModified();
    // The pause makes any rewrite produce a modification time different from the recorded one.
    QThread::msleep(20);

    RecordingLabel label;
    RecordingBar bar;
    // An unforced check of a matching table must leave the bytes and the modification time as they
    // were, and report nothing.
    MakeCargo(tmp.path(), false, false, &bar, &label);
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), mtime);
    EXPECT_TRUE(label.texts.isEmpty()) << label.texts.join(" | ").toStdString();

    EXPECT_EQ(TableFile(path).definition().attributes.lastAutoInc, 17);
    // A true second argument forces a repair even on a matching table. It must report rebuilding
    // the indexes and keep all 20 rows.
    MakeCargo(tmp.path(), true, false, &bar, &label);
    EXPECT_TRUE(label.texts.contains(QString::fromUtf8("Cargo.DAT - Reconstruindo índices")))
        << label.texts.join(" | ").toStdString();
    EXPECT_EQ(readCargos(tmp.path()).size(), 20);
}

TEST(TableCheckTest, OptimiseKeepsRowsInPrimaryOrder)
{
    TempFolder tmp;
    MakeAllTables(tmp.path(), false, false);
    addCargos(tmp.path(), 50);
    // Deleting codes 11..50 behind the engine's back leaves 10 rows with gaps in their row ids.
    rawSql(tmp.file("Cargo.DAT"), "DELETE FROM Cargo WHERE CodCargo > 10");
    RecordingLabel label;
    // A true third argument asks for optimisation; a null bar is accepted.
    MakeCargo(tmp.path(), false, true, nullptr, &label);
    EXPECT_TRUE(label.texts.contains(QString::fromUtf8("Cargo.DAT - Otimizando os índices")))
        << label.texts.join(" | ").toStdString();
    const auto rows = readCargos(tmp.path());
    EXPECT_EQ(rows.size(), 10);
    EXPECT_EQ(rows.value(7), QString::fromUtf8("Cargo nº 7 çã"));
    SqlConnection c(tmp.file("Cargo.DAT"), SqlConnection::Mode::ReadOnly);
    // After optimisation the row ids follow the primary key, so reading by rowid must yield codes
    // 1, 2, … 10 in step.
    SqlStatement s(c, "SELECT CodCargo FROM Cargo ORDER BY rowid");
    int expected = 1;
    while (s.step())
        EXPECT_EQ(s.int64(0), expected++);
    // Optimising every table again must keep the same 10 rows.
    MakeAllTables(tmp.path(), false, true);
    EXPECT_EQ(readCargos(tmp.path()).size(), 10);
}

TEST(TableCheckTest, ExtraFieldIsDroppedAndOtherDataKept)
{
    TempFolder tmp;
    const QString path = tmp.file("ConfiguracaoSemana.DAT");
    // An older layout with an Ordem field between the others.
    remakeWithLayout(tmp, "ConfiguracaoSemana", [](TableDefinition &old) {
        FieldDef ordem;
        ordem.name = "Ordem";
        ordem.type = FieldType::SmallInt;
        old.fields.insert(old.fields.begin() + 2, ordem);
    });
    // The 7 and 8 live only in the Ordem column, which the check is expected to drop.
    rawSql(path, "INSERT INTO ConfiguracaoSemana (CodTabHor, DiaSemana, Ordem, Entrada1, DSR)"
                 " VALUES (3, 1, 7, 0.3125, 1), (3, 2, 8, 0.375, 0)");

    // The check against the current definition must drop Ordem, leave 10 fields and keep the
    // values of the remaining columns.
    MakeConfiguracaoSemana(tmp.path(), false, false, nullptr, nullptr);
    EXPECT_FALSE(fieldNames(path).contains("Ordem"));
    EXPECT_EQ(fieldNames(path).size(), 10);
    Database db;
    db.setDirectory(tmp.path());
    Cursor c(db, "c", "ConfiguracaoSemana");
    c.open();
    ASSERT_EQ(c.recordCount(), 2);
    EXPECT_EQ(c["DiaSemana"].asInteger(), 1);
    EXPECT_DOUBLE_EQ(c["Entrada1"].asFloat(), 0.3125);
    EXPECT_TRUE(c["DSR"].asBoolean());
    EXPECT_EQ(c.findField("Ordem"), nullptr);
}

TEST(TableCheckTest, MissingFieldIsAddedEmptyAfterTheOthers)
{
    TempFolder tmp;
    const QString path = tmp.file("Funcionario.DAT");
    // An employee table without Hab_HorTab and PIS, still carrying an old field at the end.
    const TableDefinition old = remakeWithLayout(tmp, "Funcionario", [](TableDefinition &layout) {
        // Removes two current fields and appends Apelido, which the definition lacks, so one check
        // must both drop and add fields.
        std::erase_if(layout.fields, [](const FieldDef &f) { return f.name == "Hab_HorTab" || f.name == "PIS"; });
        FieldDef legacy;
        legacy.name = "Apelido";
        legacy.type = FieldType::String;
        legacy.size = 20;
        layout.fields.push_back(legacy);
    });
    // The layout was renumbered 1..N, so the appended Apelido carries number oldCount.
    const int oldCount = int(old.fields.size());
    rawSql(path, "INSERT INTO Funcionario (Cracha, Nome, CodEmpresa, Apelido) VALUES (12, 'Zé', 2, 'zezinho')");

    RecordingLabel label;
    MakeFuncionario(tmp.path(), false, false, nullptr, &label);
    EXPECT_TRUE(label.texts.contains("Funcionario.DAT - Restruturando a tabela"))
        << label.texts.join(" | ").toStdString();
    TableFile file(path);
    const auto &fields = file.definition().fields;
    ASSERT_EQ(fields.size(), TableDefinitionOf("Funcionario").fields.size());
    // largestKept is the highest number among the fields that existed before the check. The added
    // PIS and Hab_HorTab must both number above it, in that order.
    int largestKept = 0;
    for (const auto &f : fields)
        if (f.name != "PIS" && f.name != "Hab_HorTab")
            largestKept = std::max(largestKept, f.number);
    const FieldDef *pis = file.definition().field("PIS");
    const FieldDef *hab = file.definition().field("Hab_HorTab");
    ASSERT_TRUE(pis && hab);
    EXPECT_GT(pis->number, largestKept);
    EXPECT_GT(hab->number, pis->number);
    // New fields never take over a dropped field's data.
    EXPECT_GT(pis->number, oldCount - 1);
    SqlStatement s(file.connection(), "SELECT Cracha, Nome, CodEmpresa, PIS, Hab_HorTab FROM Funcionario");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.int64(0), 12);
    EXPECT_EQ(s.text(1), QString::fromUtf8("Zé"));
    EXPECT_EQ(s.int64(2), 2);
    // The added field reads as SQL NULL, so added columns start empty and carry no other field's
    // data.
    EXPECT_TRUE(s.isNull(3)) << s.text(3).toStdString();
    EXPECT_FALSE(s.step());
}

TEST(TableCheckTest, EmployeeTableOfThePreviousReleaseGainsTheCpfEmptyAndLosesNothing)
{
    // A folder as the program wrote it before the employee had a CPF: the
    // current definition without its last field and without the CPF index.
    TempFolder tmp;
    const QString path = tmp.file("Funcionario.DAT");
    // Guards the premise that CPF is the last field, since pop_back below removes exactly the last
    // one.
    ASSERT_EQ(TableDefinitionOf("Funcionario").fields.back().name, "CPF");
    const TableDefinition previous = remakeWithLayout(tmp, "Funcionario", [](TableDefinition &layout) {
        layout.fields.pop_back();
        std::erase_if(layout.indexes, [](const IndexDef &ix) { return ix.name == "inCPF"; });
    });

    // Two employees with every field written.
    auto rows = [&tmp] {
        Database db;
        db.setDirectory(tmp.path());
        Cursor c(db, "tbFuncionario", "Funcionario");
        c.open();
        std::vector<QVariantMap> out;
        for (c.first(); !c.eof(); c.next()) {
            QVariantMap row;
            for (const auto &f : c.fields())
                row[f->name()] = f->value();
            out.push_back(row);
        }
        return out;
    };
    {
        Database db;
        db.setDirectory(tmp.path());
        Cursor c(db, "tbFuncionario", "Funcionario");
        c.open();
        // Two employees, badges 7 and 12. Strings are cut to the field size, the date's day of
        // month is the badge, the time is badge/24 of a day, the boolean is true only for badge 7,
        // and other numeric fields hold the badge.
        for (int badge : {7, 12}) {
            c.append();
            for (const auto &f : c.fields()) {
                switch (f->type()) {
                case FieldType::String: f->setAsString(QString::fromUtf8("%1 çã %2").arg(f->name()).arg(badge).left(f->size())); break;
                case FieldType::Date: f->setAsDate(QDate(2020, 3, badge)); break;
                case FieldType::Time: f->setAsFloat(badge / 24.0); break;
                case FieldType::Boolean: f->setAsBoolean(badge == 7); break;
                case FieldType::Graphic: f->setValue(QByteArray("\x89PNG picture of ") + QByteArray::number(badge)); break;
                default: f->setAsFloat(badge); break;
                }
            }
            c.post();
        }
    }
    const std::vector<QVariantMap> before = rows();
    ASSERT_EQ(before.size(), 2u);
    // The previous layout has no CPF, so the maps before the check hold no such key.
    ASSERT_FALSE(before[0].contains("CPF"));

    MakeAllTables(tmp.path(), false, false);

    TableFile file(path);
    ASSERT_TRUE(file.definition().index("inCPF"));
    const FieldDef *cpf = file.definition().field("CPF");
    ASSERT_TRUE(cpf);
    // CPF takes the next number after the previous layout: with N fields before, it becomes N+1.
    EXPECT_EQ(cpf->number, int(previous.fields.size()) + 1);
    const std::vector<QVariantMap> after = rows();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        // Taking CPF out of the copy lets the remaining fields be compared exactly with the map
        // read before the check.
        QVariantMap kept = after[i];
        EXPECT_TRUE(kept.take("CPF").isNull());
        EXPECT_EQ(kept, before[i]) << "employee " << i;
    }
}

TEST(TableCheckTest, OlderFormatIsRepairedUpgradedAndRestructured)
{
    for (const char *version : {"2.00", "3.00"}) {
        SCOPED_TRACE(version);
        TempFolder tmp;
        MakeAllTables(tmp.path(), false, false);
        addCargos(tmp.path(), 5);
        const QString path = tmp.file("Cargo.DAT");
        // Writes an old version and a wrong description into the header, the way an earlier
        // program would have left them.
        rawSql(path, QString("UPDATE VymarHeader SET Value='%1' WHERE Key='Version';"
                             "UPDATE VymarHeader SET Value='Velha' WHERE Key='Description'")
                         .arg(version));
        RecordingLabel label;
        MakeCargo(tmp.path(), false, false, nullptr, &label);
        // Both versions end at 3.00, with the description restored from the definition.
        EXPECT_EQ(TableFile::readVersion(path), "3.00");
        EXPECT_EQ(TableFile(path).definition().attributes.description, "Cadastro de Cargos");
        // The field definition upgrade step is expected only when starting from 2.00.
        const bool upgraded = label.texts.contains(QString::fromUtf8("Cargo.DAT - Atualizando as definições dos campos"));
        EXPECT_EQ(upgraded, QString(version) == "2.00") << label.texts.join(" | ").toStdString();
        EXPECT_EQ(readCargos(tmp.path()).size(), 5);
    }
}

TEST(TableCheckTest, DamagedOlderFormatIsSalvagedBeforeUpgrade)
{
    TempFolder tmp;
    MakeAllTables(tmp.path(), false, false);
    addCargos(tmp.path(), 5);
    const QString path = tmp.file("Cargo.DAT");
    // An old file whose index no longer matches its rows.
    rawSql(path, "UPDATE VymarHeader SET Value='2.00' WHERE Key='Version'; PRAGMA writable_schema=ON;"
                 "UPDATE sqlite_master SET sql=replace(sql,'\"DescCargo\" COLLATE VYMARCI','\"DescCargo\"')"
                 " WHERE name='Cargo$inDesc'");
    RecordingLabel label;
    // The version-2 repair runs directly first, reporting only to the label. The ordinary check
    // afterwards must upgrade the file to 3.00 and keep the 5 rows.
    RepairTableVersion2(path, nullptr, &label);
    MakeCargo(tmp.path(), false, false, nullptr, nullptr);
    EXPECT_EQ(TableFile::readVersion(path), "3.00");
    EXPECT_EQ(readCargos(tmp.path()).size(), 5);
}

// Bad files: each goes through the check's repair path, keeps every readable
// row, keeps the damaged original and leaves the other tables alone.
TEST(TableCheckTest, DamagedFilesAreRepairedWithoutTouchingOthers)
{
    // The first three cases damage the file as a whole; the last two keep it a readable SQLite
    // file but break its layout or header.
    enum Damage { NotSqlite, Truncated, Garbage, ExtraAndMissingFields, NoHeader };
    const std::pair<Damage, const char *> cases[] = {
        {NotSqlite, "not sqlite"}, {Truncated, "truncated"}, {Garbage, "garbage"},
        {ExtraAndMissingFields, "extra and missing fields"}, {NoHeader, "header tables dropped"}};
    for (const auto &[damage, label] : cases) {
        SCOPED_TRACE(label);
        TempFolder tmp;
        MakeAllTables(tmp.path(), false, false);
        // 3000 rows make the file span many pages, so a cut at half keeps some rows and loses
        // others.
        addCargos(tmp.path(), 3000);
        const QString path = tmp.file("Cargo.DAT");
        // Setor.DAT's bytes are taken now to show that checking Cargo leaves other tables bit for
        // bit the same.
        const QByteArray setor = readAll(tmp.file("Setor.DAT"));
        const QByteArray original = readAll(path);
        switch (damage) {
        case NotSqlite:
            writeAll(path, "Este arquivo não é uma tabela.\n");
            break;
        case Truncated:
            writeAll(path, original.left(original.size() / 2));
            break;
        case Garbage: {
            // A buffer as long as the original, filled with a fixed pattern computed from the
            // index: the right size but no valid content.
            QByteArray g(int(original.size()), '\0');
            for (int i = 0; i < g.size(); ++i)
                g[i] = char((i * 7919 + 13) % 251);
            writeAll(path, g);
            break;
        }
        case ExtraAndMissingFields:
            // Adds a stray column and renames the stored DescCargo field record, so the file holds
            // a field the definition lacks and lacks one it needs.
            rawSql(path, "ALTER TABLE Cargo ADD COLUMN Sobra TEXT;"
                         "UPDATE VymarFields SET Name='Desc' WHERE Name='DescCargo'");
            break;
        case NoHeader:
            // Drops both header tables, leaving only the data table.
            rawSql(path, "DROP TABLE VymarFields; DROP TABLE VymarHeader");
            break;
        }
        ASSERT_NO_THROW(MakeCargo(tmp.path(), false, false, nullptr, nullptr));
        EXPECT_EQ(readAll(tmp.file("Setor.DAT")), setor);
        // Whatever the damage, the check must end with exactly the current Cargo fields.
        EXPECT_EQ(fieldNames(path), QStringList({"CodCargo", "DescCargo"}));
        const auto rows = readCargos(tmp.path());
        // Unreadable files yield no rows; a truncated file keeps some but not all, each with its
        // own description; layout-only damage keeps all 3000.
        switch (damage) {
        case NotSqlite:
        case Garbage:
            EXPECT_TRUE(rows.isEmpty());
            break;
        case Truncated:
            EXPECT_GT(rows.size(), 0);
            EXPECT_LT(rows.size(), 3000);
            for (auto it = rows.begin(); it != rows.end(); ++it)
                EXPECT_EQ(it.value(), QString::fromUtf8("Cargo nº %1 çã").arg(it.key()));
            break;
        case ExtraAndMissingFields:
        case NoHeader:
            EXPECT_EQ(rows.size(), 3000);
            break;
        }
        // Every case but the layout mismatch must keep the damaged original beside the table as
        // .damaged.
        if (damage != ExtraAndMissingFields)
            EXPECT_TRUE(QFileInfo::exists(path + ".damaged"));
        // The repaired table takes posts and keeps its unique key.
        Database db;
        db.setDirectory(tmp.path());
        Cursor c(db, "c", "Cargo");
        c.open();
        // A second post with the same code must throw, showing the rebuilt table enforces its
        // unique key.
        c.append();
        c["CodCargo"].setAsFloat(100000);
        c.post();
        c.append();
        c["CodCargo"].setAsFloat(100000);
        EXPECT_THROW(c.post(), EngineError);
    }
}

TEST(TableCheckTest, FolderWithAccentsAndBlanks)
{
    TempFolder tmp;
    const QString folder = tmp.path() + QString::fromUtf8("Dados do Ponto/São João ç");
    // The folder path has spaces and accents and does not exist yet; twelve table files must be
    // created there.
    MakeAllTables(folder, false, false);
    EXPECT_EQ(QDir(folder).entryList({"*.DAT"}, QDir::Files).size(), 12);
    addCargos(folder, 3);
    // A forced repair plus optimisation of every table must still keep the 3 rows.
    MakeAllTables(folder, true, true);
    EXPECT_EQ(readCargos(folder).size(), 3);
}

TEST(TableCheckTest, ReadOnlyFolderGivesClearError)
{
    TempFolder tmp;
    const QString folder = tmp.path() + "ro";
    QDir().mkpath(folder);
    MakeAllTables(folder, false, false);
    addCargos(folder, 2);
    // Removing Setor.DAT forces MakeSetor to create a file in the read-only folder.
    QFile::remove(folder + "/Setor.DAT");
    ::chmod(QFile::encodeName(tmp.path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    for (const auto &e : QDir(folder).entryList(QDir::Files))
        ::chmod(QFile::encodeName(folder + "/" + e).constData(), 0444);
    // Root ignores permission bits, so when the effective user is 0 the test switches to another
    // user. `switched` records whether to switch back.
    const bool switched = ::geteuid() == 0 && ::seteuid(65534) == 0;
    QString createError, postError;
    try {
        MakeSetor(folder, false, false, nullptr, nullptr);
    } catch (const EngineError &e) {
        createError = e.message();
    }
    try {
        Database db;
        db.setDirectory(folder);
        Cursor c(db, "c", "Cargo");
        c.open();
        EXPECT_EQ(c.recordCount(), 2);
        c.append();
        c["CodCargo"].setAsFloat(9);
        c.post();
    } catch (const EngineError &e) {
        postError = e.message();
        EXPECT_EQ(e.kind(), EngineError::ReadOnly);
    }
    // Restores the effective user and makes the folder writable again so TempFolder can delete it.
    if (switched)
        (void)::seteuid(0);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // The create error must say the folder is read-only or cannot be written, and must name Setor.
    // The post error must mention read-only; its kind was checked in the catch.
    EXPECT_TRUE(createError.contains("read-only") || createError.contains("cannot be written"))
        << createError.toStdString();
    EXPECT_TRUE(createError.contains("Setor")) << createError.toStdString();
    EXPECT_TRUE(postError.contains("read-only")) << postError.toStdString();
}

TEST(TableCheckTest, UnopenableTableIsLeftAndReportedUnrepairable)
{
    TempFolder tmp;
    MakeAllTables(tmp.path(), false, false);
    QFile::remove(tmp.file("Cargo.DAT"));
    QDir().mkpath(tmp.file("Cargo.DAT"));   // a folder where the file should be
    TableDefinitionOf("Cargo");
    // A directory in the file's place cannot be opened or replaced. The check returns
    // crUnrepairable and leaves the directory as it is.
    EXPECT_EQ(EnsureTable(tmp.file("Cargo.DAT"), true, false, false, nullptr, nullptr), int(crUnrepairable));
    EXPECT_TRUE(QFileInfo(tmp.file("Cargo.DAT")).isDir());
    // The all-table run goes on past it.
    QFile::remove(tmp.file("Setor.DAT"));
    EXPECT_NO_THROW(MakeAllTables(tmp.path(), false, false));
    EXPECT_TRUE(QFileInfo::exists(tmp.file("Setor.DAT")));
}

namespace {

// What plain SQLite still reads of a table file, row by row id: the rows a
// salvage must keep. Read from a copy, so that the file itself is untouched.
std::set<QString> readableByRowId(const QString &path, const QString &table, const QString &keyColumns,
                                  qint64 highestRowId)
{
    // Works on a copy in its own temporary folder, so probing cannot change the file under test.
    TempFolder copyFolder;
    const QString copy = copyFolder.file("copy.DAT");
    QFile::copy(path, copy);
    std::set<QString> rows;
    try {
        SqlConnection c(copy, SqlConnection::Mode::ReadOnly);
        // Issues one query per row id from 1 to highestRowId. An error on one id is swallowed, so
        // damage on one page drops only that page's rows; ids with no row add nothing.
        for (qint64 id = 1; id <= highestRowId; ++id) {
            try {
                SqlStatement s(c, QString("SELECT %1 FROM %2 WHERE rowid = ?").arg(keyColumns, table));
                s.bind(1, QVariant(id));
                if (s.step())
                    rows.insert(s.text(0) + '|' + s.text(1));
            } catch (const EngineError &) {
            }
        }
    } catch (const EngineError &) {
    }
    return rows;
}

// Builds the same "first|second" keys as readableByRowId, so the two sets can be compared row by
// row.
std::set<QString> rowsOf(const QString &path, const QString &table, const QString &keyColumns)
{
    std::set<QString> rows;
    TableFile file(path);
    SqlStatement s(file.connection(), QString("SELECT %1 FROM %2").arg(keyColumns, table));
    while (s.step())
        rows.insert(s.text(0) + '|' + s.text(1));
    return rows;
}

// Reads `bytes` bytes most significant first; for example, bytes 0x01 0x02 give 258.
quint32 bigEndian(const QByteArray &b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// The leaf pages of a table's b-tree, in row id order (a tree of two levels:
// the root over the leaves, as a few hundred rows make).
QList<int> leafPages(const QString &path, const QString &table)
{
    int root = 0, pageSize = 0;
    {
        TableFile file(path);
        SqlStatement r(file.connection(), "SELECT rootpage FROM sqlite_master WHERE type='table' AND name=?");
        r.bind(1, table);
        r.step();
        root = int(r.int64(0));
        SqlStatement ps(file.connection(), "PRAGMA page_size");
        ps.step();
        pageSize = int(ps.int64(0));
    }
    const QByteArray bytes = readAll(path);
    // Page N starts at byte (N-1) × page size.
    const qsizetype base = qsizetype(root - 1) * pageSize;
    // In the SQLite file format, type byte 0x05 marks an interior table page. Any other root is
    // returned as the only leaf.
    if (quint8(bytes[base]) != 0x05)
        return {root};
    QList<int> leaves;
    // An interior page keeps its cell count at header offset 3 and its cell pointer array from
    // offset 12. Each cell starts with a 4-byte left child page number, and the right-most child
    // at offset 8 is appended last, so the list follows row id order.
    const int cells = int(bigEndian(bytes, base + 3, 2));
    for (int i = 0; i < cells; ++i)
        leaves << int(bigEndian(bytes, base + bigEndian(bytes, base + 12 + 2 * i, 2), 4));
    leaves << int(bigEndian(bytes, base + 8, 4));
    return leaves;
}

// Replaces 4096 bytes of the given page with a fixed pattern, taking page N to start at (N-1) ×
// 4096.
void overwritePage(const QString &path, int page)
{
    QByteArray bytes = readAll(path);
    for (int i = 0; i < 4096; ++i)
        bytes[qsizetype(page - 1) * 4096 + i] = char(0xA5 ^ (i * 31));
    writeAll(path, bytes);
}

// The columns that identify a day record, used as the row key by the salvage comparisons.
const QString kPontoKey = QStringLiteral("Cracha, DtPonto");

// 620 day records of four employees, with their punches.
void addDays(const QString &folder)
{
    Database db;
    db.setDirectory(folder);
    Cursor c(db, "tbPonto", "Ponto");
    c.open();
    BatchScope batch(db);
    for (int i = 0; i < 620; ++i) {
        c.append();
        // Cracha cycles through 1..4 while DtPonto advances one day every four rows, so each pair
        // is unique. Rows 0..3 are badges 1..4 on the first day and row 4 is badge 1 on the next;
        // 620 rows span 155 days.
        c["Cracha"].setAsFloat(1 + i % 4);
        c["DtPonto"].setValue(QDate(2024, 1, 1).addDays(i / 4));
        // Times are fractions of a day; i % 7 and i % 11 add up to 6 and 10 minutes respectively.
        c["HoraPonto1"].setValue(0.33 + i % 7 / 1440.0);
        c["HoraPonto2"].setValue(0.5);
        c["HoraPonto3"].setValue(0.54);
        c["HoraPonto4"].setValue(0.75 + i % 11 / 1440.0);
        c.post();
    }
    batch.commit();
}

// Walks every row through the Cursor and returns true only if all 620 are seen. Damage met while
// reading reaches the caller as an exception.
bool readsWhole(const QString &folder)
{
    Database db;
    db.setDirectory(folder);
    Cursor c(db, "tbPonto", "Ponto");
    c.open();
    int n = 0;
    for (c.first(); !c.eof(); c.next())
        ++n;
    return n == 620;
}

} // namespace

// Damage inside a table file that still opens: an operation that meets it
// marks the table, and the next ordinary check verifies and salvages it; a
// full check finds it by itself. Either way every row that plain SQLite
// reads by row id is kept, and the salvage says how many rows there were.
TEST(TableCheckTest, DamageInsideATableIsFoundAndEveryReadableRowSalvaged)
{
    enum Damage { StartPage, MiddlePage, EndPage, FlippedBytes, Cut };
    enum Finder { FirstOperation, FullCheck };
    const std::pair<Damage, const char *> damages[] = {{StartPage, "first data page overwritten"},
                                                       {MiddlePage, "middle data page overwritten"},
                                                       {EndPage, "last data page overwritten"},
                                                       {FlippedBytes, "ten bytes flipped"},
                                                       {Cut, "file cut at three quarters"}};
    for (const auto &[damage, label] : damages) {
        for (Finder finder : {FirstOperation, FullCheck}) {
            SCOPED_TRACE(std::string(label) + (finder == FullCheck ? ", full check" : ", first operation"));
            TempFolder tmp;
            MakeAllTables(tmp.path(), false, false);
            addDays(tmp.path());
            const QString path = tmp.file("Ponto.DAT");
            // At least four leaves make the first, middle and last pages distinct.
            const QList<int> leaves = leafPages(path, "Ponto");
            ASSERT_GE(leaves.size(), 4);
            switch (damage) {
            case StartPage: overwritePage(path, leaves.first()); break;
            case MiddlePage: overwritePage(path, leaves[leaves.size() / 2]); break;
            case EndPage: overwritePage(path, leaves.last()); break;
            case FlippedBytes: {
                // In the page's cell pointers, where a reader finds its rows.
                QByteArray bytes = readAll(path);
                // Inverts ten bytes of the middle leaf, at offsets 9, 12, 15, … 36 from the page
                // start.
                const qsizetype page = qsizetype(leaves[leaves.size() / 2] - 1) * 4096;
                for (int i = 0; i < 10; ++i)
                    bytes[page + 9 + i * 3] = char(~bytes[page + 9 + i * 3]);
                writeAll(path, bytes);
                break;
            }
            case Cut: {
                const QByteArray bytes = readAll(path);
                // Rounds down to whole 4096-byte pages. For example, 100000 bytes gives 75000,
                // which is 18 pages, or 73728 bytes.
                writeAll(path, bytes.left(bytes.size() * 3 / 4 / 4096 * 4096));
                break;
            }
            }
            // The readable rows are found before any check, from a copy. 700 row ids cover all 620
            // rows.
            const std::set<QString> readable = readableByRowId(path, "Ponto", kPontoKey, 700);
            // Discards repairs recorded earlier so the list read below holds only this check's
            // entry.
            TakeTableRepairs();

            if (finder == FirstOperation) {
                // The table opens; reading it meets the damage, which is
                // recorded for the next check. (Flipped bytes can also make
                // rows vanish without an error: only the full check sees that.)
                bool threw = false;
                try {
                    readsWhole(tmp.path());
                } catch (const EngineError &e) {
                    threw = true;
                    EXPECT_EQ(e.kind(), EngineError::Corrupt);
                    EXPECT_EQ(QFileInfo(e.file()).fileName(), "Ponto.DAT");
                }
                // An overwritten page must make the read fail; a cut or flipped bytes may not.
                if (damage != Cut && damage != FlippedBytes)
                    EXPECT_TRUE(threw);
                // The damaged mark must match whether the read threw, except after a cut.
                if (damage != Cut)
                    EXPECT_EQ(TableFile::isMarkedDamaged(path), threw);
                EXPECT_EQ(AnyTableMarkedDamaged(tmp.path()), TableFile::isMarkedDamaged(path));
                // The last argument is true only when the read left no mark, the same value the
                // full-check branch passes, so unmarked damage is still looked for.
                MakeAllTablesProgress(tmp.path(), false, false, nullptr, nullptr, !threw && damage != Cut);
            } else {
                MakeAllTablesProgress(tmp.path(), false, false, nullptr, nullptr, true);
            }

            const std::vector<TableRepair> repairs = TakeTableRepairs();
            // Exactly one repair, for Ponto, must be reported.
            ASSERT_EQ(repairs.size(), 1u);
            EXPECT_EQ(repairs[0].table, "Ponto");
            const TableFile::SalvageReport &report = repairs[0].salvage;
            // The primary index, on pages of its own, still lists every row
            // (a cut can take index pages too).
            if (damage != Cut)
                EXPECT_EQ(report.rowsBefore, 620);
            else
                EXPECT_TRUE(report.rowsBefore == -1 || report.rowsBefore >= report.rowsAfter);
            EXPECT_GE(report.rowsAfter, qint64(readable.size()));
            // Rows count as lost when the count before is unknown or fewer than 620 remain.
            EXPECT_EQ(report.lostRows(), report.rowsBefore < 0 || report.rowsAfter < 620);
            // After the salvage the original is kept as .damaged, no .repair scratch file is left,
            // the mark is cleared and the new file passes the integrity check.
            EXPECT_TRUE(QFileInfo::exists(path + ".damaged"));
            EXPECT_FALSE(QFileInfo::exists(path + ".repair"));
            EXPECT_FALSE(TableFile::isMarkedDamaged(path));
            EXPECT_TRUE(TableFile(path).integrityOk());
            const std::set<QString> kept = rowsOf(path, "Ponto", kPontoKey);
            for (const QString &row : readable)
                EXPECT_TRUE(kept.count(row)) << qPrintable(row);
            EXPECT_FALSE(TableRepairText(repairs).isEmpty());
        }
    }
}

// A company table cut short at any length ends, after the check, in a table
// that opens with the current definition and holds every row plain SQLite
// can read; no scratch file is left beside it.
TEST(TableCheckTest, CutCompanyTableOpensWithEveryReadableRow)
{
    TempFolder source;
    MakeAllTables(source.path(), false, false);
    {
        Database db;
        db.setDirectory(source.path());
        Cursor c(db, "tbEmpresa", "Empresa");
        c.open();
        // Six companies with a few text fields each, enough to make the file longer than two
        // pages.
        for (int i = 1; i <= 6; ++i) {
            c.append();
            c["CodEmpresa"].setValue(i);
            c["CNPJ"].setAsString(QString("00.000.000/000%1-00").arg(i));
            c["NomeFantasia"].setAsString(QString::fromUtf8("Empresa nº %1").arg(i));
            c["Bairro"].setAsString("Centro");
            c.post();
        }
    }
    const QByteArray whole = readAll(source.file("Empresa.DAT"));
    ASSERT_GT(whole.size(), 8192);
    // Cuts at one page, two pages, half and three quarters of the file; the ASSERT above makes
    // each shorter than the whole.
    const qsizetype lengths[] = {4096, 8192, whole.size() / 2, whole.size() * 3 / 4};
    QStringList expectedFields;
    for (const auto &f : TableDefinitionOf("Empresa").fields)
        expectedFields << f.name;
    for (const qsizetype length : lengths) {
        SCOPED_TRACE(length);
        TempFolder tmp;
        MakeAllTables(tmp.path(), false, false);
        const QString path = tmp.file("Empresa.DAT");
        writeAll(path, whole.left(length));
        // Row ids up to 10 cover all six rows.
        const std::set<QString> readable = readableByRowId(path, "Empresa", "CodEmpresa, NomeFantasia", 10);

        ASSERT_NO_THROW(MakeEmpresa(tmp.path(), false, false, nullptr, nullptr));
        // After the check the file holds the current definition's fields in the same order.
        EXPECT_EQ(fieldNames(path), expectedFields);
        const std::set<QString> kept = rowsOf(path, "Empresa", "CodEmpresa, NomeFantasia");
        for (const QString &row : readable)
            EXPECT_TRUE(kept.count(row)) << qPrintable(row);
        // Neither the scratch file nor its journal may be left beside the table.
        EXPECT_FALSE(QFileInfo::exists(path + ".repair"));
        EXPECT_FALSE(QFileInfo::exists(path + ".repair-journal"));
        // And it is a table the program works with.
        Database db;
        db.setDirectory(tmp.path());
        Cursor c(db, "tbEmpresa", "Empresa");
        EXPECT_NO_THROW(c.open());
    }
}

// An operation of the program that meets a damaged table stops with a
// message naming the table and saying when it is repaired, and marks it for
// that check; the next start (the connection of the data module) salvages it.
TEST(TableCheckTest, OperationThatMeetsDamageNamesTheTableAndTheNextStartSalvagesIt)
{
    // Collects the messages the program would show, so the text can be checked.
    ScriptedMessageService messages;
    DataFixture data;
    TDmCadastro &dm = data.dm();
    dm.dbCadastro.disconnect();   // the program holds its tables alone
    // 300 rows give the table at least two leaf pages, so overwriting the first leaf loses some
    // rows but not all.
    addCargos(data.dataFolder(), 300);
    const QString path = data.dataFolder() + "Cargo.DAT";
    const QList<int> leaves = leafPages(path, "Cargo");
    ASSERT_GE(leaves.size(), 2);
    overwritePage(path, leaves.first());

    // runCursorAction returns false when the action fails. The empty loop only reads every row, to
    // reach the damaged page.
    EXPECT_FALSE(runCursorAction([&] {
        Cursor &c = dm.tbCargo;
        c.open();
        for (c.first(); !c.eof(); c.next()) {
        }
    }));
    // Exactly one message must be shown, naming the table and saying when it will be repaired.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.lastText(),
              QString::fromUtf8("A tabela Cargo está danificada e não pôde ser lida.\nEla será verificada e reparada na "
                                "próxima vez que o programa for aberto; para repará-la agora, use \"Verificar e "
                                "reparar tabelas\" nas Configurações."));
    EXPECT_TRUE(TableFile::isMarkedDamaged(path));

    // The next start: the connect-time resolution checks the marked table.
    dm.dbCadastro.disconnect();
    // Clears older repair entries; constructing a new TDmCadastro then runs the connect-time check
    // on the marked table.
    TakeTableRepairs();
    TDmCadastro again;
    const std::vector<TableRepair> repairs = TakeTableRepairs();
    ASSERT_EQ(repairs.size(), 1u);
    EXPECT_EQ(repairs[0].table, "Cargo");
    // The primary index still counts 300 rows, while the rows kept fall strictly between 0 and 300
    // because the first leaf is lost.
    EXPECT_EQ(repairs[0].salvage.rowsBefore, 300);
    EXPECT_LT(repairs[0].salvage.rowsAfter, 300);
    EXPECT_GT(repairs[0].salvage.rowsAfter, 0);
    EXPECT_FALSE(TableFile::isMarkedDamaged(path));
    EXPECT_TRUE(TableFile(path).integrityOk());
    // A Cursor read of the salvaged table must find exactly the number of rows the report gives.
    EXPECT_EQ(readCargos(data.dataFolder()).size(), repairs[0].salvage.rowsAfter);
}
