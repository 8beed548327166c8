/*
 * Small password dialog with a masked field, OK wired to accept and Cancelar to reject, plus a
 * static check of typed text against a fixed code. The dialog itself checks nothing: the caller
 * reads edSenha after exec and passes the text to isAccessCode.
 */
#include "app/TfrSenha.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrSenha::TfrSenha(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrSenha"));
    setWindowTitle(QString::fromUtf8("Senha Necessária"));
    // Removes the help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    lbSenha = new QLabel(QStringLiteral("Informe a Senha"), this);
    lbSenha->setObjectName(QStringLiteral("lbSenha"));
    edSenha = new QLineEdit(this);
    edSenha->setObjectName(QStringLiteral("edSenha"));
    edSenha->setEchoMode(QLineEdit::Password);
    lbSenha->setBuddy(edSenha);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbSenha);
    layout->addWidget(edSenha);
    layout->addLayout(buttons);
    setFixedWidth(260);
    // Focus starts in the field, so the code can be typed at once.
    edSenha->setFocus();
}

// Lower-casing the typed text makes the match ignore letter case; nothing is trimmed, so leading
// or trailing spaces make it fail.
bool TfrSenha::isAccessCode(const QString &typed) { return typed.toLower() == QLatin1String("wolfgarden7741"); }
