/*
 * Reads a report template from XML into a ReportTemplate and throws AppError with the file and
 * line at the first problem. A Parser wraps a QXmlStreamReader and descends the tree: run reads
 * the <report> root and then its <page> and <band> children, and each band reads its objects. Font
 * and colour settings cascade by copying an Inherited value downward: the report's settings, then
 * the band's own, then the object's. ReportText::parse cuts an object's text into literal pieces
 * and [name] references once, at load time.
 */
#include "ReportTemplate.h"

#include "core/AppError.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

namespace {

// Text, font and colour settings pass from the report to its bands and on to their objects.
struct Inherited {
    // These defaults hold where no level of the template sets the attribute.
    QString family = QStringLiteral("Arial");
    qreal size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

class Parser {
public:
    Parser(const QByteArray& xml, const QString& source) : m_xml(xml), m_source(source) {}

    ReportTemplate run()
    {
        ReportTemplate result;
        result.fileName = m_source;
        // A4 portrait with 15/12 mm margins stands when the file has no <page> element; readPage
        // uses the same margin defaults.
        result.page = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                                  QPageLayout::Millimeter);
        // readNextStartElement returns false at the end or on an error, so an empty or malformed
        // file also fails here.
        if (!m_xml.readNextStartElement() || m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("a gyökérelem nem <report>"));
        Inherited base;
        // The report's attributes must be read before readNextStartElement moves the reader onto
        // the first child.
        readInherited(base);
        // Bands keep their file order; with several <page> elements, the last one wins.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String("page"))
                result.page = readPage();
            else if (m_xml.name() == QLatin1String("band"))
                result.bands.append(readBand(base));
            else
                fail(QStringLiteral("ismeretlen elem: <%1>").arg(m_xml.name()));
        }
        // A well-formedness error ends the loop just as the end of the document does, so it is
        // told apart here.
        if (m_xml.hasError())
            fail(m_xml.errorString());
        return result;
    }

private:
    // The line is the reader's current line, which is where the offending element or attribute was
    // read.
    [[noreturn]] void fail(const QString& why) const
    {
        throw AppError(QStringLiteral("A nyomtatási sablon hibás: %1 (%2. sor: %3)")
                           .arg(QDir::toNativeSeparators(m_source))
                           .arg(m_xml.lineNumber())
                           .arg(why));
    }

    QString attr(const char* name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }

