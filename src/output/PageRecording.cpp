#include "PageRecording.h"

#include "PageDevice.h"
#include "Printable.h"
#include "ui/Dialogs.h"

#include <QBuffer>
#include <QDataStream>
#include <QFloat16>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QSet>
#include <QTextItem>
#include <QtMath>

#include <climits>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace {

enum class Op : quint8 { State = 1, Clip, ClipEnabled, Path, Polygon, Rects, Lines, Ellipse, Image, Tiled, Text };

constexpr QDataStream::Version StreamVersion = QDataStream::Qt_6_4;

QDataStream& operator<<(QDataStream& out, Op op)
{
    return out << quint8(op);
}

// Keeps every call the painter makes, with the painter's state before it.
class Recorder : public QPaintEngine {
public:
    explicit Recorder(QDataStream& out) : QPaintEngine(QPaintEngine::AllFeatures), m_out(out) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags dirty = state.state();
        if (dirty & ~(DirtyClipPath | DirtyClipRegion | DirtyClipEnabled))
            m_out << Op::State << state.transform() << state.pen() << state.brush() << state.brushOrigin()
                  << state.font() << qint32(state.renderHints()) << state.opacity() << state.backgroundBrush()
                  << qint32(state.backgroundMode()) << qint32(state.compositionMode());
        if (dirty & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath clip = state.clipPath();
            if (dirty & DirtyClipRegion) {
                clip = QPainterPath();
                clip.addRegion(state.clipRegion());
            }
            m_out << Op::Clip << state.transform() << clip << qint32(state.clipOperation());
        }
        if (dirty & DirtyClipEnabled)
            m_out << Op::ClipEnabled << state.isClipEnabled();
    }

    void drawPath(const QPainterPath& path) override { m_out << Op::Path << path; }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        m_out << Op::Polygon << QPolygonF(QList<QPointF>(points, points + count)) << qint32(mode);
    }
    void drawRects(const QRectF* rects, int count) override
    {
        m_out << Op::Rects << QList<QRectF>(rects, rects + count);
    }
    void drawLines(const QLineF* lines, int count) override
    {
        m_out << Op::Lines << QList<QLineF>(lines, lines + count);
    }
    void drawEllipse(const QRectF& rect) override { m_out << Op::Ellipse << rect; }
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override
    {
        m_out << Op::Image << rect << pixmap.toImage() << source << qint32(Qt::AutoColor);
    }
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags) override
    {
        m_out << Op::Image << rect << image << source << qint32(flags);
    }
    void drawTiledPixmap(const QRectF& rect, const QPixmap& pixmap, const QPointF& offset) override
    {
        m_out << Op::Tiled << rect << pixmap.toImage() << offset;
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        m_out << Op::Text << at << item.text() << item.font();
    }

private:
    QDataStream& m_out;
};

// A font given in points was measured at the recording's resolution; on another device it
// needs the size that gives the same pixels before the page's scaling.
QFont forDevice(QFont font, int recordedDpi, const QPainter* painter)
{
    if (font.pointSizeF() > 0 && painter->device() && painter->device()->logicalDpiY() > 0)
        font.setPointSizeF(font.pointSizeF() * recordedDpi / painter->device()->logicalDpiY());
    return font;
}

// What one page may hold. Far above anything the plant's documents draw, low enough that no
// file, however made, takes a page beyond moments and a few hundred MB to play back on the
// screen, on paper or into a PDF. A saved preview is mailed and opened from shared folders:
// every value is checked before anything is allocated or painted.
constexpr double MaxCoordinate = 1e6; // page pixels at 300 dpi: a 2 m page is 23 622 wide
constexpr double MaxScale = 1e3;      // a transform's linear part
// A brush's: a gradient stretched to the device is scaled by the page's size in pixels.
constexpr double MaxBrushScale = 1e5;
constexpr double MinDeterminant = 1e-8;
constexpr double MaxWidth = 1e4;      // pens, dash lengths, letter spacing
constexpr double MaxPointSize = 6000; // 2 m
constexpr qint32 MaxPixelSize = 24000;
constexpr quint32 MaxDashes = 32; // Qt draws no more of a pattern
constexpr quint32 MaxStops = 256;
constexpr int MaxText = 65536; // characters of one text run or name
constexpr quint32 MaxFontFamilies = 16; // a font's list of families to choose from
constexpr quint32 MaxImageSide = 16384;
constexpr qint64 MaxImageBytes = 64 * 1024 * 1024;
constexpr int MaxOps = 200000;
constexpr qint64 MaxPoints = 2000000; // path elements, polygon points, rectangles and lines
constexpr qint64 MaxImagePixels = 64 * 1024 * 1024;
constexpr qint64 MaxCharacters = 1000000;
constexpr qint64 MaxDashCount = 200000; // dashes a PDF may be given to draw one by one
// Fonts a page asks for: each family the system does not have is looked for at length.
constexpr int MaxFonts = 256;
constexpr int MaxPageFamilies = 32;
// Clip path elements in force, summed over every change of the clip: a PDF writes them all
// again at each change, so intersected clips cost by their square.
constexpr qint64 MaxClipWork = 1000000;
// The area filled, stroked and written, in pages: what the preview paints on a screen.
constexpr qreal MaxPageAreas = 200;
// The outlines filled and stroked, in the page's width and height: a painter's work grows
// with their length as much as with their area.
constexpr qreal MaxPageOutlines = 2000;
// What a page costs to paint, in pixel operations at the recording's resolution, each call
// weighed by what it paints: the pixels a fill, a stroke (its length and pen width, every
// segment on its own, so a zigzag under a wide pen costs its overlaps), an image or a text
// covers, times what a pixel of its brush and composition costs Qt's raster engine (measured
// in ns a pixel: a solid fill 0.6, a pattern 2.8, a radial gradient 2.3, a conical one 20, a
// blending composition such as soft light 14 more), and each path segment, character and
// decoded image pixel for the work done on it whatever its size. The preview paints a page at
// up to 2.6 times the recording's resolution (8 times on a 96-dpi screen), so a page within
// the bound costs its closest view at most about 7 times as much: under a second.
constexpr qreal MaxPageWork = 128e6;
// One call counts for at most this many page pixels (an 8.5 cm square): the most of it the
// preview paints at once at its closest zoom, where it shows a page in tiles.
constexpr qreal MaxCallPixels = 1e6;
constexpr qreal SegmentWork = 100; // a path's, polygon's or line's segment, stroked or filled
// Qt's rasterizer keeps each row's crossings of an outline in a list it walks for every one it
// adds, so an outline whose edges cross the same rows many times over (a zigzag, lines drawn
// over one another in one call) costs each row its crossings times the cells already in it,
// within the width the preview paints at once (a tile, 400 page pixels at the closest zoom):
// 2 000 segments zigzagging 256 rows high and 800 wide took 2 s under a 5-pixel pen.
constexpr qreal CrossingWork = 1;
constexpr qreal TileWidth = 400;
constexpr qreal CharacterWork = 64;
constexpr qreal DecodeWork = 8;     // a pixel of an image, decoded each time its page is played
constexpr qreal ImagePixelWork = 4; // a pixel an image is drawn on, scaled and filtered
constexpr qreal TileWork = 100;     // a tile of a tiled picture, drawn as a call of its own
// A PDF has no conical gradient: Qt paints what one fills as an image at the device's
// resolution (a page's fill took 5.6 s and 300 MB into a 600-dpi PDF, 22 s and 1.1 GB printed
// at 1200 dpi, 16 times the page's pixels here). The page pixels a conical gradient may cover.
constexpr qreal MaxConicalPixels = 750e3;
// A page played asks whether to go on each time this much more of its work is done: a few times
// on the costliest page, never on the plant's densest.
constexpr qreal LongWorkStep = 16e6;

