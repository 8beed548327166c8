#pragma once
// The notice shown after the first save of a new schedule table: what the
// schedule settles and what the labour law says about the working day and
// the tolerances. Caption "Aviso", read-only rich text, button "Fechar".
#include <QDialog>

class QPushButton;
class QTextBrowser;

class TFormAvisoTabela : public QDialog {
    Q_OBJECT
public:
    explicit TFormAvisoTabela(QWidget *parent = nullptr);

    // The notice, kept in the window and loaded into the viewer on every show.
    static QString noticeText();

    QTextBrowser *reAviso;
    QPushButton *btFechar;

protected:
    void showEvent(QShowEvent *event) override;
};
