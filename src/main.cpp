// The program entry: settings and main window first, then the data folder
// (asking for one when needed) and the data modules behind the splash window,
// then the message loop; the main window opens every table when first shown.
#include "app/MainMenuActions.h"
#include "app/TfrPrincipalSolvane.h"
#include "app/TfrProgressoCorrecao.h"
#include "app/TfrSelecionarCaminhoTabelas.h"
#include "app/TfrSplashSolvane.h"
#include "app/VymarApplication.h"
#include "data/OpenAllTables.h"
#include "data/TableCheck.h"
#include "data/TDmCadastro.h"
#include "data/TDmPonto.h"
#include "platform/MessageService.h"
#include "platform/SingleInstance.h"
#include "platform/ui/QtMessageService.h"
#include "settings/Configuracao.h"

#include <QApplication>
#include <QDir>
#include <memory>


// The order matters: message service, settings, main window and folder selection come first; the
// data modules next, with a startup error ending the program with code 1; the folder lock after
// that; the tables open only when the main window is first shown.
int main(int argc, char **argv)
{
    VymarApplication app(argc, argv);
    QApplication::setApplicationName("VymarII");
    QtMessageService messages;
    // Every showError and showMessage below goes through this service, which stays alive until
    // main returns.
    setMessageService(&messages);

    // Settings are restored before anything reads configuracao(), including the folder lock below,
    // which uses PastaTabelas_Text.
    configuracao().restore();
    TfrPrincipalSolvane principal;

    TfrSelecionarCaminhoTabelas selecionarCaminho;
    // Registered before TDmCadastro is built; the pointer refers to a local that lives until main
    // returns.
    setFolderSelection(&selecionarCaminho);

    std::unique_ptr<TDmCadastro> cadastro;
    try {
        // The callback shows the splash window modally. Any EngineError from building the data
        // module is shown to the user and ends the program with code 1.
        cadastro = std::make_unique<TDmCadastro>([] {
            TfrSplashSolvane splash;
            splash.exec();
        });
    } catch (const EngineError &e) {
        showError(QString::fromUtf8("Não foi possível preparar a pasta das tabelas."), e.message(),
                  QString::fromUtf8("Erro"));
        return 1;
    }
    TDmPonto ponto(*cadastro);
    TfrProgressoCorrecao progressoCorrecao;
    MainMenuActions menuActions(principal, *cadastro, ponto);

    // A cancelled startup quits with code 0 and opens no table, though ponto and the menu actions
    // are already built.
    if (cadastro->startupCancelled())
        return 0;
    // The lock is held until main returns; a failed lock quits with code 0.
    const auto lock = lockDataFolder(configuracao().PastaTabelas_Text);
    if (!lock)
        return 0;

    RepairProgressBar pbCorrecao(progressoCorrecao);
    principal.setRepairProgressBar(&pbCorrecao);
    // Captures locals by reference; all of them outlive app.exec().
    principal.onFirstShow = [&] {
        try {
            const auto report = OpenAllTables(*cadastro, ponto, &pbCorrecao, [&](const QString &table, bool start) {
                if (start)
                    progressoCorrecao.showFor(table);
                else
                    progressoCorrecao.hideWindow();
            });
            // Cursors that failed to open are listed together in one message, and the rest stay
            // open.
            if (!report.failedCursors.isEmpty())
                showError(QString::fromUtf8("Problema na abertura das tabelas\n%1").arg(report.failedCursors.join(", ")),
                          report.lastError, QString::fromUtf8("Erro"));
        } catch (const EngineError &e) {
            // An exception may come mid-table, so the progress window is hidden before the error
            // shows.
            progressoCorrecao.hideWindow();
            showError(QString::fromUtf8("Problema na abertura das tabelas"), e.message(), QString::fromUtf8("Erro"));
        }
        // Tables salvaged at the connection or at the opening: what each kept.
        const std::vector<TableRepair> repairs = TakeTableRepairs();
        if (!repairs.empty())
            showMessage(TableRepairText(repairs), QString(),
                        TableRepairsLostRows(repairs) ? MsgIcon::Warning : MsgIcon::Information, mbOK);
        if (const auto notice = configuracao().takeStartDayNotice())
            showMessage(*notice, QString(), MsgIcon::Information, mbOK);
    };
    principal.onClose = [&] {
        // Closes every cursor of the registration database as the main window closes.
        cadastro->dbCadastro.closeAllCursors();
    };
    principal.showMaximized();
    return app.exec();
}