thread_local PageRecording::LongWorkCheck* t_longWork = nullptr;

// The painter's calls read back value by value: a value outside what the recorder writes,
// or a count larger than the bytes that remain, makes the rest of the recording unreadable.
// Qt's own stream operators are used only on bytes checked first (they trust counts).
class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes), m_in(bytes) { m_in.setVersion(StreamVersion); }

    bool ok() const { return m_ok; }
    bool atEnd() const { return pos() >= m_bytes.size(); }
    qint64 pos() const { return m_in.device()->pos(); }
    qint64 remaining() const { return m_bytes.size() - pos(); }
    bool fail() { return m_ok = false; }

    template <class T> bool raw(T& value)
    {
        static_assert(std::is_arithmetic_v<T>);
        if (!m_ok || remaining() < qint64(sizeof(T)))
            return fail();
        m_in >> value;
        return m_in.status() == QDataStream::Ok || fail();
    }
    template <class T> bool within(T& value, T low, T high)
    {
        return raw(value) && ((value >= low && value <= high) || fail());
    }
    template <class T> bool flags(T& value, T allowed)
    {
        return raw(value) && ((value & ~allowed) == 0 || fail());
    }
    bool number(qreal& value, double bound)
    {
        double read = 0;
        if (!raw(read) || !qIsFinite(read) || qAbs(read) > bound)
            return fail();
        value = read;
        return true;
    }
    bool flag(bool& value)
    {
        qint8 read = 0;
        if (!within(read, qint8(0), qint8(1)))
            return false;
        value = read;
        return true;
    }
    // A count of elements of elementBytes each: never more than the bytes left could hold.
    bool count(quint32& value, qint64 elementBytes, quint32 max)
    {
        return raw(value) && ((value <= max && qint64(value) * elementBytes <= remaining()) || fail());
    }

    bool point(QPointF& value)
    {
        qreal x = 0, y = 0;
        if (!number(x, MaxCoordinate) || !number(y, MaxCoordinate))
            return false;
        value = QPointF(x, y);
        return true;
    }
    bool rect(QRectF& value)
    {
        qreal x = 0, y = 0, width = 0, height = 0;
        if (!number(x, MaxCoordinate) || !number(y, MaxCoordinate) || !number(width, 2 * MaxCoordinate) ||
            !number(height, 2 * MaxCoordinate))
            return false;
        value = QRectF(x, y, width, height);
        return true;
    }
    bool line(QLineF& value)
    {
        QPointF from, to;
        if (!point(from) || !point(to))
            return false;
        value = QLineF(from, to);
        return true;
    }
    // Affine and invertible, as every painter's transform the program sets.
    bool transform(QTransform& value, double maxScale = MaxScale)
    {
        qreal m[9] = {};
        for (int i = 0; i < 9; ++i)
            if (!number(m[i], i == 6 || i == 7 ? MaxCoordinate : maxScale))
                return false;
        if (m[2] != 0 || m[5] != 0 || m[8] != 1)
            return fail();
        value = QTransform(m[0], m[1], m[3], m[4], m[6], m[7]);
        return qAbs(value.determinant()) >= MinDeterminant || fail();
    }
    bool string(QString& value, int maxChars = MaxText)
    {
        const qint64 start = pos();
        quint32 bytes = 0;
        if (!raw(bytes))
            return false;
        if (bytes != 0xffffffff && (bytes % 2 != 0 || bytes > remaining() || bytes / 2 > quint32(maxChars)))
            return fail();
        if (bytes != 0xffffffff)
            skip(bytes);
        return decodeFrom(start, value);
    }
    bool color(QColor& value)
    {
        const qint64 start = pos();
        qint8 model = 0;
        quint16 parts[5] = {};
        if (!raw(model))
            return false;
        for (quint16& part : parts)
            if (!raw(part))
                return false;
        switch (model) {
        case QColor::Invalid:
        case QColor::Rgb:
        case QColor::Cmyk:
            break;
        case QColor::Hsv:
        case QColor::Hsl: // the hue in hundredths of a degree, or none
            if (parts[1] >= 36000 && parts[1] != USHRT_MAX)
                return fail();
            break;
        case QColor::ExtendedRgb:
            for (int i = 0; i < 4; ++i) {
                qfloat16 part;
                std::memcpy(static_cast<void*>(&part), &parts[i], sizeof part);
                const float f = part;
                if (!qIsFinite(f) || (i == 0 ? f < 0 || f > 1 : qAbs(f) > 16))
                    return fail();
            }
            break;
        default:
            return fail();
        }
        return decodeFrom(start, value);
    }
    bool brush(QBrush& value)
    {
        quint8 style = 0;
        QColor color;
        if (!raw(style) || !this->color(color))
            return false;
        if (style <= Qt::DiagCrossPattern) {
            value = QBrush(color, Qt::BrushStyle(style));
        } else if (style >= Qt::LinearGradientPattern && style <= Qt::ConicalGradientPattern) {
            if (!gradient(value, style - Qt::LinearGradientPattern))
                return false;
        } else if (style == Qt::TexturePattern) {
            QImage texture;
            if (!image(texture))
                return false;
            value = QBrush(color);
            value.setTextureImage(texture);
        } else {
            return fail();
        }
        QTransform matrix;
        if (!transform(matrix, MaxBrushScale))
            return false;
        value.setTransform(matrix);
        return true;
    }
    bool pen(QPen& value, qreal& dashPeriod)
    {
        quint16 styles = 0;
        bool cosmetic = false, defaultWidth = false;
        qreal width = 0, miterLimit = 0, dashOffset = 0;
        QBrush brush;
        quint32 dashes = 0;
        if (!flags(styles, quint16(Qt::MPenStyle | Qt::MPenCapStyle | Qt::MPenJoinStyle)) ||
            !flag(cosmetic) || !number(width, MaxWidth) || width < 0 || !this->brush(brush) ||
            !number(miterLimit, MaxWidth) || miterLimit < 0 || !count(dashes, 8, MaxDashes) ||
            dashes % 2 != 0)
            return fail();
        QList<qreal> pattern;
        qreal patternLength = 0;
        for (quint32 i = 0; i < dashes; ++i) {
            qreal dash = 0;
            if (!number(dash, MaxWidth) || dash < 0)
                return fail();
            pattern.append(dash);
            patternLength += dash;
        }
        if (!number(dashOffset, MaxCoordinate) || !flag(defaultWidth))
            return false;
        const auto style = Qt::PenStyle(styles & Qt::MPenStyle);
        const auto cap = Qt::PenCapStyle(styles & Qt::MPenCapStyle);
        const auto join = Qt::PenJoinStyle(styles & Qt::MPenJoinStyle);
        if (style > Qt::CustomDashLine || cap == Qt::MPenCapStyle ||
            (join != Qt::MiterJoin && join != Qt::BevelJoin && join != Qt::RoundJoin && join != Qt::SvgMiterJoin))
            return fail();
        // A dashed pen has its pattern; a pattern adding up to nothing draws nothing. A custom
        // one without a pattern (a solid pen given a dash offset) is drawn solid.
        const bool dashed = style > Qt::SolidLine && style <= Qt::CustomDashLine && dashes > 0;
        if ((dashed && patternLength <= 0) ||
            (dashes == 0 && style > Qt::SolidLine && style < Qt::CustomDashLine))
            return fail();
        value = QPen(brush, width, style, cap, join);
        value.setCosmetic(cosmetic);
        value.setMiterLimit(miterLimit);
        if (style == Qt::CustomDashLine)
            value.setDashPattern(pattern);
        value.setDashOffset(dashOffset);
        dashPeriod = dashed ? patternLength * (width > 0 ? width : 1) : 0;
        return true;
    }
    bool font(QFont& value)
    {
        const qint64 start = pos();
        QString family, styleName;
        qreal pointSize = 0;
        qint32 pixelSize = 0, letterSpacing = 0, wordSpacing = 0;
        quint8 hint = 0, bits = 0, extended = 0, hinting = 0, capitalization = 0;
        quint16 strategy = 0, weight = 0, stretch = 0;
        quint32 families = 0;
        constexpr quint16 Strategies =
            0x01ff | QFont::NoSubpixelAntialias | QFont::PreferNoShaping | QFont::NoFontMerging;
        constexpr qint32 MaxSpacing = qint32(MaxWidth) * 64; // in 64ths of a pixel or percent
        if (!string(family) || !string(styleName) || !number(pointSize, MaxPointSize) ||
            !within(pixelSize, qint32(-1), MaxPixelSize) ||
            !within(hint, quint8(0), quint8(QFont::Fantasy)) || !flags(strategy, Strategies) ||
            !within(weight, quint16(1), quint16(1000)) || !flags(bits, quint8(0xdf)) ||
            !within(stretch, quint16(0), quint16(4000)) || !flags(extended, quint8(0x03)) ||
            !within(letterSpacing, -MaxSpacing, MaxSpacing) ||
            !within(wordSpacing, -MaxSpacing, MaxSpacing) ||
            !within(hinting, quint8(0), quint8(QFont::PreferFullHinting)) ||
            !within(capitalization, quint8(0), quint8(QFont::Capitalize)) ||
            !count(families, 4, MaxFontFamilies))
            return fail();
        // Sized in points or in pixels, one of them.
        const bool inPoints = pointSize > 0 && pixelSize == -1;
        const bool inPixels = pointSize == -1 && pixelSize > 0;
        if (!inPoints && !inPixels)
            return fail();
        for (quint32 i = 0; i < families; ++i)
            if (!string(family))
                return false;
        return decodeFrom(start, value);
    }
    // Elements of a kind the recorder writes, in their order: a path starts with a move and a
    // curve is followed by exactly its two data elements.
    bool path(QPainterPath& value)
    {
        constexpr qint64 ElementBytes = 4 + 2 * 8;
        qint32 elements = 0;
        if (!raw(elements))
            return false;
        value = QPainterPath();
        if (elements == 0) // an empty path is its count alone
            return true;
        if (elements < 0 || qint64(elements) * ElementBytes + 8 > remaining())
            return fail();
        QPointF curve[3];
        int curveData = 0;
        for (qint32 i = 0; i < elements; ++i) {
            qint32 type = 0;
            QPointF at;
            if (!within(type, qint32(QPainterPath::MoveToElement),
                        qint32(QPainterPath::CurveToDataElement)) ||
                !point(at))
                return false;
            if ((i == 0 && type != QPainterPath::MoveToElement) ||
                (curveData > 0) != (type == QPainterPath::CurveToDataElement))
                return fail();
            switch (type) {
            case QPainterPath::MoveToElement:
                value.moveTo(at);
                break;
            case QPainterPath::LineToElement:
                value.lineTo(at);
                break;
            case QPainterPath::CurveToElement:
                curve[0] = at;
                curveData = 2;
                break;
            default:
                curve[3 - curveData] = at;
                if (--curveData == 0)
                    value.cubicTo(curve[0], curve[1], curve[2]);
                break;
            }
        }
        qint32 start = 0, fillRule = 0;
        if (curveData != 0 || !within(start, qint32(0), elements - 1) ||
            !within(fillRule, qint32(Qt::OddEvenFill), qint32(Qt::WindingFill)))
            return fail();
        value.setFillRule(Qt::FillRule(fillRule));
        return true;
    }
    bool points(QPolygonF& value)
    {
        quint32 size = 0;
        if (!count(size, 16, quint32(MaxPoints)))
            return false;
        value.clear();
        value.reserve(size);
        for (quint32 i = 0; i < size; ++i) {
            QPointF at;
            if (!point(at))
                return false;
            value.append(at);
        }
        return true;
    }
    template <class T> bool list(QList<T>& value, bool (Reader::*element)(T&))
    {
        quint32 size = 0;
        if (!count(size, 32, quint32(MaxPoints)))
            return false;
        value.clear();
        value.reserve(size);
        for (quint32 i = 0; i < size; ++i) {
            T item;
            if (!(this->*element)(item))
                return false;
            value.append(item);
        }
        return true;
    }
    // An image as Qt writes it: a mark, then a PNG, read chunk by chunk to its end. Only the
    // chunks that make its pixels are kept: text and colour profiles (zTXt, iTXt, iCCP, …) may
    // inflate to megabytes each and draw nothing. Decoded only when its size is one a page may
    // hold and the page's pictures so far leave room for it; without decode, only its size is
    // given (texts alone are played).
    bool image(QImage& value, QSize* size = nullptr)
    {
        qint32 present = 0;
        if (!within(present, qint32(0), qint32(1)))
            return false;
        value = QImage();
        if (size)
            *size = QSize();
        if (!present)
            return true;
        static const QByteArray Signature("\x89PNG\r\n\x1a\n", 8);
        const qint64 start = pos();
        if (remaining() < Signature.size() || m_bytes.mid(start, Signature.size()) != Signature)
            return fail();
        skip(Signature.size());
        quint32 width = 0, height = 0;
        quint8 depth = 0;
        QByteArray png = Signature;
        for (bool first = true;; first = false) {
            const qint64 chunk = pos();
            quint32 length = 0;
            char type[4];
            if (!raw(length) || length > 0x7fffffff || remaining() < qint64(length) + 8)
                return fail();
            m_in.readRawData(type, 4);
            const QByteArray kind(type, 4);
            if (first != (kind == "IHDR"))
                return fail();
            if (first) {
                if (length != 13 || !within(width, quint32(1), MaxImageSide) ||
                    !within(height, quint32(1), MaxImageSide) || !raw(depth))
                    return fail();
                skip(length - 9);
            } else {
                skip(length);
            }
            skip(4); // the chunk's check sum
            if (isPixelChunk(kind))
                png.append(m_bytes.constData() + chunk, pos() - chunk);
            if (kind == "IEND")
                break;
        }
        const qint64 bytesPerPixel = depth > 8 ? 8 : 4;
        const qint64 area = qint64(width) * height;
        if (area * bytesPerPixel > MaxImageBytes || pixels + area > pixelLimit)
            return fail();
        pixels += area;
        if (size)
            *size = QSize(int(width), int(height));
        if (!decode)
            return true;
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setAllocationLimit(int((area * bytesPerPixel) / (1024 * 1024)) + 1);
        value = reader.read();
        return (!value.isNull() && value.width() == int(width) && value.height() == int(height)) || fail();
    }

    qint64 pixels = 0;                  // of the pictures read so far
    qint64 pixelLimit = MaxImagePixels; // the most they may add up to
    bool decode = true;                 // false: pictures are read for their size alone

