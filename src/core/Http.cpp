#include "Http.h"

#include "AppError.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <curl/curl.h>

namespace {
struct Sink {
    QByteArray* body;
    qint64 maxBytes;
};

size_t appendBody(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<Sink*>(target);
    const size_t n = size * count;
    if (sink->maxBytes > 0 && sink->body->size() + qint64(n) > sink->maxBytes)
        return 0; // libcurl ends the transfer with a write error
    sink->body->append(data, qsizetype(n));
    return n;
}

// Initialised once, before the first transfer on any thread; never cleaned up, since a
// picture fetch may still run on a worker while the program ends.
void initCurl()
{
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(done);
}
} // namespace

namespace Http {

Response get(const QString& url, const Timeouts& timeouts)
{
    initCurl();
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
    Sink sink{&r.body, timeouts.maxBytes};
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeouts.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeouts.totalSeconds);
    if (timeouts.maxBytes > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(timeouts.maxBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    r.connected = rc == CURLE_OK;
    if (rc == CURLE_WRITE_ERROR || rc == CURLE_FILESIZE_EXCEEDED) {
        r.body.clear();
        r.error = QStringLiteral("A válasz nagyobb %1 bájtnál.").arg(timeouts.maxBytes);
    } else if (rc != CURLE_OK) {
        r.body.clear();
        r.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
    }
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

void fetchBodyLater(const QString& url, QObject* receiver, std::function<void(const QByteArray&)> done,
                    const Timeouts& timeouts)
{
    initCurl();
    QPointer<QObject> target(receiver);
    QThreadPool::globalInstance()->start([url, timeouts, target, done = std::move(done)] {
        const QByteArray body = fetchBody(url, timeouts);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, done, body] {
                if (target)
                    done(body);
            },
            Qt::QueuedConnection);
    });
}

} // namespace Http
