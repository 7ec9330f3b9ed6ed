#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

class QObject;

// Blocking HTTP GET on libcurl. Every fetch has a budget of time and of size, so a dead,
// slow or endless server holds the caller only for seconds and never for more bytes than
// the thing fetched can have.
namespace Http {

struct Response {
    bool connected = false; // a connection was made and an answer read
    long status = 0;
    QByteArray body;
    QString error;
};

struct Budget {
    long connectSeconds;
    long totalSeconds;
    qint64 maxBytes; // a longer body ends the fetch, which then counts as failed
};

// Dashboard pictures and user photos: a dead or endless picture server holds nothing for
// longer than 3 s, and no picture is larger than 10 MB.
constexpr Budget PictureBudget{3, 3, 10 * 1024 * 1024};

Response get(const QString& url, const Budget& budget);

// The document-fetch routine: a status of 100-299 writes the body to fileName (toFile)
// as it arrives and returns the file name, or returns the body as text; anything else,
// or a body over the budget, returns "" and leaves the file as it was. A file that cannot
// be created or written throws AppError. A fetch on a worker may be given a stop flag: once
// it is set the fetch ends within about a second, as a failed one.
QString getDocument(const QString& url, bool toFile, const QString& fileName, const Budget& budget,
                    const std::atomic_bool* stop = nullptr);

// The picture fetch: the body whatever the status once connected, empty when no
// connection was made.
QByteArray fetchBody(const QString& url, const Budget& budget = PictureBudget);

// The picture fetch on a worker thread: done(body) runs later on the GUI thread, unless
// receiver is gone by then. The caller stays responsive meanwhile.
void fetchBodyLater(const QString& url, QObject* receiver, std::function<void(const QByteArray&)> done,
                    const Budget& budget = PictureBudget);

} // namespace Http