    // An absent attribute gives the fallback; one present but not a number fails. For example, "
    // 12 " gives 12 after trimming, while "12mm" fails.
    qreal number(const char* name, qreal fallback) const
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        const qreal value = attr(name).trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("a(z) „%1” értéke nem szám: „%2”").arg(QLatin1String(name), attr(name)));
        return value;
    }

    // The 0 passed on is never used, because the attribute is known to exist by then.
    qreal required(const char* name) const
    {
        if (!has(name))
            fail(QStringLiteral("hiányzik a(z) „%1” jellemző").arg(QLatin1String(name)));
        return number(name, 0);
    }

    // Case and surrounding spaces are ignored, so "Yes" is true; fail does not return, so no value
    // follows it.
    bool flag(const char* name, bool fallback) const
    {
        if (!has(name))
            return fallback;
        const QString value = attr(name).trimmed().toLower();
        if (value == QLatin1String("true") || value == QLatin1String("1") || value == QLatin1String("yes"))
            return true;
        if (value == QLatin1String("false") || value == QLatin1String("0") || value == QLatin1String("no"))
            return false;
        fail(QStringLiteral("a(z) „%1” értéke true vagy false lehet").arg(QLatin1String(name)));
    }

    // Accepts any form that QColor::fromString takes; an absent attribute gives the fallback,
    // which may be an invalid colour meaning none.
    QColor colour(const char* name, const QColor& fallback) const
    {
        if (!has(name))
            return fallback;
        const QColor value = QColor::fromString(attr(name).trimmed());
        if (!value.isValid())
            fail(QStringLiteral("érvénytelen szín: „%1”").arg(attr(name)));
        return value;
    }

    // Each attribute that is absent keeps the value from the level above.
    void readInherited(Inherited& into) const
    {
        if (has("font"))
            into.family = attr("font");
        into.size = number("size", into.size);
        into.bold = flag("bold", into.bold);
        into.italic = flag("italic", into.italic);
        into.underline = flag("underline", into.underline);
        into.color = colour("color", into.color);
    }

    QPageLayout readPage()
    {
        static const QHash<QString, QPageSize::PageSizeId> sizes = {
            {QStringLiteral("a3"), QPageSize::A3},         {QStringLiteral("a4"), QPageSize::A4},
            {QStringLiteral("a5"), QPageSize::A5},         {QStringLiteral("a6"), QPageSize::A6},
            {QStringLiteral("letter"), QPageSize::Letter}, {QStringLiteral("legal"), QPageSize::Legal},
        };
        QPageSize size(QPageSize::A4);
        // Giving either width or height makes both required, as a custom size in millimetres; a
        // width alone fails on height.
        if (has("width") || has("height")) {
            size = QPageSize(QSizeF(required("width"), required("height")), QPageSize::Millimeter);
        } else if (has("size")) {
            const QString name = attr("size").trimmed().toLower();
            if (!sizes.contains(name))
                fail(QStringLiteral("ismeretlen papírméret: „%1”").arg(attr("size")));
            size = QPageSize(sizes.value(name));
        }
        // An absent orientation gives portrait.
        const QString orientation = attr("orientation").trimmed().toLower();
        if (!orientation.isEmpty() && orientation != QLatin1String("portrait") &&
            orientation != QLatin1String("landscape"))
            fail(QStringLiteral("a tájolás portrait vagy landscape lehet"));
        const QMarginsF margins(number("left", 15), number("top", 12), number("right", 15),
                                number("bottom", 12));
        // Skips to the page's end element, so run continues with the next sibling; anything inside
        // <page> is ignored.
        m_xml.skipCurrentElement();
        QPageLayout page(
            size, orientation == QLatin1String("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait,
            QMarginsF(), QPageLayout::Millimeter);
        // With zero minimum margins, setMargins accepts the template's margins down to zero.
        page.setMinimumMargins(QMarginsF());
        page.setMargins(margins);
        return page;
    }

    // Inherited is taken by copy, so a band's settings do not leak into the bands after it.
    ReportBand readBand(Inherited inherited)
    {
        static const QHash<QString, ReportBand::Kind> kinds = {
            {QStringLiteral("reportTitle"), ReportBand::ReportTitle},
            {QStringLiteral("pageHeader"), ReportBand::PageHeader},
            {QStringLiteral("columnHeader"), ReportBand::ColumnHeader},
            {QStringLiteral("masterData"), ReportBand::MasterData},
            {QStringLiteral("summary"), ReportBand::Summary},
            {QStringLiteral("pageFooter"), ReportBand::PageFooter},
        };
        ReportBand band;
        const QString type = attr("type").trimmed();
        // Band types are matched case-sensitively, unlike the other values, so "masterdata" fails.
        if (!kinds.contains(type))
            fail(QStringLiteral("ismeretlen sávtípus: „%1”").arg(type));
        band.kind = kinds.value(type);
        band.height = required("height");
        if (band.height <= 0)
            fail(QStringLiteral("a sáv magassága nem pozitív"));
        band.dataSet = attr("dataset").trimmed();
        // An invalid colour here means no alternate fill.
        band.alternateFill = colour("alternate-fill", QColor());
        // The band's attributes must be read before the loop, because readNextStartElement moves
        // the reader onto a child; the loop stops at the band's end element.
        readInherited(inherited);
        while (m_xml.readNextStartElement())
            band.objects.append(readObject(inherited));
        return band;
    }

    ReportObject readObject(Inherited inherited)
    {
        ReportObject object;
        const auto name = m_xml.name();
        if (name == QLatin1String("line")) {
            object.kind = ReportObject::Line;
            // The two points are kept as given, not normalised, so the line runs from (x1, y1) to
            // (x2, y2) even when the width or height comes out negative.
            object.rect =
                QRectF(QPointF(required("x1"), required("y1")), QPointF(required("x2"), required("y2")));
        } else if (name == QLatin1String("text") || name == QLatin1String("box")) {
            object.kind = name == QLatin1String("text") ? ReportObject::Text : ReportObject::Box;
            object.rect = QRectF(required("x"), required("y"), required("width"), required("height"));
        } else {
            fail(QStringLiteral("ismeretlen elem: <%1>").arg(name));
        }
        readInherited(inherited);
        object.family = inherited.family;
        object.size = inherited.size;
        object.bold = inherited.bold;
        object.italic = inherited.italic;
        object.underline = inherited.underline;
        object.color = inherited.color;
        // On a line, "width" is the stroke, because text and box objects already use width for
        // their geometry.
        object.lineWidth = number(object.kind == ReportObject::Line ? "width" : "line-width", 0.2);
        object.padding = number("padding", 0.5);
        object.fill = colour("fill", QColor());
        object.wrap = flag("wrap", false);
        object.align = alignment();
        // A box without a frame attribute gets all four edges; a text gets what frame() gives,
        // which is none when the attribute is absent.
        object.frame = object.kind == ReportObject::Box && !has("frame") ? Qt::Edges(0xf) : frame();
        // Reads up to the object's end element, so the band's loop goes on with the next sibling;
        // a child element inside an object is an error. The text of a line or box is read and then
        // dropped.
        const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(m_xml.errorString());
        if (object.kind == ReportObject::Text)
            object.text = ReportText::parse(content.trimmed());
        return object;
    }

    // Without attributes, the result is left and vertically centred.
    Qt::Alignment alignment() const
    {
        Qt::Alignment result;
        const QString horizontal = attr("align").trimmed().toLower();
        if (horizontal.isEmpty() || horizontal == QLatin1String("left"))
            result |= Qt::AlignLeft;
        else if (horizontal == QLatin1String("center"))
            result |= Qt::AlignHCenter;
        else if (horizontal == QLatin1String("right"))
            result |= Qt::AlignRight;
        else
            fail(QStringLiteral("az igazítás left, center vagy right lehet"));
        const QString vertical = attr("valign").trimmed().toLower();
        if (vertical.isEmpty() || vertical == QLatin1String("center"))
            result |= Qt::AlignVCenter;
        else if (vertical == QLatin1String("top"))
            result |= Qt::AlignTop;
        else if (vertical == QLatin1String("bottom"))
            result |= Qt::AlignBottom;
        else
            fail(QStringLiteral("a függőleges igazítás top, center vagy bottom lehet"));
        return result;
    }

    // Takes a comma-separated list: "left, bottom" gives the left and bottom edges. Empty parts
    // are skipped and duplicates are harmless; "all" and "none" count only on their own.
    Qt::Edges frame() const
    {
        Qt::Edges edges;
        const QString text = attr("frame").trimmed().toLower();
        if (text.isEmpty() || text == QLatin1String("none"))
            return edges;
        if (text == QLatin1String("all"))
            return Qt::Edges(0xf);
        for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString side = part.trimmed();
            if (side == QLatin1String("left"))
                edges |= Qt::LeftEdge;
            else if (side == QLatin1String("top"))
                edges |= Qt::TopEdge;
            else if (side == QLatin1String("right"))
                edges |= Qt::RightEdge;
            else if (side == QLatin1String("bottom"))
                edges |= Qt::BottomEdge;
            else
                fail(QStringLiteral("ismeretlen keretoldal: „%1”").arg(side));
        }
        return edges;
    }

    mutable QXmlStreamReader m_xml;
    QString m_source;
};

} // namespace

