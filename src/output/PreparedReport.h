#pragma once

#include "Printable.h"

#include <QSize>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class Progress;
class QFile;

// A document as the preview shows it, kept in a file of its own (".vzp"): its name, page
// layout and every page's drawing (the painter's calls, played back on any device). The
// preview's "Mentés" writes one and "Megnyitás" reads it back; it previews, prints, searches
// and saves as PDF like the document it was made from. Only a regular file is opened. Opening
// checks every page; a page is read from the file, kept open, again when it is painted, so a
// document of any length holds one page at a time; a page that can no longer be read, or is
// no longer the one checked at opening (the file was cut or written over in place), throws
// AppError saying so.
class PreparedReport : public Printable {
public:
    PreparedReport();
    ~PreparedReport() override;

    static QString fileFilter();
    static QString suffix();

    // Writes every page of the document; a progress that is cancelled throws Cancelled.
    // Throws AppError when the file cannot be written (nothing is left behind).
    static void write(const Printable& document, const QString& fileName, Progress* progress = nullptr);
    // Throws AppError when the file cannot be read or is not a prepared report. Checking a long
    // file's pages takes a while: progress, given the page count once it is read, may return a
    // progress whose steps are the pages; a cancel throws Cancelled.
    static std::unique_ptr<PreparedReport>
    read(const QString& fileName, const std::function<std::unique_ptr<Progress>(int pages)>& progress = {});

    QString documentName() const override { return m_name; }
    QPageLayout pageLayout() const override { return m_layout; }
    int pageCount() const override { return m_pages.size(); }
    void paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const override;

private:
    QString m_name;
    QPageLayout m_layout;
    QSize m_recorded; // the page, in pixels at the recording's resolution, the pages were drawn on
    // Each page's drawing, as PageRecording wrote it, where it stands in the file.
    struct Page {
        qint64 offset = 0;
        qint32 size = 0;
        size_t hash = 0; // of its bytes as checked at opening
    };
    std::unique_ptr<QFile> m_file; // open while the report lives
    QString m_fileName;
    QVector<Page> m_pages;
};
