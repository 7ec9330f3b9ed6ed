#pragma once

#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPainter;

// Anything the printing service can put on paper: fixed layouts and template reports.
class Printable {
public:
    virtual ~Printable() = default;
    virtual QString documentName() const = 0;
    virtual QPageLayout pageLayout() const = 0;
    // Pages are counted for the device they are painted on (a template report's page
    // count depends on its data).
    virtual int pageCount() const { return 1; }
    // Paints one page (0-based); pageRect is the page's full rectangle in device pixels.
    virtual void paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const = 0;
    // Print and PDF paint every page in order from the first, between true and false here, so
    // a document may read ahead; otherwise (the preview) pages come in any order.
    virtual void setPaintingInOrder(bool /*inOrder*/) const {}
};