private:
    void skip(qint64 bytes) { m_in.skipRawData(int(bytes)); }

    // The chunks a PNG's pixels are made of: the critical ones (upper case first), and the
    // transparency, which gives a palette or grey picture its alpha.
    static bool isPixelChunk(const QByteArray& kind)
    {
        return (kind.at(0) >= 'A' && kind.at(0) <= 'Z') || kind == "tRNS";
    }

    // Qt's own operator, on bytes checked above: it must end where the check ended.
    template <class T> bool decodeFrom(qint64 start, T& value)
    {
        const qint64 end = pos();
        m_in.device()->seek(start);
        m_in >> value;
        return (m_in.status() == QDataStream::Ok && pos() == end) || fail();
    }

    bool gradient(QBrush& value, int type)
    {
        qint32 kind = 0, spread = 0, mode = 0, interpolation = 0;
        quint32 stops = 0;
        if (!within(kind, qint32(type), qint32(type)) ||
            !within(spread, qint32(QGradient::PadSpread), qint32(QGradient::RepeatSpread)) ||
            !within(mode, qint32(QGradient::LogicalMode), qint32(QGradient::ObjectMode)) ||
            !within(interpolation, qint32(QGradient::ColorInterpolation),
                    qint32(QGradient::ComponentInterpolation)) ||
            !count(stops, 8 + 11, MaxStops))
            return fail();
        QGradientStops list;
        for (quint32 i = 0; i < stops; ++i) {
            qreal at = 0;
            QColor color;
            if (!number(at, 1) || at < 0 || !this->color(color))
                return fail();
            list.append({at, color});
        }
        QPointF a, b;
        qreal radius = 0, focalRadius = 0, angle = 0;
        std::unique_ptr<QGradient> gradient;
        switch (type) {
        case QGradient::LinearGradient:
            if (!point(a) || !point(b))
                return false;
            gradient = std::make_unique<QLinearGradient>(a, b);
            break;
        case QGradient::RadialGradient:
            if (!point(a) || !point(b) || !number(radius, MaxCoordinate) || radius < 0 ||
                !number(focalRadius, MaxCoordinate) || focalRadius < 0)
                return fail();
            gradient = std::make_unique<QRadialGradient>(a, radius, b, focalRadius);
            break;
        default:
            if (!point(a) || !number(angle, 360 * 1000))
                return false;
            gradient = std::make_unique<QConicalGradient>(a, angle);
            break;
        }
        gradient->setSpread(QGradient::Spread(spread));
        gradient->setCoordinateMode(QGradient::CoordinateMode(mode));
        gradient->setInterpolationMode(QGradient::InterpolationMode(interpolation));
        gradient->setStops(list);
        value = QBrush(*gradient);
        return true;
    }

    const QByteArray& m_bytes;
    QDataStream m_in;
    bool m_ok = true;
};

