#include "HttpGet.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct Download
{
    QByteArray body;
    qint64 maxBytes = 0;
    bool overCap = false;
};

size_t collect(char *data, size_t size, size_t count, void *userData)
{
    auto *download = static_cast<Download *>(userData);
    const size_t bytes = size * count;
    if (download->body.size() + qint64(bytes) > download->maxBytes) {
        download->overCap = true;
        return 0; // makes libcurl abort the transfer
    }
    download->body.append(data, qsizetype(bytes));
    return bytes;
}

void initialiseOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

HttpResult httpGet(const QString &url, const HttpLimits &limits)
{
    initialiseOnce();
    HttpResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.error = QStringLiteral("HTTP client could not be created");
        return result;
    }

    Download download;
    download.maxBytes = limits.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();

    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_PROXY, ""); // never an environment proxy
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Refuses an announced oversize body before any of it is read; the write callback catches the rest.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &download);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);

    if (download.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = QStringLiteral("reply body larger than %1 bytes").arg(limits.maxBodyBytes);
    } else if (code != CURLE_OK) {
        result.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    } else if (result.status < 200 || result.status > 299) {
        result.error = QStringLiteral("HTTP status %1").arg(result.status);
    } else {
        result.ok = true;
        result.body = std::move(download.body);
    }
    return result;
}

HttpResult httpGetKeepingEventsFlowing(const QString &url, const HttpLimits &limits)
{
    HttpResult result;
    std::unique_ptr<QThread> worker(QThread::create([&] { result = httpGet(url, limits); }));
    QEventLoop loop;
    // Queued to this thread: a worker that ends before the loop runs still ends it.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (QCoreApplication::instance() != nullptr)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    return result;
}
