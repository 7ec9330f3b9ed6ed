#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Conversions between data and text. Numbers always use the C locale ("." decimal point)
// and dates the "yyyy-MM-dd" text, whatever the workstation's language.
namespace Text {

// "yyyy-MM-dd"; the empty text for an invalid date.
QString dateToSql(const QDate& date);
// Parses "yyyy-MM-dd"; an invalid QDate for anything else.
QDate dateFromSql(const QString& text);
// The plant's short date text, "2023. 06. 14.", used where a date is shown or printed.
QString shortDate(const QDate& date);
// "2023. 06. 14. 10:22:05".
QString shortDateTime(const QDateTime& dt);

// Whole number from text (blanks around it allowed); throws AppError for anything else.
int toInt(const QString& text);
// Decimal number with "." from text; throws AppError for anything else.
double toNumber(const QString& text);
// Whether the text is a whole number, without throwing.
bool isInt(const QString& text);
// Whether the text is a decimal number with ".", without throwing.
bool isNumber(const QString& text);
QString number(double value, int decimals = -1);

// Numeric comparison of two version texts ("9.60" == "9.6" < "9.61" < "10.0");
// negative, zero or positive; throws AppError when either is not a number.
int compareVersions(const QString& a, const QString& b);

// A typed text made safe as one file name: path separators and characters that files
// may not carry become "_".
QString safeFileName(const QString& text);
// A text percent-encoded as one URL path segment.
QString urlSegment(const QString& text);

} // namespace Text