// What a page has cost so far, against the bounds above.
struct PageBudget {
    int ops = 0;
    qint64 points = 0;
    qint64 characters = 0;
    qint64 dashes = 0;
    qint64 clipWork = 0;
    QList<qint64> clips;  // elements of each clip in force, intersected in order
    QSet<QString> fonts;
    QSet<QString> families;
    qreal dashPeriod = 0; // of the pen in force, 0: not dashed
    bool dashedCosmetic = false;
    qreal scale = 1; // of the transform in force
    qreal determinant = 1;
    bool pen = true;
    bool brush = false;
    qreal penWidth = 1;
    qreal pageArea = 1;
    qreal area = 0; // painted so far, in page pixels
    qreal pageOutline = 1;
    qreal outline = 0; // traced so far, in page pixels
    qreal work = 0;    // pixel operations, see MaxPageWork
    // Of the state in force: the transform, the pen's width in page pixels and what a pixel of
    // the pen and of the brush costs.
    QTransform transform;
    qreal strokeWidth = 1;
    qreal penWork = 1;
    qreal brushWork = 0;
    qreal backgroundWork = 0; // behind texts: an opaque background's brush
    bool conicalPen = false;
    bool conicalBrush = false;
    bool conicalBackground = false;
    qreal conical = 0; // page pixels covered by conical gradients so far

