/*
 * Spells BIFF8 records into QByteArrays, every field little-endian: small put helpers append a
 * 4-byte header (type, data size) and then the data, while the exported functions build whole
 * records for the writer. globals() lays out the workbook globals in a fixed order: BOF, CODEPAGE,
 * WINDOW1, fonts, XFs, STYLE, one BOUNDSHEET per sheet, the shared string table and EOF. It leaves
 * each sheet's stream offset as 0 and reports where those fields sit so the caller can patch them.
 * sheetHead() and sheetTail() frame each sheet's cell records, and appendUtf8Label() decodes UTF-8
 * into UTF-16 units on the stack so it needs no QString.
 */
#include "XlsRecords.h"

#include <QtEndian>

#include <cstring>

namespace {

enum : quint16 {
    RecEof = 0x000A,
    RecFont = 0x0031,
    RecContinue = 0x003C,
    RecWindow1 = 0x003D,
    RecCodepage = 0x0042,
    RecBoundSheet = 0x0085,
    RecXf = 0x00E0,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecExtSst = 0x00FF,
    RecDimensions = 0x0200,
    RecNumber = 0x0203,
    RecLabel = 0x0204,
    RecWindow2 = 0x023E,
    RecStyle = 0x0293,
    RecBof = 0x0809,
};

// The largest data part one record may have; the shared string table is split into CONTINUE
// records at this size.
constexpr int MaxRecordData = 8224;
// An index into the XF list: globals() writes XFs 0 to 15, so index 15 exists and is the only cell
// format.
constexpr quint16 CellXf = 15; // the first cell format, after the 15 style formats

void put8(QByteArray& out, quint8 v)
{
    out.append(char(v));
}

void put16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The size is cut to 16 bits. putSharedTexts passes 0 here and patches the real size later through
// closeRecord.
void putHeader(QByteArray& out, quint16 type, int size)
{
    put16(out, type);
    put16(out, quint16(size));
}

// size counts the whole data part after the header, including the 6 bytes of row, column and
// format written here.
void putCell(QByteArray& out, quint16 type, int size, quint16 row, quint16 column)
{
    putHeader(out, type, size);
    put16(out, row);
    put16(out, column);
    put16(out, CellXf);
}

// Characters above Latin-1 need the 16-bit form of a string; the rest go compressed.
bool isWide(const QChar* chars, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i)
        if (chars[i].unicode() > 0xFF)
            return true;
    return false;
}

// In the compressed form only the low byte of each character is kept, so wide must come from
// isWide() over the same characters.
void putChars(QByteArray& out, const QChar* chars, qsizetype n, bool wide)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (wide)
            put16(out, chars[i].unicode());
        else
            out.append(char(chars[i].unicode()));
    }
}

// One well-formed UTF-8 sequence at *i (no overlong forms, surrogates or code points past
// U+10FFFF); false for anything else.
bool decodeUtf8(const uchar* s, qsizetype size, qsizetype* i, char32_t* cp)
{
    const uchar b = s[*i];
    if (b < 0x80) {
        *cp = b;
        ++*i;
        return true;
    }
    int more = 0;
    char32_t min = 0;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and lead bytes above 0xF4 only give
    // code points past U+10FFFF, so both fall to the else branch.
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
        *cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        *cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        *cp = b & 0x07;
        min = 0x10000;
    } else {
        return false;
    }
    // All continuation bytes must lie before size: a three-byte lead at i = 0 with size 2 gives 2
    // >= 2 and fails.
    if (*i + more >= size)
        return false;
    for (int k = 1; k <= more; ++k) {
        const uchar c = s[*i + k];
        if ((c & 0xC0) != 0x80)
            return false;
        *cp = (*cp << 6) | (c & 0x3F);
    }
    // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (*cp < min || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF))
        return false;
    *i += more + 1;
    return true;
}

