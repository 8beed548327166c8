/*
 * Builds a modal notice dialog with a read-only rich-text viewer above a close button on the right
 * that accepts the dialog. The HTML comes from the static noticeText and is loaded into the viewer
 * on each show, so the content is reset every time the dialog opens, and focus goes to the close
 * button.
 */
#include "time/ui/TFormAvisoTabela.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

// The dialog owns the viewer and the button, so they are deleted with it. The stretch pushes the
// button to the right.
TFormAvisoTabela::TFormAvisoTabela(QWidget *parent) : QDialog(parent)
{
    setObjectName("TFormAvisoTabela");
    setWindowTitle("Aviso");
    resize(560, 440);
    auto *layout = new QVBoxLayout(this);
    reAviso = new QTextBrowser(this);
    reAviso->setObjectName("reAviso");
    reAviso->setReadOnly(true);
    layout->addWidget(reAviso);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btFechar = new QPushButton("Fechar", this);
    btFechar->setObjectName("btFechar");
    // As the default button, Fechar also answers Enter, and accept ends exec() for callers that
    // run the dialog modally.
    btFechar->setDefault(true);
    buttons->addWidget(btFechar);
    layout->addLayout(buttons);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);
}

QString TFormAvisoTabela::noticeText()
{
    // fromUtf8 decodes the accented characters of the literal. The text is rebuilt on each call
    // and is not cached.
    return QString::fromUtf8(
        "<p><b>IMPORTANTE</b></p>"
        "<p>Este aviso tem apenas a finalidade de esclarecer a jornada de trabalho. O fabricante do sistema "
        "não se responsabiliza por configurações de tabelas de horários feitas sob critérios impróprios.</p>"
        "<p>Quanto aos limites de tolerância, siga as orientações do seu contador e do seu assessor "
        "jurídico.</p>"
        "<p><b>Da jornada de trabalho (Consolidação das Leis do Trabalho)</b></p>"
        "<p>A duração normal do trabalho, para os empregados em qualquer atividade privada, não excederá de "
        "8 (oito) horas diárias, desde que não seja fixado expressamente outro limite.</p>"
        "<p>Não serão descontadas nem computadas como jornada extraordinária as variações de horário no "
        "registro de ponto não excedentes de cinco minutos, observado o limite máximo de dez minutos "
        "diários.</p>"
        "<p>O tempo despendido pelo empregado até o local de trabalho e para o seu retorno, por qualquer meio "
        "de transporte, não será computado na jornada de trabalho, salvo quando, tratando-se de local de "
        "difícil acesso ou não servido por transporte público, o empregador fornecer a condução.</p>"
        "<p>Considera-se trabalho em regime de tempo parcial aquele cuja duração não exceda a vinte e cinco "
        "horas semanais.</p>");
}

void TFormAvisoTabela::showEvent(QShowEvent *event)
{
    // The HTML is loaded here rather than in the constructor, so each show starts from the full
    // notice. Focus is set before the base handler runs.
    reAviso->setHtml(noticeText());
    btFechar->setFocus();
    QDialog::showEvent(event);
}
