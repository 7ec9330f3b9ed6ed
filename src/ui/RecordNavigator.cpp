#include "RecordNavigator.h"

#include "DataGrid.h"
#include "Dialogs.h"
#include "core/Database.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace {
// Pictures the style has none fitting for: a plus for a new row, a pencil for editing.
QIcon drawnIcon(RecordNavigator::Button which)
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (which == RecordNavigator::Insert) {
        p.setPen(QPen(QColor(0x2f, 0x7d, 0x32), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 3.5), QPointF(10, 16.5));
        p.drawLine(QPointF(3.5, 10), QPointF(16.5, 10));
    } else {
        p.translate(10, 10);
        p.rotate(45);
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.2));
        p.setBrush(QColor(0xf0, 0xb4, 0x29));
        p.drawRect(QRectF(-2.5, -8.5, 5, 12));
        p.setBrush(QColor(0xf3, 0xd9, 0xb1));
        p.drawPolygon(QPolygonF({{-2.5, 3.5}, {2.5, 3.5}, {0, 8.5}}));
    }
    return QIcon(pixmap);
}

struct ButtonSpec {
    RecordNavigator::Button which;
    const char* name;
    QStyle::StandardPixmap icon; // SP_CustomBase: drawn here
    const char* caption;
};
// The plant's order, with the names a data-aware navigator gives its buttons.
const ButtonSpec Specs[] = {
    {RecordNavigator::Insert, "nbInsert", QStyle::SP_CustomBase, "Új sor"},
    {RecordNavigator::Delete, "nbDelete", QStyle::SP_TrashIcon, "Törlés"},
    {RecordNavigator::Edit, "nbEdit", QStyle::SP_CustomBase, "Szerkesztés"},
    {RecordNavigator::Post, "nbPost", QStyle::SP_DialogApplyButton, "Mentés"},
    {RecordNavigator::Cancel, "nbCancel", QStyle::SP_DialogCancelButton, "Elvetés"},
    {RecordNavigator::Refresh, "nbRefresh", QStyle::SP_BrowserReload, "Frissítés"},
};
} // namespace

// The rows of a read-only paged grid; nothing is edited in place, only through an Editor.
class RecordNavigator::GridRows : public RecordNavigator::Rows {
public:
    GridRows(DataGrid* grid, QObject* owner) : m_grid(grid), m_owner(owner) {}

    bool isOpen() const override { return m_grid->queryModel()->isActive(); }
    bool hasCurrentRow() const override { return m_grid->currentRow() >= 0; }
    bool canDelete() const override { return !m_deleteSql.isEmpty(); }
    bool canEdit() const override { return bool(m_editor.edit); }
    bool isModified() const override { return m_editor.editing && m_editor.editing(); }
    int editedRow() const override { return isModified() ? m_editedRow : -1; }
    void editCurrent() override
    {
        if (!m_editor.edit)
            return;
        m_editor.edit();
        m_editedRow = m_grid->currentRow();
    }
    void post() override
    {
        if (!m_editor.post)
            return;
        m_editor.post();
        // Posted perhaps while the grid is moving to another row (a click, a key): the list
        // is read again once the move is done, not under the view's feet.
        if (!isModified())
            QMetaObject::invokeMethod(m_owner, [this] { reread(m_grid->currentRow()); }, Qt::QueuedConnection);
    }
    void cancel() override
    {
        if (m_editor.cancel)
            m_editor.cancel();
    }

    bool deleteCurrent() override
    {
        // The edited row is the current one: its change goes with it.
        if (isModified())
            cancel();
        const int row = m_grid->currentRow();
        const QString key = m_grid->currentField(m_keyColumn);
        const int removed =
            SqlQuery::execute(m_grid->queryModel()->database(), m_deleteSql, {{QStringLiteral("pid"), key}});
        reread(row);
        return removed > 0;
    }

    void refresh() override
    {
        // As a data-aware list does: a waiting change is posted first, and a refused one
        // keeps the list as it is.
        if (isModified())
            m_editor.post();
        if (!isModified())
            reread(m_grid->currentRow());
    }

    QString m_deleteSql;
    QString m_keyColumn;
    Editor m_editor;

private:
    // Reads the list again and stays near the row the user was on.
    void reread(int row)
    {
        m_grid->refresh();
        const int rows = m_grid->queryModel()->rowCount();
        if (row >= 0 && rows > 0)
            m_grid->selectRow(qMin(row, rows - 1));
    }

    DataGrid* m_grid;
    QObject* m_owner;
    int m_editedRow = -1;
};

RecordNavigator::RecordNavigator(const QString& objectName, Buttons buttons, Dialogs& dialogs,
                                 QWidget* parent, Qt::Orientation orientation)
    : QWidget(parent), m_dialogs(dialogs)
{
    setObjectName(objectName);
    auto* row = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                               this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (const ButtonSpec& entry : Specs) {
        if (!buttons.testFlag(entry.which))
            continue;
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(entry.name));
        button->setAutoRaise(true);
        button->setIcon(entry.icon == QStyle::SP_CustomBase ? drawnIcon(entry.which)
                                                           : style()->standardIcon(entry.icon, nullptr, this));
        button->setIconSize(QSize(20, 20));
        button->setMinimumSize(28, 28);
        const QString caption = QString::fromUtf8(entry.caption);
        button->setText(caption);
        button->setToolTip(caption);
        button->setAccessibleName(caption);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        row->addWidget(button);
        m_buttons.insert(entry.which, button);
        const Button which = entry.which;
        connect(button, &QToolButton::clicked, this, [this, which] { press(which); });
    }
    row->addStretch(1);
}

