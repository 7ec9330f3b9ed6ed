/*
 * Loads a settings file into a list of lines, reads and writes keys by scanning those lines, and
 * writes the lines back whole. load() checks existence, kind and size before reading, records in
 * m_status why a file reads as empty, and passes the bytes to parse(). value(), contains() and
 * setValue() find a section header with findSection() and then a key among the lines up to the
 * next header with findKey(). setValue() rewrites the matching line in place or inserts a new one,
 * so other lines keep their text and position.
 */
#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

IniFile::IniFile(const QString& path)
{
    load(path);
}

void IniFile::load(const QString& path)
{
    // The path is kept and the old lines dropped before any check, so a failed load leaves an
    // empty list that save() would write to this path.
    m_path = path;
    m_lines.clear();
    const QFileInfo info(path);
    if (!info.exists()) {
        m_status = Status::Missing;
        return;
    }
    if (!info.isFile()) {
        m_status = Status::NotAFile;
        return;
    }
    // Checked before opening, so a file over MaxFileBytes is never read at all.
    if (info.size() > MaxFileBytes) {
        m_status = Status::TooLarge;
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Separates a file that could not be opened although readable from one the process has no
        // read right to.
        m_status = info.isReadable() ? Status::Unreadable : Status::NoReadRight;
        return;
    }
    // A file that grew since it was measured is read no further than the bound.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    // Reading one byte past the bound tells a file exactly at MaxFileBytes, which passes, from one
    // that grew past it.
    if (bytes.size() > MaxFileBytes) {
        m_status = Status::TooLarge;
        return;
    }
    m_status = Status::Read;
    parse(QString::fromUtf8(bytes));
}

void IniFile::parse(const QString& text)
{
    QString t = text;
    // A leading byte-order mark is dropped so the first line can still match as a section header
    // or key.
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    // A CR left without an LF stays in the line text; the matchers trim it off the ends.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = t.split(QLatin1Char('\n'));
    // Splitting text that ends in a newline leaves an empty last element: "a\nb\n" gives a, b, ""
    // and is kept as a, b, so text() does not grow a blank line on each load and save.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

QString IniFile::text() const
{
    QString out;
    // Every line, the last included, is written with a trailing newline.
    for (const QString& line : m_lines)
        out += line + QLatin1Char('\n');
    return out;
}

bool IniFile::save() const
{
    return saveAs(m_path);
}

bool IniFile::saveAs(const QString& path) const
{
    // QSaveFile writes to a temporary file and replaces the target only when commit() succeeds, so
    // a failed save leaves the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text().toUtf8());
    return file.commit();
}

bool IniFile::isSectionLine(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    // At least the two brackets are needed; "[]" passes with an empty name.
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool IniFile::splitKeyLine(const QString& line, QString* key, QString* value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    // eq <= 0 rejects lines without '=' and lines starting with '='; since t is trimmed, a key
    // found here is never empty.
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

int IniFile::findSection(const QString& section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i)
        if (isSectionLine(m_lines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    QString k;
    // The scan stops at the next header, so only the section's own lines are searched.
    for (int i = sectionLine + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i)
        if (splitKeyLine(m_lines[i], &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int s = findSection(section);
    if (s < 0)
        return defaultValue;
    const int k = findKey(s, key);
    if (k < 0)
        return defaultValue;
    QString name, value;
    // The line is split at its first '=': "a = b = c" reads as key "a" with value "b = c".
    splitKeyLine(m_lines[k], &name, &value);
    return value;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    // The line is written without spaces, "key=value", replacing whatever spacing the old line
    // had.
    const QString line = key + QLatin1Char('=') + value;
    int s = findSection(section);
    if (s < 0) {
        // A new section goes at the end, after one blank separator line unless the file is empty
        // or already ends in a blank line.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines << QString();
        m_lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        m_lines[k] = line;
        return;
    }
    // Append after the section's last non-blank line.
    int insertAt = s + 1;
    for (int i = s + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i)
        if (!m_lines[i].trimmed().isEmpty())
            insertAt = i + 1;
    m_lines.insert(insertAt, line);
}
