#pragma once

#include "TextLinesLayout.h"

// The commercial document for carrying animal by-products within Hungary (Form6), annex 3
// of the 45/2012. (V.8.) VM decree, filled by the ATEV data sheet.
class AtevDocumentLayout : public TextLinesLayout {
    Q_OBJECT
public:
    explicit AtevDocumentLayout(AppContext& ctx);

    QString documentName() const override { return QStringLiteral("Kereskedelmi okmány"); }

private:
    static TextStyle plain();
    static TextStyle bold(qreal size = 13);
    // A point: its caption followed by a value label to the right edge, or by dots.
    qreal point(qreal top, const QString& caption, const QString& value = {});
    qreal dottedLine(qreal x, qreal top, const QString& caption);
};
