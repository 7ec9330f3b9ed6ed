/*
 * Converts between values and text with the C locale and fixed date patterns, so neither output
 * nor parsing follows the workstation's settings. The parsers trim blanks first and come in pairs
 * over the same parse: isInt and isNumber answer without throwing, while toInt and toNumber throw
 * AppError quoting the text as it was given.
 */
#include "Text.h"

#include "AppError.h"

#include <QLocale>
#include <QUrl>

namespace Text {

QString dateToSql(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString(QLatin1String(""));
}

QDate dateFromSql(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

QString shortDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy. MM. dd.")) : QString(QLatin1String(""));
}

QString shortDateTime(const QDateTime& dt)
{
    return shortDate(dt.date()) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
}

bool isInt(const QString& text)
{
    bool ok = false;
    QLocale::c().toInt(text.trimmed(), &ok);
    return ok;
}

bool isNumber(const QString& text)
{
    bool ok = false;
    QLocale::c().toDouble(text.trimmed(), &ok);
    return ok;
}

int toInt(const QString& text)
{
    bool ok = false;
    const int v = QLocale::c().toInt(text.trimmed(), &ok);
    // The message quotes the untrimmed text, so surrounding blanks the user typed show in it.
    if (!ok)
        throw AppError(QStringLiteral("\"%1\" nem érvényes egész szám.").arg(text));
    return v;
}

double toNumber(const QString& text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw AppError(QStringLiteral("\"%1\" nem érvényes szám.").arg(text));
    return v;
}

QString number(double value, int decimals)
{
    // A negative decimals means the 'g' format with 15 significant digits; otherwise it is
    // fixed-point, so number(2.5, 2) gives "2.50" with a "." on every workstation.
    if (decimals < 0)
        return QLocale::c().toString(value, 'g', 15);
    return QLocale::c().toString(value, 'f', decimals);
}

int compareVersions(const QString& a, const QString& b)
{
    // Both texts are read as decimals, so "9.60" and "9.6" compare equal, "10.0" is above "9.61",
    // and "1.10" is below "1.9".
    const double x = toNumber(a);
    const double y = toNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

QString safeFileName(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        const ushort u = ch.unicode();
        // Control characters below 32 and each of the listed characters become "_", so "a/b:c"
        // gives "a_b_c".
        if (u < 32 || QStringLiteral("/\\:*?\"<>|").contains(ch))
            ch = QLatin1Char('_');
    }
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("_");
    return out;
}

QString urlSegment(const QString& text)
{
    // QUrl::toPercentEncoding escapes "/" as well, so "a/b c" stays one segment as "a%2Fb%20c".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace Text
