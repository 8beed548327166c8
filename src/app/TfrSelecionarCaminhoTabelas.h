#pragma once
// The question asked at start-up when the stored data folder does not exist.
// Its tag is the start-up verdict: 0 go on, 1 the user pressed "Cancelar" and
// the program ends once start-up has finished.
#include "platform/FolderSelection.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrSelecionarCaminhoTabelas : public QDialog, public FolderSelection {
    Q_OBJECT
public:
    explicit TfrSelecionarCaminhoTabelas(QWidget *parent = nullptr);

    QLabel *lbCaminho;
    QLineEdit *rxSelecionarCaminho;
    QToolButton *rxSelecionarCaminhoBotao;  // browse button of the directory field
    QPushButton *rxsbOk;
    QPushButton *rxsbCancelar;

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The folder confirmed with "Ok" since the window was last shown; empty otherwise.
    QString chosenFolder() const { return chosen_; }

    // FolderSelection: fills the directory field, shows the window modally and
    // answers the folder confirmed with "Ok" and whether the tag ended at 1.
    FolderSelectionResult select(const QString &proposedFolder) override;

public slots:
    void rxsbOkClick();
    void rxsbCancelarClick();
    // Opens the system's folder dialog from the directory field.
    void rxSelecionarCaminhoButtonClick();
    // Puts a folder picked in the folder dialog into the field, ending in "/".
    void rxSelecionarCaminhoAfterDialog(const QString &picked);

protected:
    void showEvent(QShowEvent *event) override;

private:
    int tag_ = 0;
    QString chosen_;
};
