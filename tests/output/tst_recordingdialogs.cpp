#include "RecordingDialogs.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// The error checks of the test dialog seam. The cases below pass or fail on purpose; the
// test runs them in a child process and reads its verdicts.
class DialogSeamCases : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void expectedErrorPasses()
    {
        RecordingDialogs dialogs;
        dialogs.expectError(QStringLiteral("nem írható"));
        dialogs.expectExactError(QStringLiteral("Adja meg a dátumot!"));
        dialogs.expectError({QStringLiteral("\"B12\""), QStringLiteral("nem egész szám")});
        dialogs.error(nullptr, QStringLiteral("A fájl nem írható."));
        dialogs.error(nullptr, QStringLiteral("Adja meg a dátumot!"));
        dialogs.error(nullptr, QStringLiteral("A(z) \"B12\" nem egész szám."));
        dialogs.checkExpectedErrors();
        QCOMPARE(dialogs.errors.size(), 3);
    }
    void laterErrorIsWaitedFor()
    {
        RecordingDialogs dialogs;
        dialogs.expectError(QStringLiteral("letöltés"));
        QTimer::singleShot(10, [&dialogs] { dialogs.error(nullptr, QStringLiteral("A letöltés nem sikerült.")); });
        QVERIFY(dialogs.waitForExpectedErrors());
    }
    void unexpectedErrorFails()
    {
        RecordingDialogs dialogs;
        dialogs.error(nullptr, QStringLiteral("Váratlan baj történt"));
    }
    void otherErrorFails()
    {
        RecordingDialogs dialogs;
        dialogs.expectError(QStringLiteral("fájl"));
        dialogs.error(nullptr, QStringLiteral("Nincs kapcsolat az adatbázissal"));
    }
    void inexactErrorFails()
    {
        RecordingDialogs dialogs;
        dialogs.expectExactError(QStringLiteral("Adja meg a dátumot!"));
        dialogs.error(nullptr, QStringLiteral("Adja meg a dátumot! (2024)"));
    }
    void missingErrorFails()
    {
        RecordingDialogs dialogs;
        dialogs.expectError(QStringLiteral("sosem jön"));
        dialogs.checkExpectedErrors();
    }
    void missingErrorFailsAtTheEnd()
    {
        RecordingDialogs dialogs;
        dialogs.expectError(QStringLiteral("ez sem jön"));
    }
    void failedCheckAfterAnErrorStillNamesTheError()
    {
        RecordingDialogs dialogs;
        dialogs.error(nullptr, QStringLiteral("Váratlan baj"));
        QCOMPARE(1, 2);
    }
    void secondErrorFails()
    {
        RecordingDialogs dialogs;
        dialogs.expectError();
        dialogs.error(nullptr, QStringLiteral("első"));
        dialogs.error(nullptr, QStringLiteral("második"));
    }
};

class RecordingDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void verdicts_data();
    void verdicts();

private:
    QString m_log;
};

void RecordingDialogsTest::initTestCase()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cases")});
    QVERIFY(child.waitForFinished(60000));
    m_log = QString::fromUtf8(child.readAllStandardOutput());
    QVERIFY2(m_log.contains(QStringLiteral("Totals:")), qPrintable(m_log));
}

void RecordingDialogsTest::verdicts_data()
{
    // The first verdict line of the case, and how many verdicts it got (a missing error is
    // reported once, not again when the seam goes away).
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("verdicts");
    QTest::newRow("expectedErrorPasses") << true << QString() << 1;
    QTest::newRow("laterErrorIsWaitedFor") << true << QString() << 1;
    QTest::newRow("unexpectedErrorFails") << false << QStringLiteral("Unexpected error dialog: Váratlan baj történt") << 1;
    QTest::newRow("otherErrorFails")
        << false
        << QStringLiteral("Error dialog \"Nincs kapcsolat az adatbázissal\" is not the expected error containing \"fájl\"")
        << 1;
    QTest::newRow("inexactErrorFails") << false << QStringLiteral("is not the expected error \"Adja meg a dátumot!\"") << 1;
    QTest::newRow("missingErrorFails") << false << QStringLiteral("The expected error containing \"sosem jön\" never came")
                                       << 1;
    QTest::newRow("missingErrorFailsAtTheEnd")
        << false << QStringLiteral("The expected error containing \"ez sem jön\" never came") << 1;
    QTest::newRow("failedCheckAfterAnErrorStillNamesTheError")
        << false << QStringLiteral("Unexpected error dialog: Váratlan baj") << 2;
    QTest::newRow("secondErrorFails") << false << QStringLiteral("Unexpected error dialog: második") << 1;
}

void RecordingDialogsTest::verdicts()
{
    QFETCH(bool, passes);
    QFETCH(QString, failure);
    QFETCH(int, verdicts);
    const QString function = QStringLiteral("DialogSeamCases::%1()").arg(QString::fromLatin1(QTest::currentDataTag()));
    const QRegularExpression verdict(QStringLiteral("^(PASS   |FAIL!  ): ") + QRegularExpression::escape(function)
                                     + QStringLiteral("(.*)$"),
                                     QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = verdict.match(m_log);
    QVERIFY2(match.hasMatch(), qPrintable(m_log));
    QCOMPARE(match.captured(1) == QStringLiteral("PASS   "), passes);
    QVERIFY2(match.captured(2).contains(failure), qPrintable(match.captured(2)));
    QCOMPARE(m_log.count(function), verdicts);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--cases") == 0) {
        DialogSeamCases cases;
        return QTest::qExec(&cases, 1, argv);
    }
    RecordingDialogsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recordingdialogs.moc"
