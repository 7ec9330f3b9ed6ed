/*
 * Tests XlsWriter by building lists of columns and rows, saving them as XLS files, devices or
 * pipes, and reading the results back with xlrd and FreeXL to compare each cell against an
 * expected table. The helpers num and text build expected cells, longText makes texts of exact
 * lengths, and RefusingDevice and SequentialSink stand in for failing and non-seekable targets.
 * All tests share one temporary folder and a small disk set up once in initTestCase. Failure tests
 * check the exact error text, that no file is left behind, and that the writer keeps its rows so a
 * later save still succeeds.
 */
#include "FileFaults.h"
#include "XlsReadBack.h"
#include "output/XlsWriter.h"
#include "ui/Application.h"

#include <QBuffer>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using Columns = QVector<XlsWriter::Column>;
using Rows = QVector<QVector<QVariant>>;

namespace {
// Expected numeric cell: a double, so an int 1 or a qlonglong -7 written to a numeric column is
// matched as num(1) or num(-7).
QVariant num(double v)
{
    return QVariant(v);
}

// Expected text cell, as read back from the file.
QVariant text(const QString& v)
{
    return QVariant(v);
}

// A text of the given length made of a repeated pattern.
QString longText(const QString& pattern, int length)
{
    // Repeats the pattern past the length and then cuts it, so "abc" with length 7 gives
    // "abcabca"; a length of 0 gives an empty text.
    QString s;
    while (s.size() < length)
        s += pattern;
    s.truncate(length);
    return s;
}

// Pairs a sheet name with the rows expected on it, header row included.
XlsExpectedSheet sheet(const QString& name, const Rows& rows)
{
    return {name, rows};
}

// Accepts a set number of bytes, then refuses every write, as a full disk or a lost
// network share does.
class RefusingDevice : public QBuffer {
public:
    RefusingDevice(qint64 limit, bool sequential) : m_limit(limit), m_sequential(sequential) {}
    // Lets one class play both a seekable file and a pipe, chosen per data row.
    bool isSequential() const override { return m_sequential; }

protected:
    // A write that would cross the limit is refused whole rather than cut short, so with a limit
    // of 100 a 64-byte write passes and the next 64-byte write fails with 64 bytes kept; the error
    // string is what the writer's message must carry.
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_written + size > m_limit) {
            setErrorString(QStringLiteral("A lemez megtelt"));
            return -1;
        }
        m_written += size;
        return QBuffer::writeData(data, size);
    }

private:
    // Total bytes this device accepts before it refuses.
    qint64 m_limit;
    bool m_sequential;
    // Bytes accepted so far; grows only on writes that passed the limit check.
    qint64 m_written = 0;
};

// A pipe-like device: takes bytes in order and cannot seek.
class SequentialSink : public QBuffer {
public:
    // Stays a QBuffer so the test can still read the bytes back through data().
    bool isSequential() const override { return true; }
};
} // namespace

// Each private slot is one test, and the _data slots feed their rows; the members are shared by
// every test in the run.
class XlsWriterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cellsReadBack_data();
    void cellsReadBack();
    void longListGoesOnInNextSheet_data();
    void longListGoesOnInNextSheet();
    void columnsFollowDatabaseTypes();
    void sameBytesOnEveryTarget();
    void refusedWriteIsFailure_data();
    void refusedWriteIsFailure();
    void unwritableFileIsFailure_data();
    void unwritableFileIsFailure();
    void fullDiskIsFailure();
    void fullTemporaryFolderIsNamed();
    void tooManyColumnsIsRefused();
    void speed();

private:
    // Writes the rows to a fresh file and returns its path, or an empty string when any row or the
    // save is refused.
    QString write(const Columns& columns, const Rows& rows);

    // One temporary folder for all files of the run, removed when the test object goes away.
    QTemporaryDir m_dir;
    // Counter behind the lista<n>.xls names, so no two data rows of cellsReadBack write the same
    // file.
    int m_files = 0;
    // Created in initTestCase; when it cannot be mounted, the tests that need it skip with its
    // error.
    std::unique_ptr<SmallDisk> m_smallDisk;
};

