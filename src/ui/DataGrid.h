#pragma once

#include "core/PagedQueryModel.h"

#include <QHash>
#include <QTableView>
#include <QVector>

#include <array>

class QFontMetricsF;

class Dialogs;

// A read-only data grid over a PagedQueryModel: whole-row selection, columns as wide as
// the widest text of the rows shown so far as far as the grid's width allows (a long text
// that does not fit is cut, whole in its tooltip; see widenColumns), the last one stretching
// to the grid's edge (by the grid itself: the header's own stretch would squeeze the last
// column below its numbers), rows read by key as they come into view. Ctrl+End (and the scroll bar
// dragged to its end before the list is counted) counts the list at once and shows its
// last rows, read backwards from the end. A page that fails to load while scrolling is
// reported through the dialog seam. The list's hidden columns (a row key) are not shown.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    DataGrid(const QString& objectName, Dialogs& dialogs, QWidget* parent = nullptr);

    PagedQueryModel* queryModel() const { return m_model; }
    // Runs a list statement into the grid (first page); throws DbError.
    void setQuery(const QSqlDatabase& db, const ListQuery& query);
    // Shows the first rows of query read elsewhere (PagedQueryModel::firstRead); throws AppError.
    void showRows(const QSqlDatabase& db, const ListQuery& query, ReadRows first);
    void refresh();
    void clear();

    // The current row (-1 when none) and a field of it as text ("" when none).
    int currentRow() const;
    QString currentField(const QString& name) const;
    void selectRow(int row);

    // The width a column's content needs: its widest text among the rows shown so far.
    int sizeHintForColumn(int column) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

Q_SIGNALS:
    // A mouse click on a cell (not a keyboard move).
    void cellClicked(int row);
    // Any key pressed, and again released, in the grid, after the grid has moved by it:
    // windows whose fields follow the current row treat it as a click on that row.
    void cellKeyed(int row);

private:
    void fitColumns();
    // Widens the columns whose texts in the rows first..last (those read and on screen) are
    // wider than any measured before.
    void measureRows(int first, int last);
    // Gives the columns whose content grew what they need without moving the others away.
    void widenColumns(const QVector<int>& grown);
    // Shares the room the columns leave free among those of `columns` that are cut.
    void shareSpareRoom(const QVector<int>& columns);
    // Takes up to `amount` pixels from the columns above their floor, the widest first.
    // Returns what was taken.
    int narrowColumns(int amount);
    // Sets the sections to the columns' widths, the last one stretched to the edge.
    void applyWidths();
    QVector<int> shownColumns() const;
    int usedWidth() const;
    // What a column's content needs: its widest text so far, at least its caption.
    int neededWidth(int column) const;
    // Below this a column's text would be cut: its whole content, or the start of a long text.
    int floorWidth(int column) const;
    qreal widthBound(const QFontMetricsF& metrics, const QString& text) const;
    qreal textWidth(const QFontMetricsF& metrics, const QString& text) const;
    int cellMargins() const;

    void countNow();

    PagedQueryModel* m_model;
    Dialogs& m_dialogs;
    // Cell texts measured so far: lists repeat their dates, counts and codes.
    mutable QHash<QString, qreal> m_textWidths;
    // The advance of each Latin-1 character in the grid's font; -1 until measured.
    mutable std::array<qreal, 256> m_charWidths;
    // The widest text of each column among the rows shown since the list was run.
    QVector<qreal> m_widest;
    // Each column's own width, the last one's before its stretch to the edge.
    QVector<int> m_widths;
    bool m_applyingWidths = false;
};
