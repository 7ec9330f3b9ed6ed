#pragma once

#include <QRectF>
#include <QString>
#include <QVector>

class Printable;

// The texts a document paints, page by page, with where they stand: what the preview's
// "find" searches, whatever kind of document it shows.
struct PreviewTextRun {
    QString text;
    QRectF rect; // as fractions of the page (0..1), so any zoom or device can use it
};

using PreviewPageText = QVector<PreviewTextRun>;

// Paints every page of the document on a recording device and returns the texts.
QVector<PreviewPageText> collectPreviewText(const Printable& document);
