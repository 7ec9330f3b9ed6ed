/*
 * Presents a list as a table model that keeps only some pages of rows in m_pages, a map from a
 * page's first row to its rows, and reads missing rows on demand. reset() reads the first page and
 * showRows() installs it. When that page was full, startCount() counts the rows on a background
 * connection, and the view grows through fetchMore() until the count arrives. data() never reads:
 * it records the wanted rows for a zero-interval timer whose loadWanted() fills the gaps through
 * ensureRows() and loadAround(), then drops pages far from view. rowValues() and field() read on
 * the spot, and forEachRow() streams the whole list through a ListReader.
 */
#include "PagedQueryModel.h"

#include "AppError.h"
#include "ListReader.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPromise>
#include <QSqlQuery>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

// The background count runs on a connection of its own (a connection serves one thread).
QFuture<qint64> countInBackground(const QString& connection, const QString& sql, const SqlParams& params)
{
    // The counter keeps the names of concurrent count connections distinct.
    static QAtomicInt serial;
    // The promise is shared with the pool task, which outlives this call.
    auto promise = std::make_shared<QPromise<qint64>>();
    QFuture<qint64> future = promise->future();
    promise->start();
    const QString name = QStringLiteral("vz_count_%1").arg(serial.fetchAndAddRelaxed(1));
    QThreadPool::globalInstance()->start([promise, connection, name, sql, params] {
        // -1 stands for an unknown count and is ignored by the model.
        qint64 rows = -1;
        {
            QSqlDatabase db;
            try {
                db = Database::openClone(connection, name);
                rows = SqlQuery::scalar(db, sql, params, QStringLiteral("n")).toLongLong();
            } catch (const AppError&) {
                rows = -1; // the grid then grows page by page as before
            }
            db.close();
        }
        // The handle was closed and dropped in the inner scope before the connection is removed.
        QSqlDatabase::removeDatabase(name);
        promise->addResult(rows);
        promise->finish();
    });
    return future;
}

} // namespace

PagedQueryModel::PagedQueryModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_loadTimer.setSingleShot(true);
    // A single-shot timer with zero interval fires once control returns to the event loop, so
    // every cell asked for during one paint is gathered into one read.
    m_loadTimer.setInterval(0);
    connect(&m_loadTimer, &QTimer::timeout, this, &PagedQueryModel::loadWanted);
}

PagedQueryModel::~PagedQueryModel() = default;

void PagedQueryModel::setQuery(const QSqlDatabase& db, const ListQuery& query)
{
    reset(db, query);
}

ReadStatement PagedQueryModel::firstRead(const ListQuery& query)
{
    // A whole statement is read entirely in one go; a paged one reads its first FirstPage rows.
    if (!query.isPaged())
        return {query.sql(), query.params()};
    ReadStatement first;
    first.sql = query.pageSql(ListQuery::From::Start, false, FirstPage, {}, {}, &first.params);
    return first;
}

void PagedQueryModel::reset(const QSqlDatabase& db, const ListQuery& query)
{
    const ReadStatement statement = firstRead(query);
    ReadRows first;
    try {
        const QCoreApplication* app = QCoreApplication::instance();
        // A save-kind connection, a missing application or a call off the GUI thread reads
        // directly; otherwise the read runs through m_read, with the optional m_waiting callback
        // passed to wait().
        if (selectKind(db) == StatementKind::Save || !app || QThread::currentThread() != app->thread()) {
            readListRows(db, statement.sql, statement.params, &first.rows, &first.record);
        } else {
            m_read.start(db, {statement});
            // value(0) takes the first result, or an empty ReadRows when there is none.
            first = m_read.wait(m_waiting ? m_waiting() : std::function<bool()>()).value(0);
        }
    } catch (...) {
        // A failed run leaves the list empty, to be run again by refresh().
        clear();
        m_db = db;
        // Connection and query are still stored so refresh() can run them again.
        m_query = query;
        throw;
    }
    showRows(db, query, std::move(first));
}

void PagedQueryModel::showRows(const QSqlDatabase& db, const ListQuery& query, ReadRows first)
{
    QVector<int> keyColumns;
    QVector<bool> nullable;
    if (query.isPaged()) {
        try {
            // The order's columns are checked before the model is touched; a missing one clears
            // the model and rethrows.
            listKeyColumns(query, first.record, &keyColumns, &nullable);
        } catch (...) {
            clear();
            throw;
        }
    }
    beginResetModel();
    // Deleting the watcher discards a count still running for the previous list.
    delete m_countWatcher;
    m_countWatcher = nullptr;
    m_read.cancel();
    m_loadTimer.stop();
    m_wantedFirst = m_wantedLast = -1;
    m_db = db;
    m_query = query;
    m_pages.clear();
    m_record = first.record;
    m_keyColumns = keyColumns;
    m_nullable = nullable;
    // The count is known at once for a whole statement or when the first page came back short;
    // otherwise m_rows starts at the first page's size.
    m_countKnown = !query.isPaged() || first.rows.size() < FirstPage;
    m_rows = int(first.rows.size());
    addPage(0, std::move(first.rows));
    m_active = true;
    endResetModel();
    if (!m_countKnown)
        startCount();
}

