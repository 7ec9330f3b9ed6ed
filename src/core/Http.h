#pragma once

#include <QByteArray>
#include <QString>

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
};

Response get(const QString& url, const Timeouts& timeouts = {});

// The document-fetch routine: a status of 100-299 writes the body to fileName (toFile)
// and returns the file name, or returns the body as text; anything else returns "" and
// writes nothing. A file that cannot be created throws AppError.
QString getDocument(const QString& url, bool toFile, const QString& fileName, const Timeouts& timeouts = {});

// The picture fetch: the body whatever the status once connected, empty when no
// connection was made.
QByteArray fetchBody(const QString& url, const Timeouts& timeouts = {});

} // namespace Http