RecordNavigator::RecordNavigator(const QString& objectName, Buttons buttons, DataGrid* grid, Dialogs& dialogs,
                                 QWidget* parent, Qt::Orientation orientation)
    : RecordNavigator(objectName, buttons, dialogs, parent, orientation)
{
    m_gridRows = std::make_unique<GridRows>(grid, this);
    m_gridRows->m_keyColumn = QStringLiteral("id");
    m_rows = m_gridRows.get();
    PagedQueryModel* model = grid->queryModel();
    connect(model, &QAbstractItemModel::modelReset, this, &RecordNavigator::updateButtons);
    connect(model, &QAbstractItemModel::rowsInserted, this, &RecordNavigator::updateButtons);
    followCurrentRow(grid);
    updateButtons();
}

RecordNavigator::RecordNavigator(const QString& objectName, Buttons buttons, Rows& rows, Dialogs& dialogs,
                                 QWidget* parent, Qt::Orientation orientation)
    : RecordNavigator(objectName, buttons, dialogs, parent, orientation)
{
    m_rows = &rows;
    updateButtons();
}

RecordNavigator::~RecordNavigator() = default;

void RecordNavigator::setDeleteStatement(const QString& sql, const QString& keyColumn)
{
    Q_ASSERT(m_gridRows);
    m_gridRows->m_deleteSql = sql;
    m_gridRows->m_keyColumn = keyColumn;
    updateButtons();
}

void RecordNavigator::setEditor(Editor editor)
{
    Q_ASSERT(m_gridRows);
    m_gridRows->m_editor = std::move(editor);
    updateButtons();
}

void RecordNavigator::followCurrentRow(QAbstractItemView* view)
{
    m_view = view;
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { currentRowChanged(current.row()); });
}

// Runs inside the view's own handling of a click or key, before anything can act on the new
// row: the change is posted to its row now. Going back to a refused row waits until the view
// is done, or the view would select the row pressed after the cursor had gone back.
void RecordNavigator::currentRowChanged(int row)
{
    const int edited = m_rows->editedRow();
    if (edited >= 0 && row != edited) {
        if (!runGuarded(m_dialogs, this, [this] { m_rows->post(); }) || m_rows->isModified())
            QMetaObject::invokeMethod(this, &RecordNavigator::returnToEditedRow, Qt::QueuedConnection);
    }
    updateButtons();
}

void RecordNavigator::returnToEditedRow()
{
    const int edited = m_rows->editedRow();
    if (!m_view || edited < 0)
        return;
    const QModelIndex current = m_view->currentIndex();
    if (current.row() != edited)
        m_view->setCurrentIndex(m_view->model()->index(edited, current.isValid() ? current.column() : 0));
}

void RecordNavigator::setCaptionsShown(bool shown)
{
    for (QToolButton* button : std::as_const(m_buttons)) {
        button->setToolButtonStyle(shown ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        button->setAutoRaise(!shown);
    }
}

QString RecordNavigator::confirmText()
{
    return QStringLiteral("Törli a kijelölt sort?");
}

QString RecordNavigator::goneText()
{
    return QStringLiteral("A kijelölt sort időközben egy másik gépen már törölték.");
}

void RecordNavigator::updateButtons()
{
    const bool open = m_rows->isOpen();
    const bool onRow = open && m_rows->hasCurrentRow();
    const bool modified = m_rows->isModified();
    const auto enable = [this](Button which, bool enabled) {
        if (QToolButton* b = button(which))
            b->setEnabled(enabled);
    };
    enable(Insert, open);
    enable(Delete, onRow && m_rows->canDelete());
    enable(Edit, onRow && m_rows->canEdit());
    enable(Post, modified);
    enable(Cancel, modified);
    enable(Refresh, open);
}

void RecordNavigator::press(Button which)
{
    // A press may come before the view went back to a refused row.
    returnToEditedRow();
    runGuarded(m_dialogs, this, [this, which] {
        switch (which) {
        case Insert:
            m_rows->insertRow();
            break;
        case Delete:
            deleteCurrent();
            break;
        case Edit:
            m_rows->editCurrent();
            break;
        case Post:
            m_rows->post();
            break;
        case Cancel:
            m_rows->cancel();
            break;
        case Refresh:
            m_rows->refresh();
            break;
        }
    });
    updateButtons();
}

void RecordNavigator::deleteCurrent()
{
    if (!m_rows->hasCurrentRow() || !m_rows->canDelete())
        return;
    if (!m_dialogs.question(window(), confirmText()))
        return;
    if (m_rows->deleteCurrent())
        Q_EMIT rowDeleted();
    else
        m_dialogs.message(window(), goneText());
}
