// "Importar Marcações do Relógio (AFD)" driven as a clerk would: files
// chosen and analysed without writing, the import with its summary, the
// pending identifiers and their transfer once the employee has the CPF.
// Set VYMAR_RENDER_DIR to get pictures of both pages in both languages.
#include "collection/ui/TfrImportaAfd.h"
#include "data/TDmPonto.h"
#include "settings/Language.h"
#include "support/AfdBuilder.h"
#include "support/DataFixture.h"
#include "support/ScriptedMessageService.h"
#include "support/StoredDay.h"
#include "support/TotalsRow.h"
#include "support/WindowTesting.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace afdtest;

namespace {

// Ana's CPF is written on employee 1 when the world is built. José's CPF is given to employee 2
// only near the end of the test, so until then his punch cannot be matched to anyone.
const QByteArray kAna = "12345678909";
const QByteArray kJose = "98765432100";

// Shared state for the whole test: two employees on one weekday table, and a TDmPonto open on
// October 2025 that the import window is built over.
struct World {
    DataFixture data{QDate(2025, 11, 3)};
    TotalsRow labels;
    ScriptedMessageService messages;
    std::unique_ptr<TDmPonto> ponto;

    World()
    {
        // Days 1 and 7 get no times. Days 2 to 6 get the pairs 08:00–12:00 and 13:00–18:00.
        std::vector<DataFixture::WeekRow> week = {{1, "", "", "", "", "", "", true, false},
                                                  {7, "", "", "", "", "", "", true, false}};
        for (int dia = 2; dia <= 6; ++dia)
            week.push_back({dia, "08:00", "12:00", "13:00", "18:00", "", "", false, false});
        data.addTabela(1, "Comercial", week);
        for (double cracha : {1.0, 2.0}) {
            data.addFuncionario(cracha, QString::fromUtf8(cracha == 1 ? "Ana Conceição" : "José de Souza"));
            data.addAgendamento(cracha, 1, QDate(2025, 1, 1));
        }
        // Only Ana starts with a CPF; employee 2 is left without one on purpose.
        setCpf(1, kAna);
        data.refreshAll();
        ponto = std::make_unique<TDmPonto>(data.dm());
        ponto->view = &labels;
        ponto->period = {QDate(2025, 10, 1), QDate(2025, 10, 31)};
        ponto->tbPonto.open();
        data.dm().tbFuncionario.first();
        ponto->AtualizaPeriodo();
    }
    // The test switches the active language to Spanish, so it is set back to Portuguese here for
    // whatever runs next.
    ~World() { setActiveLanguage(kPortugues); }

    void setCpf(double cracha, const QByteArray &cpf)
    {
        Cursor f(data.dm().dbCadastro, "tbTesteFuncionario", "Funcionario");
        f.open();
        // QVERIFY inside this helper only returns from setCpf when it fails; the test is still
        // marked as failed.
        QVERIFY(f.locate("Cracha", {cracha}));
        f.edit();
        f["CPF"].setAsString(QString::fromLatin1(cpf));
        f.post();
    }

    // A clock's file: Ana's day, one punch of José (no CPF yet), a date 31/02.
    QString clockFile()
    {
        AfdBuilder b;
        const QString path = data.dataFolder() + "../AFD_relogio_portaria.txt";
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        for (const QByteArray &l : {b.header(), b.employee(1, b.id(kJose), "JOSE DE SOUZA"),
                                    b.punch(2, "2025-10-06", "07:58", b.id(kAna)), b.punch(3, "2025-10-06", "12:01", b.id(kAna)),
                                    b.punch(4, "2025-10-06", "13:00", b.id(kAna)), b.punch(5, "2025-10-06", "18:02", b.id(kAna)),
                                    b.punch(6, "2025-10-06", "08:00", b.id(kJose)), b.punch(7, "2025-02-31", "08:00", b.id(kAna))})
            f.write(l + "\r\n");
        return path;
    }

