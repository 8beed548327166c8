/*
 * Shows two information boxes in a row: first that the option is still being written, then where
 * to ask when it will be ready, with the customer service address taken from the branding
 * constants.
 */
#include "app/DevelopmentNotice.h"

#include "platform/Branding.h"
#include "platform/MessageService.h"

void ShowDevelopmentNotice()
{
    showMessage(QString::fromUtf8("Opção em desenvolvimento. Em breve será disponibilizada\n"
                                  "uma nova versão com este recurso implementado."),
                QString::fromUtf8("Atenção"), MsgIcon::Information);
    showMessage(QString::fromUtf8("Para saber quando esta versão estará disponível, escreva para o "
                                  "atendimento ao cliente da Halverin:\n%1")
                    .arg(QString::fromLatin1(branding::HalverinAtendimento)),
                QString::fromUtf8("Informação"), MsgIcon::Information);
}
