#include "TemplateReport.h"

#include "Printing.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ListReader.h"
#include "core/PagedQueryModel.h"
#include "core/Text.h"
#include "ui/AppContext.h"
#include "ui/Dialogs.h"

#include <deque>
#include <iterator>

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

// Where the layout stands before one of its steps: laying out again from here gives the same
// pages as the first time, so a page can be laid out without the pages before it.
struct TemplateReport::PageStart {
    enum class Stage { Start, Bands, End, Done };
    Stage stage = Stage::Start;
    int band = 0;
    int header = -1; // the column header waiting for the data band after it
    int set = -1;
    qint64 row = -1;
    qint64 rows = 0;
    int headerPage = -1;
    qreal y = 0;
    bool fresh = true;
    int page = 0; // the page being built
};

// Where the painting pass gets a data set's rows (as texts) by their place in the list.
class TemplateReport::Rows {
public:
    virtual ~Rows() = default;
    // An index past the end (rows deleted since the count) gives an empty row.
    virtual QStringList row(int set, qint64 index) = 0;
    virtual QStringList first(int set) = 0;
    virtual QStringList last(int set) = 0;
};

// Print and PDF: each paged data set read forward by key in one pass (read ahead on a
// connection of its own); a whole statement from the rows read when it was counted.
class TemplateReport::StreamedRows : public TemplateReport::Rows {
public:
    explicit StreamedRows(const TemplateReport& report)
        : m_report(report), m_readers(report.m_dataSets.size()), m_next(int(report.m_dataSets.size()), 0),
          m_lastRow(int(report.m_dataSets.size()))
    {
    }

    QStringList row(int set, qint64 index) override
    {
        const DataSet& data = m_report.m_dataSets[set];
        if (!data.query.isPaged())
            return index < data.whole.size() ? rowTexts(data.whole[index]) : QStringList();
        if (index == m_next[set] - 1)
            return m_lastRow[set];
        if (!m_readers[set] || index < m_next[set]) {
            m_readers[set] = std::make_unique<ListReader>(data.db, data.query);
            m_next[set] = 0;
        }
        ListReader& reader = *m_readers[set];
        QStringList texts;
        while (m_next[set] <= index) {
            texts = reader.next() ? rowTexts(reader.row()) : QStringList();
            ++m_next[set];
        }
        m_lastRow[set] = texts;
        return texts;
    }
    QStringList first(int set) override { return row(set, 0); }
    // Only a pass started at the first page runs here, and it meets every row on its way.
    QStringList last(int set) override { return row(set, m_report.m_dataSets[set].rows - 1); }

private:
    const TemplateReport& m_report;
    std::vector<std::unique_ptr<ListReader>> m_readers;
    QVector<qint64> m_next;
    QVector<QStringList> m_lastRow;
};

// The preview: the rows of any page alone. A paged data set is read a short run at a time,
// from the key of a row read before (the runs' first and last keys are kept), backwards from
// one read after it, or, for a page never near one, from the key the index gives for that
// place, counted from the nearer end.
class TemplateReport::RowsByKey : public TemplateReport::Rows {
public:
    explicit RowsByKey(const TemplateReport& report) : m_report(report), m_sets(int(report.m_dataSets.size())) {}

    QStringList row(int set, qint64 index) override
    {
        const DataSet& data = m_report.m_dataSets[set];
        if (!data.query.isPaged())
            return index < data.whole.size() ? rowTexts(data.whole[index]) : QStringList();
        Set& s = m_sets[set];
        if (index < s.start || index >= s.start + s.rows.size())
            read(set, index);
        return index - s.start < s.rows.size() ? s.rows[index - s.start] : QStringList();
    }
    QStringList first(int set) override { return end(set, false); }
    QStringList last(int set) override { return end(set, true); }

    static constexpr int Run = 200;     // rows read at a time: a few pages
    static constexpr int MaxSkip = 500; // read through at most this many rows to a page

private:
    struct Set {
        qint64 start = 0;
        QVector<QStringList> rows;
        QMap<qint64, QVector<QVariant>> keys; // by the row's place in the list
        bool haveEnds[2] = {false, false};
        QStringList ends[2];
    };

    QVector<QVariant> keyOf(const DataSet& data, const QVector<QVariant>& row) const
    {
        QVector<QVariant> key;
        for (int c : data.keyColumns)
            key.append(row.value(c));
        return key;
    }

