#pragma once
// The dark title bars of the main window's pages ("  Cadastro de Funcionário").
#include <QLabel>

inline QLabel *titleBar(const char *name, const QString &text, QWidget *parent)
{
    auto *bar = new QLabel(text, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setAutoFillBackground(true);
    bar->setStyleSheet(QStringLiteral("QLabel { background: #3F5F7F; color: white; font-weight: bold; padding: 3px; }"));
    return bar;
}
