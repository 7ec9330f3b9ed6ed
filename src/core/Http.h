#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QObject;

// Blocking HTTP GET on libcurl, with explicit time-outs so that a dead server can hold
// the program only for seconds.
namespace Http {

struct Response {
    bool connected = false; // a connection was made and an answer read
    long status = 0;
    QByteArray body;
    QString error;
};

struct Timeouts {
    long connectSeconds = 5;
    long totalSeconds = 60;
    qint64 maxBytes = 0; // a longer body is cut off and the fetch fails; 0: no limit
};

// Dashboard pictures and user photos: a dead or endless picture server holds nothing for
// longer than 3 s, and no picture is larger than 10 MB.
constexpr Timeouts PictureBudget{3, 3, 10 * 1024 * 1024};

Response get(const QString& url, const Timeouts& timeouts = {});

// The document-fetch routine: a status of 100-299 writes the body to fileName (toFile)
// and returns the file name, or returns the body as text; anything else returns "" and
// writes nothing. A file that cannot be created throws AppError.
QString getDocument(const QString& url, bool toFile, const QString& fileName, const Timeouts& timeouts = {});

// The picture fetch: the body whatever the status once connected, empty when no
// connection was made.
QByteArray fetchBody(const QString& url, const Timeouts& timeouts = PictureBudget);

// The picture fetch on a worker thread: done(body) runs later on the GUI thread, unless
// receiver is gone by then. The caller stays responsive meanwhile.
void fetchBodyLater(const QString& url, QObject* receiver, std::function<void(const QByteArray&)> done,
                    const Timeouts& timeouts = PictureBudget);

} // namespace Http
