/*
 * Each reader turns the file into the same XlsBook shape: sheets of rows of typed cells, plus the
 * BIFF version and codepage. A reader that fails sets the book's error instead of throwing.
 * compareBook walks the expected sheets against one book and reports the first mismatch as text.
 * readBackDifference runs xlrd first and asks FreeXL only when xlrd matched, so an empty result
 * means both readers agreed with the test.
 */
#pragma once

// Reads an .xls file back with two independent readers, xlrd (under Debian's python) and
// FreeXL, and compares what they found with the cells a test expects.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QVariant>
#include <QVector>

#include <freexl.h>

// A cell starts Empty. Other holds a kind neither reader maps to text or number, and keeps that
// reader's text for it.
struct XlsCell {
    enum Kind { Empty, Text, Number, Other } kind = Empty;
    QString text;
    double number = 0;
};

struct XlsSheet {
    QString name;
    QVector<QVector<XlsCell>> rows;
};

// biffVersion and codepage stay 0 when a reader does not report them.
struct XlsBook {
    QString reader;
    QString error; // the reader could not open the file
    QVector<XlsSheet> sheets;
    int biffVersion = 0;
    int codepage = 0;
};

// What a test expects in one sheet: an invalid QVariant is an empty cell, a double a number
// cell, a QString a text cell.
struct XlsExpectedSheet {
    QString name;
    QVector<QVector<QVariant>> rows;
};

// Runs a Python script that dumps the workbook as JSON, then rebuilds the sheets from it. A cell
// object with "t" is text and one with "n" is a number. Any other object is Other, and a
// non-object such as null stays Empty.
inline XlsBook readWithXlrd(const QString& path)
{
    XlsBook book;
    book.reader = QStringLiteral("xlrd");
    // VZ_SYSTEM_PYTHON overrides the interpreter path. When it is unset or empty, /usr/bin/python3
    // is used.
    QString python = qEnvironmentVariable("VZ_SYSTEM_PYTHON");
    if (python.isEmpty())
        python = QStringLiteral("/usr/bin/python3");
    QProcess p;
    p.start(python, {QStringLiteral(VZ_SOURCE_DIR "/tests/output/data/xls_dump.py"), path});
    // However long a loaded machine takes: a reader that hangs ends with the test's own time-out.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // Both the script's stderr and QProcess's own error text are kept, so a crash and a
        // failure to start both leave a message.
        book.error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return book;
    }
    QJsonParseError parseError;
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput(), &parseError).object();
    if (parseError.error != QJsonParseError::NoError) {
        book.error = parseError.errorString();
        return book;
    }
    // A missing key yields 0 through toInt, the same as an unknown version or codepage.
    book.biffVersion = root.value(QStringLiteral("biff")).toInt();
    book.codepage = root.value(QStringLiteral("codepage")).toInt();
    for (const QJsonValue& s : root.value(QStringLiteral("sheets")).toArray()) {
        XlsSheet sheet;
        sheet.name = s[QStringLiteral("name")].toString();
        for (const QJsonValue& r : s[QStringLiteral("rows")].toArray()) {
            QVector<XlsCell> row;
            for (const QJsonValue& c : r.toArray()) {
                XlsCell cell;
                // "t" is checked before "n", so an object carrying both counts as text.
                if (c.isObject() && c.toObject().contains(QStringLiteral("t"))) {
                    cell.kind = XlsCell::Text;
                    cell.text = c[QStringLiteral("t")].toString();
                } else if (c.isObject() && c.toObject().contains(QStringLiteral("n"))) {
                    cell.kind = XlsCell::Number;
                    cell.number = c[QStringLiteral("n")].toDouble();
                } else if (c.isObject()) {
                    cell.kind = XlsCell::Other;
                    cell.text = c[QStringLiteral("other")].toString();
                }
                row.append(cell);
            }
            sheet.rows.append(row);
        }
        book.sheets.append(sheet);
    }
    return book;
}

// Opens the file through the FreeXL C API and reads each sheet cell by cell within the dimensions
// the library reports. It closes the handle before returning on every path after a successful
// open.
inline XlsBook readWithFreeXl(const QString& path)
{
    XlsBook book;
    book.reader = QStringLiteral("FreeXL");
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    if (opened != FREEXL_OK || !handle) {
        // FreeXL answers some broken files with FREEXL_OK and no handle.
        book.error = QStringLiteral("freexl_open: %1, handle %2").arg(opened).arg(QLatin1String(handle ? "set" : "null"));
        return book;
    }
    unsigned int info = 0;
    // The same info variable is reused. Each field is copied only when its own query succeeds.
    if (freexl_get_info(handle, FREEXL_BIFF_VERSION, &info) == FREEXL_OK)
        book.biffVersion = int(info);
    if (freexl_get_info(handle, FREEXL_BIFF_CODEPAGE, &info) == FREEXL_OK)
        book.codepage = int(info);
    unsigned int sheets = 0;
    // The return code is not checked. If the query fails, sheets stays 0 and the book has no
    // sheets.
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    // The loop ends once an error is recorded, so later sheets are not read.
    for (unsigned short s = 0; s < sheets && book.error.isEmpty(); ++s) {
        XlsSheet sheet;
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, s, &name);
        sheet.name = QString::fromUtf8(name);
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, s) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK) {
            book.error = QStringLiteral("cannot open sheet %1").arg(s);
            break;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            // The row is sized to the sheet's full width up front, so each cell the loop does not
            // fill stays Empty.
            QVector<XlsCell> row(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(handle, r, c, &value) != FREEXL_OK) {
                    book.error = QStringLiteral("cannot read cell %1,%2").arg(r).arg(c);
                    // This leaves only the column loop. The partly read row is still appended, and
                    // the error set here ends the sheet loop.
                    break;
                }
                XlsCell& cell = row[c];
                switch (value.type) {
                case FREEXL_CELL_NULL:
                    break;
                case FREEXL_CELL_INT:
                    cell.kind = XlsCell::Number;
                    // Integers become doubles, so an int cell 5 and a double cell 5.0 compare as
                    // the same number.
                    cell.number = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = XlsCell::Number;
                    cell.number = value.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    cell.kind = XlsCell::Text;
                    cell.text = QString::fromUtf8(value.value.text_value);
                    break;
                // Any other cell type is kept as Other, with whatever text value FreeXL gave for
                // it.
                default:
                    cell.kind = XlsCell::Other;
                    cell.text = QString::fromUtf8(value.value.text_value);
                }
            }
            sheet.rows.append(row);
        }
        book.sheets.append(sheet);
    }
    freexl_close(handle);
    return book;
}