void putBof(QByteArray& out, quint16 kind)
{
    // 16 data bytes. kind is 0x0005 for the globals and 0x0010 for a worksheet, as the callers
    // below pass it.
    putHeader(out, RecBof, 16);
    put16(out, 0x0600); // BIFF8
    put16(out, kind);
    put16(out, 0x0DBB); // build
    put16(out, 0x07CC); // year
    put32(out, 0);
    put32(out, 0x00000006);
}

void putWindow1(QByteArray& out)
{
    putHeader(out, RecWindow1, 18);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0x3000);
    put16(out, 0x1E00);
    put16(out, 0x0038); // scroll bars and sheet tabs shown
    put16(out, 0);      // first sheet active
    put16(out, 0);
    put16(out, 1);
    put16(out, 600);
}

void putFont(QByteArray& out)
{
    const QByteArray name("Arial");
    // 14 fixed bytes plus the name's length byte and its flags byte come to 16, followed by the
    // Latin-1 name.
    putHeader(out, RecFont, 16 + int(name.size()));
    put16(out, 200);    // 10 pt in twips
    put16(out, 0);      // no italic, strike-out...
    put16(out, 0x7FFF); // window text colour
    put16(out, 400);    // normal weight
    put16(out, 0);      // no super-/subscript
    put8(out, 0);       // no underline
    put8(out, 0);       // font family
    put8(out, 0);       // character set
    put8(out, 0);
    put8(out, quint8(name.size()));
    put8(out, 0);
    out.append(name);
}

// Excel expects the 15 built-in style formats followed by the cell formats.
void putXf(QByteArray& out, int index)
{
    // Indices 0 to 14 are style XFs and index 15 (CellXf) is the cell format.
    const bool style = index < CellXf;
    putHeader(out, RecXf, 20);
    put16(out, 0);                            // font
    put16(out, 0);                            // number format "General"
    put16(out, style ? 0xFFF5 : 0x0001);      // locked; style formats have no parent
    put8(out, 0x20);                          // general alignment, bottom
    put8(out, 0);                             // no rotation
    put8(out, 0);                             // no indent
    put8(out, style && index > 0 ? 0xF4 : 0); // attributes taken from the parent style
    put32(out, 0);                            // no borders
    put32(out, 0);
    put16(out, 0x20C0); // default pattern colours
}

void putStyle(QByteArray& out)
{
    putHeader(out, RecStyle, 4);
    put16(out, 0x8000); // built-in "Normal" on format 0
    put8(out, 0);
    put8(out, 0xFF);
}

void putBoundSheet(QByteArray& out, int index, QVector<int>* offsetFields)
{
    const QByteArray name = QStringLiteral("Munka%1").arg(index + 1).toLatin1();
    putHeader(out, RecBoundSheet, 8 + int(name.size()));
    // Records where the 32-bit offset sits inside out. globals() builds out from empty, so this is
    // a position in its returned buffer, which writeWorkbook patches.
    offsetFields->append(int(out.size()));
    put32(out, 0); // the sheet's stream offset, filled in once the sizes are known
    put8(out, 0);  // visible
    put8(out, 0);  // worksheet
    put8(out, quint8(name.size()));
    put8(out, 0);
    out.append(name);
}