void PagedQueryModel::startCount()
{
    m_countWatcher = new QFutureWatcher<qint64>(this);
    QFutureWatcher<qint64>* watcher = m_countWatcher;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // A watcher already replaced is ignored, so a late count for an old list is never applied.
        if (watcher != m_countWatcher)
            return;
        const qint64 rows = watcher->future().result();
        // A failed count (-1) leaves the count unknown, and the list keeps growing through
        // fetchMore().
        if (rows >= 0)
            countArrived(rows);
    });
    watcher->setFuture(countInBackground(m_db.connectionName(), m_query.countSql(), m_query.params()));
}

void PagedQueryModel::ensureCount()
{
    if (m_countKnown || !m_active)
        return;
    // Counts on the model's own connection and blocks until the server answers.
    const qint64 rows =
        SqlQuery::scalar(m_db, m_query.countSql(), m_query.params(), QStringLiteral("n")).toLongLong();
    countArrived(rows);
}

void PagedQueryModel::countArrived(qint64 rows)
{
    // A count arriving after fetchMore() already found the end is ignored.
    if (m_countKnown)
        return;
    m_countKnown = true;
    delete m_countWatcher;
    m_countWatcher = nullptr;
    // The count is clamped between the rows already shown and INT_MAX, so this never shrinks the
    // list: a count of 50 with 1000 rows shown leaves 1000.
    setLength(int(std::clamp<qint64>(rows, m_rows, std::numeric_limits<int>::max())));
    Q_EMIT countKnown(m_rows);
}

void PagedQueryModel::setLength(int rows)
{
    if (rows == m_rows)
        return;
    if (rows > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
        return;
    }
    // The list became shorter than counted (rows deleted meanwhile).
    beginRemoveRows(QModelIndex(), rows, m_rows - 1);
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it->first >= rows) {
            it = m_pages.erase(it);
            continue;
        }
        // A page crossing the new end is cut: a page at 900 holding 200 rows, with a new length of
        // 1000, keeps 100.
        if (it->first + it->second.rows.size() > rows)
            it->second.rows.resize(rows - it->first);
        ++it;
    }
    m_rows = rows;
    endRemoveRows();
}

void PagedQueryModel::refresh()
{
    // Copied first, since reset() and showRows() assign m_query while still reading their
    // argument.
    const ListQuery query = m_query;
    reset(m_db, query);
}

void PagedQueryModel::clear()
{
    m_read.cancel();
    beginResetModel();
    delete m_countWatcher;
    m_countWatcher = nullptr;
    m_loadTimer.stop();
    m_pages.clear();
    m_record = QSqlRecord();
    m_rows = 0;
    m_active = false;
    // Marking the count known makes canFetchMore() false for the empty model.
    m_countKnown = true;
    endResetModel();
}

PagedQueryModel::Pages::const_iterator PagedQueryModel::pageOf(int row) const
{
    // upper_bound gives the first page after row; the one before it holds row only if row falls
    // short of its end. Example: pages at 0 and 1000, each of 200 rows: row 150 is in the first,
    // row 500 is in none.
    auto it = m_pages.upper_bound(row);
    if (it == m_pages.begin())
        return m_pages.end();
    --it;
    return row < it->first + it->second.rows.size() ? it : m_pages.end();
}

bool PagedQueryModel::isLoaded(int row) const
{
    return pageOf(row) != m_pages.end();
}

int PagedQueryModel::loadedRows() const
{
    int n = 0;
    for (const auto& page : m_pages)
        n += int(page.second.rows.size());
    return n;
}

PagedQueryModel::Row PagedQueryModel::keyOf(const Row& row) const
{
    Row key;
    key.reserve(m_keyColumns.size());
    // A key column missing from the row yields an invalid QVariant.
    for (int c : m_keyColumns)
        key.append(row.value(c));
    return key;
}

QVector<PagedQueryModel::Row> PagedQueryModel::readPage(ListQuery::From from, bool reversed, int limit,
                                                        const Row* keyRow) const
{
    SqlParams params;
    const QString sql =
        m_query.pageSql(from, reversed, limit, keyRow ? keyOf(*keyRow) : Row(), m_nullable, &params);
    QVector<Row> rows;
    readListRows(m_db, sql, params, &rows);
    // A reversed read arrives last row first; reversing puts it back in list order.
    if (reversed)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

void PagedQueryModel::addPage(int start, QVector<Row> rows) const
{
    if (rows.isEmpty())
        return;
    const int end = start + int(rows.size());
    // A page never overlaps another (possible only when the list changed under us).
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        const int itEnd = it->first + int(it->second.rows.size());
        // Any page overlapping the new one is dropped, so the latest read of those rows wins.
        if (it->first < end && itEnd > start)
            it = m_pages.erase(it);
        else
            ++it;
    }
    m_pages[start].rows = std::move(rows);
}

