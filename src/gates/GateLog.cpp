/*
 * Provides the widgets and values the gate windows share: zero-padded hour and ten-minute lists,
 * time boxes, the stay shortcut, departure-hour arithmetic, and pick lists loaded from one column
 * of a query. The lists are function-local statics, built once on first call and returned by
 * reference.
 */
#include "GateLog.h"

#include "core/AppError.h"
#include "core/Database.h"
#include "core/Text.h"
#include "ui/Controls.h"

#include <QComboBox>
#include <QLineEdit>

namespace GateLog {

const QStringList& hours()
{
    static const QStringList list = [] {
        QStringList l;
        for (int h = 0; h < 24; ++h)
            l << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
        return l;
    }();
    return list;
}

const QStringList& minutes()
{
    static const QStringList list = {QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"),
                                     QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50")};
    return list;
}

QComboBox* timeBox(const QString& name, const QStringList& items, QWidget* parent, bool editable)
{
    QComboBox* box = Controls::comboBox(name, parent, editable);
    box->addItems(items);
    // Index 0 is "00" in both lists.
    box->setCurrentIndex(0);
    if (editable)
        box->lineEdit()->setMaxLength(9); // "hh:mm" stays within the log's column
    return box;
}

RadioGroup* stayGroup(QWidget* parent)
{
    return new RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Itt töltött idő: "),
                          {QStringLiteral("+1 óra"), QStringLiteral("+2 óra"), QStringLiteral("+3 óra"),
                           QStringLiteral("+4 óra")},
                          parent);
}

QString departureHour(const QString& arrivalHour, int hours)
{
    // The range check uses the parsed number, so what counts as valid also depends on Text::isInt;
    // the message quotes the text as given.
    if (!Text::isInt(arrivalHour) || Text::toInt(arrivalHour) < 0 || Text::toInt(arrivalHour) > 23)
        throw AppError(QStringLiteral("Az érkezés órája 0 és 23 közötti egész szám legyen (most: \"%1\").")
                           .arg(arrivalHour));
    // Wraps past midnight: 22 + 3 = 25, and 25 % 24 = 1, formatted as "01".
    return QStringLiteral("%1").arg((Text::toInt(arrivalHour) + hours) % 24, 2, 10, QLatin1Char('0'));
}

QString timeText(const QString& hour, const QString& minute)
{
    return hour + QLatin1Char(':') + minute;
}

QStringList column(const QSqlDatabase& db, const QString& sql, const QString& field)
{
    SqlQuery q(db);
    q.exec(sql);
    QStringList values;
    // A statement with no rows yields an empty list.
    while (q.next())
        values << q.value(field);
    return values;
}

void setLookupItems(QComboBox* box, const QStringList& items)
{
    // A pick counts only when an entry is selected; text alone is not enough.
    const bool wasChosen = box->currentIndex() >= 0;
    const QString chosen = box->currentText();
    // Blocking signals keeps clear() and the refill from reporting index changes to listeners.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    // indexOf gives -1 when the earlier text is gone, which leaves nothing chosen; with
    // duplicates, the first match wins.
    box->setCurrentIndex(wasChosen ? int(items.indexOf(chosen)) : -1);
}

} // namespace GateLog
