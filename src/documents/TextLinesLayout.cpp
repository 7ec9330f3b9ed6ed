/*
 * Lays out lines of running text by measuring each caption and chaining caption and value labels
 * from left to right.
 */
#include "TextLinesLayout.h"

#include <QFont>
#include <QFontMetricsF>

qreal TextLinesLayout::textWidth(const QString& text, const TextStyle& style)
{
    QFont font(style.family);
    // The pixel size is the rounded style size, e.g. 11.6 becomes 12.
    font.setPixelSize(qRound(style.size));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    // A little room so that no printer's rounding runs a caption into its neighbour.
    return QFontMetricsF(font).horizontalAdvance(text) + 2;
}

qreal TextLinesLayout::textLine(qreal x, qreal top, qreal height, const QList<Piece>& pieces,
                                const TextStyle& style, const TextStyle& valueStyle)
{
    // An empty value marks a caption sized by its measured text; otherwise the value label takes
    // the piece's fixed width.
    for (const Piece& piece : pieces) {
        if (piece.value.isEmpty()) {
            const qreal width = textWidth(piece.text, style);
            addCaption(QRectF(x, top, width, height), piece.text, style);
            x += width;
        } else {
            addValue(piece.value, QRectF(x, top, piece.width, height), valueStyle);
            x += piece.width;
        }
    }
    return x;
}
