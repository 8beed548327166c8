#pragma once
// "Senha Necessária": asks the access code of the branding menu.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrSenha : public QDialog {
public:
    explicit TfrSenha(QWidget *parent = nullptr);

    QLabel *lbSenha;
    QLineEdit *edSenha;   // masked
    QPushButton *btOK;
    QPushButton *btCancelar;

    // The code in any letter case.
    static bool isAccessCode(const QString &typed);
};
