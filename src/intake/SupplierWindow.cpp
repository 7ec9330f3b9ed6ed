/*
 * Maintains the two supplier tables, bervagas for contract slaughter and sajatvagas for own
 * slaughter. Each half of the window adds one supplier from its edits and lists its table. An
 * administration panel, shown only to a level "0" session, loads a semicolon-separated file into a
 * preview. It uploads the previewed rows to the chosen table in one transaction after checking
 * every row, and empties a chosen table. Activation reloads both lists, clears the edits and
 * clears the preview unless the flag set by opening a file asks to keep it once.
 */
#include "SupplierWindow.h"

#include "Suppliers.h"
#include "core/AppError.h"
#include "output/ListBrowser.h"
#include "ui/ColumnLimits.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/Session.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Binds one supplier's four values to the named parameters of the Suppliers insert statement.
SqlParams supplierParams(const QString& code, const QString& name, const QString& place,
                         const QString& county)
{
    return {{QStringLiteral("pkod"), code},
            {QStringLiteral("pbeszallito"), name},
            {QStringLiteral("phelyseg"), place},
            {QStringLiteral("pmegye"), county}};
}

// Shows only the most lines a message box can carry.
QString lineNumbers(const QList<int>& numbers)
{
    // With 45 bad lines, the first 30 numbers are listed, followed by the total of 45.
    constexpr int shown = 30;
    QStringList parts;
    for (int i = 0; i < numbers.size() && i < shown; ++i)
        parts << QString::number(numbers[i]);
    QString text = parts.join(QStringLiteral(", "));
    if (numbers.size() > shown)
        text += QStringLiteral(" … (összesen %1 hibás sor)").arg(numbers.size());
    return text;
}
} // namespace

SupplierWindow::SupplierWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form20"))
{
    setFrame(Frame::OnTop);
    resize(1077, 607);
    buildUi();

    // Both county combos get the same list and start on its first item.
    for (QComboBox* combo : {m_contract.county, m_own.county}) {
        combo->addItems(Suppliers::counties());
        combo->setCurrentIndex(0);
    }

    // The administration panel is for level "0" only, also after a later login.
    if (ctx.session)
        connect(ctx.session, &Session::changed, this,
                [this] { Controls::setShown(m_adminPanel, adminLoggedIn()); });
    on(m_contract.add, &QPushButton::clicked, [this] { addSupplier(Table::Contract); });
    on(m_own.add, &QPushButton::clicked, [this] { addSupplier(Table::Own); });
    on(m_openButton, &QPushButton::clicked, [this] { openImportFile(); });
    on(m_uploadButton, &QPushButton::clicked, [this] { upload(); });
    on(m_deleteButton, &QPushButton::clicked, [this] { deleteTable(); });

    // Each half's edits are tied to the matching columns of its own table.
    limitToColumns(sql(), QStringLiteral("bervagas"),
                   {{m_contract.code, QStringLiteral("kod")},
                    {m_contract.name, QStringLiteral("beszallito")},
                    {m_contract.place, QStringLiteral("helyseg")}});
    limitToColumns(sql(), QStringLiteral("sajatvagas"),
                   {{m_own.code, QStringLiteral("kod")},
                    {m_own.name, QStringLiteral("beszallito")},
                    {m_own.place, QStringLiteral("helyseg")}});
    // The first fill runs through onActivated, so construction loads the lists the same way an
    // activation does.
    guard([this] { onActivated(); });
}

void SupplierWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(6);
    addTitleBand(column);

    auto* halves = new QHBoxLayout;
    QGroupBox* entry =
        Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral(" Alapadat rögzítése "), this, halves);
    halves->addWidget(buildEntryHalf(Table::Contract));
    halves->addWidget(buildEntryHalf(Table::Own));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(entry, 1);
    body->addWidget(buildAdminPanel());
    column->addLayout(body, 1);

    setStyleSheet(QStringLiteral("#Panel1 { background:#fbf3e4; border:1px solid #c9a86a; }"));
}