    // The state's costs: a pixel of each brush, more with a blending composition or opacity.
    void weigh(const QTransform& state, const QPen& statePen, const QBrush& stateBrush,
               const QBrush& background, bool opaque, int composition, qreal opacity)
    {
        transform = state;
        const qreal blend = (composition >= QPainter::CompositionMode_Multiply &&
                             composition <= QPainter::CompositionMode_Exclusion)
                                ? 16
                            : composition != QPainter::CompositionMode_SourceOver ? 2
                                                                                  : 0;
        const qreal extra = blend + (opacity < 1 ? 1 : 0);
        penWork = statePen.style() == Qt::NoPen ? 0 : pixelWork(statePen.brush()) + extra;
        brushWork = stateBrush.style() == Qt::NoBrush ? 0 : pixelWork(stateBrush) + extra;
        backgroundWork = opaque && background.style() != Qt::NoBrush ? pixelWork(background) + extra : 0;
        conicalPen = penWork > 0 && statePen.brush().style() == Qt::ConicalGradientPattern;
        conicalBrush = stateBrush.style() == Qt::ConicalGradientPattern;
        conicalBackground = backgroundWork > 0 && background.style() == Qt::ConicalGradientPattern;
        // A cosmetic pen is as wide on every device; any other grows with the transform's
        // largest stretch.
        const qreal a = state.m11(), b = state.m12(), c = state.m21(), d = state.m22();
        const qreal squares = a * a + b * b + c * c + d * d;
        const qreal det = a * d - b * c;
        const qreal stretch = qSqrt((squares + qSqrt(qMax(qreal(0), squares * squares - 4 * det * det))) / 2);
        strokeWidth =
            qMax(qreal(1), statePen.isCosmetic() || statePen.widthF() == 0 ? statePen.widthF()
                                                                           : statePen.widthF() * stretch);
    }
    static qreal pixelWork(const QBrush& brush)
    {
        switch (brush.style()) {
        case Qt::SolidPattern:
            return 1;
        case Qt::LinearGradientPattern:
            return 2;
        case Qt::RadialGradientPattern:
            return 3;
        case Qt::ConicalGradientPattern:
            return 24;
        case Qt::TexturePattern:
            return 4;
        default:
            return 3;
        }
    }
    bool spendWork(qreal amount, qreal conicalPixels = 0)
    {
        work += amount;
        conical += conicalPixels;
        return work <= MaxPageWork && conical <= MaxConicalPixels;
    }
    // The pixels a shape of these bounds covers on the page, up to what one call counts for.
    qreal covered(const QRectF& bounds, qreal most = MaxCallPixels) const
    {
        const QRectF mapped = transform.mapRect(bounds);
        return qMin(qAbs(mapped.width() * mapped.height()), most);
    }
    // The rows an outline's edges cross in one call (a stroke's two sides, grown by the pen, and
    // a fill's edge), times the crossings a tile's row holds on average, at most its cells.
    template <class Segments> bool crossings(const Segments& segments)
    {
        return crossings(segments, transform, penWork > 0 ? 2 : 0, brushWork > 0 ? 1 : 0,
                         penWork > 0 ? strokeWidth : 0);
    }
    // A clip path is rasterized into the clip as a fill is, row by row: its edges cross rows as
    // a fill's do.
    template <class Segments> bool clip(const Segments& segments, const QTransform& mapping)
    {
        return crossings(segments, mapping, 0, 1, 0);
    }
    template <class Segments>
    bool crossings(const Segments& segments, const QTransform& mapping, qreal sides, qreal fills, qreal widen)
    {
        qreal rows = 0, top = 0, bottom = 0, left = 0, right = 0;
        bool first = true;
        segments([&](const QPointF& from, const QPointF& to) {
            const QPointF a = mapping.map(from), b = mapping.map(to);
            const qreal height = qAbs(b.y() - a.y());
            rows += sides * (height + widen) + fills * height;
            if (first) {
                top = bottom = a.y();
                left = right = a.x();
                first = false;
            }
            top = qMin(top, qMin(a.y(), b.y()));
            bottom = qMax(bottom, qMax(a.y(), b.y()));
            left = qMin(left, qMin(a.x(), b.x()));
            right = qMax(right, qMax(a.x(), b.x()));
        });
        const qreal height = qMax(qreal(1), bottom - top + widen);
        const qreal width = qMax(qreal(1), right - left + widen);
        const qreal inTile = rows / height * qMin(qreal(1), TileWidth / width);
        return spendWork(CrossingWork * rows * qMin(inTile, qMin(width, TileWidth)));
    }
    bool drawImage(const QRectF& rect) { return spendWork(ImagePixelWork * covered(rect)); }
    // A picture repeated over a rectangle: each tile drawn is a call of its own where the device
    // does not fill with it as a pattern (a text collector, a printer's own engine).
    bool drawTiles(const QRectF& rect, const QSize& tile)
    {
        const qreal tiles =
            (qAbs(rect.width()) / tile.width() + 1) * (qAbs(rect.height()) / tile.height() + 1);
        return drawImage(rect) && spendWork(TileWork * tiles);
    }
    // A text run's box, and behind it an opaque background's fill.
    bool drawText(const QRectF& box, int characters)
    {
        const qreal conicalPixels =
            (conicalPen ? covered(box, pageArea) : 0) + (conicalBackground ? covered(box, pageArea) : 0);
        return spendWork(CharacterWork * characters + qMax(penWork, qreal(1)) * covered(box) +
                             backgroundWork * covered(box),
                         conicalPixels);
    }
    // A fill of the bounds, then the segments' stroke, each segment on its own: under a wide
    // pen every segment covers its length and the pen's width again, where they overlap too.
    template <class Segments> bool draw(const QRectF& fill, const Segments& segments)
    {
        const bool filled = brushWork > 0 && !fill.isNull();
        qreal sum = filled ? brushWork * covered(fill) : 0;
        qreal conicalPixels = filled && conicalBrush ? covered(fill, pageArea) : 0;
        segments([&](const QPointF& from, const QPointF& to) {
            sum += SegmentWork;
            if (penWork > 0) {
                const qreal length = QLineF(transform.map(from), transform.map(to)).length();
                const qreal pixels = (length + strokeWidth) * strokeWidth;
                sum += penWork * qMin(pixels, MaxCallPixels);
                if (conicalPen)
                    conicalPixels += qMin(pixels, pageArea);
            }
        });
        return spendWork(sum, conicalPixels);
    }

