/*
 * Checks the text catalogues: every message key the windows use in Portuguese and Spanish, the
 * fallback to Portuguese, switching the active language, parsing of line breaks and malformed
 * lines, the compiled catalogue resources, and message boxes shown through a scripted service.
 * Tests that change the global active language hold a PortugueseAfter, so the next test starts in
 * Portuguese even when an ASSERT ends a test early. Expected strings are compared character for
 * character with the catalogue contents, so any change to a catalogue text must be mirrored in
 * these tables.
 */
#include "settings/Catalogue.h"
#include "settings/Language.h"
#include "support/ScriptedMessageService.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Restores Portuguese after a test that switches language.
struct PortugueseAfter {
    // A destructor runs on every way out of the test body, including the early return of a failed
    // ASSERT.
    ~PortugueseAfter() { setActiveLanguage(kPortugues); }
};

// A row with a null catalogue name (all of kMarkingRows) gets its catalogue filled in by
// allMessageRows().
struct MessageRow {
    const char *catalogue;
    const char *key;
    const char *portugues;
    const char *espanhol;  // nullptr: no Spanish text
};

const MessageRow kMainRows[] = {
    {"TfrPrincipalSolvane", "STR_01", "Cadastro de Cargos", "Catastro de Cargos"},
    {"TfrPrincipalSolvane", "STR_02", "Cadastro de Setores", "Catastro de Sectores"},
    {"TfrPrincipalSolvane", "STR_03", "Cadastro de Departamentos", "Catastro de Departamentos"},
    {"TfrPrincipalSolvane", "STR_04", "Cadastro de Centros de Custo", "Catastro de Centros de Coste"},
    {"TfrPrincipalSolvane", "STR_06", "Relatório de Cargos", "Informe de Cargos"},
    {"TfrPrincipalSolvane", "STR_07", "Relatório de Setores", "Informe de Sectores"},
    {"TfrPrincipalSolvane", "STR_08", "Relatório de Departamentos", "Informe de Departamentos"},
    {"TfrPrincipalSolvane", "STR_09", "Relatório de Centros de Custo", "Informe de Centros de Coste"},
    {"TfrPrincipalSolvane", "STR_13", "O preenchimento do campo CNPJ é obrigatório.",
     "El preenchimento del campo CNPJ es obligatorio."},
    {"TfrPrincipalSolvane", "STR_14", "O preenchimento do campo Crachá é obrigatório.",
     "El preenchimento del campo Crachá es obligatorio."},
    {"TfrPrincipalSolvane", "STR_18", "Redefinir Folgas e DUNT's", "Redefinir Huelgas y DUNT´s"},
    {"TfrPrincipalSolvane", "STR_19", "Selecionar", "Seleccionar"},
    {"TfrPrincipalSolvane", "STR_26", "Ocorreu um erro ao renomear o arquivo de transferência",
     "Ocurrió un error al renomear el archivo de transferencia"},
    {"TfrPrincipalSolvane", "STR_29", "Motivos de Abono", nullptr},
    {"TfrPrincipalSolvane", "STR_31", "Data", "Fecha"},
    {"TfrPrincipalSolvane", "STR_32", "Entrada", "Entrada"},
    {"TfrPrincipalSolvane", "STR_33", "Saída", "Salida"},
    {"TfrPrincipalSolvane", "STR_34", "H.Trabalhada", "H.Trabajada"},
    {"TfrPrincipalSolvane", "STR_35", "H.Faltosa", "H.Faltosa"},
    {"TfrPrincipalSolvane", "STR_36", "Atraso", "Atraso"},
    {"TfrPrincipalSolvane", "STR_37", "E.Normal", "E.Normal"},
    {"TfrPrincipalSolvane", "STR_38", "E.Folga", "E.Descanso"},
    {"TfrPrincipalSolvane", "STR_39", "E.Noturna", "E.Nocturna"},
    {"TfrPrincipalSolvane", "STR_40", "EF Noturna", "EF Nocturna"},
    {"TfrPrincipalSolvane", "STR_41", "H.Noturna", "H.Nocturna"},
    {"TfrPrincipalSolvane", "STR_42", "Totais ==>", "Totales ==>"},
    {"TfrPrincipalSolvane", "STR_43", "Atenção", nullptr},
    {"TfrPrincipalSolvane", "STR_44", "A Hora digitada não é Válida.", nullptr},
    {"TfrCalculo", "STR_01", "Deseja apagar os apontamentos existentes ?",
     "Anhela apagar los apuntamientos existentes ?"},
    {"TfrCalculo", "STR_02", "Cálculo Automático de Apontamentos", "Cálculo Automático de Apuntamientos"},
    {"TfrConfiguracao", "STR_02",
     "Ocorreu um erro ao tentar fechar as atuais tabelas!\nReinicie o Solvane e tente novamente!",
     "¡Ocurrió un error al intentar cerrar las actuales tablas!\n¡Reinicie el Solvane e intente nuevamente!"},
    {"TfrEmpresa", "STR_01", "Já existe uma empresa com este CNPJ cadastrado.",
     "Ya existe una empresa con este CNPJ registrado."},
    {"Tfrmtabelahorario", "STR_01", "Atenção", nullptr},
    {"Tfrmtabelahorario", "STR_03", "Já existe uma Tabela de Horário cadastrada com este Código.", nullptr},
    {"Tfrmtabelahorario", "STR_04",
     "Já existe uma Tabela de Horário com esta Descrição.\nDeseja salvar a Tabela com a Mesma Descrição?",
     nullptr},
};