void XlsWriterTest::initTestCase()
{
    // The program's own settings: Hungarian as Qt's default locale, which no cell may follow.
    Application::applyLocaleRules();
    QCOMPARE(QLocale().language(), QLocale::Hungarian);
    QVERIFY(m_dir.isValid());
    // Must succeed before any test runs, or the suite stops here.
    QVERIFY(giveUpRootFileOverride());
    // 64 * 1024 = 65 536 bytes, far less than what unwritableFileIsFailure and
    // fullTemporaryFolderIsNamed write.
    m_smallDisk = std::make_unique<SmallDisk>(64 * 1024);
}

QString XlsWriterTest::write(const Columns& columns, const Rows& rows)
{
    XlsWriter writer(columns);
    for (const auto& row : rows)
        if (!writer.addRow(row))
            return {};
    // The counter is raised before use, so the first file is lista1.xls.
    const QString path = m_dir.filePath(QStringLiteral("lista%1.xls").arg(++m_files));
    return writer.save(path) ? path : QString();
}

void XlsWriterTest::cellsReadBack_data()
{
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<Rows>("expected");
    // False where a text needs more records than FreeXL follows, so only xlrd checks that row.
    QTest::addColumn<bool>("freexlToo");

    const Columns plain{{QStringLiteral("Sorszám"), true}, {QStringLiteral("Név"), false}};
    // With no data rows the sheet still holds the header, one text cell per column.
    QTest::newRow("header only") << plain << Rows{}
                                 << Rows{{text(QStringLiteral("Sorszám")), text(QStringLiteral("Név"))}}
                                 << true;

    // 2^53 + 1, which no double can hold exactly, so the numeric column is expected to keep it as
    // text rather than round it.
    const QString hugeInt = QStringLiteral("9007199254740993");
    // Numeric columns turn number-like texts such as "12.50" into 12.5 and leave "n/a" as text;
    // text columns keep "00123" and "1e5" unchanged; a null Int and an empty text give an empty
    // cell.
    QTest::newRow("numbers only in numeric columns")
        << Columns{{QStringLiteral("db"), true},
                   {QStringLiteral("suly"), true},
                   {QStringLiteral("kod"), false},
                   {QStringLiteral("ar"), true}}
        << Rows{{1, 12.5, QStringLiteral("00123"), QStringLiteral("12.50")},
                {qlonglong(-7), -0.25, QStringLiteral("1e5"), QStringLiteral("n/a")},
                {0, 1234567.891, QStringLiteral("12.50"), QVariant(QMetaType(QMetaType::Int))},
                {hugeInt.toLongLong(), 1e-300, QStringLiteral("-3"), QStringLiteral("")}}
        << Rows{{text(QStringLiteral("db")), text(QStringLiteral("suly")), text(QStringLiteral("kod")),
                 text(QStringLiteral("ar"))},
                {num(1), num(12.5), text(QStringLiteral("00123")), num(12.5)},
                {num(-7), num(-0.25), text(QStringLiteral("1e5")), text(QStringLiteral("n/a"))},
                {num(0), num(1234567.891), text(QStringLiteral("12.50")), QVariant()},
                {text(hugeInt), num(1e-300), text(QStringLiteral("-3")), QVariant()}}
        << true;

    // Accented letters, the euro sign, a character outside the basic plane, and a newline, tab and
    // quotes inside one cell.
    const QStringList accents{QStringLiteral("Árvíztűrő tükörfúrógép"), QStringLiteral("Kovács Ödön"),
                              QStringLiteral("ő ű € Ő Ű"), QStringLiteral("🐖 malac"),
                              QStringLiteral("két\nsor\tés \"idézet\"")};
    Rows accentRows;
    Rows accentExpected{{text(QStringLiteral("Szöveg")), text(QStringLiteral("Dátum"))}};
    for (const QString& s : accents) {
        // The date goes into a text column and is expected in year-month-day form, not the
        // locale's.
        accentRows.append({s, QDate(2023, 6, 14)});
        accentExpected.append({text(s), text(QStringLiteral("2023-06-14"))});
    }
    QTest::newRow("accents and dates as text")
        << Columns{{QStringLiteral("Szöveg"), false}, {QStringLiteral("Dátum"), false}} << accentRows
        << accentExpected << true;

    // An empty text, a null QString and a null variant all leave the cell empty: a row of only
    // those reads back as an empty row, and a short row reads back with only the cells it has.
    QTest::newRow("empty texts and NULLs")
        << Columns{{QStringLiteral("a"), false}, {QStringLiteral("b"), true}, {QStringLiteral("c"), false}}
        << Rows{{QStringLiteral(""), QVariant(), QString()},
                {QVariant(), QVariant(), QVariant()},
                {QString(), QVariant(QMetaType(QMetaType::Double)), QStringLiteral("utolsó")},
                {QStringLiteral("csak az első")}}
        << Rows{{text(QStringLiteral("a")), text(QStringLiteral("b")), text(QStringLiteral("c"))},
                {},
                {},
                {QVariant(), QVariant(), text(QStringLiteral("utolsó"))},
                {text(QStringLiteral("csak az első"))}}
        << true;

    // 255 characters still fit a LABEL record; longer texts go to the shared string table,
    // which spreads over CONTINUE records in both character sizes.
    const QString at255 = longText(QStringLiteral("abcdefghij"), 255);
    // One character over the LABEL limit, so it must take the shared string table.
    const QString at256 = longText(QStringLiteral("abcdefghij"), 256);
    // Holds ő, ű and the dash, which need two-byte characters; narrow has only one-byte ones.
    const QString wide = longText(QStringLiteral("Árvíztűrő tükörfúrógép – "), 4200);
    const QString narrow = longText(QStringLiteral("Kovács János, Sárbogárd; "), 9000);
    // longText counts UTF-16 units, so 5000 units are 2500 pigs, each a surrogate pair, none
    // split.
    const QString pigs = longText(QStringLiteral("🐖"), 5000);
    Rows longRows{{at255, at256}, {wide, narrow}, {pigs, at256}};
    Rows longExpected{{text(QStringLiteral("hosszú")), text(QStringLiteral("még hosszabb"))},
                      {text(at255), text(at256)},
                      {text(wide), text(narrow)},
                      {text(pigs), text(at256)}};
    // Lengths grow from 300 to 300 + 59 * 37 = 2483, so the shared strings cross CONTINUE
    // boundaries at many offsets.
    for (int i = 0; i < 60; ++i) {
        // The row number in the pattern makes each text distinct.
        const QString s = longText(QStringLiteral("%1. megjegyzés őrzött szöveggel; ").arg(i), 300 + i * 37);
        longRows.append({s, s});
        longExpected.append({text(s), text(s)});
    }
    QTest::newRow("long texts") << Columns{{QStringLiteral("hosszú"), false},
                                           {QStringLiteral("még hosszabb"), false}}
                                << longRows << longExpected << true;

    // FreeXL 1.0.6 follows a shared text over one CONTINUE boundary only, so texts that
    // need three or more records (as Excel writes them too) are checked with xlrd alone.
    const QString longest = longText(QStringLiteral("ő0123456789"), 40000);
    const QString wider = longText(QStringLiteral("Árvíztűrő tükörfúrógép – "), 20000);
    // The 40 000-character text is expected cut to MaxTextLength characters, while the 20
    // 000-character wide text and the short one come back whole.
    QTest::newRow("texts over several records")
        << Columns{{QStringLiteral("szöveg"), false}} << Rows{{longest}, {wider}, {QStringLiteral("rövid")}}
        << Rows{{text(QStringLiteral("szöveg"))},
                {text(longest.left(XlsWriter::MaxTextLength))},
                {text(wider)},
                {text(QStringLiteral("rövid"))}}
        << false;
}

