// The settings window driven as a user would: the start day field, the
// dismissed-employees box, the folder browse button, OK and Cancel, and the
// title-bar close that does nothing until one of them was pressed. Set
// VYMAR_RENDER_DIR to get pictures of the window in both languages.
#include "data/TDmPonto.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/DbNavigator.h"
#include "registry/ui/TfrCadastro.h"
#include "registry/ui/TfrEmpresa.h"
#include "registry/ui/TfrMotivoAbono.h"
#include "settings/Language.h"
#include "settings/ui/TfrConfiguracao.h"
#include "support/DataFixture.h"
#include "support/TotalsRow.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

// init builds a fresh fixture, attendance module, message service and temporary folder per test;
// cleanup drops them, ponto before data, since ponto is built on data's module.
class SettingsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DataFixture> data;
    // Its cursors are opened in init so the tests can check they are active again after the
    // database is reopened.
    std::unique_ptr<TDmPonto> ponto;
    std::unique_ptr<ScriptedMessageService> messages;
    std::unique_ptr<TempFolder> other;
    TotalsRow labels;

    // Reads what is on disk in the settings file, as opposed to configuracao(), the values held in
    // memory.
    QString stored(const char *key) const { return IniFile(settingsFilePath()).value("Configs", key); }

    // setEditText alone runs no checks; calling the exit handler runs the validation that leaving
    // the field would.
    void typeStartDay(TfrConfiguracao &w, const QString &text)
    {
        w.cbDiaInicioPonto->setEditText(text);
        w.cbDiaInicioPontoExit();
    }