// The same keys are in the three marking windows' catalogues.
const MessageRow kMarkingRows[] = {
    {nullptr, "STR_01", "Apontamento Coletivo >>", "Apuntamiento Colectivo >>"},
    {nullptr, "STR_02", "Somente este dia", "Solamente este día"},
    {nullptr, "STR_03", "Todos os dias", "Todos los días"},
    {nullptr, "STR_04", "Todos os Domingos", "Todos los Domingos"},
    {nullptr, "STR_05", "Todas as Segundas-Feiras", "Todos los Lunes"},
    {nullptr, "STR_06", "Todas as Terças-Feiras", "Todos los Martes"},
    {nullptr, "STR_07", "Todas as Quartas-Feiras", "Todos los Miércoles"},
    {nullptr, "STR_08", "Todas as Quintas-Feiras", "Todos los Jueves"},
    {nullptr, "STR_09", "Todas as Sextas-Feiras", "Todos los Viernes"},
    {nullptr, "STR_10", "Todos os Sábados", "Todos los Sábado"},
    {nullptr, "STR_11", "<< Apontamento Individual", "<< Apuntamiento Individual"},
    {nullptr, "STR_12", "Você está preste a copiar o apontamento p/", "Está preste a copiar el apuntamiento p/"},
    {nullptr, "STR_13", "Funcionarios. Confirma?", "Funcionarios. ¿Confirma?"},
    {nullptr, "STR_14", "Apontar ", "Apuntar "},
};

// Copies the 35 main rows, then appends the 14 marking rows once for each of the three marking
// windows. That makes 42 more rows, 77 in all.
std::vector<MessageRow> allMessageRows()
{
    std::vector<MessageRow> rows(std::begin(kMainRows), std::end(kMainRows));
    for (const char *window : {"TfrApontarDia", "TfrApontarPeriodo", "TfrApontarRegistro"})
        for (MessageRow row : kMarkingRows) {
            row.catalogue = window;
            rows.push_back(row);
        }
    return rows;
}

// The literals in this file are UTF-8 bytes; converting them with fromUtf8 makes accented text
// compare equal with the catalogue's QStrings.
QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

TEST(CatalogueTest, EveryMessageKeyResolvesInBothLanguagesAndMissingSpanishFallsBackToPortuguese)
{
    for (const MessageRow &row : allMessageRows()) {
        // Makes a failure name the catalogue and key of the row being checked.
        SCOPED_TRACE(std::string(row.catalogue) + " " + row.key);
        const Catalogue &cat = catalogue(u(row.catalogue));
        // ASSERT stops at the first missing key, because the checks after it would only compare
        // against empty text.
        ASSERT_TRUE(cat.contains(CatalogueSection::stStrings, u(row.key)));
        EXPECT_EQ(cat.text(u(row.key), kPortugues), u(row.portugues));
        // text() in Spanish falls back to Portuguese when there is no Spanish entry. rawText() on
        // the next line returns an empty QString in that case, which tells a missing entry apart
        // from the fallback.
        EXPECT_EQ(cat.text(u(row.key), kEspanhol), u(row.espanhol ? row.espanhol : row.portugues));
        EXPECT_EQ(cat.rawText(CatalogueSection::stStrings, u(row.key), kEspanhol),
                  row.espanhol ? u(row.espanhol) : QString());
    }
}

