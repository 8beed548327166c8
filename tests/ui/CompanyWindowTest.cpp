// The company window driven as a user would: typing, leaving fields, the
// record tool bar, the logo, and the Spanish state field. Set VYMAR_RENDER_DIR
// to get a picture of the window in both languages.
#include "platform/ui/DbLineEdit.h"
#include "registry/RegistryRules.h"
#include "registry/ui/BoundControls.h"
#include "registry/ui/TfrEmpresa.h"
#include "settings/Language.h"
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/WindowTesting.h"

#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

namespace {



} // namespace

// Each test gets a new data fixture and message service in init, and both are dropped in cleanup.
class CompanyWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DataFixture> data;
    // Stands in for the message boxes: it records every message shown and gives the scripted
    // answers.
    std::unique_ptr<ScriptedMessageService> messages;

    TDmCadastro &dm() { return data->dm(); }

    // Writes straight to the table through a cursor of its own, then refreshes so the window's
    // cursors see the row. Every text field gets "<field> <code>", then UF is overwritten with a
    // two-letter state, and the CEP is stored with its mask's hyphen.
    void addEmpresa(int codigo, const QString &cnpj)
    {
        Cursor w(dm().dbCadastro, "wEmpresa", "Empresa");
        w.open();
        w.append();
        w["CodEmpresa"].setAsInteger(codigo);
        w["CNPJ"].setAsString(cnpj);
        for (const char *f : {"NomeFantasia", "RazaoSocial", "Rua", "Numero", "Bairro", "Cidade", "UF", "Contato"})
            w[f].setAsString(QString("%1 %2").arg(f).arg(codigo));
        w["UF"].setAsString("SP");
        w["CEP"].setAsString("01001-000");
        w["Telefone"].setAsString("1133334444");
        w.post();
        data->refreshAll();
    }

    // Fills every required field of the new company in the window.
    void fillAll(TfrEmpresa &w, const QString &cnpj)
    {
        type(w.dbeNomeFantasia, "Padaria Pão Quente");
        type(w.dbeRazaoSocial, "Pão Quente Comércio Ltda");
        type(w.dbeCNPJ, cnpj);
        type(w.dbeRua, "Rua das Acácias");
        type(w.dbeNumero, "120");
        type(w.dbeBairro, "Centro");
        type(w.dbeCEP, "01001000");
        type(w.dbeCidade, "São Paulo");
        w.dbcbUF->setCurrentIndex(TfrEmpresa::estados().indexOf("SP"));
        emit w.dbcbUF->activated(w.dbcbUF->currentIndex());
        type(w.dbeTelefone, "1133334444");
        type(w.dbeContato, "João");
    }

    // Refreshes the lookup cursor so the count reflects what was written, never the window's
    // unsaved insert.
    int storedCompanies()
    {
        dm().tbEmpresaProcura.refresh();
        return dm().tbEmpresaProcura.recordCount();
    }

