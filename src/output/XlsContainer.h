#pragma once

#include <QString>

class QIODevice;
struct _GsfOutput;
struct _GsfOutfile;

// The OLE2 compound file an .xls workbook lives in: one stream named "Workbook", written
// with libgsf straight onto a seekable device (the file's header is written last, so the
// device must allow seeking back). Nothing is buffered here beyond the first 4 KiB.
class XlsContainer {
public:
    explicit XlsContainer(QIODevice& device);
    ~XlsContainer();
    XlsContainer(const XlsContainer&) = delete;
    XlsContainer& operator=(const XlsContainer&) = delete;

    // Appends to the workbook stream; false once anything failed.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Writes the directory and the header; false when the device refused any byte.
    bool finish();
    QString errorString() const;

private:
    _GsfOutput* m_sink = nullptr;
    _GsfOutfile* m_ole = nullptr;
    _GsfOutput* m_stream = nullptr;
    bool m_finished = false;
    QString m_error;
};
