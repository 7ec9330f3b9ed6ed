// The files of printing: PDF and saved-preview writers that say why they fail and stop at the
// page that does not fit, and saved previews that are not regular files or that change while
// they are shown.

#include "CapturePrinting.h"
#include "FileFaults.h"
#include "FindControl.h"
#include "NoteLayout.h"
#include "RecordingDialogs.h"
#include "Specimen.h"
#include "TestApp.h"

#include "output/PreparedReport.h"
#include "output/PreviewPane.h"
#include "output/PreviewWindow.h"

#include <QAction>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <sys/stat.h>

namespace {

// Where each page's recording starts in a saved preview, and how long it is.
QList<QPair<qint64, qint64>> pagesOf(const QString& fileName)
{
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    QByteArray magic;
    qint32 version = 0, unit = 0, orientation = 0, pages = 0;
    QString name;
    QSizeF size;
    QMarginsF margins;
    QSize recorded;
    in >> magic >> version >> name >> size >> unit >> orientation >> margins >> recorded >> pages;
    QList<QPair<qint64, qint64>> offsets;
    for (int page = 0; page < pages; ++page) {
        quint32 length = 0;
        in >> length;
        offsets.append({file.pos(), qint64(length)});
        file.seek(file.pos() + length);
    }
    return offsets;
}

QByteArray contentOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& fileName, const QByteArray& content)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

} // namespace