void XlsWriterTest::cellsReadBack()
{
    QFETCH(Columns, columns);
    QFETCH(Rows, rows);
    QFETCH(Rows, expected);
    QFETCH(bool, freexlToo);

    // An empty path means addRow or save refused the data.
    const QString path = write(columns, rows);
    QVERIFY(!path.isEmpty());
    const XlsBook book = readWithXlrd(path);
    QCOMPARE(book.biffVersion, 80);
    QCOMPARE(book.codepage, 1200);
    // Every data set here fits on the first sheet, named Munka1.
    const QVector<XlsExpectedSheet> sheets{sheet(QStringLiteral("Munka1"), expected)};
    QString difference = compareBook(book, sheets);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    if (freexlToo) {
        difference = compareBook(readWithFreeXl(path), sheets);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

void XlsWriterTest::longListGoesOnInNextSheet_data()
{
    QTest::addColumn<int>("total");
    // 65 538 rows: one full sheet of 65 535 data rows and a second with 3.
    QTest::newRow("kept in memory") << 65535 + 3;
    // Past the 8 MB of records the writer keeps in memory: the rest goes through the spool file.
    QTest::newRow("spooled") << 5 * 65535 + 7;
}

void XlsWriterTest::longListGoesOnInNextSheet()
{
    // 65 535 data rows fill each sheet under its header; the rest continue on the next sheet
    // under a header of their own.
    QFETCH(int, total);
    const Columns columns{{QStringLiteral("sorszám"), true}, {QStringLiteral("név"), false}};
    const Rows header{{text(QStringLiteral("sorszám")), text(QStringLiteral("név"))}};
    XlsWriter writer(columns);
    QVector<Rows> sheets;
    for (int i = 1; i <= total; ++i) {
        // True at i = 1, 65 536, 131 071 and so on, where a new expected sheet with its own header
        // starts.
        if ((i - 1) % 65535 == 0)
            sheets.append(header);
        const QString name = QStringLiteral("sor %1").arg(i);
        QVERIFY(writer.addRow({i, name}));
        sheets.last().append({num(i), text(name)});
    }
    // rowCount counts data rows only, not the header of each sheet.
    QCOMPARE(writer.sheetCount(), sheets.size());
    QCOMPARE(writer.rowCount(), qint64(total));
    const QString path = m_dir.filePath(QStringLiteral("hosszu.xls"));
    QVERIFY2(writer.save(path), qPrintable(writer.errorString()));

    QVector<XlsExpectedSheet> expected;
    for (int i = 0; i < sheets.size(); ++i)
        expected.append(sheet(QStringLiteral("Munka%1").arg(i + 1), sheets[i]));
    const QString difference = readBackDifference(path, expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Int, Double and ULongLong fields become numeric columns; QString and QDate do not; the names
// keep the record's order.
void XlsWriterTest::columnsFollowDatabaseTypes()
{
    QSqlRecord record;
    record.append(QSqlField(QStringLiteral("ID"), QMetaType(QMetaType::Int)));
    record.append(QSqlField(QStringLiteral("db"), QMetaType(QMetaType::QString)));
    record.append(QSqlField(QStringLiteral("kg"), QMetaType(QMetaType::Double)));
    record.append(QSqlField(QStringLiteral("nagy"), QMetaType(QMetaType::ULongLong)));
    record.append(QSqlField(QStringLiteral("datum"), QMetaType(QMetaType::QDate)));
    const Columns columns = XlsWriter::columnsOf(record);
    QCOMPARE(columns.size(), 5);
    QStringList names;
    QList<bool> numeric;
    for (const auto& c : columns) {
        names << c.name;
        numeric << c.numeric;
    }
    QCOMPARE(names, (QStringList{QStringLiteral("ID"), QStringLiteral("db"), QStringLiteral("kg"), QStringLiteral("nagy"), QStringLiteral("datum")}));
    QCOMPARE(numeric, (QList<bool>{true, false, true, true, false}));
}

void XlsWriterTest::sameBytesOnEveryTarget()
{
    XlsWriter writer({{QStringLiteral("n"), true}, {QStringLiteral("s"), false}});
    for (int i = 0; i < 3000; ++i)
        QVERIFY(writer.addRow({i, QStringLiteral("sor %1 – ő").arg(i)}));
    const QString path = m_dir.filePath(QStringLiteral("cel.xls"));
    QVERIFY(writer.save(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file must begin with these fixed signature bytes before its bytes serve as the reference
    // for the other targets.
    QVERIFY(bytes.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")));

    // A device written from the middle keeps what was before.
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::ReadWrite));
    buffer.write("ELEJE");
    // The save writes from the device's position, after the 5 bytes already there, without moving
    // back to the start.
    QVERIFY2(writer.save(buffer), qPrintable(writer.errorString()));
    QCOMPARE(buffer.data().left(5), QByteArray("ELEJE"));
    QVERIFY(buffer.data().mid(5) == bytes);

    SequentialSink pipe;
    QVERIFY(pipe.open(QIODevice::WriteOnly));
    // A device that cannot seek gets the very same bytes, so the output must not rely on seeking
    // back.
    QVERIFY2(writer.save(pipe), qPrintable(writer.errorString()));
    QVERIFY(pipe.data() == bytes);

    // Rows added after a save go into the next save.
    QVERIFY(writer.addRow({3000, QStringLiteral("utána")}));
    QVERIFY(writer.save(path));
    const XlsBook book = readWithFreeXl(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets.value(0).rows.size(), 3002);
    QCOMPARE(book.sheets[0].rows[3001].value(1).text, QStringLiteral("utána"));
}

void XlsWriterTest::refusedWriteIsFailure_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("sequential");
    // A limit of 0 refuses the first byte the writer sends.
    QTest::newRow("nothing accepted") << qint64(0) << false;
    QTest::newRow("inside the header") << qint64(100) << false;
    QTest::newRow("after the header") << qint64(512) << false;
    QTest::newRow("in the middle of the rows") << qint64(40000) << false;
    QTest::newRow("pipe, in the middle") << qint64(40000) << true;
}

void XlsWriterTest::refusedWriteIsFailure()
{
    QFETCH(qint64, limit);
    QFETCH(bool, sequential);

    XlsWriter writer({{QStringLiteral("n"), true}, {QStringLiteral("s"), false}});
    // 5000 rows make the output run well past the largest limit of 40 000 bytes.
    for (int i = 0; i < 5000; ++i)
        QVERIFY(writer.addRow({i, QStringLiteral("sor %1").arg(i)}));
    RefusingDevice device(limit, sequential);
    QVERIFY(device.open(QIODevice::WriteOnly));
    QVERIFY(!writer.save(device));
    // The writer's message ends with the device's own error string set in writeData.
    QCOMPARE(writer.errorString(), QStringLiteral("Az XLS fájl írása nem sikerült: A lemez megtelt"));

    // The rows are still there for another attempt.
    QBuffer good;
    QVERIFY(good.open(QIODevice::WriteOnly));
    QVERIFY2(writer.save(good), qPrintable(writer.errorString()));
}

void XlsWriterTest::unwritableFileIsFailure_data()
{
    QTest::addColumn<QString>("path"); // empty: no small disk here
    QTest::addColumn<QString>("cause");
    const QString dir = m_dir.path();
    // A plain file whose name is then used as a folder in the path.
    QFile plain(dir + QStringLiteral("/fajl.txt"));
    plain.open(QIODevice::WriteOnly);
    plain.write("nem mappa");
    plain.close();
    QDir(dir).mkdir(QStringLiteral("mappa.xls"));
    QDir(dir).mkdir(QStringLiteral("csak olvasni"));
    // Owner may read and enter but not write, so creating a file inside fails.
    QFile::setPermissions(dir + QStringLiteral("/csak olvasni"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    QTest::newRow("missing folder") << dir + QStringLiteral("/nincs/ilyen/lista.xls")
                                    << QStringLiteral("a(z) \"%1/nincs/ilyen\" mappa nem létezik").arg(dir);
    QTest::newRow("folder is a file") << dir + QStringLiteral("/fajl.txt/lista.xls")
                                      << QStringLiteral("a(z) \"%1/fajl.txt\" mappa nem létezik").arg(dir);
    QTest::newRow("name of a folder")
        << dir + QStringLiteral("/mappa.xls") << QStringLiteral("ezen a néven egy mappa van");
    QTest::newRow("folder without write right")
        << dir + QStringLiteral("/csak olvasni/lista.xls")
        << QStringLiteral("nincs írási jog a(z) \"%1/csak olvasni\" mappához").arg(dir);
    // An empty path here makes unwritableFileIsFailure skip the full-disk row with the small
    // disk's error.
    const QString small = m_smallDisk->mounted() ? m_smallDisk->path() : QString();
    QTest::newRow("full disk")
        << (small.isEmpty() ? QString() : small + QStringLiteral("/lista.xls"))
        << QStringLiteral("megtelt a lemez (nincs több szabad hely a(z) \"%1\" mappában)").arg(small);
}

// A file that cannot be written names the cause, leaves nothing behind and the rows stay for
// another attempt.
void XlsWriterTest::unwritableFileIsFailure()
{
    QFETCH(QString, path);
    QFETCH(QString, cause);
    // Only the full-disk row can have an empty path, when the small disk is not mounted.
    if (path.isEmpty())
        QSKIP(qPrintable(m_smallDisk->error()));
    XlsWriter writer({{QStringLiteral("n"), true}, {QStringLiteral("s"), false}});
    // More than the small disk holds.
    for (int i = 0; i < 5000; ++i)
        QVERIFY(writer.addRow({i, longText(QStringLiteral("Sárbogárd, Fő utca %1 ").arg(i), 60)}));
    QVERIFY(!writer.save(path));
    QCOMPARE(writer.errorString(), QStringLiteral("A(z) \"%1\" fájl nem írható: %2").arg(path, cause));
    // No file may appear under the target name, even a partial one.
    QVERIFY(!QFileInfo(path).isFile());
    const QFileInfo target(path);
    // Nor any file named like the target plus a suffix, such as a leftover temporary copy.
    QCOMPARE(QDir(target.absolutePath()).entryList({target.fileName() + QStringLiteral(".*")}, QDir::Files),
             QStringList());
    // The refused rows are still kept and save to a writable path.
    QVERIFY2(writer.save(m_dir.filePath(QStringLiteral("masodszor.xls"))), qPrintable(writer.errorString()));
}

// A real full device: /dev/full refuses every byte with "no space left".
void XlsWriterTest::fullDiskIsFailure()
{
    // Opening may fail where no such device exists; the test then skips.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        QSKIP("no /dev/full on this machine");
    XlsWriter writer({{QStringLiteral("n"), true}});
    for (int i = 0; i < 100; ++i)
        QVERIFY(writer.addRow({i}));
    QVERIFY(!writer.save(full));
    // The cause names /dev, the folder holding the device.
    QCOMPARE(writer.errorString(), QStringLiteral("Az XLS fájl írása nem sikerült: megtelt a lemez (nincs "
                                                  "több szabad hely a(z) \"/dev\" mappában)"));
}

// Past what stays in memory the rows go to a temporary file; a full temporary folder is named
// as such, not as "Unknown error".
void XlsWriterTest::fullTemporaryFolderIsNamed()
{
    if (!m_smallDisk->mounted())
        QSKIP(qPrintable(m_smallDisk->error()));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    // Points the writer's temporary files at the small disk.
    qputenv("TMPDIR", QFile::encodeName(m_smallDisk->path()));
    bool saved = false;
    QString error;
    {
        XlsWriter writer({{QStringLiteral("n"), true}, {QStringLiteral("s"), false}});
        bool added = true;
        const QString row = longText(QStringLiteral("Kovács és Társa Kft., Sárbogárd "), 250);
        // 40 000 rows of 250-character texts pass what the writer keeps in memory, so it spools;
        // the loop stops at the first refused row, since the full disk may surface in addRow or in
        // save.
        for (int i = 0; i < 40000 && added; ++i)
            added = writer.addRow({i, row});
        saved = added && writer.save(m_dir.filePath(QStringLiteral("atmeneti.xls")));
        // Read inside the block, as the writer is destroyed at its end, before the checks below.
        error = writer.errorString();
    }
    // TMPDIR is restored before any check that could end the test early, unset again if it was
    // unset before.
    if (tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpdir);
    QVERIFY(!saved);
    QCOMPARE(error, QStringLiteral(
                        "Az XLS mentéséhez használt átmeneti fájl nem írható: megtelt a lemez (nincs több "
                        "szabad hely a(z) \"%1\" mappában)")
                        .arg(m_smallDisk->path()));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("atmeneti.xls"))));
    // The spool file is gone once the writer is destroyed, leaving the small disk empty.
    QCOMPARE(QDir(m_smallDisk->path()).entryList(QDir::Files), QStringList());
}

void XlsWriterTest::tooManyColumnsIsRefused()
{
    Columns columns;
    // MaxColumns + 1 columns; the expected message below puts that at 257.
    for (int i = 0; i < XlsWriter::MaxColumns + 1; ++i)
        columns.append({QStringLiteral("o%1").arg(i), false});
    XlsWriter writer(columns);
    // The row is refused because of the column count, though it holds a single cell.
    QVERIFY(!writer.addRow({QStringLiteral("x")}));
    QVERIFY(!writer.save(m_dir.filePath(QStringLiteral("szeles.xls"))));
    QCOMPARE(writer.errorString(),
             QStringLiteral("Egy XLS munkalapon legfeljebb 256 oszlop lehet, a lista 257 oszlopos."));
    // The refused save creates no file.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("szeles.xls"))));
}

// Rows per second of the writer alone, for 100 000 rows shaped like the delivery list.
// Run with VZ_XLS_BENCH=1.
void XlsWriterTest::speed()
{
    // Skips unless VZ_XLS_BENCH holds a non-empty value.
    if (qEnvironmentVariableIsEmpty("VZ_XLS_BENCH"))
        QSKIP("set VZ_XLS_BENCH=1 to measure");
    const int total = 100000;
    Columns columns;
    for (int c = 0; c < 19; ++c)
        columns.append({QStringLiteral("oszlop%1").arg(c), c == 0 || c == 2});
    // A pool of ready rows, so that the clock sees the writer and not the making of texts.
    Rows pool(1000, QVector<QVariant>(19));
    for (int i = 0; i < pool.size(); ++i) {
        pool[i][0] = i;
        pool[i][1] = QStringLiteral("2023-06-14");
        pool[i][2] = i % 24;
        for (int c = 3; c < 19; ++c)
            pool[i][c] = QStringLiteral("Szöveg %1/%2").arg(i).arg(c);
    }
    QElapsedTimer timer;
    timer.start();
    XlsWriter writer(columns);
    for (int i = 0; i < total; ++i)
        QVERIFY(writer.addRow(pool[i % pool.size()]));
    const QString path = m_dir.filePath(QStringLiteral("sebesseg.xls"));
    QVERIFY(writer.save(path));
    // At least 1 ms, so the rate below never divides by zero.
    const qint64 ms = qMax<qint64>(1, timer.elapsed());
    qInfo("XlsWriter: %d rows x 19 columns in %lld ms = %lld rows/s, file %lld bytes", total, ms,
          qint64(total) * 1000 / ms, QFileInfo(path).size());
    const XlsBook book = readWithFreeXl(path);
    QVERIFY2(book.error.isEmpty(), qPrintable(book.error));
    QCOMPARE(book.sheets.size(), 2);
    // 100 000 rows fill 65 535 on the first sheet and 34 465 on the second, plus one header each:
    // 100 002.
    QCOMPARE(book.sheets[0].rows.size() + book.sheets[1].rows.size(), total + 2);
}

QTEST_GUILESS_MAIN(XlsWriterTest)
#include "tst_xls_writer.moc"
