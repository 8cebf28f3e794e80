#include "OpenAddress.h"

#include "TextRules.h"

#include <QDesktopServices>

namespace {
OpenHandler &installedHandler()
{
    static OpenHandler handler;
    return handler;
}
} // namespace

std::optional<QUrl> openableAddress(const QString &address)
{
    const QString text = Trim(address);
    if (text.isEmpty())
        return std::nullopt;
    QString candidate = text;
    if (candidate.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        candidate.prepend(QStringLiteral("http://"));
    const QUrl url(candidate, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

void openAddress(QWidget *, const QString &address)
{
    const std::optional<QUrl> url = openableAddress(address);
    if (!url)
        return;
    if (installedHandler())
        installedHandler()(*url);
    else
        QDesktopServices::openUrl(*url);
}

OpenHandler setOpenHandler(OpenHandler handler)
{
    OpenHandler previous = std::move(installedHandler());
    installedHandler() = std::move(handler);
    return previous;
}
