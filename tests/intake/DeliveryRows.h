#pragma once

// Deliveries and slaughter batches as the intake and the slaughter hall store them, and a
// mouse pick in a grid, for the tests of the windows that read them.

#include "TestDb.h"
#include "ui/DataGrid.h"

#include <QTest>

struct DeliveryRow {
    QString serial;
    int heads = 10;
    QString date = QStringLiteral("2024-03-01");
    int hour = 8;
    QString levagott = QStringLiteral("N");
    QString supplier = QStringLiteral("Minta Farm Kft.");
    QString place = QStringLiteral("Kisfalu");
    QString contract = QString();
    QString code = QStringLiteral("12");
    QString barns = QStringLiteral("1 2");
};

// Inserts the delivery; returns its ID.
inline QString addDelivery(TestDb& db, const DeliveryRow& d)
{
    db.exec(QStringLiteral(
                "INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, rendszam, pot, db, bervagas, kod, "
                "sorsz_intra, szallas, integrator, levagott, orszag, ht, megye, fert) VALUES (:d, :o, "
                ":t, :c, 'ABC-123', 'XYZ-456', :db, :b, :k, :s, :sz, 'Integra Kft.', :l, 'B', 'N', "
                "'Pest', 'N')"),
            {{QStringLiteral("d"), d.date},
             {QStringLiteral("o"), QString::number(d.hour)},
             {QStringLiteral("t"), d.supplier},
             {QStringLiteral("c"), d.place},
             {QStringLiteral("db"), QString::number(d.heads)},
             {QStringLiteral("b"), d.contract},
             {QStringLiteral("k"), d.code},
             {QStringLiteral("s"), d.serial},
             {QStringLiteral("sz"), d.barns},
             {QStringLiteral("l"), d.levagott}});
    return db.scalar(QStringLiteral("SELECT MAX(ID) FROM beszallitasok"));
}

// A slaughter batch of the delivery with the serial.
inline void addBatch(TestDb& db, const QString& serial, int heads, const QString& date,
                     const QString& range = QString(), const QString& barn = QStringLiteral("1"))
{
    db.exec(QStringLiteral(
                "INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, szallas, sorszam, "
                "bervagas) VALUES (:d, '12', :s, 'Minta Farm Kft.', 'Kisfalu', :n, '2024-03-01', :sz, "
                ":r, '')"),
            {{QStringLiteral("d"), date},
             {QStringLiteral("s"), serial},
             {QStringLiteral("n"), QString::number(heads)},
             {QStringLiteral("sz"), barn},
             {QStringLiteral("r"), range}});
}

// The values of one column of a grid's loaded rows, top to bottom.
inline QStringList columnValues(const DataGrid* grid, const QString& column)
{
    QStringList values;
    for (int row = 0; row < grid->queryModel()->rowCount(); ++row)
        values << grid->queryModel()->field(row, column);
    return values;
}

// A mouse click on the first row whose column holds the value; false when there is none.
inline bool clickRow(DataGrid* grid, const QString& column, const QString& value)
{
    const PagedQueryModel* model = grid->queryModel();
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->field(row, column) == value) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(model->index(row, 0)).center());
            return true;
        }
    return false;
}

// A list of texts written as literals (UTF-8).
inline QStringList texts(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list << QString::fromUtf8(item);
    return list;
}
