#include "Http.h"

#include "AppError.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QPointer>
#include <QThreadPool>
#include <curl/curl.h>

namespace {
struct Sink {
    QByteArray* body;
    qint64 maxBytes;
    bool tooLarge = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<Sink*>(target);
    const size_t n = size * count;
    if (sink->body->size() + qint64(n) > sink->maxBytes) {
        sink->tooLarge = true;
        return 0; // libcurl ends the transfer with a write error
    }
    sink->body->append(data, qsizetype(n));
    return n;
}

// The body of a 100-299 answer goes to the file as it arrives; the file replaces the old one
// only once the whole body is there.
struct FileSink {
    CURL* curl;
    QSaveFile* file;
    qint64 maxBytes;
    qint64 written = 0;
    bool checked = false;
    bool tooLarge = false;
    bool openFailed = false;
    bool writeFailed = false;
};

bool statusOk(long status)
{
    return status >= 100 && status <= 299;
}

size_t writeToFile(char* data, size_t size, size_t count, void* target)
{
    auto* sink = static_cast<FileSink*>(target);
    const size_t n = size * count;
    if (!sink->checked) {
        sink->checked = true;
        long status = 0;
        curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &status);
        if (!statusOk(status))
            return 0; // nothing of another answer is kept
        if (!sink->file->open(QIODevice::WriteOnly)) {
            sink->openFailed = true;
            return 0;
        }
    }
    if (sink->written + qint64(n) > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;
    }
    if (sink->file->write(data, qint64(n)) != qint64(n)) {
        sink->writeFailed = true;
        return 0;
    }
    sink->written += qint64(n);
    return n;
}

// Initialised once, before the first transfer on any thread; never cleaned up, since a
// picture fetch may still run on a worker while the program ends.
void initCurl()
{
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(done);
}

// libcurl calls it while the transfer runs, at least about once a second even when nothing comes.
int stopWhenAsked(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic_bool*>(stop)->load() ? 1 : 0;
}

// One GET with the budget; the body goes to write(data). Returns libcurl's result, the
// status and the error text.
CURLcode perform(const QString& url, const Http::Budget& budget, curl_write_callback write, void* data,
                 long* status, QString* error, const std::atomic_bool* stop = nullptr)
{
    initCurl();
    CURL* curl = curl_easy_init();
    if (!curl) {
        *error = QStringLiteral("curl_easy_init failed");
        return CURLE_FAILED_INIT;
    }
    if (write == writeToFile)
        static_cast<FileSink*>(data)->curl = curl;
    const QByteArray u = url.toUtf8();
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, u.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, data);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, budget.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, budget.totalSeconds);
    // A server that says the body is too long is refused before it sends it.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(budget.maxBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    if (stop) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, stopWhenAsked);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(stop));
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, status);
    if (rc != CURLE_OK)
        *error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
    curl_easy_cleanup(curl);
    return rc;
}

QString tooLargeText(const Http::Budget& budget)
{
    return QStringLiteral("A válasz nagyobb %1 bájtnál.").arg(budget.maxBytes);
}
} // namespace

namespace Http {

Response get(const QString& url, const Budget& budget)
{
    Response r;
    Sink sink{&r.body, budget.maxBytes};
    const CURLcode rc = perform(url, budget, appendBody, &sink, &r.status, &r.error);
    r.connected = rc == CURLE_OK;
    if (rc != CURLE_OK)
        r.body.clear();
    if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
        r.error = tooLargeText(budget);
    return r;
}

QString getDocument(const QString& url, bool toFile, const QString& fileName, const Budget& budget,
                    const std::atomic_bool* stop)
{
    if (!toFile) {
        const Response r = get(url, budget);
        return r.connected && statusOk(r.status) ? QString::fromUtf8(r.body) : QString(QLatin1String(""));
    }
    QSaveFile file(fileName);
    FileSink sink{nullptr, &file, budget.maxBytes};
    long status = 0;
    QString error;
    const CURLcode rc = perform(url, budget, writeToFile, &sink, &status, &error, stop);
    if (sink.openFailed)
        throw AppError(QStringLiteral("Nem hozható létre a fájl: %1").arg(fileName));
    if (sink.writeFailed)
        throw AppError(QStringLiteral("Nem írható a fájl: %1").arg(fileName));
    if (rc != CURLE_OK || !statusOk(status))
        return QString(QLatin1String("")); // the unfinished file is dropped with the QSaveFile
    // An empty body calls no write: the file is made here.
    if (!file.isOpen() && !file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("Nem hozható létre a fájl: %1").arg(fileName));
    if (!file.commit())
        throw AppError(QStringLiteral("Nem írható a fájl: %1").arg(fileName));
    return fileName;
}

QByteArray fetchBody(const QString& url, const Budget& budget)
{
    const Response r = get(url, budget);
    return r.connected ? r.body : QByteArray();
}

void fetchBodyLater(const QString& url, QObject* receiver, std::function<void(const QByteArray&)> done,
                    const Budget& budget)
{
    initCurl();
    QPointer<QObject> target(receiver);
    QThreadPool::globalInstance()->start([url, budget, target, done = std::move(done)] {
        const QByteArray body = fetchBody(url, budget);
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
