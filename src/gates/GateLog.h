#pragma once

#include <QSqlDatabase>
#include <QStringList>

class QComboBox;
class QWidget;
class RadioGroup;

// What the staff entrance and the gate windows share: their hour and minute lists, the
// "+1 óra" … "+4 óra" departure shortcut and their pick lists read from a table.
namespace GateLog {

// "00" to "23".
const QStringList& hours();
// "00", "10", … "50".
const QStringList& minutes();
// A list of hours or minutes showing its first entry ("00").
QComboBox* timeBox(const QString& name, const QStringList& items, QWidget* parent, bool editable = false);
// The departure shortcut "Itt töltött idő: " with "+1 óra" to "+4 óra", nothing chosen.
RadioGroup* stayGroup(QWidget* parent);

// The departure hour N hours after the arrival hour, two digits, past midnight from "00"
// again ("23" + 2 gives "01"). Throws AppError when the arrival hour is not a whole
// number from 0 to 23.
QString departureHour(const QString& arrivalHour, int hours);
// A log's time: hour, ":", minute ("07:20").
QString timeText(const QString& hour, const QString& minute);

// The one column of a pick-list statement, in the statement's order; throws DbError.
QStringList column(const QSqlDatabase& db, const QString& sql, const QString& field);
// Replaces a look-up box's entries; the chosen entry stays chosen while it is listed,
// otherwise nothing is chosen.
void setLookupItems(QComboBox* box, const QStringList& items);

} // namespace GateLog