TEST(CatalogueTest, TextFollowsTheActiveLanguageAndItsDialogCaptions)
{
    PortugueseAfter restore;
    const Catalogue &main = catalogue("TfrPrincipalSolvane");
    // The test relies on every earlier test having restored Portuguese.
    EXPECT_EQ(activeLanguage(), kPortugues);
    // Without a language argument, text() and dialogCaption() follow the active language.
    EXPECT_EQ(main.text("STR_31"), "Data");
    EXPECT_EQ(dialogCaption(mbYes), "&Sim");

    setActiveLanguage(kEspanhol);
    EXPECT_TRUE(isSpanishActive());
    EXPECT_EQ(main.text("STR_31"), "Fecha");
    // STR_44 has no Spanish text, so the Portuguese text is shown even while Spanish is active.
    EXPECT_EQ(main.text("STR_44"), u("A Hora digitada não é Válida."));
    EXPECT_EQ(dialogCaption(mbYes), u("&Sí"));
    EXPECT_EQ(dialogCaption(mbNoToAll), u("Nã&lo para Todos"));
    EXPECT_EQ(dialogCaption(MsgIcon::Information), u("Información"));

    setActiveLanguage(kPortugues);
    EXPECT_EQ(main.text("STR_31"), "Data");
    EXPECT_EQ(dialogCaption(mbIgnore), "&Ignorar");
    EXPECT_EQ(dialogCaption(MsgIcon::Warning), u("Advertência"));
}

TEST(CatalogueTest, LineBreaksBecomeRealLineBreaks)
{
    const QString text = catalogue("TfrConfiguracao").text("STR_02", kPortugues);
    EXPECT_EQ(text.split('\n'),
              QStringList({u("Ocorreu um erro ao tentar fechar as atuais tabelas!"),
                           u("Reinicie o Solvane e tente novamente!")}));

    // Older catalogues store the break as the bytes 0x19 0x1A; a backslash
    // not starting an escape (a folder name) stays.
    const Catalogue parsed = Catalogue::parse(
        "Teste", u("stStrings\tSTR_01\tPrimeira\x19\x1Asegunda\tUno\\ndos\n"
                   "stStrings\tSTR_02\tTabelas\\\tC:\\\\novo\n"));
    EXPECT_EQ(parsed.text("STR_01", kPortugues), "Primeira\nsegunda");
    EXPECT_EQ(parsed.text("STR_01", kEspanhol), "Uno\ndos");
    EXPECT_EQ(parsed.text("STR_02", kPortugues), "Tabelas\\");
    EXPECT_EQ(parsed.text("STR_02", kEspanhol), "C:\\novo");
}

TEST(CatalogueTest, EveryCompiledCatalogueParsesAndCarriesDialogCaptionsAndLocales)
{
    const QStringList names = catalogueNames();
    for (const char *expected : {"TfrPrincipalSolvane", "TfrCalculo", "TfrConfiguracao", "TfrEmpresa",
                                 "Tfrmtabelahorario", "TfrApontarDia", "TfrApontarPeriodo",
                                 "TfrApontarRegistro"})
        EXPECT_TRUE(names.contains(u(expected))) << expected;

    const Catalogue &main = catalogue("TfrPrincipalSolvane");
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        // Each listed catalogue is read again from its Qt resource and parsed with an error list,
        // independently of the cached catalogue().
        QFile file(":/catalogues/" + name + ".txt");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList errors;
        const Catalogue cat = Catalogue::parse(name, QString::fromUtf8(file.readAll()), &errors);
        EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
        // Every catalogue carries the same 15 dialog captions as the main one.
        EXPECT_EQ(cat.dialogCaptions(kPortugues), main.dialogCaptions(kPortugues));
        EXPECT_EQ(cat.dialogCaptions(kPortugues).size(), 15u);
        // The Spanish captions are compared only where the catalogue lists Spanish; a
        // single-language catalogue has none of its own.
        if (cat.languages().contains(kEspanhol))
            EXPECT_EQ(cat.dialogCaptions(kEspanhol), main.dialogCaptions(kEspanhol));
        // The locale entries are checked in every catalogue, so each file must carry its own
        // stLocales section.
        EXPECT_EQ(cat.text(CatalogueSection::stLocales, "Currency String", kPortugues), "R$ ");
        EXPECT_EQ(cat.text(CatalogueSection::stLocales, "Long Date Format", kEspanhol),
                  "dddd, d' de 'MMMM' de 'yyyy");
        EXPECT_EQ(cat.text(CatalogueSection::stLocales, "Short Time Format", kPortugues), "hh:mm");
    }

    const DialogCaptions es = main.dialogCaptions(kEspanhol);
    EXPECT_EQ(es.at("Retry"), "&Intente nuevamente");
    EXPECT_EQ(es.at("Ignore"), u("&Extrañar"));
    EXPECT_EQ(es.at("Help"), "&Ayuda");
}