private slots:
    void init()
    {
        setActiveLanguage(kPortugues);
        data = std::make_unique<DataFixture>();
        messages = std::make_unique<ScriptedMessageService>();
    }

    // The message service is released before the data. The language goes back to Portuguese
    // because the Spanish test changes it.
    void cleanup()
    {
        messages.reset();
        data.reset();
        setActiveLanguage(kPortugues);
    }

    // Codes 1 and 7 exist, so the insert proposes 8 = 7 + 1, the highest code plus one, not the
    // count plus one (3).
    void newCompanyIsSavedWithItsCodeAndShownWithTheCnpjMask()
    {
        addEmpresa(1, "11111111000191");
        addEmpresa(7, "22222222000191");
        TfrEmpresa w(dm());
        w.show();
        QVERIFY(w.dbeCodEmpresa->isEnabled());
        QVERIFY(w.dbnEmpresa->press(DbNavigator::Insert));
        QCOMPARE(w.dbeCodEmpresa->text(), QString("8"));
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.dbeNomeFantasia));
        fillAll(w, "12345678000195");
        type(w.dbeFax, "1133335555");
        QVERIFY2(w.dbnEmpresa->press(DbNavigator::Post), qPrintable(messages->lastText()));
        QVERIFY(messages->shown.empty());
        QCOMPARE(dm().tbEmpresa.state(), DataSetState::Browse);
        QCOMPARE(storedCompanies(), 3);
        Cursor &e = dm().tbEmpresa;
        QCOMPARE(e["CodEmpresa"].asInteger(), 8);
        QCOMPARE(e["CNPJ"].asString(), QString("12345678000195"));
        // The CEP was typed as 01001000 and is stored with the hyphen. The CNPJ and the telephone
        // are stored as bare digits and only shown with their masks.
        QCOMPARE(e["CEP"].asString(), QString("01001-000"));
        QCOMPARE(e["Telefone"].asString(), QString("1133334444"));
        QCOMPARE(e["Fax"].asString(), QString("1133335555"));
        QCOMPARE(e["UF"].asString(), QString("SP"));
        QCOMPARE(e["CNPJ"].editMask, kCnpjMask);
        QCOMPARE(w.dbeCNPJ->text(), QString("12.345.678/0001-95"));
        QCOMPARE(w.dbeTelefone->text(), QString("(11)3333-4444"));
        // Once the record is posted, the code can no longer be edited, and its label is greyed
        // too.
        QVERIFY(!w.dbeCodEmpresa->isEnabled());
        QVERIFY(!w.lbCodEmpresa->isEnabled());
        render(w, "TfrEmpresa-pt");
    }

    // Bairro and Contato are both empty, yet only Bairro is named. Saving stops at the first empty
    // field in checking order, focuses it, and keeps the record in Insert.
    void saveStopsAtTheFirstEmptyFieldAndWritesNothing()
    {
        TfrEmpresa w(dm());
        w.show();
        QVERIFY(w.dbnEmpresa->press(DbNavigator::Insert));
        fillAll(w, "12345678000195");
        type(w.dbeBairro, "");
        type(w.dbeContato, "");
        QVERIFY(!w.dbnEmpresa->press(DbNavigator::Post));
        QCOMPARE(messages->lastText(), QString("Informe o Bairro."));
        QCOMPARE(messages->shown.back().caption, QString::fromUtf8("Atenção"));
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.dbeBairro));
        QCOMPARE(dm().tbEmpresa.state(), DataSetState::Insert);
        QCOMPARE(storedCompanies(), 0);

        // A CEP of the mask's literal alone counts as empty.
        type(w.dbeBairro, "Centro");
        type(w.dbeContato, "João");
        // An emptied masked CEP still holds the hyphen, and that must still count as missing.
        type(w.dbeCEP, "");
        QVERIFY(!w.dbnEmpresa->press(DbNavigator::Post));
        QCOMPARE(messages->lastText(), QString("Informe o CEP."));
        QCOMPARE(storedCompanies(), 0);
    }

    void badDocumentsAndCodesGetAClearMessage()
    {
        TfrEmpresa w(dm());
        w.show();
        QVERIFY(w.dbnEmpresa->press(DbNavigator::Insert));
        fillAll(w, "");
        // Letters are refused as soon as the field is left, and the field stays null. A 13-digit
        // document passes that check and is refused only on saving.
        type(w.dbeCNPJ, "12AB5678000199");
        QVERIFY(messages->lastText().contains(QString::fromUtf8("apenas números")));
        QVERIFY(dm().tbEmpresa["CNPJ"].isNull());

        type(w.dbeCNPJ, "1234567800019");
        QVERIFY(!w.dbnEmpresa->press(DbNavigator::Post));
        QVERIFY(messages->lastText().contains(QString::fromUtf8("11 dígitos (CPF) ou 14 dígitos (CNPJ)")));
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.dbeCNPJ));

        // 123456 exceeds 32767, so the field keeps 1, the code proposed for an empty table.
        type(w.dbeCodEmpresa, "123456");
        QCOMPARE(messages->lastText(), QString::fromUtf8("O Código da Empresa deve ser um número de 1 a 32767."));
        QCOMPARE(dm().tbEmpresa["CodEmpresa"].asInteger(), 1);
        QCOMPARE(storedCompanies(), 0);

        // Wrong check digits, of a CNPJ or of a CPF, are refused.
        for (const char *wrong : {"12345678000100", "12345678901"}) {
            type(w.dbeCNPJ, wrong);
            QVERIFY(!w.dbnEmpresa->press(DbNavigator::Post));
            QCOMPARE(messages->lastText(), QString::fromUtf8("O CNPJ/CPF informado não é válido."));
            QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.dbeCNPJ));
            QCOMPARE(storedCompanies(), 0);
        }

        // An 11-digit document is a CPF and saves.
        type(w.dbeCNPJ, "12345678909");
        QVERIFY(w.dbnEmpresa->press(DbNavigator::Post));
        QCOMPARE(dm().tbEmpresa["CNPJ"].editMask, kCpfMask);
        QCOMPARE(w.dbeCNPJ->text(), QString("123.456.789-09"));
    }

    void duplicateCnpjAndCodeAreReportedOnLeavingAndOnSaving()
    {
        addEmpresa(1, "11111111000191");
        TfrEmpresa w(dm());
        w.show();
        QVERIFY(w.dbnEmpresa->press(DbNavigator::Insert));
        fillAll(w, "11111111000191");
        // The duplicate CNPJ is reported as the field is left. The messages are cleared so that
        // the next check sees the save's own report.
        QCOMPARE(messages->lastText(), QString::fromUtf8("Já existe uma empresa com este CNPJ cadastrado."));
        QCOMPARE(messages->shown.back().icon, MsgIcon::Warning);
        messages->clear();
        QVERIFY(!w.dbnEmpresa->press(DbNavigator::Post));
        QCOMPARE(messages->lastText(), QString::fromUtf8("Já existe uma empresa com este CNPJ cadastrado."));
        QCOMPARE(storedCompanies(), 1);

        type(w.dbeCNPJ, "33333333000191");
        type(w.dbeCodEmpresa, "1");
        // Leaving the code field reports the duplicate and keeps the focus there. Saving anyway
        // fails at the primary index, whose message spells Código with a capital, and the record
        // stays in Insert.
        QCOMPARE(messages->lastText(), QString::fromUtf8("Já existe uma empresa com este código cadastrado."));
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.dbeCodEmpresa));
        // Saved anyway, the primary index refuses it.
        QVERIFY(!w.dbnEmpresa->press(DbNavigator::Post));
        QCOMPARE(messages->lastText(), QString::fromUtf8("Já existe uma empresa com este Código cadastrado."));
        QCOMPARE(dm().tbEmpresa.state(), DataSetState::Insert);
        QCOMPARE(storedCompanies(), 1);

        w.close();
    }

    // The current record's own CNPJ and code must not count as duplicates while it is edited.
    void ownCnpjAndCodeRaiseNothingWhileEditing()
    {
        addEmpresa(1, "11111111000191");
        TfrEmpresa w(dm());
        w.show();
        dm().tbEmpresa.first();
        type(w.dbeCNPJ, "11111111000191");
        type(w.dbeCodEmpresa, "1");
        QVERIFY2(messages->shown.empty(), qPrintable(messages->lastText()));
        QVERIFY2(w.dbnEmpresa->press(DbNavigator::Post), qPrintable(messages->lastText()));
        QVERIFY(!w.dbeCodEmpresa->isEnabled());

        // Typing over a document shown with its mask: the edit takes plain digits.
        QCOMPARE(w.dbeCNPJ->text(), QString("11.111.111/0001-91"));
        // Typing over the masked text while editing uses the edit mask. The eleven stored digits
        // are then shown as a CPF.
        type(w.dbeCNPJ, "98765432100");
        QCOMPARE(dm().tbEmpresa["CNPJ"].editMask, kCnpjEditMask);
        QVERIFY2(w.dbnEmpresa->press(DbNavigator::Post), qPrintable(messages->lastText()));
        QCOMPARE(dm().tbEmpresa["CNPJ"].asString(), QString("98765432100"));
        QCOMPARE(w.dbeCNPJ->text(), QString("987.654.321-00"));
    }

    // Company 1 has employee 10, so deleting it is refused without a confirmation. Company 2 has
    // none: the scripted OK answers the confirmation, and the row goes.
    void companyWithEmployeesIsNotDeleted()
    {
        addEmpresa(1, "11111111000191");
        addEmpresa(2, "22222222000191");
        Cursor f(dm().dbCadastro, "wFuncionario", "Funcionario");
        f.open();
        f.append();
        f["Cracha"].setAsFloat(10);
        f["Nome"].setAsString("Ana");
        f["CodEmpresa"].setAsInteger(1);
        f.post();
        TfrEmpresa w(dm());
        w.show();
        dm().tbEmpresa.first();
        QVERIFY(!w.dbnEmpresa->press(DbNavigator::Delete));
        QCOMPARE(messages->lastText(),
                 QString::fromUtf8("A empresa atual não pode ser excluída pois possui funcionários vinculados."));
        QCOMPARE(storedCompanies(), 2);
        dm().tbEmpresa.last();
        messages->answer(mbOK);
        QVERIFY(w.dbnEmpresa->press(DbNavigator::Delete));
        QCOMPARE(messages->lastText(), QString::fromUtf8("Confirma a exclusão do registro?"));
        QCOMPARE(storedCompanies(), 1);
    }

    void logoIsStoredAndCleared()
    {
        addEmpresa(1, "11111111000191");
        TempFolder folder;
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        const QString file = folder.file("logo.png");
        QVERIFY(picture.save(file));
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();

        TfrEmpresa w(dm());
        w.show();
        // Replacing choosePicture skips the file dialog. The stored logo must be exactly the
        // file's bytes, both before and after posting.
        w.choosePicture = [&file] { return file; };
        w.spAbreImagem->click();
        QCOMPARE(dm().tbEmpresa["Logomarca"].asBytes(), bytes);
        QVERIFY(!w.logo->pixmap().isNull());
        QVERIFY(w.dbnEmpresa->press(DbNavigator::Post));
        QCOMPARE(dm().tbEmpresa["Logomarca"].asBytes(), bytes);

        // A file that is not a picture is refused.
        const QString text = folder.file("nota.txt");
        QFile out(text);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("texto");
        out.close();
        // A text file is refused with a message and the record stays in Browse, so nothing was
        // written.
        w.choosePicture = [&text] { return text; };
        w.spAbreImagem->click();
        QVERIFY(messages->lastText().contains("imagem"));
        QCOMPARE(dm().tbEmpresa.state(), DataSetState::Browse);

        // Clearing sets the field to null, and posting keeps it null.
        w.spLimpaImagem->click();
        QVERIFY(dm().tbEmpresa["Logomarca"].isNull());
        QVERIFY(w.dbnEmpresa->press(DbNavigator::Post));
        QVERIFY(dm().tbEmpresa["Logomarca"].isNull());
    }

    void spanishShowsTheFreeStateFieldAndMovesTheFocusThroughIt()
    {
        addEmpresa(1, "11111111000191");
        setActiveLanguage(kEspanhol);
        TfrEmpresa w(dm());
        w.show();
        // In Spanish the combo of Brazilian states is hidden and a free text field takes its
        // place.
        QVERIFY(w.dbedtUF->isVisible());
        QVERIFY(!w.dbcbUF->isVisible());
        QCOMPARE(w.windowTitle(), QString("Catastro de Empresas"));
        QCOMPARE(w.findChild<QLabel *>("lbBairro")->text(), QString("Barrio"));
        w.dbeCEP->setFocus();
        // Finishing the CEP moves the focus to the free state field. Two typed letters then move
        // it on to the telephone.
        emit w.dbeCEP->editingFinished();
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.dbedtUF));
        type(w.dbedtUF, "BA");
        QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.dbeTelefone));
        QVERIFY(w.dbnEmpresa->press(DbNavigator::Post));
        QCOMPARE(dm().tbEmpresa["UF"].asString(), QString("BA"));
        QVERIFY(w.dbnEmpresa->press(DbNavigator::Insert));
        render(w, "TfrEmpresa-es");

        // Closing while inserting asks first, in the language in force; "No" cancels.
        messages->answer(mbNo);
        w.close();
        QCOMPARE(messages->lastText(), QString::fromUtf8("¿Desea guardar los cambios?"));
        QCOMPARE(dm().tbEmpresa.state(), DataSetState::Browse);
    }
};

QTEST_MAIN(CompanyWindowTest)
#include "CompanyWindowTest.moc"