// The shared string table: records of at most 8224 bytes, a text split over CONTINUE
// records where it does not fit, and the EXTSST index Excel finds the texts by.
void putSharedTexts(QByteArray& out, const QStringList& texts, quint32 refs)
{
    // Each EXTSST bucket covers at least 8 texts, and more when needed to keep the count near 128:
    // 2000 texts give (2000 + 127) / 128 = 16 per bucket, so 125 buckets.
    const int perBucket = qMax(8, int((texts.size() + 127) / 128));
    QVector<QPair<quint32, quint16>> buckets;
    // recordStart is the header of the record being filled (SST or CONTINUE), and used() is its
    // data bytes so far. closeRecord writes that count into the header's size field.
    qsizetype recordStart = out.size();
    const auto used = [&] { return int(out.size() - recordStart - 4); };
    const auto closeRecord = [&] { qToLittleEndian(quint16(used()), out.data() + recordStart + 2); };
    const auto nextRecord = [&] {
        closeRecord();
        recordStart = out.size();
        putHeader(out, RecContinue, 0);
    };

    putHeader(out, RecSst, 0);
    put32(out, refs);
    put32(out, quint32(texts.size()));
    for (int i = 0; i < texts.size(); ++i) {
        const QString& text = texts[i];
        const bool wide = isWide(text.constData(), text.size());
        const int charSize = wide ? 2 : 1;
        // A text's header is never split from its first character.
        if (used() + 3 + charSize > MaxRecordData)
            nextRecord();
        if (i % perBucket == 0)
            buckets.append({quint32(out.size()), quint16(out.size() - recordStart)});
        put16(out, quint16(text.size()));
        put8(out, wide ? 1 : 0);
        qsizetype done = 0;
        for (;;) {
            // The number of characters that fit in what is left of the record, e.g. wide with 8220
            // bytes used: 4 / 2 = 2 characters.
            qsizetype n = qMin(qsizetype((MaxRecordData - used()) / charSize), text.size() - done);
            // Only when n > 1, so each pass still writes at least one character and the loop
            // always advances.
            if (done + n < text.size() && n > 1 && text.at(done + n - 1).isHighSurrogate())
                --n; // keep a surrogate pair in one record
            putChars(out, text.constData() + done, n, wide);
            done += n;
            if (done == text.size())
                break;
            nextRecord();
            // Every part of a text keeps the width chosen for the whole text.
            put8(out, wide ? 1 : 0); // a continued text restates its character size
        }
    }
    // Patches the size of the last open record, which is either the SST itself or the last
    // CONTINUE.
    closeRecord();

    // 2 bytes of bucket size plus 8 bytes per bucket: a position, an in-record offset and 2 zero
    // bytes.
    putHeader(out, RecExtSst, 2 + 8 * int(buckets.size()));
    put16(out, quint16(perBucket));
    for (const auto& bucket : buckets) {
        put32(out, bucket.first);
        put16(out, bucket.second);
        put16(out, 0);
    }
}

} // namespace

namespace XlsRecords {

// Writes straight into the resized buffer: 4 header bytes plus 14 data bytes (row, column, format
// and the double's raw 8-byte IEEE pattern taken with memcpy).
void appendNumber(QByteArray& out, quint16 row, quint16 column, double value)
{
    const qsizetype at = out.size();
    out.resize(at + 18);
    auto* p = reinterpret_cast<uchar*>(out.data() + at);
    qToLittleEndian(quint16(RecNumber), p);
    qToLittleEndian(quint16(14), p + 2);
    qToLittleEndian(row, p + 4);
    qToLittleEndian(column, p + 6);
    qToLittleEndian(CellXf, p + 8);
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, p + 10);
}

void appendLabel(QByteArray& out, quint16 row, quint16 column, const QString& text)
{
    if (text.isEmpty())
        return;
    const bool wide = isWide(text.constData(), text.size());
    // 9 data bytes before the characters: row, column and format (6), length (2) and flag (1).
    putCell(out, RecLabel, 9 + int(text.size()) * (wide ? 2 : 1), row, column);
    put16(out, quint16(text.size()));
    put8(out, wide ? 1 : 0);
    putChars(out, text.constData(), text.size(), wide);
}

