#include "TemplateReport.h"

#include "Printing.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/PagedQueryModel.h"
#include "core/Text.h"
#include "ui/AppContext.h"

#include <QPainter>
#include <QSqlRecord>

namespace {

// Page numbers, the print time and the row number, answered by the report itself.
const QString PageNumber = QStringLiteral("PAGE#");
const QString TotalPages = QStringLiteral("TOTALPAGES");
const QString PrintDate = QStringLiteral("DATE");
const QString PrintTime = QStringLiteral("TIME");
const QString LineNumber = QStringLiteral("LINE#");

bool isBuiltIn(const QString& name)
{
    return name == PageNumber || name == TotalPages || name == PrintDate || name == PrintTime ||
           name == LineNumber;
}

QStringList rowTexts(const QVector<QVariant>& values)
{
    QStringList texts;
    texts.reserve(values.size());
    for (const QVariant& value : values)
        texts.append(sqlValueText(value));
    return texts;
}

} // namespace

// Field names compare as the database compares column names: case ignored.
int TemplateReport::DataSet::column(const QString& field) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TemplateReport::TemplateReport(AppContext& ctx, const QString& templateName)
    : m_ctx(ctx), m_templateName(templateName)
{
}

TemplateReport::~TemplateReport() = default;

void TemplateReport::addDataSet(const QString& name, const PagedQueryModel& model)
{
    DataSet set;
    set.name = name;
    set.read = [&model](DataSet& into) {
        const QSqlRecord record = model.record();
        for (int i = 0; i < record.count(); ++i)
            into.columns.append(record.fieldName(i));
        model.forEachRow([&into](const QVector<QVariant>& row) { into.rows.append(rowTexts(row)); });
    };
    m_dataSets.push_back(std::move(set));
    m_prepared = false;
}

void TemplateReport::addDataSet(const QString& name, const QSqlDatabase& db, const QString& sql,
                                const SqlParams& params)
{
    DataSet set;
    set.name = name;
    set.read = [db, sql, params](DataSet& into) {
        SqlQuery query(db);
        query.exec(sql, params);
        const QSqlRecord record = query.query().record();
        for (int i = 0; i < record.count(); ++i)
            into.columns.append(record.fieldName(i));
        while (query.next()) {
            QVector<QVariant> values(record.count());
            for (int i = 0; i < record.count(); ++i)
                values[i] = query.query().value(i);
            into.rows.append(rowTexts(values));
        }
    };
    m_dataSets.push_back(std::move(set));
    m_prepared = false;
}

QString TemplateReport::templateFile() const
{
    return AppPaths::templatesDir() + m_templateName;
}

void TemplateReport::prepare()
{
    m_prepared = false;
    m_pages.clear();
    m_template = ReportTemplate::load(templateFile());
    for (DataSet& set : m_dataSets) {
        set.columns.clear();
        set.rows.clear();
        set.read(set);
    }
    for (const ReportBand& band : m_template.bands)
        if (band.kind == ReportBand::MasterData)
            dataSetIndex(band); // a band naming a data set the window did not give fails here

    // The window answers each variable once, by its exact name.
    m_values.clear();
    for (const ReportBand& band : m_template.bands)
        for (const ReportObject& object : band.objects)
            for (const ReportText::Piece& piece : object.text.pieces)
                if (piece.reference && !isBuiltIn(piece.text) && !m_values.contains(piece.text))
                    m_values.insert(piece.text, m_variables ? m_variables(piece.text) : QString());
    m_printedAt = QDateTime::currentDateTime();
    layOut();
    m_prepared = true;
}

void TemplateReport::ensurePrepared() const
{
    // Painting a report that nobody prepared yet prepares it; the report itself is not const.
    if (!m_prepared)
        const_cast<TemplateReport*>(this)->prepare();
}

int TemplateReport::dataSetIndex(const ReportBand& band) const
{
    if (band.dataSet.isEmpty()) {
        if (m_dataSets.empty())
            throw AppError(
                QStringLiteral("A(z) %1 sablon adatsávjához nincs adatforrás.").arg(m_templateName));
        return 0;
    }
    for (size_t i = 0; i < m_dataSets.size(); ++i)
        if (m_dataSets[i].name == band.dataSet)
            return int(i);
    throw AppError(
        QStringLiteral("A(z) %1 sablon „%2” adatforrása nincs megadva.").arg(m_templateName, band.dataSet));
}

