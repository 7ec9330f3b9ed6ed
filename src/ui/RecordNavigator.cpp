#include "RecordNavigator.h"

#include "DataGrid.h"
#include "Dialogs.h"
#include "core/Database.h"

#include <QBoxLayout>
#include <QToolButton>

RecordNavigator::RecordNavigator(const QString& objectName, DataGrid* grid, Dialogs& dialogs, QWidget* parent,
                                 Qt::Orientation orientation)
    : QWidget(parent), m_grid(grid), m_dialogs(dialogs)
{
    setObjectName(objectName);
    auto* row = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                               this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_delete = addButton(QStringLiteral("nbDelete"), QStyle::SP_TrashIcon, QStringLiteral("Törlés"));
    m_post = addButton(QStringLiteral("nbPost"), QStyle::SP_DialogApplyButton, QStringLiteral("Mentés"));
    m_cancel =
        addButton(QStringLiteral("nbCancel"), QStyle::SP_DialogCancelButton, QStringLiteral("Elvetés"));
    m_refresh = addButton(QStringLiteral("nbRefresh"), QStyle::SP_BrowserReload, QStringLiteral("Frissítés"));
    row->addStretch(1);
    // Rows are never edited in place, so there is never anything to post or cancel.
    m_post->setEnabled(false);
    m_cancel->setEnabled(false);

    connect(m_delete, &QToolButton::clicked, this,
            [this] { runGuarded(m_dialogs, this, [this] { deleteCurrent(); }); });
    connect(m_refresh, &QToolButton::clicked, this,
            [this] { runGuarded(m_dialogs, this, [this] { refresh(); }); });
    PagedQueryModel* model = m_grid->queryModel();
    connect(model, &QAbstractItemModel::modelReset, this, &RecordNavigator::updateButtons);
    connect(model, &QAbstractItemModel::rowsInserted, this, &RecordNavigator::updateButtons);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &RecordNavigator::updateButtons);
    updateButtons();
}

QToolButton* RecordNavigator::addButton(const QString& name, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(style()->standardIcon(icon, nullptr, this));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    layout()->addWidget(button);
    return button;
}

void RecordNavigator::setDeleteStatement(const QString& sql, const QString& keyColumn)
{
    m_deleteSql = sql;
    m_keyColumn = keyColumn;
    updateButtons();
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
    m_delete->setEnabled(!m_deleteSql.isEmpty() && m_grid->queryModel()->isActive() &&
                         m_grid->currentRow() >= 0);
    m_refresh->setEnabled(m_grid->queryModel()->isActive());
}

void RecordNavigator::deleteCurrent()
{
    const int row = m_grid->currentRow();
    if (m_deleteSql.isEmpty() || row < 0)
        return;
    const QString key = m_grid->currentField(m_keyColumn);
    if (!m_dialogs.question(window(), confirmText()))
        return;
    const int removed =
        SqlQuery::execute(m_grid->queryModel()->database(), m_deleteSql, {{QStringLiteral("pid"), key}});
    m_grid->refresh();
    if (m_grid->queryModel()->rowCount() > 0)
        m_grid->selectRow(qMin(row, m_grid->queryModel()->rowCount() - 1));
    if (removed == 0)
        m_dialogs.message(window(), goneText());
    else
        Q_EMIT rowDeleted();
}

void RecordNavigator::refresh()
{
    const int row = m_grid->currentRow();
    m_grid->refresh();
    if (row >= 0 && m_grid->queryModel()->rowCount() > 0)
        m_grid->selectRow(qMin(row, m_grid->queryModel()->rowCount() - 1));
}