TEST(CatalogueTest, MainWindowCaptionsKeepTheirBlanks)
{
    const Catalogue &main = catalogue("TfrPrincipalSolvane");
    struct Row {
        const char *key, *pt, *es;
    } rows[] = {
        {"miAjuda", " Ajuda ", " Ayuda "},
        {"miApontarDia", "Apontar Dia Individual/Coletivo", "Apuntar Día Individual/Coletivo"},
        {"miCalculo", "Calcula Atrasos, Horas Extras e Horas Faltosas Parciais",
         "Calcula Atrasos, Horas Extras y Horas Faltonas Parciales"},
        {"miArquivo", "Arquivo ", "Archivo "},
        {"btIncluirPonto", "Editar Ponto", "Editar Punto"},
    };
    // The captions keep their leading and trailing blanks, so nothing on the path from file to
    // text() may trim them.
    for (const Row &r : rows) {
        EXPECT_EQ(main.text(CatalogueSection::stCaptions, r.key, kPortugues), u(r.pt)) << r.key;
        EXPECT_EQ(main.text(CatalogueSection::stCaptions, r.key, kEspanhol), u(r.es)) << r.key;
    }
    // An stCollections key is a dotted path to one column title of a grid.
    EXPECT_EQ(main.text(CatalogueSection::stCollections, "dbgFuncionario.Columns[1].Title.Caption", kEspanhol),
              "Nombre");
}

TEST(CatalogueTest, SingleLanguageCatalogueAnswersPortugueseForSpanish)
{
    const Catalogue &schedules = catalogue("Tfrmtabelahorario");
    // This catalogue lists only Portuguese. Its raw Spanish text is empty, but a Spanish request
    // for its dialog captions still answers with the Portuguese ones.
    EXPECT_EQ(schedules.languages(), QStringList{kPortugues});
    EXPECT_EQ(schedules.rawText(CatalogueSection::stStrings, "STR_03", kEspanhol), QString());
    EXPECT_EQ(schedules.dialogCaptions(kEspanhol).at("Yes"), "&Sim");
}

TEST(CatalogueTest, MalformedLinesAreReportedAndSkipped)
{
    QStringList errors;
    const Catalogue cat = Catalogue::parse("Teste", u("# comentário\n"
                                                      "\n"
                                                      "stStrings\tSTR_01\tUm\tUno\n"
                                                      "stTexto\tSTR_02\tDois\tDos\n"
                                                      "stStrings\tSTR_03\n"
                                                      "stStrings\tSTR_01\tOutro\tOtro\n"
                                                      "languages\tEspanhol\n"),
                                           &errors);
    ASSERT_EQ(errors.size(), 4);
    EXPECT_TRUE(errors[0].contains("line 4")) << errors[0].toStdString();
    EXPECT_TRUE(errors[2].contains("duplicate")) << errors[2].toStdString();
    EXPECT_FALSE(cat.contains(CatalogueSection::stStrings, "STR_03"));
    // The duplicate is reported, yet its later value replaces the earlier one.
    EXPECT_EQ(cat.text("STR_01", kEspanhol), "Otro");
    // The rejected languages line leaves the full language list in place.
    EXPECT_EQ(cat.languages(), languageNames());
    EXPECT_EQ(cat.text("STR_99", kPortugues), QString());
    // An unknown catalogue name gives an empty catalogue instead of failing.
    EXPECT_TRUE(catalogue("TfrInexistente").isEmpty());
}

TEST(CatalogueTest, MessageBoxUsesTheDialogCaptionsOfTheActiveLanguage)
{
    PortugueseAfter restore;
    // The scripted service records each box it is asked to show and answers with the buttons
    // queued through answer().
    ScriptedMessageService scripted;
    const Catalogue &calc = catalogue("TfrCalculo");

    scripted.answer(mbYes);
    EXPECT_EQ(calc.messageBox(calc.text("STR_01"), "", MsgIcon::Confirmation, mbYes | mbNo), mbYes);
    ASSERT_EQ(scripted.shown.size(), 1u);
    EXPECT_EQ(scripted.shown[0].text, "Deseja apagar os apontamentos existentes ?");
    // The box gets exactly the buttons passed in, with the text already in the active language.
    EXPECT_EQ(scripted.shown[0].buttons, mbYes | mbNo);
    EXPECT_EQ(dialogCaption(mbYes), "&Sim");

    setActiveLanguage(kEspanhol);
    // A caption set by some window in another language is replaced by the
    // active language's when the box is shown.
    catalogue("TfrEmpresa").applyDialogCaptions(kPortugues);
    EXPECT_EQ(calc.messageBox(calc.text("STR_01"), "", MsgIcon::Confirmation, mbYes | mbNo, mbNo), mbNo);
    EXPECT_EQ(scripted.shown[1].text, "Anhela apagar los apuntamientos existentes ?");
    EXPECT_EQ(scripted.shown[1].defaultButton, mbNo);
    EXPECT_EQ(dialogCaption(mbYes), u("&Sí"));
    // The icon's caption also comes from the active language's set, here the Spanish confirmation
    // title.
    EXPECT_EQ(dialogCaption(MsgIcon::Confirmation), "Confirme");
}
