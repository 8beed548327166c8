#pragma once
// "Sobre o Vymar II": the program's line and version, links to the support
// address and to the web site, and "Fechar".
#include <QDialog>

class QLabel;
class QPushButton;

class TfrSobreSolvane : public QDialog {
public:
    explicit TfrSobreSolvane(QWidget *parent = nullptr);

    QLabel *lbDescricao;
    QLabel *lbVersao;
    QLabel *lkEmail;   // a new message to the support address
    QLabel *lkSite;    // the web site
    QPushButton *btFechar;
};
