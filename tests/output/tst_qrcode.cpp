#include "QrDecode.h"
#include "TestApp.h"
#include "core/AppError.h"
#include "output/QrCode.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

class QrCodeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decodesBack_data();
    void decodesBack();
    void printedSharpAtLabelSize();
    void tooLongIsRefused();

private:
    QTemporaryDir m_dir;
};

namespace {
QString labelLines(int days)
{
    QStringList dayList;
    for (int d = 0; d < days; ++d)
        dayList << QDate(2023, 6, 1).addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
    return QStringList{QStringLiteral("Tarnoval Kft"),
                       QStringLiteral("Kod: 137/23"),
                       QStringLiteral("Tartalom: vékonybél"),
                       QStringLiteral("Tarolo: hordó"),
                       QStringLiteral("Megkezdes datuma: 2023-06-01"),
                       QStringLiteral("Lezaras datuma: 2023-06-14"),
                       QStringLiteral("Fogyaszthato: 2024-06-14"),
                       QStringLiteral("Vagasi napok: ") + dayList.join(QStringLiteral(", ")),
                       QStringLiteral("Mennyiség: 40")}
        .join(QStringLiteral("\r\n"));
}
} // namespace

void QrCodeTest::decodesBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("1");
    QTest::newRow("accents") << QStringLiteral("Árvíztűrő tükörfúrógép – ŐŰőű");
    QTest::newRow("label, two days") << labelLines(2);
    QTest::newRow("label, forty days") << labelLines(40);
}

// The bitmap as the closing writes it, read by an independent decoder: the exact text,
// accented letters included (zbarimg honours the ECI designator).
void QrCodeTest::decodesBack()
{
    QFETCH(QString, text);
    const QrCode qr = QrCode::encode(text);
    QVERIFY(qr.size() >= 21);
    const QString file = m_dir.filePath(QStringLiteral("%1.bmp").arg(QTest::currentDataTag()));
    QVERIFY(qr.toImage(4).save(file, "BMP"));
    QCOMPARE(zbarDecode(file), text);
}

// Painted as squares into the label's 161-unit frame of an A4 PDF, the symbol still scans
// from the page rendered at 150 dpi, and its modules are pure black and white.
void QrCodeTest::printedSharpAtLabelSize()
{
    const QString text = labelLines(6);
    const QrCode qr = QrCode::encode(text);
    const QString pdf = m_dir.filePath(QStringLiteral("label.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(1200);
        QPainter painter(&writer);
        const qreal unit = writer.width() / 794.0;
        qr.paint(painter, QRectF(560 * unit, 400 * unit, 161 * unit, 208 * unit));
    }
    const QString png = renderPdfPage(pdf, 150);
    QCOMPARE(zbarDecode(png), text);

    QImage page(png);
    QVERIFY(!page.isNull());
    // Inside a dark module, far from its edges, the rendering is solid black.
    const qreal module = 161.0 / 96 * 150 / (qr.size() + 8);
    const QPointF origin(560.0 / 96 * 150 + 4 * module,
                         400.0 / 96 * 150 + (208.0 - 161.0) / 2 / 96 * 150 + 4 * module);
    const QPoint finder = (origin + QPointF(0.5 * module, 0.5 * module)).toPoint();
    QCOMPARE(qGray(page.pixel(finder)), 0);
}

void QrCodeTest::tooLongIsRefused()
{
    QVERIFY_THROWS_EXCEPTION(AppError, QrCode::encode(QString(2000, QLatin1Char('x'))));
}

VZ_TEST_MAIN(QrCodeTest)
#include "tst_qrcode.moc"