void TemplateReport::layOut()
{
    const QVector<ReportBand>& bands = m_template.bands;
    const QMarginsF margins = m_template.marginsMm();
    const QSizeF size = m_template.pageSizeMm();
    int pageHeader = -1;
    qreal footerHeight = 0;
    for (int i = 0; i < bands.size(); ++i) {
        if (bands[i].kind == ReportBand::PageHeader && pageHeader < 0)
            pageHeader = i;
        if (bands[i].kind == ReportBand::PageFooter)
            footerHeight = qMax(footerHeight, bands[i].height);
    }
    const qreal bottom = size.height() - margins.bottom() - footerHeight;
    constexpr qreal Slack = 0.001;

    QVector<int> current(int(m_dataSets.size()), 0);
    qreal y = margins.top();
    bool fresh = true; // nothing but the page header on the page yet
    const auto place = [&](int band, int dataSet = -1, int row = -1) {
        m_pages.last().append(Placed{band, y, dataSet, row, current});
        y += bands[band].height;
    };
    const auto newPage = [&] {
        m_pages.append(QVector<Placed>());
        y = margins.top();
        if (pageHeader >= 0)
            place(pageHeader);
        fresh = true;
    };
    // A band taller than a whole page is still printed, alone on its page.
    const auto makeRoom = [&](qreal height) {
        if (y + height > bottom + Slack && !fresh)
            newPage();
        fresh = false;
    };

    m_pages.append(QVector<Placed>());
    for (int i = 0; i < bands.size(); ++i)
        if (bands[i].kind == ReportBand::ReportTitle)
            place(i);
    if (pageHeader >= 0)
        place(pageHeader);

    int header = -1; // the column header waiting for the data band after it
    for (int i = 0; i < bands.size(); ++i) {
        const ReportBand& band = bands[i];
        if (band.kind == ReportBand::ColumnHeader) {
            if (header >= 0) {
                makeRoom(bands[header].height);
                place(header);
            }
            header = i;
        } else if (band.kind == ReportBand::MasterData) {
            const int set = dataSetIndex(band);
            const int rows = int(m_dataSets[set].rows.size());
            const qreal headerHeight = header >= 0 ? bands[header].height : 0;
            if (rows == 0 && header >= 0) {
                makeRoom(headerHeight);
                place(header);
            }
            int headerPage = -1;
            for (int row = 0; row < rows; ++row) {
                current[set] = row;
                const bool needHeader = header >= 0 && headerPage != m_pages.size() - 1;
                makeRoom(band.height + (needHeader ? headerHeight : 0));
                if (header >= 0 && headerPage != m_pages.size() - 1) {
                    place(header);
                    headerPage = int(m_pages.size()) - 1;
                }
                place(i, set, row);
            }
            current[set] = qMax(0, rows - 1);
            header = -1;
        } else if (band.kind == ReportBand::Summary) {
            makeRoom(band.height);
            place(i);
        }
    }
    if (header >= 0) {
        makeRoom(bands[header].height);
        place(header);
    }
}

QString TemplateReport::resolve(const QString& name, const Placed& placed, int page) const
{
    if (name == PageNumber)
        return QString::number(page + 1);
    if (name == TotalPages)
        return QString::number(m_pages.size());
    if (name == PrintDate)
        return Text::shortDate(m_printedAt.date());
    if (name == PrintTime)
        return m_printedAt.toString(QStringLiteral("HH:mm"));
    if (name == LineNumber)
        return placed.row >= 0 ? QString::number(placed.row + 1) : QString();

    const auto field = [&](int set, int column) {
        const DataSet& data = m_dataSets[set];
        const int row = placed.dataSet == set ? placed.row : placed.current.value(set);
        if (column < 0 || row < 0 || row >= data.rows.size())
            return QString();
        return data.rows[row].value(column);
    };
    // [dataset.field]
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString prefix = name.left(dot);
        for (size_t set = 0; set < m_dataSets.size(); ++set)
            if (m_dataSets[set].name == prefix)
                return field(int(set), m_dataSets[set].column(name.mid(dot + 1)));
    }
    // [field] of the data band's own row
    if (placed.dataSet >= 0) {
        const int column = m_dataSets[placed.dataSet].column(name);
        if (column >= 0)
            return field(placed.dataSet, column);
    }
    return m_values.value(name);
}

