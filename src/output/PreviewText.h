#pragma once

#include <QRectF>
#include <QString>
#include <QVector>

class Printable;

// The texts a document paints on a page, with where they stand: what the preview's "find"
// searches, whatever kind of document it shows.
struct PreviewTextRun {
    QString text;
    QRectF rect; // as fractions of the page (0..1), so any zoom or device can use it
};

using PreviewPageText = QVector<PreviewTextRun>;

// Paints one page (0-based) of the document on a recording device and returns its texts.
PreviewPageText previewPageText(const Printable& document, int page);