    // A shape's area and outlines as the page shows them: its fill and its stroke.
    bool paint(const QRectF& bounds, qreal length)
    {
        outline += length * ((brush ? 1 : 0) + (pen ? 2 : 0)) * qSqrt(determinant);
        return outline <= MaxPageOutlines * pageOutline &&
               cover((brush ? qAbs(bounds.width() * bounds.height()) : 0) + (pen ? length * penWidth : 0));
    }
    bool cover(qreal drawn)
    {
        area += qMin(drawn * determinant, pageArea);
        return area <= MaxPageAreas * pageArea;
    }

    bool use(const QFont& font)
    {
        fonts.insert(font.key());
        families.insert(font.family());
        for (const QString& family : font.families())
            families.insert(family);
        return fonts.size() <= MaxFonts && families.size() <= MaxPageFamilies;
    }

    bool spend(qint64& spent, qint64 amount, qint64 bound)
    {
        spent += amount;
        return spent <= bound;
    }
    // A dashed pen's dashes along a length drawn, as a PDF draws them (a cosmetic pen's in
    // device pixels, up to four to a page pixel).
    bool stroke(qreal length)
    {
        if (dashPeriod <= 0)
            return true;
        const qreal devices = dashedCosmetic ? length * scale * 4 : length;
        const qreal count = devices / dashPeriod;
        return count <= MaxDashCount && spend(dashes, qint64(count), MaxDashCount);
    }
    bool clip(int operation, qint64 elements)
    {
        if (operation == Qt::NoClip)
            clips.clear();
        else if (operation == Qt::ReplaceClip)
            clips = {elements};
        else
            clips.append(elements);
        return clipsDrawn();
    }
    bool clipsDrawn()
    {
        qint64 inForce = clips.size();
        for (qint64 elements : clips)
            inForce += elements;
        return spend(clipWork, inForce, MaxClipWork);
    }
};

qreal length(const QPolygonF& points, bool closed)
{
    qreal sum = 0;
    for (int i = 1; i < points.size(); ++i)
        sum += QLineF(points[i - 1], points[i]).length();
    if (closed && points.size() > 2)
        sum += QLineF(points.last(), points.first()).length();
    return sum;
}

qreal length(const QPainterPath& path)
{
    qreal sum = 0;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (!e.isMoveTo())
            sum += QLineF(QPointF(path.elementAt(i - 1)), QPointF(e)).length();
    }
    return sum;
}

qreal perimeter(const QRectF& rect)
{
    return 2 * (qAbs(rect.width()) + qAbs(rect.height()));
}

// The segments of a path (a curve by its control points, which run no shorter than it),
// of a polygon (closed or not) and of a rectangle, for PageBudget::draw.
auto segmentsOf(const QPainterPath& path)
{
    return [&path](const auto& segment) {
        for (int i = 1; i < path.elementCount(); ++i)
            if (!path.elementAt(i).isMoveTo())
                segment(QPointF(path.elementAt(i - 1)), QPointF(path.elementAt(i)));
    };
}

auto segmentsOf(const QPolygonF& points, bool closed)
{
    return [&points, closed](const auto& segment) {
        for (int i = 1; i < points.size(); ++i)
            segment(points[i - 1], points[i]);
        if (closed && points.size() > 2)
            segment(points.last(), points.first());
    };
}

// How a page is played: onto a painter, all of it or its texts alone, or only read and weighed.
enum class Play { Nothing, Texts, All };