QString TemplateReport::textOf(const ReportText& text, const Placed& placed, int page) const
{
    QString result;
    for (const ReportText::Piece& piece : text.pieces)
        result += piece.reference ? resolve(piece.text, placed, page) : piece.text;
    return result;
}

QString TemplateReport::documentName() const
{
    return m_templateName;
}

QPageLayout TemplateReport::pageLayout() const
{
    ensurePrepared();
    return m_template.page;
}

int TemplateReport::pageCount() const
{
    ensurePrepared();
    return int(m_pages.size());
}

void TemplateReport::paintBand(QPainter& painter, const Placed& placed, int page, const QRectF& pageRect,
                               qreal scale) const
{
    const ReportBand& band = m_template.bands[placed.band];
    const QMarginsF margins = m_template.marginsMm();
    const QPointF origin(margins.left(), placed.top);
    const auto toDevice = [&](const QRectF& mm) {
        const QRectF r = mm.translated(origin);
        return QRectF(pageRect.x() + r.x() * scale, pageRect.y() + r.y() * scale, r.width() * scale,
                      r.height() * scale);
    };
    const auto pen = [&](const ReportObject& object) {
        QPen p(object.color, qMax(1.0, object.lineWidth * scale));
        p.setCapStyle(Qt::SquareCap);
        return p;
    };

    if (band.kind == ReportBand::MasterData && band.alternateFill.isValid() && placed.row % 2 == 1) {
        const qreal width = m_template.pageSizeMm().width() - margins.left() - margins.right();
        painter.fillRect(toDevice(QRectF(0, 0, width, band.height)), band.alternateFill);
    }
    for (const ReportObject& object : band.objects) {
        if (object.kind == ReportObject::Line) {
            painter.setPen(pen(object));
            const QRectF r = toDevice(object.rect);
            painter.drawLine(r.topLeft(), r.bottomRight());
            continue;
        }
        const QRectF r = toDevice(object.rect);
        if (object.fill.isValid())
            painter.fillRect(r, object.fill);
        if (object.kind == ReportObject::Text) {
            const QString text = textOf(object.text, placed, page);
            if (!text.isEmpty()) {
                QFont font(object.family);
                font.setPixelSize(qMax(1, qRound(object.size * 25.4 / 72 * scale)));
                font.setBold(object.bold);
                font.setItalic(object.italic);
                font.setUnderline(object.underline);
                painter.setFont(font);
                painter.setPen(object.color);
                const qreal pad = object.padding * scale;
                const QRectF inner = r.adjusted(pad, 0, -pad, 0);
                int flags = int(object.align);
                if (object.wrap)
                    flags |= Qt::TextWordWrap;
                painter.save();
                painter.setClipRect(r);
                painter.drawText(inner, flags, text);
                painter.restore();
            }
        }
        if (object.frame) {
            painter.setPen(pen(object));
            Printing::drawEdges(painter, r, object.frame);
        }
    }
}

void TemplateReport::paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const
{
    ensurePrepared();
    if (pageIndex < 0 || pageIndex >= m_pages.size())
        return;
    const qreal scale = pageRect.width() / m_template.pageSizeMm().width();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QVector<Placed>& placed = m_pages[pageIndex];
    for (const Placed& band : placed)
        paintBand(painter, band, pageIndex, pageRect, scale);

    // Page footers stand at the bottom of every page, with the rows as they stood there.
    const QVector<int> current =
        placed.isEmpty() ? QVector<int>(int(m_dataSets.size()), 0) : placed.last().current;
    const QMarginsF margins = m_template.marginsMm();
    const qreal pageHeight = m_template.pageSizeMm().height();
    for (int i = 0; i < m_template.bands.size(); ++i) {
        const ReportBand& band = m_template.bands[i];
        if (band.kind == ReportBand::PageFooter)
            paintBand(painter, {i, pageHeight - margins.bottom() - band.height, -1, -1, current}, pageIndex,
                      pageRect, scale);
    }
}

void TemplateReport::preview(QWidget* parent)
{
    prepare();
    m_ctx.printing->preview(*this, parent);
}

void TemplateReport::print()
{
    prepare();
    m_ctx.printing->printDirect(*this);
}

bool TemplateReport::printWithDialog(QWidget* parent)
{
    prepare();
    return m_ctx.printing->printWithDialog(*this, parent);
}

void TemplateReport::exportPdf(const QString& fileName)
{
    prepare();
    m_ctx.printing->exportPdf(*this, fileName);
}