private slots:
    void init()
    {
        data = std::make_unique<DataFixture>();
        ponto = std::make_unique<TDmPonto>(data->dm());
        ponto->view = &labels;
        ponto->period = {QDate(2024, 5, 1), QDate(2024, 5, 14)};
        ponto->tbPonto.open();
        ponto->tbPontoEdita.open();
        messages = std::make_unique<ScriptedMessageService>();
        other = std::make_unique<TempFolder>();
        // A previous test may have left Spanish active; the defaults are then saved so the
        // settings file exists in a known state.
        setActiveLanguage(kPortugues);
        QVERIFY(configuracao().save());
    }
    void cleanup()
    {
        other.reset();
        ponto.reset();
        messages.reset();
        data.reset();
    }

    void titleBarCloseRefusedUntilOkOrCancel()
    {
        TfrConfiguracao w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Both boxes are hidden, yet ckGeraNoturno is checked.
        QVERIFY(!w.cbBloqDadosFun->isVisible());
        QVERIFY(!w.ckGeraNoturno->isVisible());
        QVERIFY(w.ckGeraNoturno->isChecked());
        w.cbCalculoHoraFaltosa->click();
        // The title-bar close is refused while neither OK nor Cancel has been pressed.
        w.close();
        QVERIFY(w.isVisible());
        // Every close request saves, also a refused one.
        QCOMPARE(stored("cbCalculoHoraFaltosa_Checked"), QString("True"));
        w.bbCancelar->click();
        QVERIFY(!w.isVisible());
        // Cancel both hides the window and lifts the refusal of later closes.
        QVERIFY(w.closingAllowed());
        // Once allowed, the title-bar close works.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.close();
        QVERIFY(!w.isVisible());
    }

    void startDayRewriteAndBadDays()
    {
        TfrConfiguracao w;
        int changes = 0;
        w.onStartDayChanged = [&] { ++changes; };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        typeStartDay(w, "7");
        // A single digit is padded to two, 7 becoming 07, and taken into memory at once; the
        // change callback runs once.
        QCOMPARE(w.cbDiaInicioPonto->currentText(), QString("07"));
        QCOMPARE(configuracao().cbDiaInicioPonto_Text, QString("07"));
        QCOMPARE(changes, 1);
        // Letters and a day past the month's end each raise one message naming the text; the field
        // keeps the text while the value in memory stays 07.
        for (const char *bad : {"abc", "45"}) {
            messages->clear();
            typeStartDay(w, bad);
            QCOMPARE(messages->shown.size(), size_t(1));
            QVERIFY(messages->lastText().contains(bad));
            QCOMPARE(w.cbDiaInicioPonto->currentText(), QString(bad));   // the field keeps the text
            QCOMPARE(configuracao().cbDiaInicioPonto_Text, QString("07"));
        }
        // OK with a bad day typed stays open.
        w.bbOK->click();
        QVERIFY(w.isVisible());
        typeStartDay(w, "16");
        w.bbOK->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(stored("cbDiaInicioPonto_Text"), QString("16"));
        // Only the accepted days 07 and 16 count as changes; the refused ones do not.
        QCOMPARE(changes, 2);
    }

    void dismissedBoxShowsDismissedEmployeesAtOnce()
    {
        data->addFuncionario(1, "Ana");
        data->addFuncionario(2, "Bruno");
        {
            // A separate cursor writes the dismissal date straight to the table, so the window's
            // own cursor only sees it after the refresh.
            Cursor c(data->dm().dbCadastro, "tbW", "Funcionario");
            c.open();
            QVERIFY(c.locate("Cracha", {2}));
            c.edit();
            c["DtRescisao"].setAsDate(QDate(2024, 4, 30));
            c.post();
        }
        data->refreshAll();
        // Dismissed employees are hidden by default, so only Ana is listed.
        QCOMPARE(data->dm().tbFuncionario.recordCount(), 1);
        TfrConfiguracao w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The box applies as soon as it is clicked, before OK; Cancel then leaves the stored value
        // false.
        w.cbExibirDemitidos->click();
        QCOMPARE(data->dm().tbFuncionario.recordCount(), 2);
        w.bbCancelar->click();
        QCOMPARE(configuracao().cbExibirDemitidos_Checked, false);
    }

    void chosenFolderSavedWithOkAndReadOnlyFolderRefused()
    {
        const QString readOnly = other->path() + "somenteLeitura/";
        const QString nova = other->path() + "nova/";
        QDir().mkpath(readOnly);
        QDir().mkpath(nova);
        TfrConfiguracao w;
        QString answer;
        // Replaces the folder dialog: each browse click returns whatever answer holds at that
        // moment.
        w.chooseFolder = [&](const QString &) { return answer; };
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString before = w.PastaTabelas->text();
        {
            ReadOnlyFolder ro(readOnly);
            answer = readOnly;
            w.btPastaTabelas->click();
        }
        QVERIFY(messages->lastText().contains(QString::fromUtf8("não permite gravação")));
        QCOMPARE(w.PastaTabelas->text(), before);
        // The refused folder is left empty and the field keeps its former text.
        QVERIFY(QDir(readOnly).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

        messages->clear();
        answer = nova;
        w.btPastaTabelas->click();
        QCOMPARE(QDir::fromNativeSeparators(w.PastaTabelas->text()), nova);
        // Choosing a writable folder creates its twelve .DAT files at once, before OK.
        QCOMPARE(QDir(nova).entryList({"*.DAT"}, QDir::Files).size(), 12);
        w.bbOK->click();
        QVERIFY(!w.isVisible());
        QVERIFY(messages->shown.empty());
        QCOMPARE(stored("PastaTabelas_Text"), nova);
        // After OK the database points at the new folder and the cursors are open again.
        QCOMPARE(data->dm().dbCadastro.directory(), nova);
        QVERIFY(data->dm().tbFuncionario.active());
        QVERIFY(ponto->tbPonto.active());
        // OK writes all these keys to the Configs section and never rgDDSR_ItemIndex.
        for (const char *key : {"cbDiaInicioPonto_Text", "cbCalculoHoraFaltosa_Checked", "cbExibirDemitidos_Checked",
                                "cbBloqDadosFun_Checked", "ckGeraNoturno_Checked", "PastaTabelas_Text", "FormVersion"})
            QVERIFY2(IniFile(settingsFilePath()).contains("Configs", key), key);
        QVERIFY(!IniFile(settingsFilePath()).contains("Configs", "rgDDSR_ItemIndex"));
    }

    // A row deleted in a registry window, the window closed with Esc, then
    // the settings window accepted: every table opens again, and the
    // employee still shows the lookups of the registries.
    void everyTableReopensAfterARegistryDeletion()
    {
        TDmCadastro &dm = data->dm();
        // One row per registry window; employeeField is null for MotivoAbono because the employee
        // row has no field for it.
        const struct {
            const char *table, *codeField, *descField, *employeeField;
        } registries[] = {{"Cargo", "CodCargo", "DescCargo", "CodCargo"},
                          {"Setor", "CodSetor", "DescSetor", "CodSetor"},
                          {"Departamento", "CodDpto", "DescDpto", "CodDpto"},
                          {"CentroCusto", "CodCC", "DescCC", "CodCC"},
                          {"MotivoAbono", "CodAbono", "DescAbono", nullptr},
                          {"Empresa", "CodEmpresa", "RazaoSocial", "CodEmpresa"}};
        {
            Cursor f(dm.dbCadastro, "wFuncionario", "Funcionario");
            f.open();
            f.append();
            f["Cracha"].setAsFloat(1);
            f["Nome"].setAsString(QString::fromUtf8("Ana Lúcia"));
            for (const auto &r : registries) {
                Cursor w(dm.dbCadastro, QString("w") + r.table, r.table);
                w.open();
                for (int code : {1, 2}) {
                    w.append();
                    w[r.codeField].setAsFloat(code);
                    w[r.descField].setAsString(QString("%1 %2").arg(r.table).arg(code));
                    if (QLatin1String(r.table) == QLatin1String("Empresa"))
                        w["CNPJ"].setAsString(QString("1111111100019%1").arg(code));
                    w.post();
                }
                // The employee points at code 1 of every registry that has an employee field; code
                // 2 is the one deleted below.
                if (r.employeeField)
                    f[r.employeeField].setAsFloat(1);
            }
            f.post();
        }
        data->refreshAll();

        for (const auto &r : registries) {
            const QString table = QString::fromLatin1(r.table);
            messages->clear();
            // The employee shows the registries: each registry's file is read.
            dm.tbFuncionario.first();
            QCOMPARE(dm.tbFuncionario["Nome"].asString(), QString::fromUtf8("Ana Lúcia"));
            // Takes the first cursor on this table in tableCursors order, the one the registry
            // window uses.
            Cursor *registry = nullptr;
            for (Cursor *c : dm.tableCursors())
                if (!registry && c->tableName() == table)
                    registry = c;   // the window's cursor comes first
            QVERIFY(registry);
            QVERIFY(registry->locate(QString::fromLatin1(r.codeField), {2}));
            // One OK is queued for the delete confirmation; it must be the only message of the
            // round.
            messages->answer(mbOK);   // "Confirma a exclusão do registro?"
            if (table == QLatin1String("Empresa")) {
                TfrEmpresa w(dm);
                w.show();
                // Located again after show, so the delete acts on code 2 whatever row showing the
                // window left current.
                QVERIFY(registry->locate(QString::fromLatin1(r.codeField), {2}));
                QVERIFY2(w.dbnEmpresa->press(DbNavigator::Delete), qPrintable(messages->lastText()));
                QTest::keyClick(&w, Qt::Key_Escape);
            } else {
                // MotivoAbono has its own window that takes the data module; the other registries
                // use the generic window with the data source chosen below.
                std::unique_ptr<TfrCadastro> w = table == QLatin1String("MotivoAbono")
                                                     ? std::make_unique<TfrMotivoAbono>(dm)
                                                     : std::make_unique<TfrCadastro>();
                w->DataSource_ = table == QLatin1String("MotivoAbono") ? &dm.dsMotivoAbono
                                 : table == QLatin1String("Cargo")     ? &dm.dsCargo
                                 : table == QLatin1String("Setor")     ? &dm.dsSetor
                                 : table == QLatin1String("Departamento") ? &dm.dsDepartamento
                                                                          : &dm.dsCentroCusto;
                w->show();
                QVERIFY(registry->locate(QString::fromLatin1(r.codeField), {2}));
                QVERIFY2(w->dbnCadastro->press(DbNavigator::Delete), r.table);
                QTest::keyClick(w.get(), Qt::Key_Escape);
                QVERIFY(!w->isVisible());
            }
            QCOMPARE(messages->shown.size(), size_t(1));

            TfrConfiguracao settings;
            settings.show();
            QVERIFY(QTest::qWaitForWindowExposed(&settings));
            settings.bbOK->click();
            QVERIFY(!settings.isVisible());
            // Still one message: accepting the settings window added none.
            QVERIFY2(messages->shown.size() == 1, qPrintable(table + ": " + messages->lastText()));
            for (Cursor *c : dm.tableCursors())
                QVERIFY2(c->active(), qPrintable(table + ": " + c->name()));
            QVERIFY(ponto->tbPonto.active());
            // The deletion survived the reopen, and the employee still shows the description of
            // code 1; for a company the lookup field is RazaoSocial.
            QCOMPARE(registry->recordCount(), 1);
            QCOMPARE(dm.tbFuncionario.recordCount(), 1);
            if (r.employeeField)
                QCOMPARE(dm.tbFuncionario[table == QLatin1String("Empresa") ? "RazaoSocial" : r.descField].asString(),
                         table + " 1");
        }
    }

    // The language a user chooses is kept for that user (not in VymarII.ini)
    // and stays in force through later changes of settings; Cancel keeps it.
    void languageChoiceSurvivesASettingsChange()
    {
        TfrConfiguracao w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.cbIdioma->currentText(), QString::fromUtf8("Português"));   // no choice made yet
        QCOMPARE(w.cbIdioma->count(), 2);
        w.cbIdioma->setCurrentIndex(w.cbIdioma->findText(QString::fromUtf8("Español")));
        w.bbOK->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(activeLanguage(), kEspanhol);
        QCOMPARE(chosenLanguage(), kEspanhol);
        // The language applies at once, retitling the still existing window.
        QCOMPARE(w.windowTitle(), QString("Configuraciones del Solvane"));
        // The choice is kept outside VymarII.ini, so no key of the Configs section names the
        // language.
        for (const QString &key : IniFile(settingsFilePath()).keys("Configs"))
            QVERIFY2(!key.contains("Idioma", Qt::CaseInsensitive), qPrintable(key));

        // Another change of settings: the language stays.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.cbIdioma->currentData().toString(), kEspanhol);
        QCOMPARE(w.lbIdioma->text(), QString("Idioma:"));
        typeStartDay(w, "10");
        w.bbOK->click();
        QCOMPARE(activeLanguage(), kEspanhol);

        // Cancel drops a new choice.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Index 0 is Português, as the last round below shows.
        w.cbIdioma->setCurrentIndex(0);
        w.bbCancelar->click();
        QCOMPARE(activeLanguage(), kEspanhol);
        QCOMPARE(chosenLanguage(), kEspanhol);

        // Back to Portuguese.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.cbIdioma->setCurrentIndex(0);
        w.bbOK->click();
        QCOMPARE(activeLanguage(), kPortugues);
        QCOMPARE(chosenLanguage(), kPortugues);
    }

    void verifyButtonSalvagesDamagedTablesAndSaysWhatItKept()
    {
        TfrConfiguracao w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // With nothing damaged the check reports every table intact.
        w.btVerificarTabelas->click();
        QCOMPARE(messages->lastText(), QString::fromUtf8("Todas as tabelas foram verificadas e estão íntegras."));

        {
            Cursor c(data->dm().dbCadastro, "tbW", "Cargo");
            c.open();
            for (int i = 1; i <= 3; ++i) {
                c.append();
                c["CodCargo"].setAsFloat(i);
                c["DescCargo"].setAsString(QString("Cargo %1").arg(i));
                c.post();
            }
        }
        int root = 0;
        {
            // The rows go from the write-ahead log into the file, where the
            // damage below hits them (a checkpoint at close would mend it).
            data->dm().dbCadastro.acquire("Cargo")->connection().exec("PRAGMA wal_checkpoint(TRUNCATE)");
            // Reads the root page number of the Cargo table, where its rows are stored.
            SqlStatement s(data->dm().dbCadastro.acquire("Cargo")->connection(),
                           "SELECT rootpage FROM sqlite_master WHERE name = 'Cargo'");
            QVERIFY(s.step());
            root = int(s.int64(0));
        }
        const QString path = data->dm().dbCadastro.directory() + "Cargo.DAT";
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // SQLite numbers pages from 1 and the code assumes 4096-byte pages: root page 2 begins
            // at byte 4096.
            f.seek(qint64(root - 1) * 4096);
            // Overwrites that whole page with filler bytes, which destroys the three rows.
            f.write(QByteArray(4096, char(0x5A)));
        }
        messages->clear();
        w.btVerificarTabelas->click();
        QCOMPARE(messages->shown.size(), size_t(1));
        // A single message reports that 0 of the 3 rows were recovered and where the damaged file
        // was kept.
        QVERIFY2(messages->lastText().startsWith(
                     QString::fromUtf8("A tabela Cargo foi reparada: 0 de 3 registros recuperados.\n"
                                       "O arquivo danificado foi guardado em ")),
                 qPrintable(messages->lastText()));
        // The damaged file is kept next to the table under the .damaged suffix.
        QVERIFY(QFileInfo::exists(path + ".damaged"));
        // Every table is open again and takes new rows.
        QVERIFY(data->dm().tbCargo.active());
        QVERIFY(data->dm().tbFuncionario.active());
        QVERIFY(ponto->tbPonto.active());
        // The rebuilt Cargo table accepts a new row.
        data->dm().tbCargo.append();
        data->dm().tbCargo["CodCargo"].setAsFloat(9);
        data->dm().tbCargo["DescCargo"].setAsString("Novo");
        data->dm().tbCargo.post();
        w.bbCancelar->click();
    }

    void pictures()
    {
        TfrConfiguracao w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The window's own font must show ç as well, or the Portuguese picture would be wrong.
        QVERIFY(QFontMetrics(w.font()).inFontUcs4(U'ç'));
        render(w, "TfrConfiguracao-pt");
        setActiveLanguage(kEspanhol);
        // Relabels the existing window in the active language without rebuilding it.
        w.applyLanguage();
        QCOMPARE(w.windowTitle(), QString("Configuraciones del Solvane"));
        QCOMPARE(w.rbDDSRHoraFaltosa->text(), QString("por Hora Faltante, a partir de:"));
        render(w, "TfrConfiguracao-es");
        // Portuguese is restored before Cancel, since Cancel keeps whatever language is active.
        setActiveLanguage(kPortugues);
        w.bbCancelar->click();
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
