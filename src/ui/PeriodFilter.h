#pragma once

#include "core/Database.h"

#include <QDate>
#include <QWidget>

class QDateEdit;
class QLabel;

// The period of a list: two date pickers side by side, each with its caption, both set to
// today. The window binds the dates as `yyyy-MM-dd` parameters; a "from" after the "to"
// is refused with a message, so no search runs on an empty, reversed range.
//
//     m_period = new PeriodFilter(
//         {QStringLiteral("DateTimePicker1"), QStringLiteral("-tól: "), QStringLiteral("Label1")},
//         {QStringLiteral("DateTimePicker2"), QStringLiteral("-ig: "), QStringLiteral("Label2")}, this);
//     … ListQuery::paged(Select, m_period->params(QStringLiteral("pkezd"), QStringLiteral("pveg")), Order)
class PeriodFilter : public QWidget {
    Q_OBJECT
public:
    struct Picker {
        QString name;      // the picker's objectName
        QString caption;   // the text before it
        QString labelName; // the caption's objectName
    };
    PeriodFilter(const Picker& from, const Picker& to, QWidget* parent);

    QDateEdit* fromPicker() const { return m_from; }
    QDateEdit* toPicker() const { return m_to; }
    void setPeriod(const QDate& from, const QDate& to);

    // The two dates as yyyy-MM-dd, bound under the given names. Throws AppError when
    // "from" is after "to".
    SqlParams params(const QString& fromName, const QString& toName) const;
    // The same check alone.
    void check() const;

    static QString reversedText(const QDate& from, const QDate& to);

private:
    QDateEdit* m_from;
    QDateEdit* m_to;
};