    void read(int set, qint64 index)
    {
        const DataSet& data = m_report.m_dataSets[set];
        Set& s = m_sets[set];
        SqlParams params;
        QString sql;
        qint64 skip = 0;
        if (index == 0) {
            sql = data.query.pageSql(ListQuery::From::Start, false, Run, {}, {}, &params);
        } else {
            auto known = s.keys.upperBound(index);
            const auto above = s.keys.lowerBound(index);
            if (known != s.keys.begin() && index - std::prev(known).key() <= MaxSkip) {
                --known;
                if (known.key() == index) {
                    sql = data.query.pageSql(ListQuery::From::AtOrAfter, false, Run, known.value(), data.keyNullable,
                                             &params);
                } else {
                    skip = index - known.key() - 1;
                    sql = data.query.pageSql(ListQuery::From::After, false, int(skip) + Run, known.value(),
                                             data.keyNullable, &params);
                }
            } else {
                QVector<QVariant> key;
                if (above != s.keys.end() && above.key() - index <= MaxSkip) {
                    // Paging back: the rows before a key read later, backwards, end at the row.
                    SqlParams backParams;
                    QVector<QVector<QVariant>> back;
                    readListRows(data.db,
                                 data.query.pageSql(ListQuery::From::After, true, int(above.key() - index),
                                                    above.value(), data.keyNullable, &backParams),
                                 backParams, &back);
                    if (back.size() == above.key() - index)
                        key = keyOf(data, back.last());
                }
                if (key.isEmpty()) {
                    const bool fromEnd = index > data.rows / 2;
                    SqlParams keyParams;
                    QVector<QVector<QVariant>> found;
                    readListRows(data.db, data.query.keyAtSql(fromEnd, fromEnd ? data.rows - 1 - index : index, &keyParams),
                                 keyParams, &found);
                    if (!found.isEmpty())
                        key = found.first();
                }
                if (key.isEmpty()) { // the list is shorter than when it was counted
                    s.start = index;
                    s.rows.clear();
                    return;
                }
                sql = data.query.pageSql(ListQuery::From::AtOrAfter, false, Run, key, data.keyNullable, &params);
            }
        }
        QVector<QVector<QVariant>> rows;
        readListRows(data.db, sql, params, &rows);
        s.start = index;
        s.rows.clear();
        for (qint64 i = skip; i < rows.size(); ++i)
            s.rows.append(rowTexts(rows[i]));
        if (rows.size() > skip) {
            s.keys.insert(index, keyOf(data, rows[skip]));
            s.keys.insert(index + rows.size() - skip - 1, keyOf(data, rows.last()));
        }
    }

    QStringList end(int set, bool last)
    {
        const DataSet& data = m_report.m_dataSets[set];
        if (!data.query.isPaged())
            return data.whole.isEmpty() ? QStringList() : rowTexts(last ? data.whole.last() : data.whole.first());
        Set& s = m_sets[set];
        if (!s.haveEnds[last]) {
            SqlParams params;
            QVector<QVector<QVariant>> rows;
            readListRows(data.db, data.query.pageSql(ListQuery::From::Start, last, 1, {}, {}, &params), params,
                         &rows);
            s.ends[last] = rows.isEmpty() ? QStringList() : rowTexts(rows.first());
            s.haveEnds[last] = true;
        }
        return s.ends[last];
    }

    const TemplateReport& m_report;
    QVector<Set> m_sets;
};

// Lays the pages out band by band, one page at a time. Counting, it needs only the number
// of rows of each data set and keeps where each page starts; painting, it starts at a page's
// start and asks its rows for the bands it places, so only the page being painted is held.
class TemplateReport::Pager {
public:
    // The counting pass: no rows; each page's start goes to *starts.
    Pager(const TemplateReport& report, std::vector<PageStart>* starts)
        : m_report(report), m_bands(report.m_template.bands), m_starts(starts)
    {
        setUp();
        m_current.resize(int(report.m_dataSets.size()));
        m_starts->push_back(state());
    }

