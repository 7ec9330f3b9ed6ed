#pragma once

#include "output/PageRecording.h"
#include "output/PreparedReport.h"
#include "output/Printable.h"

#include <QDataStream>
#include <QFile>
#include <QMarginsF>
#include <QSize>
#include <QSizeF>

#include <functional>

// A saved preview as a hostile or damaged file may hold it: the document's pages in the
// writer's format even where the writer refuses them (a page beyond what opening takes), each
// page's recording changed as the caller says.
inline bool writeUncheckedPreview(const Printable& document, const QString& fileName,
                                  const std::function<QByteArray(const QByteArray&)>& change = {})
{
    // The writer's own header, from a document of the same name, page and count that draws nothing.
    class Blank : public Printable {
    public:
        explicit Blank(const Printable& like) : m_like(like) {}
        QString documentName() const override { return m_like.documentName(); }
        QPageLayout pageLayout() const override { return m_like.pageLayout(); }
        int pageCount() const override { return m_like.pageCount(); }
        void paintPage(QPainter&, int, const QRectF&) const override {}

    private:
        const Printable& m_like;
    } blank(document);
    PreparedReport::write(blank, fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_6_4);
    QByteArray magic;
    qint32 version = 0, unit = 0, orientation = 0, pages = 0;
    QString name;
    QSizeF pageSize;
    QMarginsF margins;
    QSize drawn;
    stream >> magic >> version >> name >> pageSize >> unit >> orientation >> margins >> drawn >> pages;
    if (stream.status() != QDataStream::Ok || !file.resize(file.pos()))
        return false;
    for (int page = 0; page < pages; ++page) {
        const QByteArray recording = PageRecording::record(document, page, drawn, 300);
        stream << (change ? change(recording) : recording);
    }
    return stream.status() == QDataStream::Ok;
}
