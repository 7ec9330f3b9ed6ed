#pragma once

// Reads QR codes back with independent tools: zbarimg (Debian's zbar-tools) decodes a
// picture, pdftoppm renders a PDF page to a picture first. Header-only.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTest>

// The text of the QR code in a picture, as zbarimg prints it (without the line end it
// adds); "" when it finds none. Without -Sbinary zbarimg converts by the symbol's ECI
// designator, so accented letters come out right only when the symbol carries one.
inline QString zbarDecode(const QString& imageFile)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), imageFile});
    if (!zbar.waitForFinished(30000))
        return QString();
    QByteArray out = zbar.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return QString::fromUtf8(out);
}

// Renders the first page of a PDF at the resolution as a PNG beside it; its path.
inline QString renderPdfPage(const QString& pdf, int dpi)
{
    const QString stem = QFileInfo(pdf).absoluteDir().filePath(QFileInfo(pdf).completeBaseName() +
                                                               QStringLiteral("-%1dpi").arg(dpi));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                  QStringLiteral("-singlefile"), pdf, stem});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        QTest::qFail(qPrintable(QStringLiteral("pdftoppm failed on %1").arg(pdf)), __FILE__, __LINE__);
    return stem + QStringLiteral(".png");
}