QWidget* SupplierWindow::buildEntryHalf(Table table)
{
    const bool own = table == Table::Own;
    EntryHalf& h = half(table);
    auto* layout = new QVBoxLayout;
    QGroupBox* box = Controls::groupBox(
        own ? QStringLiteral("GroupBox3") : QStringLiteral("GroupBox2"),
        own ? QStringLiteral(" Saját vágásra ") : QStringLiteral(" Bérvágatók "), this, layout);
    // The two halves differ only in object names, captions and table. The contract half numbers
    // its edits from 1, the own half from 4.
    const int first = own ? 4 : 1;
    h.code = new LabeledEdit(QStringLiteral("LabeledEdit%1").arg(first), QStringLiteral("Kód:"), box);
    h.name =
        new LabeledEdit(QStringLiteral("LabeledEdit%1").arg(first + 1), QStringLiteral("Tenyésztő"), box);
    h.place = new LabeledEdit(QStringLiteral("LabeledEdit%1").arg(first + 2), QStringLiteral("Cím:"), box);
    h.county = Controls::comboBox(own ? QStringLiteral("ComboBox2") : QStringLiteral("ComboBox1"), box);
    auto* countyColumn = new QVBoxLayout;
    countyColumn->setSpacing(2);
    countyColumn->addWidget(new QLabel(QStringLiteral("Megye:"), box));
    countyColumn->addWidget(h.county);
    h.add = Controls::button(own ? QStringLiteral("Button2") : QStringLiteral("Button1"),
                             QStringLiteral("Rögít"), box);
    h.add->setMinimumWidth(80);
    h.grid = new DataGrid(own ? QStringLiteral("DBGrid2") : QStringLiteral("DBGrid1"), dialogs(), box);
    h.list = new ListBrowser(*this, *h.grid);
    // The captured flag fixes which table this half's list always reads.
    h.list->setStatement([own] { return Suppliers::list(own ? Suppliers::Table::Own : Suppliers::Table::Contract); });

    auto* fields = new QHBoxLayout;
    fields->addWidget(h.code, 1);
    fields->addWidget(h.name, 3);
    fields->addWidget(h.place, 2);
    fields->addLayout(countyColumn, 2);
    fields->addWidget(h.add, 0, Qt::AlignBottom);
    layout->addLayout(fields);
    layout->addWidget(h.grid, 1);
    return box;
}

QFrame* SupplierWindow::buildAdminPanel()
{
    m_adminPanel = new QFrame(this);
    m_adminPanel->setObjectName(QStringLiteral("Panel1"));
    // Starts hidden. Only the session's changed signal shows it, and only for level "0".
    Controls::setShown(m_adminPanel, false);

    m_uploadTarget =
        new RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Beszállítás iránya: "),
                       {QStringLiteral("Saját vágásra"), QStringLiteral("Bérvágásra")}, m_adminPanel);
    // Index 0 (own slaughter) is the default target of uploads, and likewise of deletes below.
    m_uploadTarget->setItemIndex(0);
    m_fileName =
        new LabeledEdit(QStringLiteral("LabeledEdit7"), QStringLiteral("CSV file megnyitása:"), m_adminPanel);
    // The path is set only through the open dialog.
    m_fileName->setReadOnly(true);
    m_openButton = Controls::button(QStringLiteral("Button3"), QStringLiteral("Megnyit"), m_adminPanel);

    m_preview = new QTreeWidget(m_adminPanel);
    m_preview->setObjectName(QStringLiteral("ListView1"));
    m_preview->setHeaderLabels({QStringLiteral("Kód:"), QStringLiteral("Tenyésztő:"),
                                QStringLiteral("Helység:"), QStringLiteral("Megye:")});
    m_preview->setRootIsDecorated(false);
    m_preview->setUniformRowHeights(true);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_preview->setStyleSheet(QStringLiteral("QTreeWidget::item { border-right:1px solid #d4d4d4;"
                                            " border-bottom:1px solid #d4d4d4; }"));
    m_preview->header()->setDefaultSectionSize(150);

    m_uploadButton = Controls::button(QStringLiteral("Button4"), QStringLiteral("Feltölt"), m_adminPanel);
    m_deleteTarget = new RadioGroup(QStringLiteral("RadioGroup2"), QStringLiteral("Adattábla törlése: "),
                                    {QStringLiteral("Sajátvágás"), QStringLiteral("Bérvágás")}, m_adminPanel);
    m_deleteTarget->setItemIndex(0);
    m_deleteButton = Controls::button(QStringLiteral("Button5"), QStringLiteral("Töröl"), m_adminPanel);

    auto* left = new QVBoxLayout;
    left->addWidget(m_uploadTarget);
    left->addWidget(m_fileName);
    left->addWidget(m_openButton);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_uploadButton);
    right->addSpacing(12);
    right->addWidget(m_deleteTarget);
    right->addWidget(m_deleteButton);
    right->addStretch(1);
    auto* row = new QHBoxLayout(m_adminPanel);
    row->addLayout(left, 0);
    row->addWidget(m_preview, 1);
    row->addLayout(right, 0);
    m_adminPanel->setFixedHeight(210);
    return m_adminPanel;
}

void SupplierWindow::onActivated()
{
    reloadLists();
    for (const EntryHalf* h : {&m_contract, &m_own})
        for (LabeledEdit* edit : {h->code, h->name, h->place})
            edit->clear();
    // A preview just loaded from a file survives the next activation once. Every other action
    // clears the flag, so later activations clear the preview.
    if (!m_keepPreview)
        clearPreview();
    m_keepPreview = false;
}

void SupplierWindow::onClosed()
{
    m_keepPreview = false;
    clearPreview();
    m_contract.grid->clear();
    m_own.grid->clear();
}

void SupplierWindow::reloadLists()
{
    m_own.list->load();
    m_contract.list->load();
}

void SupplierWindow::addSupplier(Table table)
{
    // Any other action drops the request to keep the preview.
    m_keepPreview = false;
    const bool own = table == Table::Own;
    EntryHalf& h = half(table);
    // The edits' text is trimmed. An empty code or name is passed to the insert as it is.
    SqlQuery::execute(sql(), Suppliers::insert(own ? Suppliers::Table::Own : Suppliers::Table::Contract),
                      supplierParams(h.code->text().trimmed(), h.name->text().trimmed(),
                                     h.place->text().trimmed(), h.county->currentText().trimmed()));
    // Only this half's list is reloaded. The edits are cleared only after a successful insert, so
    // a failing insert keeps what was typed.
    h.list->load();
    h.code->clear();
    h.name->clear();
    h.place->clear();
}