bool appendUtf8Label(QByteArray& out, quint16 row, quint16 column, const char* utf8, qsizetype size)
{
    if (size == 0)
        return true;
    const auto* s = reinterpret_cast<const uchar*>(utf8);
    // When every byte is below 0x80, the bytes are the compressed characters as they stand and are
    // copied without decoding.
    qsizetype ascii = 0;
    while (ascii < size && s[ascii] < 0x80)
        ++ascii;
    // Holds at most MaxLabelLength UTF-16 units; each store below checks the room first and
    // returns false, with nothing written, when it is full.
    char16_t units[MaxLabelLength];
    qsizetype n = 0;
    bool wide = false;
    if (ascii < size) {
        if (size >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF)
            return false;
        for (qsizetype i = 0; i < size;) {
            char32_t cp = 0;
            if (!decodeUtf8(s, size, &i, &cp))
                return false;
            if (cp >= 0x10000) {
                if (n + 2 > MaxLabelLength)
                    return false;
                // 0xD7C0 + (cp >> 10) equals 0xD800 + ((cp - 0x10000) >> 10): U+1F600 gives D83D
                // and DE00.
                units[n++] = char16_t(0xD7C0 + (cp >> 10));
                units[n++] = char16_t(0xDC00 | (cp & 0x3FF));
                wide = true;
            } else {
                if (n + 1 > MaxLabelLength)
                    return false;
                units[n++] = char16_t(cp);
                // The text goes compressed only while every unit fits in one byte.
                wide = wide || cp > 0xFF;
            }
        }
    } else if (size > MaxLabelLength) {
        return false;
    } else {
        n = size;
    }
    const int data = 9 + int(n) * (wide ? 2 : 1);
    const qsizetype at = out.size();
    out.resize(at + 4 + data);
    auto* p = reinterpret_cast<uchar*>(out.data() + at);
    qToLittleEndian(quint16(RecLabel), p);
    qToLittleEndian(quint16(data), p + 2);
    qToLittleEndian(row, p + 4);
    qToLittleEndian(column, p + 6);
    qToLittleEndian(CellXf, p + 8);
    qToLittleEndian(quint16(n), p + 10);
    p[12] = wide ? 1 : 0;
    p += 13;
    // The ASCII path copies the input bytes; the others write the decoded units, one byte or two
    // per unit.
    if (ascii == size)
        std::memcpy(p, s, size_t(n));
    else if (!wide)
        for (qsizetype i = 0; i < n; ++i)
            p[i] = uchar(units[i]);
    else
        for (qsizetype i = 0; i < n; ++i)
            qToLittleEndian(quint16(units[i]), p + 2 * i);
    return true;
}

void appendSharedLabel(QByteArray& out, quint16 row, quint16 column, quint32 index)
{
    // 10 data bytes: row, column, format and the 32-bit index into the shared string table.
    putCell(out, RecLabelSst, 10, row, column);
    put32(out, index);
}

QByteArray globals(int sheets, const QStringList& sharedTexts, quint32 sharedRefs, QVector<int>* offsetFields)
{
    QByteArray out;
    putBof(out, 0x0005);
    putHeader(out, RecCodepage, 2);
    put16(out, 1200); // UTF-16 text
    putWindow1(out);
    for (int i = 0; i < 4; ++i)
        putFont(out);
    // <= writes 16 XFs, so index CellXf exists.
    for (int i = 0; i <= CellXf; ++i)
        putXf(out, i);
    putStyle(out);
    for (int i = 0; i < sheets; ++i)
        putBoundSheet(out, i, offsetFields);
    // The table is written only when some text went to it, since LABELSST records are its only
    // users.
    if (!sharedTexts.isEmpty())
        putSharedTexts(out, sharedTexts, sharedRefs);
    putHeader(out, RecEof, 0);
    return out;
}

// Written as given: the rows passed in mark the end of the used rows and the columns passed in the
// end of the used columns, both after first row 0 and first column 0.
QByteArray sheetHead(quint32 rows, quint16 columns)
{
    QByteArray out;
    putBof(out, 0x0010);
    putHeader(out, RecDimensions, 14);
    put32(out, 0);
    put32(out, rows);
    put16(out, 0);
    put16(out, columns);
    put16(out, 0);
    return out;
}

// BOF (20) and DIMENSIONS (18) in sheetHead plus WINDOW2 (22) and EOF (4) here add up to
// SheetFrameSize, 64, which writeWorkbook uses to compute sheet offsets. Changing any of these
// records' lengths must change that constant.
QByteArray sheetTail(bool first)
{
    QByteArray out;
    putHeader(out, RecWindow2, 18);
    put16(out, first ? 0x06B6 : 0x00B6); // grid, headers and zeros shown; selected when first
    put16(out, 0);
    put16(out, 0);
    put16(out, 64);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    putHeader(out, RecEof, 0);
    return out;
}

} // namespace XlsRecords
