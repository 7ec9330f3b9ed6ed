#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

// A QR code symbol (ISO/IEC 18004, error correction level H) of a text. The text is
// carried as UTF-8 bytes behind an ECI 26 designator, so a scanner reads accented letters
// as written instead of guessing a code page; the version follows from the text.
class QrCode {
public:
    QrCode() = default;
    // Throws AppError when the text does not fit into a symbol.
    static QrCode encode(const QString& text);

    bool isNull() const { return m_size == 0; }
    // Modules per side, without the quiet zone.
    int size() const { return m_size; }
    bool isDark(int x, int y) const { return m_modules.at(y * m_size + x); }

    // Black modules on white, `scale` pixels per module, with a quiet zone of
    // `quietZone` modules on every side.
    QImage toImage(int scale, int quietZone = 4) const;
    // The largest whole number of pixels per module at which the symbol with its quiet
    // zone fits into a square of `side` pixels (at least 1).
    int scaleFor(int side, int quietZone = 4) const;
    // Paints the symbol with its quiet zone as filled squares into the largest square
    // centred in rect: sharp on any printer or PDF, at any size.
    void paint(QPainter& painter, const QRectF& rect, int quietZone = 4) const;

private:
    int m_size = 0;
    QVector<bool> m_modules;
};