    // Painting from a page's start: pages before `firstPage` are laid out but not given.
    Pager(const TemplateReport& report, Rows& rows, const PageStart& start, int firstPage)
        : m_report(report), m_bands(report.m_template.bands), m_rows(&rows), m_firstPage(firstPage)
    {
        setUp();
        restore(start);
        // Before its own band a data set stands on its first row, after it on its last.
        const int sets = int(report.m_dataSets.size());
        m_current.resize(sets);
        QVector<bool> done(sets, false);
        for (int i = 0; i < qMin(m_at.band, int(m_bands.size())); ++i)
            if (m_bands[i].kind == ReportBand::MasterData)
                done[report.dataSetIndex(m_bands[i])] = true;
        for (int s = 0; s < sets; ++s)
            if (report.m_dataSets[s].rows > 0)
                m_current[s] = done[s] ? rows.last(s) : rows.first(s);
    }

    bool nextPage(QVector<Placed>* page)
    {
        while (m_ready.empty() && m_at.stage != Stage::Done) {
            if (m_starts)
                m_stepStart = state();
            step();
        }
        if (m_ready.empty())
            return false;
        *page = std::move(m_ready.front());
        m_ready.pop_front();
        return true;
    }

private:
    using Stage = PageStart::Stage;

    void setUp()
    {
        const QMarginsF margins = m_report.m_template.marginsMm();
        m_top = margins.top();
        qreal footerHeight = 0;
        for (int i = 0; i < m_bands.size(); ++i) {
            if (m_bands[i].kind == ReportBand::PageHeader && m_pageHeader < 0)
                m_pageHeader = i;
            if (m_bands[i].kind == ReportBand::PageFooter)
                footerHeight = qMax(footerHeight, m_bands[i].height);
        }
        m_bottom = m_report.m_template.pageSizeMm().height() - margins.bottom() - footerHeight;
        m_at.y = m_top;
    }

    const PageStart& state() const { return m_at; }
    void restore(const PageStart& s) { m_at = s; }

    void place(int band, int dataSet = -1, qint64 row = -1)
    {
        if (!m_starts) // counting needs only the heights
            m_page.append(Placed{band, m_at.y, dataSet, row, m_current});
        m_at.y += m_bands[band].height;
    }
    void finishPage()
    {
        if (m_at.page >= m_firstPage)
            m_ready.push_back(std::move(m_page));
        m_page.clear();
    }
    void newPage()
    {
        finishPage();
        ++m_at.page;
        // Laid out again from the step that began it, the page comes out the same.
        if (m_starts)
            m_starts->push_back(m_stepStart);
        m_at.y = m_top;
        if (m_pageHeader >= 0)
            place(m_pageHeader);
        m_at.fresh = true;
    }
    // A band taller than a whole page is still printed, alone on its page.
    void makeRoom(qreal height)
    {
        constexpr qreal Slack = 0.001;
        if (m_at.y + height > m_bottom + Slack && !m_at.fresh)
            newPage();
        m_at.fresh = false;
    }
    QStringList readRow(int set, qint64 row) { return m_rows ? m_rows->row(set, row) : QStringList(); }

    // One step places at most one band that may not fit, so it starts at most one page.
    void step()
    {
        switch (m_at.stage) {
        case Stage::Start:
            for (int i = 0; i < m_bands.size(); ++i)
                if (m_bands[i].kind == ReportBand::ReportTitle)
                    place(i);
            if (m_pageHeader >= 0)
                place(m_pageHeader);
            m_at.stage = Stage::Bands;
            return;
        case Stage::Bands:
            if (m_at.row >= 0) {
                dataRow();
                return;
            }
            if (m_at.band >= m_bands.size()) {
                m_at.stage = Stage::End;
                return;
            }
            band();
            return;
        case Stage::End:
            if (m_at.header >= 0) {
                makeRoom(m_bands[m_at.header].height);
                place(m_at.header);
            }
            finishPage();
            m_at.stage = Stage::Done;
            return;
        case Stage::Done:
            return;
        }
    }

