/*
 * Turns a text into a QR symbol with libqrencode and draws it. encode copies the library's module
 * grid into a flat, row-major vector of booleans, and toImage, scaleFor and paint read that grid
 * through isDark. toImage gives a raster with a whole number of pixels per module, while paint
 * fills rectangles sized to fit any rectangle. A default-constructed code has size 0, so drawing
 * it gives only the white quiet zone.
 */
#include "QrCode.h"

#include "core/AppError.h"

#include <QPainter>
#include <QPainterPath>
#include <memory>
#include <qrencode.h>

namespace {
// ECI assignment number of UTF-8.
constexpr unsigned int EciUtf8 = 26;

// These deleters let unique_ptr free the library structures on every exit from encode, including
// the throws.
struct InputDeleter {
    void operator()(QRinput* input) const { QRinput_free(input); }
};
struct CodeDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
} // namespace

QrCode QrCode::encode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest version that holds the data at level H.
    std::unique_ptr<QRinput, InputDeleter> input(QRinput_new2(0, QR_ECLEVEL_H));
    // The ECI header must be appended before the data; any failure, allocation included, throws
    // with the byte count.
    if (!input || QRinput_appendECIheader(input.get(), EciUtf8) != 0 ||
        QRinput_append(input.get(), QR_MODE_8, int(bytes.size()),
                       reinterpret_cast<const unsigned char*>(bytes.constData())) != 0)
        throw AppError(QStringLiteral("A QR-kód nem készíthető el (%1 bájt).").arg(bytes.size()));
    // A null result means the bytes do not fit even the largest version at level H.
    std::unique_ptr<QRcode, CodeDeleter> code(QRcode_encodeInput(input.get()));
    if (!code)
        throw AppError(QStringLiteral("A QR-kódba nem fér bele a szöveg (%1 bájt).").arg(bytes.size()));

    QrCode qr;
    qr.m_size = code->width;
    qr.m_modules.resize(code->width * code->width);
    // Each data byte carries several flags; bit 0 alone marks a dark module.
    for (int i = 0; i < qr.m_modules.size(); ++i)
        qr.m_modules[i] = code->data[i] & 1;
    return qr;
}

QImage QrCode::toImage(int scale, int quietZone) const
{
    // For example, 21 modules, a quiet zone of 4 and scale 3 give (21 + 8) * 3 = 87 pixels.
    const int side = (m_size + 2 * quietZone) * scale;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < m_size; ++y)
        for (int x = 0; x < m_size; ++x)
            if (isDark(x, y))
                painter.fillRect((x + quietZone) * scale, (y + quietZone) * scale, scale, scale, Qt::black);
    return image;
}

int QrCode::scaleFor(int side, int quietZone) const
{
    // For example, 25 modules, a quiet zone of 4 and side 200 give 200 / 33 = 6. The inner qMax
    // guards the division; the outer keeps 1 when side is smaller than the symbol.
    return qMax(1, side / qMax(1, m_size + 2 * quietZone));
}

void QrCode::paint(QPainter& painter, const QRectF& rect, int quietZone) const
{
    const qreal side = qMin(rect.width(), rect.height());
    // The module size may be fractional, so a symbol fits any rectangle exactly.
    const qreal module = side / (m_size + 2 * quietZone);
    const QPointF origin(rect.center().x() - side / 2 + quietZone * module,
                         rect.center().y() - side / 2 + quietZone * module);
    painter.save();
    painter.fillRect(QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side),
                     Qt::white);
    // Each row's dark runs as one path, filled at once: neighbouring modules leave no seams.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int y = 0; y < m_size; ++y)
        for (int x = 0; x < m_size;) {
            if (!isDark(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < m_size && isDark(end, y))
                ++end;
            path.addRect(
                QRectF(origin.x() + x * module, origin.y() + y * module, (end - x) * module, module));
            x = end;
        }
    // Without antialiasing, the rectangle edges are not blended into grey.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(path, Qt::black);
    // Restores the caller's painter state, including its render hints.
    painter.restore();
}
