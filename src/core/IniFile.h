#pragma once

#include <QString>
#include <QStringList>

// A small INI reader/writer that keeps the file as lines, so writing one key leaves
// every other line (comments, order, unknown keys) as it was. Section and key names
// compare case-insensitively, as the plant's existing files expect.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString& path);

    // Why a file read as empty: it is missing, a folder, unreadable, or larger than any
    // settings file (not read at all, so a stray huge file costs nothing).
    enum class Status { Read, Missing, NotAFile, Unreadable, NoReadRight, TooLarge };
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;

    // Reads the file; a file that cannot be read reads as empty, status() says why.
    void load(const QString& path);
    // Writes the whole file back (UTF-8); returns false when it cannot be written.
    bool save() const;
    bool saveAs(const QString& path) const;

    QString path() const { return m_path; }
    bool exists() const { return m_status == Status::Read; }
    Status status() const { return m_status; }

    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    bool contains(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    void parse(const QString& text);
    QString text() const;

private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    static bool isSectionLine(const QString& line, QString* name = nullptr);
    static bool splitKeyLine(const QString& line, QString* key, QString* value);

    QString m_path;
    Status m_status = Status::Missing;
    QStringList m_lines;
};