    void band()
    {
        const ReportBand& band = m_bands[m_at.band];
        if (band.kind == ReportBand::ColumnHeader) {
            if (m_at.header >= 0) {
                makeRoom(m_bands[m_at.header].height);
                place(m_at.header);
            }
            m_at.header = m_at.band;
        } else if (band.kind == ReportBand::MasterData) {
            m_at.set = m_report.dataSetIndex(band);
            m_at.rows = m_report.m_dataSets[m_at.set].rows;
            m_at.headerPage = -1;
            if (m_at.rows == 0) {
                if (m_at.header >= 0) {
                    makeRoom(m_bands[m_at.header].height);
                    place(m_at.header);
                }
                m_at.header = -1;
            } else {
                m_at.row = 0;
                return; // the rows follow, one step each
            }
        } else if (band.kind == ReportBand::Summary) {
            makeRoom(band.height);
            place(m_at.band);
        }
        ++m_at.band;
    }

    void dataRow()
    {
        const ReportBand& band = m_bands[m_at.band];
        m_current[m_at.set] = readRow(m_at.set, m_at.row);
        const qreal headerHeight = m_at.header >= 0 ? m_bands[m_at.header].height : 0;
        const bool needHeader = m_at.header >= 0 && m_at.headerPage != m_at.page;
        makeRoom(band.height + (needHeader ? headerHeight : 0));
        if (m_at.header >= 0 && m_at.headerPage != m_at.page) {
            place(m_at.header);
            m_at.headerPage = m_at.page;
        }
        place(m_at.band, m_at.set, m_at.row);
        if (++m_at.row >= m_at.rows) {
            m_at.row = -1;
            m_at.header = -1;
            ++m_at.band;
        }
    }

    const TemplateReport& m_report;
    const QVector<ReportBand>& m_bands;
    Rows* m_rows = nullptr;
    std::vector<PageStart>* m_starts = nullptr;
    PageStart m_stepStart;
    int m_firstPage = 0;
    qreal m_top = 0;
    qreal m_bottom = 0;
    int m_pageHeader = -1;

    PageStart m_at; // where the layout stands
    QVector<Placed> m_page;
    std::deque<QVector<Placed>> m_ready;
    QVector<QStringList> m_current;
};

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

void TemplateReport::addSet(const QString& name, const QSqlDatabase& db, const ListQuery& query)
{
    DataSet set;
    set.name = name;
    set.db = db;
    set.query = query;
    m_dataSets.push_back(std::move(set));
    m_prepared = false;
}

void TemplateReport::addDataSet(const QString& name, const PagedQueryModel& model)
{
    addSet(name, model.database(), model.listQuery());
}

void TemplateReport::addDataSet(const QString& name, const QSqlDatabase& db, const QString& sql,
                                const SqlParams& params)
{
    addSet(name, db, ListQuery::whole(sql, params));
}

void TemplateReport::addDataSet(const QString& name, const QSqlDatabase& db, const ListQuery& query)
{
    addSet(name, db, query);
}

QString TemplateReport::templateFile() const
{
    return AppPaths::templatesDir() + m_templateName;
}

