#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// How the records of a BIFF8 workbook stream (Excel 97-2003) look, byte for byte. The
// writer decides what goes where; this says how it is spelled.
namespace XlsRecords {

// A LABEL record carries at most 255 characters; longer texts go to the shared string table.
constexpr int MaxLabelLength = 255;
// BOF, DIMENSIONS, WINDOW2 and EOF around a sheet's cell records.
constexpr int SheetFrameSize = 64;

void appendNumber(QByteArray& out, quint16 row, quint16 column, double value);
// An empty text has no record: a zero-length LABEL makes FreeXL refuse the whole file.
void appendLabel(QByteArray& out, quint16 row, quint16 column, const QString& text);
// The same LABEL from the text's UTF-8 bytes, without a QString. False, with nothing
// written, when the bytes are not well-formed UTF-8, begin with a byte order mark or hold
// more than MaxLabelLength characters: the caller then goes through appendLabel().
bool appendUtf8Label(QByteArray& out, quint16 row, quint16 column, const char* utf8, qsizetype size);
void appendSharedLabel(QByteArray& out, quint16 row, quint16 column, quint32 index);

// The workbook globals: formats, one BOUNDSHEET per sheet ("Munka1", ...) and the shared
// string table. The sheets' stream offsets are left 0; offsetFields gets where they go.
QByteArray globals(int sheets, const QStringList& sharedTexts, quint32 sharedRefs,
                   QVector<int>* offsetFields);
QByteArray sheetHead(quint32 rows, quint16 columns);
// The first sheet is the one shown when the file opens.
QByteArray sheetTail(bool first);

} // namespace XlsRecords