// Reads the page that holds `row`: from the nearest loaded neighbour by key where one is a
// page away, else from the start, from the end backwards, or from a key found by position.
void PagedQueryModel::loadAround(int row) const
{
    auto next = m_pages.upper_bound(row);
    auto prev = next == m_pages.begin() ? m_pages.end() : std::prev(next);
    const int prevEnd = prev == m_pages.end() ? -1 : prev->first + int(prev->second.rows.size()) - 1;
    // The row already lies in the page before it.
    if (prevEnd >= row)
        return;
    const int gapFirst = prevEnd + 1;
    const int gapEnd = next == m_pages.end() ? m_rows : next->first; // exclusive
    // setLength() emits model signals and cannot be called through const.
    auto* self = const_cast<PagedQueryModel*>(this);

    // Within NextPage rows after a loaded page: continue forward from that page's last row,
    // limited to the gap.
    if (prev != m_pages.end() && row - prevEnd <= NextPage) {
        const int limit = std::min(NextPage, gapEnd - gapFirst);
        QVector<Row> rows = readPage(ListQuery::From::After, false, limit, &prev->second.rows.last());
        const int got = int(rows.size());
        addPage(gapFirst, std::move(rows));
        // Fewer rows than asked, with a known count and no page after, means the list ends here.
        if (got < limit && m_countKnown && next == m_pages.end())
            self->setLength(gapFirst + got);
        return;
    }
    if (next != m_pages.end() && next->first - row <= NextPage) {
        const int limit = std::min(NextPage, gapEnd - gapFirst);
        QVector<Row> rows = readPage(ListQuery::From::After, true, limit, &next->second.rows.first());
        // The backward read is placed so that it ends just before the next page: with the next
        // page at 5000 and 150 rows read, it starts at 4850.
        const int start = gapEnd - int(rows.size());
        addPage(start, std::move(rows));
        return;
    }
    // Near the start with no neighbour close by, the page is read from the first row.
    if (row < NextPage) {
        const int limit = std::min(NextPage, gapEnd);
        addPage(0, readPage(ListQuery::From::Start, false, limit, nullptr));
        return;
    }
    if (m_countKnown && m_rows - 1 - row < NextPage) {
        const int limit = std::min(NextPage, m_rows - gapFirst);
        QVector<Row> rows = readPage(ListQuery::From::Start, true, limit, nullptr);
        const int got = int(rows.size());
        // Fewer rows than asked and than counted means the list shrank to what was read, so it is
        // placed at 0 instead of at the end.
        if (got < limit && got < m_rows) {
            // Fewer rows than counted: what was read is the whole list.
            self->setLength(got);
            addPage(0, std::move(rows));
            return;
        }
        addPage(m_rows - got, std::move(rows));
        return;
    }
    // A jump into the middle: the key of the row at that position, from whichever end is
    // nearer, read from the index alone; the page then continues from it.
    const int start = std::max(gapFirst, row - NextPage / 10);
    // Reading from the end past the middle keeps the OFFSET short: with 100000 rows and start
    // 80000 the offset is 19999.
    const bool fromEnd = m_countKnown && start > m_rows / 2;
    SqlParams params;
    const QString keySql = m_query.keyAtSql(fromEnd, fromEnd ? m_rows - 1 - start : start, &params);
    QVector<Row> keys;
    readListRows(m_db, keySql, params, &keys);
    // No row at that offset (the list shrank) leaves nothing loaded; ensureRows() then stops.
    if (keys.isEmpty())
        return;
    // The anchor is as wide as a result row, with the key values at their result positions, so
    // keyOf() can take them back out.
    Row anchor(m_record.count());
    for (int i = 0; i < m_keyColumns.size(); ++i)
        anchor[m_keyColumns[i]] = keys.first().value(i);
    const int limit = std::min(NextPage, gapEnd - start);
    // AtOrAfter includes the anchor's own row, which lands at position start.
    addPage(start, readPage(ListQuery::From::AtOrAfter, false, limit, &anchor));
}

