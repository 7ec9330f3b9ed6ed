/*
 * Keeps a report page as an ordered list of items in 1/96-inch units, with QLabel children holding
 * the texts, fonts and visibility of the value fields. Subclasses call setPage and the add methods
 * to build the page; callers then look up named labels to change their text, visibility or
 * position, and set images by name. paintPage replays the items in insertion order onto any
 * painter, scaling every coordinate, pen width and font size by the ratio of the target rectangle
 * to the page width.
 */
#include "PageLayout.h"

#include "Printing.h"
#include "core/AppError.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>

PageLayout::PageLayout(AppContext& ctx, const QString& formName) : FormBase(ctx, formName)
{
    setWindowTitle(formName);
}

void PageLayout::setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation, qreal margin)
{
    m_pageSize = QPageSize(size);
    m_orientation = orientation;
    m_margin = margin;
}

QSizeF PageLayout::pageSizeUnits() const
{
    // 1/96 inch: A4 portrait is 794 x 1123.
    const QSizeF inches = m_pageSize.size(QPageSize::Inch);
    // A landscape page swaps width and height, so A4 landscape is about 1123 units wide.
    const QSizeF units = inches * 96;
    return m_orientation == QPageLayout::Portrait ? units : units.transposed();
}

QPageLayout PageLayout::pageLayout() const
{
    // Margin units are converted to points at 72 per 96, so the default 38 gives 28.5 points on
    // each side.
    const qreal points = m_margin * 72 / 96;
    return QPageLayout(m_pageSize, m_orientation, QMarginsF(points, points, points, points),
                       QPageLayout::Point);
}

QLabel* PageLayout::addCaption(const QRectF& rect, const QString& text, const TextStyle& style,
                               const QString& name)
{
    // The label is a child of the layout, which owns and deletes it; its geometry is rounded to
    // whole units.
    auto* label = new QLabel(text, this);
    QFont font(style.family);
    font.setPixelSize(qRound(style.size));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    label->setFont(font);
    label->setAlignment(style.align);
    label->setWordWrap(style.wrap);
    label->setGeometry(rect.toRect());
    // Only named labels enter m_values; a repeated name replaces the earlier lookup entry, while
    // both labels stay painted.
    if (!name.isEmpty()) {
        label->setObjectName(name);
        m_values.insert(name, label);
    }
    // Each label is also an item, so texts are painted in the same order as the bands and frames
    // added around them.
    Item item(Item::Text, rect);
    item.text = label;
    m_items.append(item);
    return label;
}

QLabel* PageLayout::addValue(const QString& name, const QRectF& rect, const TextStyle& style,
                             const QString& text)
{
    return addCaption(rect, text, style, name);
}

void PageLayout::addFill(const QRectF& rect, const QColor& color)
{
    Item item(Item::Fill, rect);
    item.color = color;
    m_items.append(item);
}

void PageLayout::addFrame(const QRectF& rect, Qt::Edges edges, qreal width)
{
    Item item(Item::Frame, rect);
    item.edges = edges;
    item.width = width;
    m_items.append(item);
}

void PageLayout::addLine(const QPointF& from, const QPointF& to, qreal width)
{
    // The line is stored as the rectangle spanning its two points and drawn back between the same
    // two corners, so from and to may lie in any direction.
    Item item(Item::Line, QRectF(from, to));
    item.width = width;
    m_items.append(item);
}

void PageLayout::addImage(const QString& name, const QRectF& rect)
{
    Item item(Item::Image, rect);
    item.name = name;
    m_items.append(item);
    // An empty image registers the name so that setImage accepts it; an image left unset is
    // skipped when painting.
    m_images.insert(name, QImage());
}

QLabel* PageLayout::label(const QString& name) const
{
    QLabel* found = m_values.value(name);
    // Only named labels can be found; unnamed captions cannot be looked up.
    if (!found)
        throw AppError(QStringLiteral("A(z) %1 nyomtatványon nincs „%2” nevű mező.").arg(objectName(), name));
    return found;
}