inline QString describe(const XlsCell& cell)
{
    switch (cell.kind) {
    case XlsCell::Empty:
        return QStringLiteral("empty");
    case XlsCell::Text:
        // Long texts are cut to 60 characters, and the full length is shown so that texts
        // differing only past the cut can still be told apart.
        return QStringLiteral("text \"%1\" (%2 chars)").arg(cell.text.left(60)).arg(cell.text.size());
    case XlsCell::Number:
        // 17 significant digits print every double distinctly, so two values that differ in the
        // last bit never look alike.
        return QStringLiteral("number %1").arg(cell.number, 0, 'g', 17);
    default:
        return QStringLiteral("other %1").arg(cell.text);
    }
}

// Only a QVariant holding exactly a double becomes a number. Any other valid value becomes text:
// QVariant(5), an int, gives text "5", which a number cell 5 does not match.
inline XlsCell expectedCell(const QVariant& v)
{
    XlsCell cell;
    if (v.metaType().id() == QMetaType::Double) {
        cell.kind = XlsCell::Number;
        cell.number = v.toDouble();
    } else if (v.isValid()) {
        cell.kind = XlsCell::Text;
        cell.text = v.toString();
    }
    return cell;
}

// "" when the reader found exactly the expected sheets and cells (cells outside a
// reader's extent count as empty), else the first difference.
inline QString compareBook(const XlsBook& book, const QVector<XlsExpectedSheet>& expected)
{
    // A read error is reported before any content, since the book's sheets are then partial or
    // empty.
    if (!book.error.isEmpty())
        return book.reader + QStringLiteral(" cannot read the file: ") + book.error;
    if (book.sheets.size() != expected.size())
        return QStringLiteral("%1: %2 sheets, expected %3")
            .arg(book.reader)
            .arg(book.sheets.size())
            .arg(expected.size());
    for (int s = 0; s < expected.size(); ++s) {
        const XlsSheet& sheet = book.sheets[s];
        if (sheet.name != expected[s].name)
            return QStringLiteral("%1: sheet %2 is named \"%3\", expected \"%4\"")
                .arg(book.reader)
                .arg(s)
                .arg(sheet.name, expected[s].name);
        // The longer of the two row lists is walked. A row missing on either side is treated as an
        // empty row, so trailing empty cells on one side match absent ones on the other.
        const qsizetype rows = qMax(sheet.rows.size(), expected[s].rows.size());
        for (qsizetype r = 0; r < rows; ++r) {
            // Binding the temporary empty vector to a const reference keeps it alive for the loop.
            const auto& got = r < sheet.rows.size() ? sheet.rows[r] : QVector<XlsCell>();
            const auto& want = r < expected[s].rows.size() ? expected[s].rows[r] : QVector<QVariant>();
            for (qsizetype c = 0; c < qMax(got.size(), want.size()); ++c) {
                const XlsCell g = c < got.size() ? got[c] : XlsCell();
                const XlsCell w = expectedCell(c < want.size() ? want[c] : QVariant());
                // The number is compared exactly, and the text must match as well. A Text cell and
                // an expected text both carry number 0, so only the texts decide.
                const bool same = g.kind == w.kind && g.text == w.text && g.number == w.number;
                if (!same)
                    return QStringLiteral("%1: sheet %2 row %3 column %4 is %5, expected %6")
                        .arg(book.reader)
                        .arg(s)
                        .arg(r)
                        .arg(c)
                        .arg(describe(g), describe(w));
            }
        }
    }
    // The empty string is the success result that the callers test with isEmpty.
    return {};
}

// Both readers at once.
inline QString readBackDifference(const QString& path, const QVector<XlsExpectedSheet>& expected)
{
    // xlrd's difference, if any, is returned first, so the message names the first reader that
    // disagreed.
    const QString xlrd = compareBook(readWithXlrd(path), expected);
    if (!xlrd.isEmpty())
        return xlrd;
    return compareBook(readWithFreeXl(path), expected);
}
