/*
 * Keeps the worker table bdolgozo editable from one name field. The button inserts the typed name
 * as a new row, while the navigator's Edit copies the current row's ID and name into the field and
 * its Post writes the name back to that ID. m_editedId is the shared state: it is non-empty only
 * between an Edit and the following Post or endEdit. Every add, rename and navigator delete emits
 * workersChanged.
 */
#include "CasingWorkerWindow.h"

#include "Casings.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/RecordNavigator.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Workers = QStringLiteral("SELECT ID, nev FROM bdolgozo");
const QString InsertWorker = QStringLiteral("Insert into bdolgozo(nev) values(:pnev)");
const QString DeleteWorker = QStringLiteral("DELETE FROM bdolgozo WHERE ID = :pid");
const QString RenameWorker = QStringLiteral("UPDATE bdolgozo SET nev = :pnev WHERE ID = :pid");
} // namespace

CasingWorkerWindow::CasingWorkerWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form54"))
{
    setWindowTitle(QStringLiteral("Új dolgozó"));
    setFrame(Frame::StandaloneMinimizable);
    resize(420, 460);
    buildUi();

    on(m_addButton, &QPushButton::clicked, [this] { addWorker(); });
    // The four callbacks are begin edit, post, cancel and is-editing. The navigator's view of an
    // open edit rests only on m_editedId being non-empty.
    m_navigator->setEditor({[this] { editWorker(); }, [this] { saveWorker(); }, [this] { endEdit(); },
                            [this] { return !m_editedId.isEmpty(); }});
    connect(m_navigator, &RecordNavigator::rowDeleted, this, &CasingWorkerWindow::workersChanged);

    guard([this] { loadWorkers(); });
}

void CasingWorkerWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    m_nameEdit = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Dolgozó neve:"), this);
    m_addButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"), this);
    auto* entry = new QHBoxLayout;
    entry->addWidget(m_nameEdit, 1);
    entry->addWidget(m_addButton, 0, Qt::AlignBottom);
    column->addLayout(entry);

    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), this);
    column->addWidget(m_grid, 1);
    m_navigator = new RecordNavigator(QStringLiteral("DBNavigator1"),
                                      RecordNavigator::Delete | RecordNavigator::Edit |
                                          RecordNavigator::Post | RecordNavigator::Refresh,
                                      m_grid, dialogs(), this);
    // Deletes bind the grid's ID column of the current row to :pid.
    m_navigator->setDeleteStatement(DeleteWorker, QStringLiteral("ID"));
    m_navigator->setCaptionsShown(true);
    column->addWidget(m_navigator);
}

void CasingWorkerWindow::loadWorkers()
{
    // Ordering by name, then ID, keeps two workers of the same name in a fixed order across pages.
    m_grid->setQuery(sql(), ListQuery::paged(Workers, {}, QStringLiteral("nev ASC, ID ASC")));
}

void CasingWorkerWindow::addWorker()
{
    const QString name = m_nameEdit->text();
    if (name.isEmpty()) {
        dialogs().message(this, QStringLiteral("Nevet kell megadni a rögzítéshez"));
        return;
    }
    SqlQuery::execute(sql(), InsertWorker, {{QStringLiteral("pnev"), name}});
    m_nameEdit->clear();
    // Adding also drops any rename in progress, since the field was just used for the new name.
    // updateButtons lets the navigator see that the edit is over.
    m_editedId.clear();
    m_navigator->updateButtons();
    loadWorkers();
    Q_EMIT workersChanged();
}

void CasingWorkerWindow::editWorker()
{
    if (m_grid->currentRow() < 0)
        return;
    // With no current row (currentRow below 0), any earlier edit stays as it was.
    m_editedId = m_grid->currentField(QStringLiteral("ID"));
    m_nameEdit->setText(m_grid->currentField(QStringLiteral("nev")));
    m_nameEdit->edit()->setFocus();
}

void CasingWorkerWindow::saveWorker()
{
    // A Post with no Edit before it writes nothing.
    if (m_editedId.isEmpty())
        return;
    const QString name = m_nameEdit->text();
    if (name.isEmpty()) {
        dialogs().message(this, QStringLiteral("Nevet kell megadni a rögzítéshez"));
        return;
    }
    SqlQuery::execute(sql(), RenameWorker,
                      {{QStringLiteral("pnev"), name}, {QStringLiteral("pid"), m_editedId}});
    endEdit();
    Q_EMIT workersChanged();
}

void CasingWorkerWindow::resetState()
{
    endEdit();
    loadWorkers();
}

void CasingWorkerWindow::endEdit()
{
    m_editedId.clear();
    m_nameEdit->clear();
}
