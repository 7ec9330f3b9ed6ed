/*
 * Unit tests for the Text helpers (dates, integers, decimals, version order, file names and URL
 * segments) and for Password::matches. They run under a Hungarian default locale, so any
 * formatting that depends on the workstation locale would show up. Each data-driven pair fills a
 * table in its _data slot and checks every row in the matching slot. Refused input is checked as a
 * thrown AppError rather than as a return code.
 */
#include "core/AppError.h"
#include "core/Password.h"
#include "core/Text.h"

#include <QLocale>
#include <QTest>

class TextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void dates_data();
    void dates();
    void integers_data();
    void integers();
    void numbersIgnoreWorkstationLocale();
    void versions_data();
    void versions();
    void fileNamesAndUrls();
    void passwords_data();
    void passwords();
};

void TextTest::initTestCase()
{
    // A workstation in Hungarian must not change any result.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
}

void TextTest::dates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("shortText");
    QTest::newRow("plain") << QDate(2023, 6, 14) << "2023-06-14" << "2023. 06. 14.";
    QTest::newRow("new year") << QDate(2024, 1, 1) << "2024-01-01" << "2024. 01. 01.";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "2024-02-29" << "2024. 02. 29.";
    // An invalid date maps to an empty SQL text and an empty short text. The empty SQL text reads
    // back as an invalid QDate, so the round trip in dates() holds for this row too.
    QTest::newRow("invalid") << QDate() << "" << "";
}

void TextTest::dates()
{
    QFETCH(QDate, date);
    QFETCH(QString, sql);
    QFETCH(QString, shortText);
    QCOMPARE(Text::dateToSql(date), sql);
    // The empty result for an invalid date must still be a non-null QString, and the QCOMPARE
    // above cannot tell null from empty.
    QVERIFY(!Text::dateToSql(date).isNull());
    QCOMPARE(Text::shortDate(date), shortText);
    QCOMPARE(Text::dateFromSql(sql), date);
}

void TextTest::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "30" << true << 30;
    // Blanks around the digits are trimmed before parsing, so " 101 " counts as a whole number.
    QTest::newRow("blanks") << " 101 " << true << 101;
    QTest::newRow("negative") << "-4" << true << -4;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("letters") << "12a" << false << 0;
    QTest::newRow("decimal") << "1.5" << false << 0;
    QTest::newRow("wildcard") << "%" << false << 0;
}

void TextTest::integers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    // isInt must agree with toInt: rows it accepts parse to the value, and rows it refuses make
    // toInt throw AppError instead of returning 0.
    QCOMPARE(Text::isInt(text), ok);
    if (ok) {
        QCOMPARE(Text::toInt(text), value);
    } else {
        QVERIFY_THROWS_EXCEPTION(AppError, Text::toInt(text));
    }
}

void TextTest::numbersIgnoreWorkstationLocale()
{
    QCOMPARE(Text::toNumber(QStringLiteral("9.60")), 9.6);
    // The comma decimal separator is refused even though the Hungarian default locale set in
    // initTestCase uses it, so numbers parse the same on every workstation.
    QVERIFY_THROWS_EXCEPTION(AppError, Text::toNumber(QStringLiteral("9,60")));
    QCOMPARE(Text::number(2450.5), QStringLiteral("2450.5"));
    // With a precision of 2 the result is padded to two decimals, so 12.5 gives "12.50"; without a
    // precision no trailing zeros are added.
    QCOMPARE(Text::number(12.5, 2), QStringLiteral("12.50"));
}

void TextTest::versions_data()
{
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("other");
    // order is -1 when own is lower than other, 0 when they are equal and 1 when own is higher.
    QTest::addColumn<int>("order");
    QTest::newRow("newer patch") << "9.60" << "9.61" << -1;
    QTest::newRow("same") << "9.60" << "9.60" << 0;
    QTest::newRow("trailing zero") << "9.60" << "9.6" << 0;
    // The rows agree with reading each version as a decimal number: 9.60 equals 9.6, sorts below
    // both 9.61 and 9.7, and is below 10.0.
    QTest::newRow("not textual") << "9.60" << "9.7" << -1;
    QTest::newRow("major") << "9.60" << "10.0" << -1;
    QTest::newRow("older") << "9.60" << "9.5" << 1;
}

void TextTest::versions()
{
    QFETCH(QString, own);
    QFETCH(QString, other);
    QFETCH(int, order);
    QCOMPARE(Text::compareVersions(own, other), order);
    // An empty version, or one with a non-numeric prefix, is not ordered at all but rejected with
    // AppError.
    QVERIFY_THROWS_EXCEPTION(AppError, Text::compareVersions(own, QString()));
    QVERIFY_THROWS_EXCEPTION(AppError, Text::compareVersions(own, QStringLiteral("v10")));
}

void TextTest::fileNamesAndUrls()
{
    QCOMPARE(Text::safeFileName(QStringLiteral("../../etc/passwd")), QStringLiteral(".._.._etc_passwd"));
    QCOMPARE(Text::safeFileName(QStringLiteral("a\\b:c*?\"<>|d")), QStringLiteral("a_b_c______d"));
    // A name made only of ".." is replaced by a single underscore, while dots inside a longer name
    // are kept, as in the first case.
    QCOMPARE(Text::safeFileName(QStringLiteral("..")), QStringLiteral("_"));
    // Accented letters and spaces are allowed in file names and pass through unchanged.
    QCOMPARE(Text::safeFileName(QStringLiteral("Kovács János.jpg")), QStringLiteral("Kovács János.jpg"));
    // The segment is percent-encoded as UTF-8, so the accented letter becomes two escaped bytes,
    // and slash, space, question mark and hash are all escaped too.
    QCOMPARE(Text::urlSegment(QStringLiteral("Kovács/J ?#")), QStringLiteral("Kov%C3%A1cs%2FJ%20%3F%23"));
}

void TextTest::passwords_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("ok");
    // openssl passwd -6 -salt abcdefgh titok
    const QString sha512 = QStringLiteral(
        "$6$abcdefgh$yopRtpB8B2u.KhKyk7iE3B1MykY2nyGRn0CWUcE.WtWoQSlkkJpDVHo7ZFJmSsm04chdTfamJ0m0yjEKBO0HC/");
    QTest::newRow("plain equal") << "titok" << "titok" << true;
    QTest::newRow("plain case") << "Titok" << "titok" << false;
    // An empty typed password matches an empty stored one.
    QTest::newRow("both empty") << "" << "" << true;
    QTest::newRow("hash good") << "titok" << sha512 << true;
    QTest::newRow("hash wrong") << "titkos" << sha512 << false;
    // A stored value in crypt "$6$" form is checked by hashing the typed text with its salt, so
    // typing the stored hash itself does not match.
    QTest::newRow("hash typed as is") << sha512 << sha512 << false;
}

void TextTest::passwords()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, ok);
    QCOMPARE(Password::matches(typed, stored), ok);
}

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