class TestPrintFiles : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    RecordingDialogs m_dialogs;
    AppContext m_ctx;
    std::unique_ptr<SmallDisk> m_smallDisk;
    std::unique_ptr<SmallDisk> m_readOnlyDisk;

    // A saved preview of the specimen's pages, each with its number in its text.
    QString savedPreview(const QString& name, int pages)
    {
        const QString file = m_dir.filePath(name);
        PreparedReport::write(Specimen(pages), file);
        return file;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("CUPS_SERVER", QDir(m_dir.path()).filePath(QStringLiteral("no-cups.sock")).toUtf8());
        m_ctx.dialogs = &m_dialogs;
        QVERIFY(m_dir.isValid());
        // A folder without a write right refuses root as it refuses a plant's user.
        QVERIFY(giveUpRootFileOverride());
        m_smallDisk = std::make_unique<SmallDisk>(64 * 1024);
        m_readOnlyDisk = std::make_unique<SmallDisk>(64 * 1024, true);
    }

    void cleanupTestCase()
    {
        setImmutable(m_dir.filePath(QStringLiteral("zarolt")), false);
        QFile::setPermissions(m_dir.filePath(QStringLiteral("csak olvasni")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void init() { m_dialogs.clear(); }
    void cleanup() { m_dialogs.checkExpectedErrors(); }

    // "Mentés" of a preview as PDF or as a saved preview into a place it cannot be written says
    // why, in the user's words; nothing is left under the target's name or beside it, and a file
    // already there stays as it was. A full disk ends the work at the page that no longer fits.
    void writersNameTheCause_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("missing"); // why this machine has no such folder
        const QString dir = m_dir.path();
        QDir(dir).mkpath(QStringLiteral("mappa/lap.pdf"));
        QDir(dir).mkpath(QStringLiteral("mappa/lap.vzp"));
        const QString locked = dir + QStringLiteral("/csak olvasni");
        QDir(dir).mkdir(QStringLiteral("csak olvasni"));
        for (const QString& name : {QStringLiteral("lap.pdf"), QStringLiteral("lap.vzp")})
            writeFile(locked + QLatin1Char('/') + name, "korábbi");
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString frozen = dir + QStringLiteral("/zarolt");
        QDir(dir).mkdir(QStringLiteral("zarolt"));
        const bool immutable = setImmutable(frozen, true);
        const QString small = m_smallDisk->mounted() ? m_smallDisk->path() : QString();

        for (const QString& name : {QStringLiteral("lap.pdf"), QStringLiteral("lap.vzp")}) {
            QTest::addRow("%s, missing folder", qPrintable(name))
                << dir + QStringLiteral("/nincs/ilyen") << name
                << QStringLiteral("a(z) \"%1/nincs/ilyen\" mappa nem létezik").arg(dir) << QString();
            QTest::addRow("%s, a folder of the name", qPrintable(name))
                << dir + QStringLiteral("/mappa") << name << QStringLiteral("ezen a néven egy mappa van") << QString();
            QTest::addRow("%s, folder without write right", qPrintable(name))
                << locked << name << QStringLiteral("nincs írási jog a(z) \"%1\" mappához").arg(locked) << QString();
            QTest::addRow("%s, immutable folder", qPrintable(name))
                << frozen << name << QStringLiteral("nincs írási jog a(z) \"%1\" mappához").arg(frozen)
                << (immutable ? QString() : QStringLiteral("no immutable folder (needs root and a file system that keeps the flag)"));
            QTest::addRow("%s, read-only disk", qPrintable(name))
                << m_readOnlyDisk->path() << name
                << QStringLiteral("a(z) \"%1\" mappa csak olvasható lemezen van").arg(m_readOnlyDisk->path())
                << m_readOnlyDisk->error();
            QTest::addRow("%s, full disk", qPrintable(name))
                << small << name
                << QStringLiteral("megtelt a lemez (nincs több szabad hely a(z) \"%1\" mappában)").arg(small)
                << (small.isEmpty() ? m_smallDisk->error() : QString());
        }
    }

    void writersNameTheCause()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, cause);
        QFETCH(QString, missing);
        if (!missing.isEmpty())
            QSKIP(qPrintable(missing));
        const bool fullDisk = folder == m_smallDisk->path();
        const QString target = folder + QLatin1Char('/') + name;
        if (fullDisk)
            writeFile(target, "korábbi");
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QByteArray earlier = contentOf(target);

        // Far more pages than the small disk holds.
        constexpr int Pages = 400;
        const Specimen document(Pages);
        Printing printing(&m_dialogs);
        PreviewWindow window(document, printing);
        m_dialogs.saveFiles.enqueue(target);
        const bool pdf = name.endsWith(QLatin1String(".pdf"));
        m_dialogs.expectExactError(QStringLiteral("A(z) \"%1\" %2 nem írható: %3")
                                       .arg(target, pdf ? QStringLiteral("PDF") : QStringLiteral("nyomtatási kép"), cause));
        findControl<QAction>(&window, QStringLiteral("Save"))->trigger();
        m_dialogs.checkExpectedErrors();

        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QCOMPARE(contentOf(target), earlier);
        if (fullDisk) {
            // Stopped where the disk filled up, not after the last page.
            QCOMPARE(m_dialogs.progresses.size(), 1);
            const qint64 stoppedAt = m_dialogs.progresses.first().lastDone;
            QVERIFY2(stoppedAt < Pages / 4, qPrintable(QStringLiteral("stopped at page %1").arg(stoppedAt)));
            // The same save elsewhere is whole.
            const QString elsewhere = m_dir.filePath(QStringLiteral("mashova.") + QFileInfo(name).suffix());
            m_dialogs.saveFiles.enqueue(elsewhere);
            findControl<QAction>(&window, QStringLiteral("Save"))->trigger();
            QVERIFY(QFileInfo(elsewhere).size() > 64 * 1024);
            QFile::remove(elsewhere);
        }
    }

    // Only a regular file is opened as a saved preview: a folder, a FIFO (which would hold the
    // window until something writes into it) or a device under a ".vzp" name is refused at once
    // with a message naming what it is, and the window keeps what it showed.
    void onlyARegularFileIsOpened_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        const QString dir = m_dir.path();
        QDir(dir).mkdir(QStringLiteral("mappa.vzp"));
        QCOMPARE(::mkfifo(QFile::encodeName(dir + QStringLiteral("/cso.vzp")).constData(), 0600), 0);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir + QStringLiteral("/eszkoz.vzp")));
        QTest::newRow("folder") << "mappa.vzp" << "mappa";
        QTest::newRow("FIFO") << "cso.vzp" << "csővezeték (FIFO)";
        QTest::newRow("device") << "eszkoz.vzp" << "eszköz";
    }

    void onlyARegularFileIsOpened()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        Printing printing(&m_dialogs);
        NoteLayout note(m_ctx);
        PreviewWindow window(note, printing);
        const QString title = window.windowTitle();
        const QString file = m_dir.filePath(name);
        m_dialogs.openFiles.enqueue(file);
        m_dialogs.expectExactError(QStringLiteral("A(z) %1 nem fájl, hanem %2, ezért nem nyitható meg.").arg(file, kind));
        findControl<QAction>(&window, QStringLiteral("Open"))->trigger();
        m_dialogs.checkExpectedErrors();
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(window.pane()->document(), static_cast<const Printable*>(&note));
    }

    // A saved preview cut short or written over in place while it is shown is named as such at
    // the first page that is no longer what was checked at opening: on the screen, and when it
    // is saved as PDF or as a saved preview (no file is left) or printed (no job is sent). The
    // pages before it still show.
    void previewChangedWhileShown_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("pages 2 to 5 written over") << false;
        QTest::newRow("cut inside page 3") << true;
    }

    void previewChangedWhileShown()
    {
        QFETCH(bool, cut);
        constexpr int Pages = 5;
        const QString file = savedPreview(QStringLiteral("valtozo.vzp"), Pages);
        const auto pages = pagesOf(file);
        QCOMPARE(pages.size(), Pages);
        CapturePrinting printing(m_dir.path(), &m_dialogs);
        NoteLayout note(m_ctx);
        PreviewWindow window(note, printing);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        m_dialogs.openFiles.enqueue(file);
        findControl<QAction>(&window, QStringLiteral("Open"))->trigger();
        QCOMPARE(window.pane()->pageCount(), Pages);

        const int firstBad = cut ? 3 : 2;
        if (cut) {
            QVERIFY(QFile::resize(file, pages[2].first + 10));
        } else {
            QFile changed(file);
            QVERIFY(changed.open(QIODevice::ReadWrite));
            for (int page = 1; page < Pages; ++page) {
                QVERIFY(changed.seek(pages[page].first));
                changed.write(QByteArray(pages[page].second, 'x'));
            }
        }
        const QStringList named =
            cut ? QStringList{QStringLiteral("A nyomtatási kép %1. oldala nem olvasható").arg(firstBad),
                              QStringLiteral("megrövidült"), file}
                : QStringList{QStringLiteral("A nyomtatási kép %1. oldala nem az, ami a megnyitásakor volt").arg(firstBad),
                              QStringLiteral("megváltozott"), file};

        // The pages before still show and are found; the first changed one says so.
        QVERIFY(window.pane()->find(QStringLiteral("tükörfúrógép %1").arg(firstBad - 1)));
        QCOMPARE(window.pane()->matchPage(), firstBad - 1);
        m_dialogs.expectError(named);
        window.pane()->setCurrentPage(firstBad);
        window.pane()->grab();
        QVERIFY(m_dialogs.waitForExpectedErrors());

        // Nothing is written or printed from it.
        for (const QString& target : {m_dir.filePath(QStringLiteral("valtozo.pdf")), m_dir.filePath(QStringLiteral("masolat.vzp"))}) {
            m_dialogs.saveFiles.enqueue(target);
            m_dialogs.expectError(named);
            findControl<QAction>(&window, QStringLiteral("Save"))->trigger();
            m_dialogs.checkExpectedErrors();
            QVERIFY2(!QFileInfo::exists(target), qPrintable(target));
        }
        m_dialogs.expectError(named);
        findControl<QAction>(&window, QStringLiteral("Print"))->trigger();
        m_dialogs.checkExpectedErrors();
        QVERIFY(printing.jobs.isEmpty());
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("job-*"), QStringLiteral("*.pdf*"), QStringLiteral("masolat*")},
                                              QDir::Files | QDir::Hidden),
                 QStringList());
    }
};

VZ_TEST_MAIN(TestPrintFiles)
#include "tst_printfiles.moc"