void PageLayout::setValue(const QString& name, const QString& text)
{
    label(name)->setText(text);
}

QString PageLayout::value(const QString& name) const
{
    return label(name)->text();
}

// The layout itself is never shown, so a label's own "hidden" flag is what counts.
void PageLayout::setValueVisible(const QString& name, bool visible)
{
    label(name)->setHidden(!visible);
}

bool PageLayout::isValueVisible(const QString& name) const
{
    return !label(name)->isHidden();
}

void PageLayout::moveValue(const QString& name, const QPointF& topLeft)
{
    const QLabel* moved = label(name);
    // Every item holding this label is moved, and the label's own geometry follows the new
    // rectangle.
    for (Item& item : m_items)
        if (item.text == moved) {
            item.rect.moveTopLeft(topLeft);
            item.text->setGeometry(item.rect.toRect());
        }
}

QRectF PageLayout::valueRect(const QString& name) const
{
    const QLabel* found = label(name);
    for (const Item& item : m_items)
        if (item.text == found)
            return item.rect;
    return {};
}

void PageLayout::setImage(const QString& name, const QImage& image)
{
    if (!m_images.contains(name))
        throw AppError(QStringLiteral("A(z) %1 nyomtatványon nincs „%2” nevű kép.").arg(objectName(), name));
    m_images.insert(name, image);
}

void PageLayout::paintPage(QPainter& painter, int, const QRectF& pageRect) const
{
    // Layout units map to device units by width for both axes, so a 794-unit A4 page painted into
    // a 397-wide rectangle gives a scale of 0.5.
    const qreal scale = pageRect.width() / pageSizeUnits().width();
    const auto toDevice = [&](const QRectF& r) {
        return QRectF(pageRect.x() + r.x() * scale, pageRect.y() + r.y() * scale, r.width() * scale,
                      r.height() * scale);
    };
    const auto pen = [&](qreal width) {
        QPen p(Qt::black, width * scale);
        p.setCapStyle(Qt::SquareCap);
        return p;
    };
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Item& item : m_items) {
        const QRectF r = toDevice(item.rect);
        switch (item.kind) {
        case Item::Fill:
            painter.fillRect(r, item.color);
            break;
        case Item::Frame:
            painter.setPen(pen(item.width));
            Printing::drawEdges(painter, r, item.edges);
            break;
        case Item::Line:
            painter.setPen(pen(item.width));
            painter.drawLine(r.topLeft(), r.bottomRight());
            break;
        case Item::Image: {
            const QImage image = m_images.value(item.name);
            if (!image.isNull()) {
                // The image is fitted inside its rectangle keeping its aspect ratio, anchored at
                // the top-left corner.
                const QSizeF fitted = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                painter.drawImage(QRectF(r.topLeft(), fitted), image);
            }
            break;
        }
        case Item::Text: {
            const QLabel* label = item.text;
            // Hidden or empty labels leave nothing on the page.
            if (label->isHidden() || label->text().isEmpty())
                break;
            QFont font = label->font();
            int pixels = qMax(1, qRound(label->font().pixelSize() * scale));
            font.setPixelSize(pixels);
            // A value longer than its box is set smaller rather than run over its neighbours.
            if (!label->wordWrap()) {
                const qreal wide = QFontMetricsF(font, painter.device()).horizontalAdvance(label->text());
                if (wide > r.width()) {
                    // The size shrinks in proportion to the overflow, but not below 60 percent: at
                    // 20 pixels, a 200-wide text in a 100-wide box gives max(12, 10), so 12.
                    pixels = qMax(qRound(pixels * 0.6), int(pixels * r.width() / wide));
                    font.setPixelSize(qMax(1, pixels));
                }
            }
            painter.setFont(font);
            painter.setPen(Qt::black);
            // The label's alignment becomes the drawText flags, with word wrap added when the
            // label wraps.
            int flags = int(label->alignment());
            if (label->wordWrap())
                flags |= Qt::TextWordWrap;
            painter.drawText(r, flags, label->text());
            break;
        }
        }
    }
}
