#pragma once

#include "core/ByteListReader.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class QIODevice;
class QSqlRecord;
class QTemporaryFile;
class XlsContainer;

// Writes one list as an Excel 97-2003 workbook (.xls: BIFF8 in an OLE2 compound file): a
// header row of column names, then the rows in the order they are added.
//
// - In a numeric column a value that really is a number becomes a number cell; everything
//   else is text exactly as the grids show it ("00123" in a text column stays text).
//   NULL and the empty text leave the cell empty.
// - A sheet holds 65 536 rows: the header and 65 535 rows of data. A longer list goes on
//   in the next sheet ("Munka2", "Munka3", ...), which repeats the header row, so nothing
//   is cut off.
// - A cell holds at most 32 767 characters (the format's limit); a longer text is cut there.
// - Rows are encoded as they come, in memory up to 8 MB and past that into a temporary spool
//   file, so a list of any length is never held in memory whole; only texts longer than 255
//   characters are kept until saving.
//
// Nothing here shows anything: a failure makes addRow()/save() return false and
// errorString() says why in a sentence for the user.
class XlsWriter {
public:
    struct Column {
        QString name;
        bool numeric = false;
    };
    // The columns of a query result; numeric where the database column's type is a number.
    static QVector<Column> columnsOf(const QSqlRecord& record);

    explicit XlsWriter(const QVector<Column>& columns);
    ~XlsWriter();
    XlsWriter(const XlsWriter&) = delete;
    XlsWriter& operator=(const XlsWriter&) = delete;

    // One row, values in column order (missing ones are empty cells).
    bool addRow(const QVector<QVariant>& values);

    // Where each of the writer's columns is in a ByteListReader's row, and how it arrives.
    struct Source {
        int column = 0;
        ByteListReader::Kind kind = ByteListReader::Kind::Text;
        bool isUnsigned = false;
    };
    // The reader's current row: the same cells addRow() writes for the values the program's
    // QVariant reads give, without making a QVariant or a QString per value.
    bool addRow(const ByteListReader& reader, const QVector<Source>& sources);

    // Writes the workbook. An existing file is replaced only when the whole workbook was
    // written; after a failure it is left as it was.
    bool save(const QString& fileName);
    // Writes the workbook onto an open device from its current position.
    bool save(QIODevice& device);

    QString errorString() const { return m_error; }
    qint64 rowCount() const { return m_rows; }
    int sheetCount() const { return int(m_sheets.size()); }

    static constexpr int MaxRowsPerSheet = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxTextLength = 32767;

private:
    struct Sheet {
        qint64 begin = 0; // the sheet's cell records in the spool
        qint64 end = 0;
        quint32 rows = 0;
    };

    void startSheet();
    // The row the next cells go to, in a new sheet when the current one is full.
    quint16 beginRow();
    bool endRow();
    void putValue(quint16 row, quint16 column, const QVariant& value);
    void putBytes(quint16 row, quint16 column, const ByteListReader& reader, const Source& source);
    void putUtf8(quint16 row, quint16 column, QByteArrayView text);
    void putText(quint16 row, quint16 column, QString text);
    qint64 spoolPos() const { return m_spooled + m_buffer.size(); }
    qint64 cellBytes(int sheet) const;
    bool flush();
    bool spoolReady();
    bool writeWorkbook(XlsContainer& out);
    // false with the device's reason, or with none when the spool failed (m_error says so)
    bool writeTo(QIODevice& device, QString* reason);
    bool fail(const QString& error);
    // The spool failed or the list cannot be a sheet: nothing more can be written.
    bool unusable(const QString& error);

    QVector<Column> m_columns;
    std::unique_ptr<QTemporaryFile> m_spool;
    QByteArray m_buffer; // records not yet in the spool
    qint64 m_spooled = 0;
    QVector<Sheet> m_sheets;
    qint64 m_rows = 0;
    // Texts too long for a LABEL record go to the shared string table.
    QStringList m_sharedTexts;
    QHash<QString, quint32> m_sharedIndex;
    quint32 m_sharedRefs = 0;
    bool m_unusable = false;
    QString m_error;
};