void PagedQueryModel::ensureRows(int first, int last) const
{
    first = std::max(first, 0);
    last = std::min(last, m_rows - 1);
    for (int row = first; row <= last; ++row) {
        auto page = pageOf(row);
        if (page != m_pages.end()) {
            // Jumps over the rest of a page that is already loaded.
            row = page->first + int(page->second.rows.size()) - 1;
            continue;
        }
        loadAround(row);
        page = pageOf(row);
        if (page == m_pages.end())
            break; // the list changed under us; the rest stays empty
        row = page->first + int(page->second.rows.size()) - 1;
        // loadAround() may shorten the list through setLength(), so the end is clamped again.
        last = std::min(last, m_rows - 1);
    }
    // The middle of the requested range is the point that pages are kept around.
    dropFarPages((first + last) / 2);
}

void PagedQueryModel::dropFarPages(int focus) const
{
    while (m_pages.size() > size_t(KeptPages)) {
        auto farthest = m_pages.end();
        int distance = -1;
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
            const int end = it->first + int(it->second.rows.size()) - 1;
            // A page holding focus has distance 0; otherwise the distance is to its nearer end.
            const int d = focus < it->first ? it->first - focus : (focus > end ? focus - end : 0);
            if (d > distance) {
                distance = d;
                farthest = it;
            }
        }
        // Stops when the farthest page holds the focus, so the page in view is never dropped.
        if (distance <= 0)
            break;
        m_pages.erase(farthest);
    }
}

void PagedQueryModel::loadWanted()
{
    if (m_wantedFirst < 0)
        return;
    const int first = m_wantedFirst;
    // At most 2 * NextPage rows past the first are loaded at a time; later rows ask again at the
    // next paint.
    const int last = std::min(m_wantedLast, first + 2 * NextPage);
    // Cleared before loading so that cells asked for during this load start a new range.
    m_wantedFirst = m_wantedLast = -1;
    try {
        ensureRows(first, last);
    } catch (const AppError& e) {
        // A read error is reported through a signal rather than thrown out of the timer slot.
        Q_EMIT fetchFailed(e.message());
        return;
    }
    if (first < m_rows)
        Q_EMIT dataChanged(index(first, 0), index(std::min(last, m_rows - 1), columnCount() - 1));
}

QString PagedQueryModel::field(int row, const QString& name) const
{
    const int c = m_record.indexOf(name);
    if (c < 0)
        throw DbError(QStringLiteral("A lekérdezés eredményében nincs \"%1\" mező.").arg(name));
    const Row values = rowValues(row);
    // A row that is out of range or could not be loaded gives an empty text.
    return values.isEmpty() ? QString(QLatin1String("")) : sqlValueText(values[c]);
}

PagedQueryModel::Row PagedQueryModel::rowValues(int row) const
{
    if (row < 0 || row >= m_rows)
        return {};
    // Unlike data(), this reads the row on the spot when its page is missing.
    ensureRows(row, row);
    const auto page = pageOf(row);
    return page == m_pages.end() ? Row() : page->second.rows[row - page->first];
}

void PagedQueryModel::forEachRow(const std::function<void(const QVector<QVariant>&)>& visit) const
{
    if (!m_active)
        return;
    // A reader of its own reads the entire list with its own connection, regardless of which pages
    // the model holds.
    ListReader reader(m_db, m_query);
    while (reader.next())
        visit(reader.row());
}

int PagedQueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int PagedQueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_record.count();
}

QVariant PagedQueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || role != Qt::DisplayRole)
        return {};
    const auto page = pageOf(index.row());
    if (page == m_pages.end()) {
        // Read after this paint, with the other rows the view asks for.
        m_wantedFirst = m_wantedFirst < 0 ? index.row() : std::min(m_wantedFirst, index.row());
        m_wantedLast = std::max(m_wantedLast, index.row());
        m_loadTimer.start();
        return {};
    }
    return sqlValueText(page->second.rows[index.row() - page->first].value(index.column()));
}

QVariant PagedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_record.count() ? m_record.fieldName(section) : QVariant();
    return {};
}

bool PagedQueryModel::canFetchMore(const QModelIndex& parent) const
{
    // More rows can be fetched only while the total is unknown.
    return !parent.isValid() && m_active && !m_countKnown;
}

void PagedQueryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    QVector<Row> rows;
    try {
        // The last row is read again on the spot if its page was dropped, since its key is where
        // the next page continues.
        const Row last = rowValues(m_rows - 1);
        rows = readPage(ListQuery::From::After, false, NextPage, &last);
    } catch (const AppError& e) {
        Q_EMIT fetchFailed(e.message());
        return;
    }
    const int got = int(rows.size());
    // A short page means the list ends here, so the pending count is no longer needed and is
    // discarded.
    if (got < NextPage) {
        m_countKnown = true;
        delete m_countWatcher;
        m_countWatcher = nullptr;
    }
    if (got == 0)
        return;
    beginInsertRows(QModelIndex(), m_rows, m_rows + got - 1);
    addPage(m_rows, std::move(rows));
    m_rows += got;
    endInsertRows();
    // After growing, pages far from the new end are dropped.
    dropFarPages(m_rows - 1);
}
