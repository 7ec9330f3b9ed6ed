#include "StubbornHttpServer.h"
#include "TestHttpServer.h"
#include "core/Http.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThreadPool>

// Picture fetches end within their budget whatever the server does.
class HttpTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictureBudget_data();
    void pictureBudget();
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
    QVERIFY(!r.error.isEmpty());
    QVERIFY(took < Http::PictureBudget.totalSeconds * 1000 + 500);
    QVERIFY(Http::fetchBody(url).isEmpty());
    if (StubbornHttpServer::Mode(mode) == StubbornHttpServer::Mode::Silent)
        QVERIFY(took >= Http::PictureBudget.totalSeconds * 1000 - 100);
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
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    QCoreApplication::processEvents();
    QVERIFY(!called);
}

QTEST_GUILESS_MAIN(HttpTest)
#include "tst_http.moc"