void SupplierWindow::openImportFile()
{
    m_keepPreview = false;
    const QString path = dialogs().openFileName(this, QStringLiteral("CSV file megnyitása"), QString(),
                                                QStringLiteral("csv file (*.csv)"));
    // A cancelled dialog keeps the current preview and file name.
    if (path.isEmpty())
        return;
    clearPreview();
    m_fileName->setText(path);
    loadCsvIntoListView(path);
    // Set after loading, so a file that cannot be read leaves the flag false.
    m_keepPreview = true;
}

QStringList SupplierWindow::importLines(const QByteArray& content)
{
    QString text = QString::fromUtf8(content);
    // A leading byte order mark is dropped so it does not end up in the first code.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    // A file ending in a newline would otherwise give an empty last row. An empty line in the
    // middle stays and is rejected at upload.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

QStringList SupplierWindow::splitImportLine(const QString& line)
{
    // A line without a semicolon becomes two fields, an empty one and the whole line. It previews
    // in the second column and counts as bad at upload.
    if (!line.contains(QLatin1Char(';')))
        return {QString(QLatin1String("")), line};
    return line.split(QLatin1Char(';'));
}

void SupplierWindow::loadCsvIntoListView(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("A fájl nem olvasható: %1").arg(path));
    const QStringList lines = importLines(file.readAll());
    for (const QString& line : lines) {
        const QStringList fields = splitImportLine(line);
        // A line with more than four fields widens the preview. The upload ignores the extra
        // fields.
        if (fields.size() > m_preview->columnCount())
            m_preview->setColumnCount(int(fields.size()));
        auto* item = new QTreeWidgetItem(fields);
        // The split fields are stored on the item, so the upload reads them as parsed, not from
        // the displayed text.
        item->setData(0, Qt::UserRole, fields);
        m_preview->addTopLevelItem(item);
    }
}

void SupplierWindow::clearPreview()
{
    m_preview->clear();
    // Back to the four columns of a supplier after a file may have widened the preview.
    m_preview->setColumnCount(4);
    m_fileName->clear();
}

void SupplierWindow::upload()
{
    m_keepPreview = false;
    // Checked again here, not only by hiding the panel.
    if (!adminLoggedIn()) {
        dialogs().message(this,
                          QStringLiteral("A feltöltéshez rendszergazdai (0-s szintű) belépés szükséges."));
        return;
    }
    const bool own = m_uploadTarget->itemIndex() == 0;
    // Every line is checked before anything is written, so a bad file changes nothing.
    QList<QStringList> rows;
    QList<int> bad;
    for (int i = 0; i < m_preview->topLevelItemCount(); ++i) {
        const QStringList fields = m_preview->topLevelItem(i)->data(0, Qt::UserRole).toStringList();
        // Numbers are 1-based preview rows. With a trailing newline removed, they match the file's
        // lines.
        if (fields.size() < 4)
            bad << i + 1;
        else
            rows << fields;
    }
    if (!bad.isEmpty())
        throw AppError(QStringLiteral("Hibás sorok a fájlban (egy sorban kód;név;helység;megye kell): %1. "
                                      "Egy sor sem került feltöltésre.")
                           .arg(lineNumbers(bad)));
    // All rows are inserted in one transaction through the same connection.
    inTransaction(sql(), [&] {
        for (const QStringList& f : rows)
            SqlQuery::execute(sql(), Suppliers::insert(own ? Suppliers::Table::Own : Suppliers::Table::Contract),
                              supplierParams(f[0], f[1], f[2], f[3]));
    });
    dialogs().message(this, own ? QStringLiteral("A saját beszállítók feltöltése sikerült.")
                                : QStringLiteral("A bérvágás beszállítók feltöltése sikerült."));
}

void SupplierWindow::deleteTable()
{
    m_keepPreview = false;
    if (!adminLoggedIn()) {
        dialogs().message(
            this, QStringLiteral("A tábla törléséhez rendszergazdai (0-s szintű) belépés szükséges."));
        return;
    }
    // Index 0 empties sajatvagas and any other index empties bervagas. Every row of the chosen
    // table is deleted at once.
    if (m_deleteTarget->itemIndex() == 0) {
        SqlQuery::execute(sql(), QStringLiteral("DELETE FROM sajatvagas "));
        dialogs().message(this, QStringLiteral("sajatvagas tábla törölve"));
    } else {
        SqlQuery::execute(sql(), QStringLiteral("DELETE FROM bervagas "));
        dialogs().message(this, QStringLiteral("bervagas tábla törölve"));
    }
}

bool SupplierWindow::adminLoggedIn()
{
    // No session, or any level other than "0", counts as not logged in as administrator.
    return context().session && context().session->level() == QLatin1String("0");
}
