#include "PreparedReport.h"

#include "PageRecording.h"
#include "Printing.h"
#include "WholeFile.h"
#include "core/AppError.h"
#include "ui/Dialogs.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// The plant's densest page records in about 200 KB.
constexpr quint32 MaxPageBytes = 64 * 1024 * 1024;

bool isFiniteWithin(qreal value, qreal low, qreal high)
{
    return qIsFinite(value) && value >= low && value <= high;
}

// A page's bytes as checked at opening, to know them again when the page is painted. Seeded
// per process, so no file can be made to match another's pages.
size_t pageHash(const QByteArray& recording)
{
    return qHash(QByteArrayView(recording), QHashSeed::globalSeed());
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("mappa");
    if (S_ISFIFO(mode))
        return QStringLiteral("csővezeték (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("eszköz");
    return QStringLiteral("különleges fájl");
}

// Only a regular file is opened: a FIFO would hold the window in open() until something
// writes into it, and a device may never end or act on being opened. The kind is looked at
// before opening (opening a device may do something) and again on the opened descriptor, in
// case the name was given to something else in between; nothing waits for a writer meanwhile.
std::unique_ptr<QFile> openRegularFile(const QString& fileName)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    const auto notAFile = [&](mode_t mode) {
        return AppError(QStringLiteral("A(z) %1 nem fájl, hanem %2, ezért nem nyitható meg.").arg(shown, kindOf(mode)));
    };
    const auto cannotOpen = [&](int err) {
        const QString text = QStringLiteral("A nyomtatási kép nem nyitható meg: %1").arg(shown);
        if (err == ENOENT || err == ENOTDIR)
            return AppError(text + QStringLiteral(" (nincs ilyen fájl)"));
        if (err == EACCES || err == EPERM)
            return AppError(text + QStringLiteral(" (nincs olvasási jog a fájlhoz)"));
        return AppError(text);
    };
    const QByteArray path = QFile::encodeName(fileName);
    struct stat named {};
    if (::stat(path.constData(), &named) != 0)
        throw cannotOpen(errno);
    if (!S_ISREG(named.st_mode))
        throw notAFile(named.st_mode);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw cannotOpen(errno);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const mode_t mode = opened.st_mode;
        ::close(fd);
        throw notAFile(mode);
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw cannotOpen(0);
    }
    return file;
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
    const QPageLayout layout = document.pageLayout();
    const QSize page = layout.fullRectPixels(RecordDpi).size();

    WholeFile file(fileName, QStringLiteral("A(z) \"%1\" nyomtatási kép nem írható: %2"));
    QDataStream out(&file.device());
    out.setVersion(QDataStream::Qt_6_4);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    out << Magic << FormatVersion << document.documentName()
        << layout.pageSize().definitionSize() << qint32(layout.pageSize().definitionUnits())
        << qint32(layout.orientation()) << margins << page;

    out << qint32(document.pageCount());
    Printing::eachPageInOrder(document, progress, [&](int index) {
        const QByteArray recording = PageRecording::record(document, index, page, RecordDpi);
        // What is saved opens again: a page beyond what opening takes is not saved at all.
        if (!PageRecording::isWhole(recording, page, RecordDpi))
            throw AppError(QStringLiteral("A nyomtatási kép nem menthető, mert a(z) %1. oldala több vagy "
                                          "költségesebb rajzot tartalmaz, mint amennyit megnyitáskor elfogad "
                                          "a program: %2")
                               .arg(index + 1)
                               .arg(QDir::toNativeSeparators(fileName)));
        out << recording;
        file.written();
    });
    file.commit();
}

std::unique_ptr<PreparedReport>
PreparedReport::read(const QString& fileName, const std::function<std::unique_ptr<Progress>(int)>& progress)
{
    // Kept open while the report is shown: the pages are read from it, and a file saved over
    // it or removed meanwhile leaves this one as it was opened.
    auto opened = openRegularFile(fileName);
    QFile& file = *opened;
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
    if (!report->m_layout.isValid() || qAbs(qint64(report->m_recorded.width()) - drawn.width()) > 2 ||
        qAbs(qint64(report->m_recorded.height()) - drawn.height()) > 2 || report->m_recorded.isEmpty())
        throw damaged;
    // Each page is checked whole, then left in the file: a long document holds one page at a
    // time, as it does when shown from the report itself. Thousands of dense pages take a
    // minute to check, so the check shows progress and can be given up.
    report->m_pages.reserve(pages);
    const std::unique_ptr<Progress> checking = progress ? progress(pages) : nullptr;
    for (int index = 0; index < pages; ++index) {
        if (checking && !checking->step(index + 1))
            throw Cancelled();
        quint32 size = 0;
        in >> size;
        if (size == 0xffffffff) // a page that drew nothing
            size = 0;
        if (in.status() != QDataStream::Ok || size > MaxPageBytes || size > file.size() - file.pos())
            throw damaged;
        const qint64 offset = file.pos();
        const QByteArray recording = file.read(size);
        if (!PageRecording::isWhole(recording, report->m_recorded, RecordDpi))
            throw damaged;
        report->m_pages.append({offset, qint32(size), pageHash(recording)});
    }
    if (!file.atEnd())
        throw damaged;
    report->m_file = std::move(opened);
    report->m_fileName = fileName;
    return report;
}

PreparedReport::PreparedReport() = default;
PreparedReport::~PreparedReport() = default;

void PreparedReport::paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const
{
    if (pageIndex < 0 || pageIndex >= m_pages.size())
        return;
    // The page is read from the file again and must be the one checked at opening: a file
    // cut or written over in place since then is named, never shown or printed in part.
    const Page& page = m_pages[pageIndex];
    QByteArray recording;
    if (m_file->seek(page.offset))
        recording = m_file->read(page.size);
    if (recording.size() != page.size)
        throw AppError(QStringLiteral("A nyomtatási kép %1. oldala nem olvasható: a(z) %2 fájl a megnyitása óta "
                                      "megrövidült. Nyissa meg újra a fájlt!")
                           .arg(pageIndex + 1)
                           .arg(QDir::toNativeSeparators(m_fileName)));
    if (pageHash(recording) != page.hash)
        throw AppError(QStringLiteral("A nyomtatási kép %1. oldala nem az, ami a megnyitásakor volt: a(z) %2 fájl "
                                      "a megnyitása óta megváltozott. Nyissa meg újra a fájlt!")
                           .arg(pageIndex + 1)
                           .arg(QDir::toNativeSeparators(m_fileName)));
    PageRecording::play(recording, painter, pageRect, m_recorded, RecordDpi);
}
