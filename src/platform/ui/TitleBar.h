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

// The width a window needs for its caption to show whole in the window
// manager's title bar (the caption in a bold face plus the icon and the
// close, minimise and maximise buttons).
inline int windowTitleRoom(const QWidget *window)
{
    QFont bold = window->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + 110;
}