// Reads the recording op by op and plays each as asked; false at the first damage or at the
// first call beyond a page's bounds. A page's long work asks the long-work check in force.
bool walk(const QByteArray& recording, QPainter* painter, Play play, const QTransform& base,
          const QSize& pageSize, int dpi)
{
    Reader in(recording);
    in.decode = play != Play::Texts;
    if (play == Play::Nothing)
        painter = nullptr;
    // Texts alone need no shapes or pictures.
    QPainter* const shapes = play == Play::All ? painter : nullptr;
    PageBudget budget;
    budget.pageArea = qMax(1.0, qreal(pageSize.width()) * pageSize.height());
    budget.pageOutline = qMax(1, pageSize.width() + pageSize.height());
    qreal checkedAt = 0;
    while (!in.atEnd()) {
        if (painter && budget.work - checkedAt >= LongWorkStep) {
            checkedAt = budget.work;
            PageRecording::LongWorkCheck::goOn();
        }
        quint8 op = 0;
        if (!in.within(op, quint8(Op::State), quint8(Op::Text)) || ++budget.ops > MaxOps)
            return false;
        // Pictures are decoded only within what the page's work leaves for them.
        const qint64 decoded = in.pixels;
        in.pixelLimit =
            qMin(MaxImagePixels, decoded + qint64(qMax(qreal(0), MaxPageWork - budget.work) / DecodeWork));
        switch (Op(op)) {
        case Op::State: {
            QTransform transform;
            QPen pen;
            QBrush brush, background;
            QPointF origin;
            QFont font;
            qint32 hints = 0, backgroundMode = 0, composition = 0;
            qreal opacity = 1, dashPeriod = 0;
            constexpr qint32 Hints = QPainter::Antialiasing | QPainter::TextAntialiasing |
                                     QPainter::SmoothPixmapTransform | QPainter::VerticalSubpixelPositioning |
                                     QPainter::LosslessImageRendering | QPainter::NonCosmeticBrushPatterns;
            if (!in.transform(transform) || !in.pen(pen, dashPeriod) || !in.brush(brush) ||
                !in.point(origin) || !in.font(font) || !in.flags(hints, Hints) || !in.number(opacity, 1) ||
                opacity < 0 || !in.brush(background) ||
                !in.within(backgroundMode, qint32(Qt::TransparentMode), qint32(Qt::OpaqueMode)) ||
                !in.within(composition, qint32(QPainter::CompositionMode_SourceOver),
                           qint32(QPainter::RasterOp_NotDestination)) ||
                !budget.use(font))
                return false;
            budget.dashPeriod = dashPeriod;
            budget.dashedCosmetic = pen.isCosmetic();
            budget.scale = qSqrt(transform.m11() * transform.m11() + transform.m12() * transform.m12() +
                                 transform.m21() * transform.m21() + transform.m22() * transform.m22());
            budget.determinant = qAbs(transform.determinant());
            budget.pen = pen.style() != Qt::NoPen;
            budget.brush = brush.style() != Qt::NoBrush;
            budget.penWidth = qMax(qreal(1), pen.widthF());
            budget.weigh(transform, pen, brush, background, backgroundMode == Qt::OpaqueMode, composition,
                         opacity);
            if (painter) {
                painter->setTransform(transform * base);
                painter->setPen(pen);
                painter->setBrush(brush);
                painter->setBrushOrigin(origin);
                painter->setFont(forDevice(font, dpi, painter));
                painter->setRenderHints(painter->renderHints(), false);
                painter->setRenderHints(QPainter::RenderHints(hints));
                painter->setOpacity(opacity);
                painter->setBackground(background);
                painter->setBackgroundMode(Qt::BGMode(backgroundMode));
                if (painter->compositionMode() != QPainter::CompositionMode(composition))
                    painter->setCompositionMode(QPainter::CompositionMode(composition));
            }
            break;
        }
        case Op::Clip: {
            QTransform transform;
            QPainterPath clip;
            qint32 operation = 0;
            if (!in.transform(transform) || !in.path(clip) ||
                !in.within(operation, qint32(Qt::NoClip), qint32(Qt::IntersectClip)) ||
                !budget.spend(budget.points, clip.elementCount(), MaxPoints) ||
                !budget.clip(operation, clip.elementCount()) ||
                !budget.clip(segmentsOf(clip), transform))
                return false;
            if (shapes) {
                const QTransform current = shapes->transform();
                shapes->setTransform(transform * base);
                shapes->setClipPath(clip, Qt::ClipOperation(operation));
                shapes->setTransform(current);
            }
            break;
        }
        case Op::ClipEnabled: {
            bool enabled = false;
            if (!in.flag(enabled) || (enabled && !budget.clipsDrawn()))
                return false;
            if (shapes)
                shapes->setClipping(enabled);
            break;
        }
        case Op::Path: {
            QPainterPath path;
            if (!in.path(path) || !budget.spend(budget.points, path.elementCount(), MaxPoints) ||
                !budget.stroke(length(path)) || !budget.paint(path.controlPointRect(), length(path)) ||
                !budget.draw(path.controlPointRect(), segmentsOf(path)) ||
                !budget.crossings(segmentsOf(path)))
                return false;
            if (shapes)
                shapes->drawPath(path);
            break;
        }
        case Op::Polygon: {
            QPolygonF polygon;
            qint32 mode = 0;
            if (!in.points(polygon) ||
                !in.within(mode, qint32(QPaintEngine::OddEvenMode), qint32(QPaintEngine::PolylineMode)) ||
                !budget.spend(budget.points, polygon.size(), MaxPoints) ||
                !budget.stroke(length(polygon, mode != QPaintEngine::PolylineMode)) ||
                !budget.paint(mode == QPaintEngine::PolylineMode ? QRectF() : polygon.boundingRect(),
                              length(polygon, mode != QPaintEngine::PolylineMode)) ||
                !budget.draw(mode == QPaintEngine::PolylineMode ? QRectF() : polygon.boundingRect(),
                             segmentsOf(polygon, mode != QPaintEngine::PolylineMode)) ||
                !budget.crossings(segmentsOf(polygon, mode != QPaintEngine::PolylineMode)))
                return false;
            if (shapes) {
                if (mode == QPaintEngine::PolylineMode)
                    shapes->drawPolyline(polygon);
                else
                    shapes->drawPolygon(polygon, mode == QPaintEngine::WindingMode ? Qt::WindingFill
                                                                                   : Qt::OddEvenFill);
            }
            break;
        }
        case Op::Rects: {
            QList<QRectF> rects;
            if (!in.list(rects, &Reader::rect) || !budget.spend(budget.points, rects.size(), MaxPoints))
                return false;
            for (const QRectF& rect : rects)
                if (!budget.stroke(perimeter(rect)) || !budget.paint(rect, perimeter(rect)) ||
                    !budget.draw(rect, segmentsOf(QPolygonF(rect), false)))
                    return false;
            // Qt strokes the rectangles of one call as one outline.
            if (!budget.crossings([&rects](const auto& segment) {
                    for (const QRectF& rect : rects)
                        segmentsOf(QPolygonF(rect), false)(segment);
                }))
                return false;
            if (shapes)
                shapes->drawRects(rects.constData(), int(rects.size()));
            break;
        }
        case Op::Lines: {
            QList<QLineF> lines;
            if (!in.list(lines, &Reader::line) || !budget.spend(budget.points, lines.size(), MaxPoints))
                return false;
            for (const QLineF& line : lines)
                if (!budget.stroke(line.length()) || !budget.paint(QRectF(), line.length()) ||
                    !budget.draw(QRectF(), [&line](const auto& segment) { segment(line.p1(), line.p2()); }))
                    return false;
            // Qt strokes the lines of one call as one outline.
            if (!budget.crossings([&lines](const auto& segment) {
                    for (const QLineF& line : lines)
                        segment(line.p1(), line.p2());
                }))
                return false;
            if (shapes)
                shapes->drawLines(lines.constData(), int(lines.size()));
            break;
        }
        case Op::Ellipse: {
            QRectF rect;
            if (!in.rect(rect) || !budget.stroke(perimeter(rect) * 2) ||
                !budget.paint(rect, perimeter(rect) * 2))
                return false;
            QPainterPath outline;
            outline.addEllipse(rect);
            if (!budget.draw(rect, segmentsOf(outline)) || !budget.crossings(segmentsOf(outline)))
                return false;
            if (shapes)
                shapes->drawEllipse(rect);
            break;
        }
        case Op::Image: {
            QRectF rect, source;
            QImage image;
            QSize size;
            qint32 flags = 0;
            // The part of the image drawn lies within it, as the painter gives it.
            if (!in.rect(rect) || !in.image(image, &size) || !in.rect(source) ||
                !in.flags(flags, qint32(0x3ff)) ||
                !QRectF(-1, -1, size.width() + 2, size.height() + 2).contains(source) ||
                !budget.cover(qAbs(rect.width() * rect.height())) || !budget.drawImage(rect))
                return false;
            if (shapes)
                shapes->drawImage(rect, image, source, Qt::ImageConversionFlags(flags));
            break;
        }
        case Op::Tiled: {
            QRectF rect;
            QImage image;
            QSize size;
            QPointF offset;
            if (!in.rect(rect) || !in.image(image, &size) || !in.point(offset) || size.isEmpty() ||
                !QRectF(-1, -1, size.width() + 2, size.height() + 2).contains(offset) ||
                !budget.cover(qAbs(rect.width() * rect.height())) || !budget.drawTiles(rect, size))
                return false;
            if (shapes)
                shapes->drawTiledPixmap(rect, QPixmap::fromImage(image), offset);
            break;
        }
        case Op::Text: {
            QPointF at;
            QString text;
            QFont font;
            if (!in.point(at) || !in.string(text) || !in.font(font) || !budget.use(font) ||
                !budget.spend(budget.characters, text.size(), MaxCharacters))
                return false;
            const qreal size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72;
            const QRectF box(0, 0, text.size() * size, size);
            if (!budget.cover(text.size() * size * size) || !budget.drawText(box, int(text.size())))
                return false;
            if (painter) {
                const QFont kept = painter->font();
                painter->setFont(forDevice(font, dpi, painter));
                painter->drawText(at, text);
                painter->setFont(kept);
            }
            break;
        }
        }
        if (!budget.spendWork(DecodeWork * qreal(in.pixels - decoded)))
            return false;
    }
    return in.ok();
}

} // namespace

