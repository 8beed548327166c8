#pragma once
// Opens a web address or a new mail message with the system's own programs.
// Tests replace the opener to see what would be opened without starting a
// browser.
#include <QUrl>
#include <functional>

// True when the system accepted the address.
bool openExternal(const QUrl &url);

using ExternalOpener = std::function<bool(const QUrl &)>;
// Installs `opener` until the returned previous one is installed again;
// an empty opener restores the system's.
ExternalOpener setExternalOpener(ExternalOpener opener);

// "http://" + a host name or address typed without a scheme.
QUrl webAddress(const QString &address);
// A new message to `address`, with `subject` when given.
QUrl mailMessage(const QString &address, const QString &subject = {});