    // Returns the day's stored punches as text, or an empty string when the day holds none.
    QString day(double cracha, const QDate &d) { return StoredDayPunches(data.dm().dbCadastro, cracha, d); }
};

} // namespace

class AfdImportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void analysesThenImportsAndTransfersThePendingOnes();
};

void AfdImportWindowTest::analysesThenImportsAndTransfersThePendingOnes()
{
    World w;
    const QString path = w.clockFile();
    // Both passes use the same file and the same data. The Spanish pass runs after the Portuguese
    // import, so it sees everything as already imported.
    for (const QString &language : {kPortugues, kEspanhol}) {
        setActiveLanguage(language);
        TfrImportaAfd window(*w.ponto);
        // The file chooser is replaced by a lambda that hands back the clock file, so clicking
        // btAdicionar adds it directly.
        window.escolheArquivos = [&] { return QStringList{path}; };
        window.resize(1366, 768);
        window.show();
        const bool first = language == kPortugues;
        window.btAdicionar->click();
        QCOMPARE(window.lbxArquivos->count(), 1);
        const QString analysis = window.meAnalise->toPlainText();
        if (first) {
            // Nothing is written by the analysis.
            QVERIFY2(analysis.contains(QString::fromUtf8("5 novas, 0 já importadas")), qPrintable(analysis));
            QVERIFY2(analysis.contains(QString::fromUtf8("Linha 8: data inválida")), qPrintable(analysis));
            // An empty day after the analysis is what shows that the analysis wrote nothing.
            QCOMPARE(w.day(1, QDate(2025, 10, 6)), QString());
        } else {
            QVERIFY2(analysis.contains(QString::fromUtf8("0 nuevas, 6 ya importadas")), qPrintable(analysis));
        }
        render(window, "TfrImportaAfd_analise_" + language);

        window.btImportar->click();
        const QString result = window.meAnalise->toPlainText();
        if (first) {
            // Only Ana's four punches reach her day; José's single punch has no employee with that
            // CPF yet.
            QVERIFY2(result.contains(QString::fromUtf8("Transferidas para os dias: 4 marcações de 1 funcionários")),
                     qPrintable(result));
            QVERIFY2(result.contains(QString::fromUtf8("1 aguardando funcionário")), qPrintable(result));
            QCOMPARE(w.day(1, QDate(2025, 10, 6)), QString("07:58 12:01 13:00 18:02"));
        }
        QVERIFY(window.btImportar->isEnabled());
        QVERIFY(!window.btCancelar->isEnabled());
        render(window, "TfrImportaAfd_resultado_" + language);

        window.pcPaginas->setCurrentWidget(window.tsPendentes);
        // The single pending row is José's identifier, with the name from the employee record and
        // one punch waiting.
        QCOMPARE(window.tvPendentes->rowCount(), 1);
        QCOMPARE(window.tvPendentes->item(0, 1)->text(), QString::fromLatin1(kJose));
        QCOMPARE(window.tvPendentes->item(0, 2)->text(), QString("JOSE DE SOUZA"));
        QCOMPARE(window.tvPendentes->item(0, 3)->text(), QString("1"));
        render(window, "TfrImportaAfd_pendentes_" + language);
    }

    setActiveLanguage(kPortugues);
    // José now has the CPF, so a fresh window's transfer moves his punch to 06/10 and empties the
    // pending table.
    w.setCpf(2, kJose);
    TfrImportaAfd window(*w.ponto);
    window.show();
    window.pcPaginas->setCurrentWidget(window.tsPendentes);
    window.btTransferir->click();
    QCOMPARE(window.tvPendentes->rowCount(), 0);
    QVERIFY(!w.messages.shown.empty());
    QVERIFY(w.messages.shown.back().text.contains(QString::fromUtf8("1 marcações de 1 funcionários")));
    QCOMPARE(w.day(2, QDate(2025, 10, 6)), QString("08:00"));
}

QTEST_MAIN(AfdImportWindowTest)
#include "AfdImportWindowTest.moc"