void TemplateReport::prepare()
{
    m_prepared = false;
    m_pager.reset();
    m_streamed.reset();
    m_byKey.reset();
    m_pagerNext = 0;
    m_pageIndex = -1;
    m_page.clear();
    m_pageStarts.clear();
    m_template = ReportTemplate::load(templateFile());
    // The columns and the number of rows of each data set; the rows of a paged list are read
    // while the pages are painted, a whole statement's are kept from here.
    for (DataSet& set : m_dataSets) {
        set.columns.clear();
        set.rows = 0;
        set.keyColumns.clear();
        set.keyNullable.clear();
        set.whole.clear();
        QSqlRecord record;
        if (set.query.isEmpty()) {
            // a grid not searched yet: no rows
        } else if (set.query.isPaged()) {
            SqlParams params;
            QVector<QVector<QVariant>> none;
            readListRows(set.db, set.query.pageSql(ListQuery::From::Start, false, 0, {}, {}, &params), params,
                         &none, &record);
            listKeyColumns(set.query, record, &set.keyColumns, &set.keyNullable);
            set.rows = SqlQuery::scalar(set.db, set.query.countSql(), set.query.params(), QStringLiteral("n"))
                           .toLongLong();
        } else {
            readListRows(set.db, set.query.sql(), set.query.params(), &set.whole, &record);
            set.rows = set.whole.size();
        }
        for (int i = 0; i < record.count(); ++i)
            set.columns.append(record.fieldName(i));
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
    Pager counting(*this, &m_pageStarts);
    m_pageCount = 0;
    QVector<Placed> page;
    while (counting.nextPage(&page))
        ++m_pageCount;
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

QString TemplateReport::resolve(const QString& name, const Placed& placed, int page) const
{
    if (name == PageNumber)
        return QString::number(page + 1);
    if (name == TotalPages)
        return QString::number(m_pageCount);
    if (name == PrintDate)
        return Text::shortDate(m_printedAt.date());
    if (name == PrintTime)
        return m_printedAt.toString(QStringLiteral("HH:mm"));
    if (name == LineNumber)
        return placed.row >= 0 ? QString::number(placed.row + 1) : QString();

    const auto field = [&](int set, int column) {
        return column < 0 ? QString() : placed.current.value(set).value(column);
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
    return m_pageCount;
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

void TemplateReport::setPaintingInOrder(bool inOrder) const
{
    // A print starts its own pass, reading ahead; it ends with the print.
    m_inOrder = inOrder;
    m_pager.reset();
    m_pageIndex = -1;
    m_streamed.reset();
}

void TemplateReport::paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const
{
    ensurePrepared();
    if (pageIndex < 0 || pageIndex >= m_pageCount)
        return;
    if (pageIndex != m_pageIndex) {
        // A page a little ahead is reached by laying out the ones between; any other starts
        // a pass of its own at the page's start.
        constexpr int LayOutThrough = 3;
        try {
            if (!m_pager || pageIndex < m_pagerNext || pageIndex > m_pagerNext + LayOutThrough) {
                m_pager.reset();
                Rows* rows = nullptr;
                if (m_inOrder && pageIndex == 0) {
                    m_streamed = std::make_unique<StreamedRows>(*this);
                    rows = m_streamed.get();
                } else {
                    if (!m_byKey)
                        m_byKey = std::make_unique<RowsByKey>(*this);
                    rows = m_byKey.get();
                }
                m_pager = std::make_unique<Pager>(*this, *rows, m_pageStarts[size_t(pageIndex)], pageIndex);
                m_pagerNext = pageIndex;
            }
            m_page.clear();
            while (m_pagerNext <= pageIndex && m_pager->nextPage(&m_page))
                ++m_pagerNext;
        } catch (...) {
            // A pass that failed half way through a page is not continued.
            m_pager.reset();
            m_pageIndex = -1;
            m_page.clear();
            throw;
        }
        m_pageIndex = pageIndex;
    }
    const qreal scale = pageRect.width() / m_template.pageSizeMm().width();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Placed& band : m_page)
        paintBand(painter, band, pageIndex, pageRect, scale);

    // Page footers stand at the bottom of every page, with the rows as they stood there.
    const QVector<QStringList> current =
        m_page.isEmpty() ? QVector<QStringList>(int(m_dataSets.size())) : m_page.last().current;
    const QMarginsF margins = m_template.marginsMm();
    const qreal pageHeight = m_template.pageSizeMm().height();
    for (int i = 0; i < m_template.bands.size(); ++i) {
        const ReportBand& band = m_template.bands[i];
        if (band.kind == ReportBand::PageFooter)
            paintBand(painter, {i, pageHeight - margins.bottom() - band.height, -1, -1, current}, pageIndex,
                      pageRect, scale);
    }
}

QString TemplateReport::manyPagesQuestion(int pages)
{
    return QStringLiteral("A nyomtatás %1 oldal lesz. Biztosan kinyomtatja?").arg(pages);
}

bool TemplateReport::confirmPages(QWidget* parent)
{
    if (m_pageCount <= AskAbovePages || !m_ctx.dialogs)
        return true;
    return m_ctx.dialogs->question(parent, manyPagesQuestion(m_pageCount));
}

void TemplateReport::preview(QWidget* parent)
{
    {
        BusyCursor busy;
        prepare();
    }
    if (!confirmPages(parent))
        return;
    m_ctx.printing->preview(*this, parent);
}

void TemplateReport::print()
{
    prepare();
    if (!confirmPages(nullptr))
        return;
    m_ctx.printing->printDirect(*this);
}

bool TemplateReport::printWithDialog(QWidget* parent)
{
    prepare();
    if (!confirmPages(parent))
        return false;
    return m_ctx.printing->printWithDialog(*this, parent);
}

void TemplateReport::exportPdf(const QString& fileName)
{
    prepare();
    m_ctx.printing->exportPdf(*this, fileName);
}
