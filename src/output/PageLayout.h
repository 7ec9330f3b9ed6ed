#pragma once

#include "Printable.h"
#include "ui/FormBase.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QVector>

class QLabel;

// A fixed report layout: one page whose value labels (objectNames as the plant's
// documentation names them, "RLLabel2") are filled, shown or hidden by the window that
// prints it. Created at start and never shown itself.
//
// A layout is built in its constructor from captions, value labels, grey bands, frames and
// rules placed in units of 1/96 inch from the page's top-left corner; it is painted the
// same on the preview, the printer and a PDF, scaled to the device.
class PageLayout : public FormBase, public Printable {
    Q_OBJECT
public:
    PageLayout(AppContext& ctx, const QString& formName);

    // Throws AppError when the layout has no such value label.
    void setValue(const QString& label, const QString& text);
    QString value(const QString& label) const;
    void setValueVisible(const QString& label, bool visible);
    bool isValueVisible(const QString& label) const;
    // Moves a value label's top-left corner (layout units) and keeps it inside the page's
    // width; throws AppError when the layout has no such value label.
    void moveValue(const QString& label, const QPointF& topLeft);
    QRectF valueRect(const QString& label) const;
    // A picture item (a QR code); throws AppError when the layout has no such item.
    void setImage(const QString& name, const QImage& image);
    QStringList valueNames() const { return m_values.keys(); }

    QString documentName() const override { return objectName(); }
    QPageLayout pageLayout() const override;
    void paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const override;

protected:
    struct TextStyle {
        qreal size = 13; // pixel height in layout units
        bool bold = false;
        bool italic = false;
        bool underline = false;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        bool wrap = false;
        QString family = QStringLiteral("Arial");
    };

    // The page: A4 portrait with a 38-unit margin unless a layout says otherwise.
    void setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, qreal margin);
    QSizeF pageSizeUnits() const;

    // A fixed caption; a name makes it addressable like a value label.
    QLabel* addCaption(const QRectF& rect, const QString& text, const TextStyle& style,
                       const QString& name = {});
    // A value label the filling window writes.
    QLabel* addValue(const QString& name, const QRectF& rect, const TextStyle& style,
                     const QString& text = {});
    void addFill(const QRectF& rect, const QColor& color);
    // Rules on the chosen edges of a rectangle (a framed cell, a box, a rule below a band).
    void addFrame(const QRectF& rect,
                  Qt::Edges edges = Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge,
                  qreal width = 1);
    void addLine(const QPointF& from, const QPointF& to, qreal width = 1);
    void addImage(const QString& name, const QRectF& rect);

private:
    QLabel* label(const QString& name) const;

    struct Item {
        enum Kind { Text, Fill, Frame, Line, Image };
        Item(Kind k, const QRectF& r) : kind(k), rect(r) {}
        Kind kind;
        QRectF rect;
        QLabel* text = nullptr;
        QColor color;
        Qt::Edges edges;
        qreal width = 1;
        QString name;
    };

    QPageSize m_pageSize{QPageSize::A4};
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    qreal m_margin = 38;
    QVector<Item> m_items;
    QHash<QString, QLabel*> m_values;
    QHash<QString, QImage> m_images;
};
