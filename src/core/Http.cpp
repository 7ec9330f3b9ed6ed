#include "Http.h"

#include "AppError.h"

#include <QFile>
#include <curl/curl.h>

namespace {
size_t appendBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};
} // namespace

namespace Http {

Response get(const QString& url, const Timeouts& timeouts)
{
    static CurlGlobal global;
    Response r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = QStringLiteral("curl_easy_init failed");
        return r;
    }
    const QByteArray u = url.toUtf8();
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeouts.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeouts.totalSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    r.connected = rc == CURLE_OK;
    if (rc != CURLE_OK)
        r.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
    curl_easy_cleanup(curl);
    return r;
}

QString getDocument(const QString& url, bool toFile, const QString& fileName, const Timeouts& timeouts)
{
    const Response r = get(url, timeouts);
    if (!r.connected || r.status < 100 || r.status > 299)
        return QString(QLatin1String(""));
    if (!toFile)
        return QString::fromUtf8(r.body);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw AppError(QStringLiteral("Nem hozható létre a fájl: %1").arg(fileName));
    if (file.write(r.body) != r.body.size())
        throw AppError(QStringLiteral("Nem írható a fájl: %1").arg(fileName));
    return fileName;
}

QByteArray fetchBody(const QString& url, const Timeouts& timeouts)
{
    const Response r = get(url, timeouts);
    return r.connected ? r.body : QByteArray();
}

} // namespace Http
