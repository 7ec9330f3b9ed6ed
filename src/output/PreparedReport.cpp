#include "PreparedReport.h"

#include "PageRecording.h"
#include "Printing.h"
#include "core/AppError.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QByteArray Magic("VZPREPARED");
constexpr qint32 FormatVersion = 1;
// Pages are recorded as drawn on a 300-dpi page; they play back at any size.
constexpr int RecordDpi = 300;
// More pages than any report of the plant; a larger count is a damaged file.
constexpr qint32 MaxPages = 100000;
// No printer prints a larger page: a larger one is a damaged file, whatever its unit.
constexpr qreal MaxPageMm = 2000;
constexpr qreal MaxPageInAnyUnit = 6000; // 2 m in points, the smallest unit
constexpr int MaxNameLength = 1000;

bool isFiniteWithin(qreal value, qreal low, qreal high)
{
    return qIsFinite(value) && value >= low && value <= high;
}

} // namespace

QString PreparedReport::fileFilter()
{
    return QStringLiteral("Nyomtatási kép (*.vzp)");
}

QString PreparedReport::suffix()
{
    return QStringLiteral("vzp");
}

void PreparedReport::write(const Printable& document, const QString& fileName, Progress* progress)
{
    const QFileInfo target(fileName);
    if (!target.absoluteDir().exists())
        throw AppError(QStringLiteral("A nyomtatási kép nem menthető, mert a mappa nem létezik: %1")
                           .arg(QDir::toNativeSeparators(target.absolutePath())));
    const QPageLayout layout = document.pageLayout();
    const QSize page = layout.fullRectPixels(RecordDpi).size();

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw AppError(QStringLiteral("A nyomtatási kép nem írható: %1").arg(QDir::toNativeSeparators(fileName)));
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_4);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    out << Magic << FormatVersion << document.documentName()
        << layout.pageSize().definitionSize() << qint32(layout.pageSize().definitionUnits())
        << qint32(layout.orientation()) << margins << page;

    out << qint32(document.pageCount());
    Printing::eachPageInOrder(document, progress, [&](int index) {
        out << PageRecording::record(document, index, page, RecordDpi);
    });
    if (out.status() != QDataStream::Ok || !file.commit())
        throw AppError(QStringLiteral("A nyomtatási kép nem írható: %1").arg(QDir::toNativeSeparators(fileName)));
}

std::unique_ptr<PreparedReport> PreparedReport::read(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("A nyomtatási kép nem nyitható meg: %1").arg(QDir::toNativeSeparators(fileName)));
    const AppError damaged(
        QStringLiteral("A(z) %1 nem nyomtatási kép, vagy megsérült, ezért nem nyitható meg.").arg(QDir::toNativeSeparators(fileName)));
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    QByteArray magic;
    qint32 version = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != Magic || version != FormatVersion)
        throw damaged;

    auto report = std::make_unique<PreparedReport>();
    QSizeF pageSize;
    qint32 unit = 0;
    qint32 orientation = 0;
    QMarginsF margins;
    qint32 pages = 0;
    in >> report->m_name >> pageSize >> unit >> orientation >> margins >> report->m_recorded >> pages;
    // Every page needs at least its length.
    if (in.status() != QDataStream::Ok || report->m_name.size() > MaxNameLength || pages < 0 ||
        pages > MaxPages || pages > (file.size() - file.pos()) / 4 || unit < QPageSize::Millimeter ||
        unit > QPageSize::Cicero ||
        (orientation != QPageLayout::Portrait && orientation != QPageLayout::Landscape) ||
        !isFiniteWithin(pageSize.width(), 0, MaxPageInAnyUnit) ||
        !isFiniteWithin(pageSize.height(), 0, MaxPageInAnyUnit) || pageSize.isEmpty())
        throw damaged;
    for (qreal margin : {margins.left(), margins.top(), margins.right(), margins.bottom()})
        if (!isFiniteWithin(margin, 0, MaxPageMm))
            throw damaged;
    const QPageSize size(pageSize, QPageSize::Unit(unit));
    const QSizeF mm = size.size(QPageSize::Millimeter);
    if (!size.isValid() || mm.width() > MaxPageMm + 0.5 || mm.height() > MaxPageMm + 0.5)
        throw damaged;
    report->m_layout =
        QPageLayout(size, QPageLayout::Orientation(orientation), margins, QPageLayout::Millimeter);
    // The pages were drawn on the page's own pixels; any other size is not the writer's.
    const QSize drawn = report->m_layout.fullRectPixels(RecordDpi).size();
    if (!report->m_layout.isValid() || qAbs(report->m_recorded.width() - drawn.width()) > 2 ||
        qAbs(report->m_recorded.height() - drawn.height()) > 2 || report->m_recorded.isEmpty())
        throw damaged;
    report->m_pages.reserve(pages);
    for (int index = 0; index < pages; ++index) {
        QByteArray recording;
        in >> recording;
        if (in.status() != QDataStream::Ok ||
            !PageRecording::isWhole(recording, report->m_recorded, RecordDpi))
            throw damaged;
        report->m_pages.append(recording);
    }
    return report;
}

void PreparedReport::paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const
{
    if (pageIndex < 0 || pageIndex >= m_pages.size())
        return;
    PageRecording::play(m_pages[pageIndex], painter, pageRect, m_recorded, RecordDpi);
}