// "[name]" becomes a reference and "[[" prints a single "[". A "[" with no "]" after it stays
// literal, as does a lone "]". For example, "Total: [sum] [[x]" gives the literal "Total: ", the
// reference "sum" and the literal " [x]". "[]" gives a reference with an empty name, and "[a[b]"
// gives the reference "a[b".
ReportText ReportText::parse(const QString& text)
{
    ReportText result;
    QString literal;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('[') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('[')) {
            literal += c; // "[[" prints one "["
            ++i;
            continue;
        }
        const int close = c == QLatin1Char('[') ? text.indexOf(QLatin1Char(']'), i + 1) : -1;
        if (close < 0) {
            literal += c;
            continue;
        }
        if (!literal.isEmpty())
            result.pieces.append({std::exchange(literal, QString()), false});
        result.pieces.append({text.mid(i + 1, close - i - 1), true});
        i = close;
    }
    if (!literal.isEmpty())
        result.pieces.append({literal, false});
    return result;
}

ReportTemplate ReportTemplate::load(const QString& fileName)
{
    QFile file(fileName);
    // A missing file and an unreadable one give different messages.
    if (!file.exists())
        throw AppError(
            QStringLiteral("A nyomtatási sablon nem található: %1").arg(QDir::toNativeSeparators(fileName)));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("A nyomtatási sablon nem olvasható: %1 (%2)")
                           .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    // Parse errors name the file by the same path the caller gave.
    return parse(file.readAll(), fileName);
}

ReportTemplate ReportTemplate::parse(const QByteArray& xml, const QString& source)
{
    // A fresh Parser for each call, so nothing carries over between templates.
    return Parser(xml, source).run();
}

QSizeF ReportTemplate::pageSizeMm() const
{
    // The full rect follows the orientation, so landscape A4 gives 297 × 210 mm.
    return page.fullRect(QPageLayout::Millimeter).size();
}

QMarginsF ReportTemplate::marginsMm() const
{
    return page.margins(QPageLayout::Millimeter);
}
