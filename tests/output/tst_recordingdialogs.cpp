/*
 * Checks how RecordingDialogs judges error dialogs by running a second copy of this executable.
 * With "--cases", main runs DialogSeamCases, whose cases pass or fail on purpose. Without it,
 * RecordingDialogsTest::initTestCase starts that child, waits for it and keeps its standard output
 * in m_log. Each verdicts row then finds its case's lines in that log. initTestCase has to run
 * before any row, since every row reads m_log.
 */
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
    // The three errors each meet one expectation: a part of the message, the whole message, and
    // two parts that both appear in the third message. The count of 3 shows that errors keeps the
    // expected dialogs too.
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
        // The timer fires only once the event loop runs, so the error arrives while
        // waitForExpectedErrors waits, before dialogs leaves this scope.
        QTimer::singleShot(10, [&dialogs] { dialogs.error(nullptr, QStringLiteral("A letöltés nem sikerült.")); });
        QVERIFY(dialogs.waitForExpectedErrors());
    }
    // Nothing was announced, so the seam itself reports the dialog; its row expects the location
    // in RecordingDialogs.cpp.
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
    // checkExpectedErrors is never called here, so the verdict comes when dialogs is destroyed at
    // the end of the case.
    void missingErrorFailsAtTheEnd()
    {
        RecordingDialogs dialogs;
        dialogs.expectError(QStringLiteral("ez sem jön"));
    }
    // The QCOMPARE failure comes after the unannounced error. Its row expects the first verdict to
    // still name the error, with two verdicts in total.
    void failedCheckAfterAnErrorStillNamesTheError()
    {
        RecordingDialogs dialogs;
        dialogs.error(nullptr, QStringLiteral("Váratlan baj"));
        QCOMPARE(1, 2);
    }
    // A bare expectError() lets the first dialog through, so only "második" is reported as
    // unexpected.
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

// The child runs the same binary in case mode. "Totals:" shows that QTest finished its run and
// printed its summary, and did not stop part way.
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
    // The case's first verdict, where it points (the seam for an error nobody announced, the
    // announcing line for an expectation that failed) and how many verdicts the case got: a
    // missing error is reported once, not again when the seam goes away.
    QTest::addColumn<QString>("failure"); // empty: passes
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("verdicts");
    const QString seam = QStringLiteral("RecordingDialogs.cpp");
    const QString test = QStringLiteral("tst_recordingdialogs.cpp");
    QTest::newRow("expectedErrorPasses") << QString() << QString() << 1;
    QTest::newRow("laterErrorIsWaitedFor") << QString() << QString() << 1;
    QTest::newRow("unexpectedErrorFails") << QStringLiteral("Unexpected error dialog: Váratlan baj történt") << seam << 1;
    QTest::newRow("otherErrorFails")
        << QStringLiteral("Error dialog \"Nincs kapcsolat az adatbázissal\" is not the expected error containing \"fájl\"")
        << test << 1;
    QTest::newRow("inexactErrorFails")
        << QStringLiteral("Error dialog \"Adja meg a dátumot! (2024)\" is not the expected error \"Adja meg a dátumot!\"")
        << test << 1;
    QTest::newRow("missingErrorFails") << QStringLiteral("The expected error containing \"sosem jön\" never came") << test
                                       << 1;
    QTest::newRow("missingErrorFailsAtTheEnd")
        << QStringLiteral("The expected error containing \"ez sem jön\" never came") << test << 1;
    QTest::newRow("failedCheckAfterAnErrorStillNamesTheError")
        << QStringLiteral("Unexpected error dialog: Váratlan baj") << seam << 2;
    QTest::newRow("secondErrorFails") << QStringLiteral("Unexpected error dialog: második") << seam << 1;
}

void RecordingDialogsTest::verdicts()
{
    QFETCH(QString, failure);
    QFETCH(QString, where);
    QFETCH(int, verdicts);
    // The data tag is used as the slot name, so every row in verdicts_data must be named exactly
    // like a DialogSeamCases slot.
    const QString function = QStringLiteral("DialogSeamCases::%1()").arg(QString::fromLatin1(QTest::currentDataTag()));
    // Capture 1 is QTest's padded PASS or FAIL tag, capture 2 the message after the function name,
    // and capture 3 the optional "Loc:" path on the next line. MultilineOption anchors ^ at each
    // line, so the first match is the case's first verdict.
    const QRegularExpression verdict(QStringLiteral("^(PASS   |FAIL!  ): ") + QRegularExpression::escape(function)
                                         + QStringLiteral(" ?(.*)\n(?:   Loc: \\[(.*)\\])?"),
                                     QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = verdict.match(m_log);
    QVERIFY2(match.hasMatch(), qPrintable(m_log));
    QCOMPARE(match.captured(1) == QStringLiteral("PASS   "), failure.isEmpty());
    QCOMPARE(match.captured(2), failure);
    // Looking for "/" before the file name and "(" after it means the file must be a whole path
    // component followed by its line number.
    if (where.isEmpty())
        QCOMPARE(match.captured(3), QString());
    else
        QVERIFY2(match.captured(3).contains(QLatin1Char('/') + where + QLatin1Char('(')), qPrintable(match.captured(3)));
    // Every verdict line names the function, so counting it in the whole log gives the number of
    // verdicts.
    QCOMPARE(m_log.count(function), verdicts);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // argc is passed as 1, so QTest in the child sees only the program name and does not try to
    // parse "--cases" as an option.
    if (argc > 1 && qstrcmp(argv[1], "--cases") == 0) {
        DialogSeamCases cases;
        return QTest::qExec(&cases, 1, argv);
    }
    RecordingDialogsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recordingdialogs.moc"
