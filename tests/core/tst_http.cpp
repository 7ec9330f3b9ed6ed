#include "StubbornHttpServer.h"
#include "TestHttpServer.h"
#include "core/AppError.h"
#include "core/Http.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

// Picture fetches end within their budget whatever the server does.
class HttpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictureBudget_data();
    void pictureBudget();
    void documentBudget_data();
    void documentBudget();
    void documentGoesToItsFile();
    void laterFetchDeliversOnTheGuiThread();
};

void HttpTest::pictureBudget_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("accepts and never answers") << int(StubbornHttpServer::Mode::Silent);
    QTest::newRow("streams without end") << int(StubbornHttpServer::Mode::Endless);
}

void HttpTest::pictureBudget()
{
    QFETCH(int, mode);
    StubbornHttpServer server{StubbornHttpServer::Mode(mode)};
    const QString url = server.start() + QStringLiteral("/Dashboard/1.png");
    QElapsedTimer clock;
    clock.start();
    const Http::Response r = Http::get(url, Http::PictureBudget);
    const qint64 took = clock.elapsed();
    qInfo("ended after %lld ms, %lld bytes kept, %lld sent", took, qint64(r.body.size()), server.sent());
    QVERIFY(!r.connected);
    QVERIFY(r.body.isEmpty());
    // Each ends at its own budget: a silent server at the time, an endless one at the size.
    if (StubbornHttpServer::Mode(mode) == StubbornHttpServer::Mode::Silent) {
        QVERIFY2(r.error.contains(QStringLiteral("timed out"), Qt::CaseInsensitive), qPrintable(r.error));
        QVERIFY(took >= Http::PictureBudget.totalSeconds * 1000 - 100);
    } else {
        QCOMPARE(r.error, QStringLiteral("A válasz nagyobb %1 bájtnál.").arg(Http::PictureBudget.maxBytes));
    }
    QVERIFY(Http::fetchBody(url).isEmpty());
}

void HttpTest::documentBudget_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("maxBytes");
    QTest::newRow("version file, endless") << int(StubbornHttpServer::Mode::Endless) << qint64(64 * 1024);
    QTest::newRow("installer, endless") << int(StubbornHttpServer::Mode::Endless) << qint64(8 * 1024 * 1024);
    QTest::newRow("version file, silent") << int(StubbornHttpServer::Mode::Silent) << qint64(64 * 1024);
}

// A server that never stops sending ends the fetch at the size budget, long before the time
// budget; nothing is written and nothing of it stays in memory. A silent one ends at the time.
void HttpTest::documentBudget()
{
    QFETCH(int, mode);
    QFETCH(qint64, maxBytes);
    StubbornHttpServer server{StubbornHttpServer::Mode(mode)};
    const QString url = server.start() + QStringLiteral("/upd/verzio.ini");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("verzio.ini"));
    const Http::Budget budget{2, 2, maxBytes};
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(Http::getDocument(url, true, file, budget), QString());
    const qint64 took = clock.elapsed();
    qInfo("ended after %lld ms, %lld bytes sent", took, server.sent());
    QVERIFY(!QFile::exists(file));
    QVERIFY(QDir(dir.path()).isEmpty());
    if (StubbornHttpServer::Mode(mode) == StubbornHttpServer::Mode::Endless) {
        // Ended at the size budget: no more was sent than the budget and what the sockets hold.
        QVERIFY2(server.sent() < maxBytes + 32 * 1024 * 1024, qPrintable(QString::number(server.sent())));
        const Http::Response r = Http::get(url, budget);
        QVERIFY(r.body.isEmpty());
        QCOMPARE(r.error, QStringLiteral("A válasz nagyobb %1 bájtnál.").arg(maxBytes));
    } else {
        QVERIFY(took >= budget.totalSeconds * 1000 - 100);
    }
    QCOMPARE(Http::getDocument(url, false, QString(), budget), QString());
}

// A whole body within the budget lands in the file; an error status or an answer over the
// budget leaves the file that was there untouched.
void HttpTest::documentGoesToItsFile()
{
    TestHttpServer http;
    const QString base = http.start();
    const QByteArray body = QByteArray("[update]\r\nuver=9.61\r\n").repeated(100);
    http.setFile(QStringLiteral("/v.ini"), body);
    http.setFile(QStringLiteral("/gone.ini"), "nincs", 404);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("v.ini"));
    const Http::Budget budget{2, 5, body.size()};
    QCOMPARE(Http::getDocument(base + QStringLiteral("/v.ini"), true, file, budget), file);
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), body);
    written.close();

    QCOMPARE(Http::getDocument(base + QStringLiteral("/gone.ini"), true, file, budget), QString());
    QCOMPARE(Http::getDocument(base + QStringLiteral("/v.ini"), true, file, {2, 5, body.size() - 1}), QString());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), body);

    // A folder that is not there is the caller's error.
    QVERIFY_THROWS_EXCEPTION(AppError, Http::getDocument(base + QStringLiteral("/v.ini"), true,
                                                         dir.filePath(QStringLiteral("nincs/v.ini")), budget));
}

void HttpTest::laterFetchDeliversOnTheGuiThread()
{
    TestHttpServer http;
    const QString base = http.start();
    http.setFile(QStringLiteral("/p.png"), testPng(5, 7));
    QByteArray got;
    bool onGuiThread = false;
    QObject receiver;
    Http::fetchBodyLater(base + QStringLiteral("/p.png"), &receiver, [&](const QByteArray& body) {
        got = body;
        onGuiThread = QThread::currentThread() == qApp->thread();
    });
    QTRY_VERIFY(!got.isEmpty());
    QVERIFY(onGuiThread);
    QCOMPARE(got, testPng(5, 7));

    // A receiver gone before the answer hears nothing.
    bool called = false;
    {
        QObject gone;
        Http::fetchBodyLater(base + QStringLiteral("/p.png"), &gone, [&](const QByteArray&) { called = true; });
    }
    QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
    QCoreApplication::processEvents();
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(HttpTest)
#include "tst_http.moc"