namespace PageRecording {

QByteArray record(const Printable& document, int pageIndex, const QSize& pageSize, int dpi)
{
    QByteArray recording;
    QDataStream out(&recording, QIODevice::WriteOnly);
    out.setVersion(StreamVersion);
    Recorder engine(out);
    PageDevice device(engine, pageSize, dpi);
    QPainter painter(&device);
    document.paintPage(painter, pageIndex, QRectF(QPointF(), QSizeF(pageSize)));
    painter.end();
    return recording;
}

void play(const QByteArray& recording, QPainter& painter, const QRectF& pageRect, const QSize& pageSize,
          int dpi)
{
    QTransform base;
    base.translate(pageRect.x(), pageRect.y());
    base.scale(pageRect.width() / pageSize.width(), pageRect.height() / pageSize.height());
    base = base * painter.transform();
    const auto* page = dynamic_cast<const PageDevice*>(painter.device());
    struct Saved {
        QPainter& painter;
        explicit Saved(QPainter& p) : painter(p) { painter.save(); }
        ~Saved() { painter.restore(); }
    } saved(painter);
    walk(recording, &painter, page && page->keepsTextsOnly() ? Play::Texts : Play::All, base, pageSize, dpi);
}

bool isWhole(const QByteArray& recording, const QSize& pageSize, int dpi)
{
    return walk(recording, nullptr, Play::Nothing, QTransform(), pageSize, dpi);
}

LongWorkCheck::LongWorkCheck(std::function<bool()> goOn) : m_goOn(std::move(goOn)), m_outer(t_longWork)
{
    t_longWork = this;
}

LongWorkCheck::~LongWorkCheck()
{
    t_longWork = m_outer;
}

void LongWorkCheck::goOn()
{
    LongWorkCheck* check = t_longWork;
    if (!check)
        return;
    const Paused asking;
    if (!check->m_goOn())
        throw Cancelled();
}

LongWorkCheck::Paused::Paused() : m_check(t_longWork)
{
    t_longWork = nullptr;
}

LongWorkCheck::Paused::~Paused()
{
    t_longWork = m_check;
}

} // namespace PageRecording
