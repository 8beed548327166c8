/*
 * Routes every external open through one replaceable opener kept in a function-local static.
 * openExternal uses it when one is installed and the desktop services otherwise, and
 * setExternalOpener swaps it, handing back the one it replaced.
 */
#include "platform/ui/ExternalOpen.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace {
ExternalOpener &currentOpener()
{
    static ExternalOpener opener;
    return opener;
}
} // namespace

bool openExternal(const QUrl &url)
{
    if (const ExternalOpener &opener = currentOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

ExternalOpener setExternalOpener(ExternalOpener opener)
{
    ExternalOpener previous = std::move(currentOpener());
    currentOpener() = std::move(opener);
    return previous;
}

QUrl webAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    return QUrl::fromUserInput(trimmed.contains(QStringLiteral("://")) ? trimmed : QStringLiteral("http://") + trimmed);
}

QUrl mailMessage(const QString &address, const QString &subject)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address.trimmed());
    if (!subject.isEmpty()) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("subject"), subject);
        url.setQuery(query);
    }
    return url;
}
