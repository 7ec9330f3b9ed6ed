/*
 * Drives three steps on belsorsz rows: closing an open container and printing its label, shipping
 * a closed one, and printing a list of one content. Clicking a row in the open or closed grid
 * copies its key fields into m_open or m_closedId/m_closedSerial and enables the matching button;
 * the buttons then act on those copies, not on the grid's current row. Closing and shipping each
 * run in one transaction that locks the row with FOR UPDATE, rechecks lezarva and kidatum, and
 * updates with a WHERE clause repeating those conditions. The QR code built while closing is
 * shown, saved as a bitmap and handed to the Form45 layout.
 */
#include "CasingClosingWindow.h"

#include "CasingLabelLayout.h"
#include "Casings.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/Text.h"
#include "output/Printing.h"
#include "output/TemplateReport.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {
// Open rows: lezarva and kidatum must both equal the bound values, which loadOpen sets to empty
// strings.
const QString OpenContainers = QStringLiteral(
    "SELECT ID,sorszam,kdatum,tartalom,tarolo FROM belsorsz WHERE lezarva=:plezarva AND kidatum=:pkidatum");
const QString ClosedContainers = QStringLiteral(
    "Select ID,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,cimzett, kidatum, db FROM belsorsz "
    "WHERE kidatum=:pkidatum AND lezarva <> :plezarva");
// Read inside the closing and shipping transactions; FOR UPDATE holds the row until commit, so
// another workstation cannot change it between this check and the UPDATE.
const QString LockContainer =
    QStringLiteral("SELECT lezarva, kidatum FROM belsorsz WHERE ID = :pid FOR UPDATE");
// The WHERE clause repeats the open-state test, so a row closed or shipped after LockContainer was
// read is left unchanged.
const QString Close =
    QStringLiteral("UPDATE belsorsz SET lezarva = :plezarva, fogyaszthato = :pfogyaszthato, db = :pdb  "
                   "WHERE ID = :pid AND lezarva = '' AND kidatum = ''");
// Used only for a reclose: lezarva may already be set, but a row with a non-empty kidatum is still
// not touched.
const QString Reclose =
    QStringLiteral("UPDATE belsorsz SET lezarva = :plezarva, fogyaszthato = :pfogyaszthato, db = :pdb  "
                   "WHERE ID = :pid AND kidatum = ''");
// Joins every tdatum of one serial into a single string in date order, separated by comma and
// space; this text goes onto the label memo and into the QR code.
const QString Days = QStringLiteral(
    "SELECT sorszam, GROUP_CONCAT(tdatum ORDER BY tdatum SEPARATOR ', ') AS datumok  FROM beltetel "
    "WHERE sorszam=:psorszam GROUP BY sorszam ");
// Changes only a row that is closed and not yet shipped, the same conditions ship() checks under
// the lock.
const QString Ship = QStringLiteral(
    "UPDATE belsorsz SET cimzett = :pcimzett, kidatum = :pkidatum  WHERE ID = :pid AND kidatum = '' "
    "AND lezarva <> ''");
// Distinct contents of rows whose lezarva differs from the bound value; the constructor binds an
// empty string, so only closed rows count.
const QString Contents =
    QStringLiteral("SELECT tartalom FROM belsorsz WHERE lezarva<>:plezarva GROUP by tartalom");
const QString Buyers = QStringLiteral("SELECT vneve FROM bvevo ORDER BY vneve ASC");
// Feeds the list report: rows of one content whose lezarva differs from the bound empty string,
// newest ID first.
const QString ListReport =
    QStringLiteral("SELECT ID,sorszam,kdatum,tartalom,tarolo,lezarva,fogyaszthato,keszito,db FROM belsorsz "
                   "WHERE lezarva<>:plezarva AND tartalom=:ptartalom ORDER BY ID DESC");
// Row key column; hidden in both grids but still read through currentField.
const QString Key = QStringLiteral("ID");
using Casings::containerKey;

// Pixel size of the on-screen QR label; closeAndPrint draws the symbol as a square of the smaller
// side, 152.
constexpr int QrWidth = 168;
constexpr int QrHeight = 152;
} // namespace

// buildUi runs first because everything after it uses the member pointers it assigns.
CasingClosingWindow::CasingClosingWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form44"))
{
    setWindowTitle(QStringLiteral("Bélfeldolgozás   => lezárás és nyomtatás"));
    setFrame(Frame::Plain);
    resize(1240, 760);
    buildUi();
    setBandText(windowTitle());

    // Both action buttons stay disabled until a row is picked in the matching grid.
    m_shipButton->setEnabled(false);
    m_closeButton->setEnabled(false);
    // The QR view stays hidden until the first label is closed in this window.
    m_qrView->hide();
    const QDate today = QDate::currentDate();
    m_closingPicker->setDate(today);
    // 29 February gives 28 February of the next year.
    m_bestBeforePicker->setDate(today.addYears(1));
    m_shippingPicker->setDate(today);

    connect(m_openGrid, &DataGrid::cellClicked, this, [this] { guard([this] { openPicked(); }); });
    connect(m_closedGrid, &DataGrid::cellClicked, this, [this] { guard([this] { closedPicked(); }); });
    on(m_closeButton, &QPushButton::clicked, [this] { closeAndPrint(); });
    on(m_shipButton, &QPushButton::clicked, [this] { ship(); });
    on(m_listButton, &QPushButton::clicked, [this] { printList(); });

    guard([this] { loadOpen(); });
    guard([this] { loadClosed(); });
    guard([this] {
        // Contents offered for the list print come only from rows with a non-empty lezarva,
        // matching the ListReport filter.
        Casings::fillLookup(m_contentBox, sql(), Contents, QStringLiteral("tartalom"),
                            {{QStringLiteral("plezarva"), QLatin1String("")}});
        Casings::fillLookup(m_buyerBox, sql(), Buyers, QStringLiteral("vneve"));
    });
}

// Lays out three group boxes top to bottom: closing (open grid, input fields, QR panel), shipping
// (closed grid, date, buyer, button) and list print. The two grid boxes share the extra height 3:3
// and the list box keeps its natural height.
void CasingClosingWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 8);
    addTitleBand(column);

    // Closing.
    QGroupBox* closing = Controls::groupBox(QString(), QStringLiteral(" Tároló lezárása: "), this);
    m_openGrid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), closing);
    auto* qrPanel = new QWidget(closing);
    qrPanel->setObjectName(QStringLiteral("Panel2"));
    // QrWidth + 8 by QrHeight + 8, i.e. 176 by 160, so the label placed at 4,4 sits inside a
    // 4-pixel margin.
    qrPanel->setFixedSize(QrWidth + 8, QrHeight + 8);
    qrPanel->setStyleSheet(QStringLiteral("#Panel2 { border:1px solid #808080; background:white; }"));
    m_qrView = Controls::label(QStringLiteral("BarcodeQR1"), QString(), qrPanel);
    m_qrView->setGeometry(4, 4, QrWidth, QrHeight);
    m_qrView->setAlignment(Qt::AlignCenter);
    m_qrView->setStyleSheet(QStringLiteral("background:white;"));
    m_closingPicker = Controls::datePicker(QStringLiteral("DateTimePicker1"), closing);
    m_bestBeforePicker = Controls::datePicker(QStringLiteral("DateTimePicker2"), closing);
    m_quantityEdit = Controls::lineEdit(QStringLiteral("Edit1"), closing);
    m_closeButton = Controls::button(QStringLiteral("BitBtn2"), QStringLiteral("Lezár és nyomtat"), closing);
    m_closeButton->setMinimumHeight(36);
    auto* closingFields = new QVBoxLayout;
    closingFields->addWidget(
        Controls::captioned(QStringLiteral("Lezárás napja:"), {m_closingPicker}, closing));
    closingFields->addWidget(
        Controls::captioned(QStringLiteral("Fogyasztható:"), {m_bestBeforePicker}, closing));
    closingFields->addWidget(Controls::captioned(QStringLiteral("Mennyiség:"), {m_quantityEdit}, closing));
    closingFields->addWidget(m_closeButton);
    closingFields->addWidget(qrPanel, 0, Qt::AlignHCenter);
    closingFields->addStretch(1);
    auto* closingRow = new QHBoxLayout;
    closingRow->addWidget(m_openGrid, 1);
    closingRow->addLayout(closingFields);
    closing->layout()->addItem(closingRow);

    // Shipping.
    QGroupBox* shipping = Controls::groupBox(QString(), QStringLiteral(" Kiszállítási adatok: "), this);
    m_closedGrid = new DataGrid(QStringLiteral("DBGrid2"), dialogs(), shipping);
    m_shippingPicker = Controls::datePicker(QStringLiteral("DateTimePicker3"), shipping);
    m_buyerBox = Controls::comboBox(QStringLiteral("DBLookupComboBox2"), shipping);
    m_buyerBox->setMinimumWidth(200);
    m_shipButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Rögzít"), shipping);
    m_shipButton->setMinimumHeight(36);
    auto* shippingFields = new QVBoxLayout;
    shippingFields->addWidget(
        Controls::captioned(QStringLiteral("Kiadás dátuma:"), {m_shippingPicker}, shipping));
    shippingFields->addWidget(Controls::captioned(QStringLiteral("Vevő:"), {m_buyerBox}, shipping));
    shippingFields->addWidget(m_shipButton);
    shippingFields->addStretch(1);
    auto* shippingRow = new QHBoxLayout;
    shippingRow->addWidget(m_closedGrid, 1);
    shippingRow->addLayout(shippingFields);
    shipping->layout()->addItem(shippingRow);

    // List print.
    QGroupBox* list = Controls::groupBox(QString(), QStringLiteral("Lista nyomtatás"), this);
    m_contentBox = Controls::comboBox(QStringLiteral("DBLookupComboBox1"), list);
    m_contentBox->setMinimumWidth(200);
    m_listButton = Controls::button(QStringLiteral("BitBtn3"), QStringLiteral("Nyomtatás"), list);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(Controls::captioned(QStringLiteral("Tartalom:"), {m_contentBox, m_listButton}, list));
    listRow->addStretch(1);
    list->layout()->addItem(listRow);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(closing, 3);
    body->addWidget(shipping, 3);
    body->addWidget(list, 0);
    column->addLayout(body, 1);
}

// Open containers have both lezarva and kidatum empty; the grid pages them newest ID first and
// hides the ID column, which openPicked still reads.
void CasingClosingWindow::loadOpen()
{
    m_openGrid->setQuery(sql(), ListQuery::paged(OpenContainers,
                                                 {{QStringLiteral("plezarva"), QLatin1String("")},
                                                  {QStringLiteral("pkidatum"), QLatin1String("")}},
                                                 QStringLiteral("ID DESC")).hidingColumns({Key}));
}

// Refreshes the shipping grid; called after every close and ship so it shows the database state,
// newest ID first, ID hidden.
void CasingClosingWindow::loadClosed()
{
    m_closedGrid->setQuery(sql(), ListQuery::paged(ClosedContainers,
                                                   {{QStringLiteral("pkidatum"), QStringLiteral(" ")},
                                                    {QStringLiteral("plezarva"), QStringLiteral(" ")}},
                                                   QStringLiteral("ID DESC")).hidingColumns({Key}));
}

// Snapshots the clicked row into m_open in OpenContainer's field order (id, serial, issued,
// content, kind); closeAndPrint works from this copy even after the grid is reloaded. A row
// without a serial leaves the close button disabled.
void CasingClosingWindow::openPicked()
{
    const auto field = [this](const char* name) { return m_openGrid->currentField(QLatin1String(name)); };
    m_open = {field("ID"), field("sorszam"), field("kdatum"), field("tartalom"), field("tarolo")};
    m_closeButton->setEnabled(!m_open.serial.isEmpty());
}

// Builds the QR payload: a fixed first line, then one caption-and-value line per argument, joined
// by CR LF. For serial 12 and quantity 30 the second line is "Kod: 12" and the last "Mennyiség:
// 30"; empty arguments still give their caption line, so there are always nine lines.
QString CasingClosingWindow::labelText(const QString& serial, const QString& content, const QString& kind,
                                       const QString& issued, const QString& closed,
                                       const QString& bestBefore, const QString& days,
                                       const QString& quantity)
{
    return QStringList{QStringLiteral("Tarnoval Kft"),
                       QStringLiteral("Kod: ") + serial,
                       QStringLiteral("Tartalom: ") + content,
                       QStringLiteral("Tarolo: ") + kind,
                       QStringLiteral("Megkezdes datuma: ") + issued,
                       QStringLiteral("Lezaras datuma: ") + closed,
                       QStringLiteral("Fogyaszthato: ") + bestBefore,
                       QStringLiteral("Vagasi napok: ") + days,
                       QStringLiteral("Mennyiség: ") + quantity}
        .join(QStringLiteral("\r\n"));
}

// The executable's folder is used only when it is writable and the bitmap is either absent or
// overwritable; otherwise the application-data folder is created if needed and used, so saving
// still works from a read-only install folder.
QString CasingClosingWindow::qrBitmapPath()
{
    const QString beside = AppPaths::besideExecutable(QStringLiteral("QRcode.bmp"));
    const QFileInfo folder(QFileInfo(beside).absolutePath());
    const QFileInfo existing(beside);
    if (folder.isWritable() && (!existing.exists() || existing.isWritable()))
        return beside;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return QDir(data).filePath(QStringLiteral("QRcode.bmp"));
}

// The database change commits first, then the days are read and the open grid refreshed, and only
// then are the QR code, bitmap and printout made. If the bitmap save or the Form45 lookup fails,
// the container is already closed; since m_closedByThisWindow is set right after commit, closing
// the same row again takes the reclose path and reprints.
void CasingClosingWindow::closeAndPrint()
{
    const QString closed = Text::dateToSql(m_closingPicker->date());
    const QString bestBefore = Text::dateToSql(m_bestBeforePicker->date());
    const QString quantity = m_quantityEdit->text();
    // Only emptiness is checked; the text is stored in db and printed as typed.
    if (quantity.isEmpty()) {
        dialogs().message(this, QStringLiteral("Nincs megadva mennyiség a hordóhoz"));
        return;
    }
    // A copy, so later clicks in the open grid cannot change the row being closed.
    const OpenContainer c = m_open;
    // A second closing of the same container only reprints its label with new values, and
    // only from the window that closed it, while it has not been shipped.
    const bool reclose = c.id == m_closedByThisWindow;
    inTransaction(sql(), [&] {
        // Taken before the row lock, in the same order as in ship and in the days window's addDay.
        lockCounter(sql(), containerKey(c.serial));
        SqlQuery state(sql());
        state.exec(LockContainer, {{QStringLiteral("pid"), c.id}});
        // No row means the container was deleted since it was listed.
        if (!state.next())
            throw AppError(QStringLiteral("A(z) %1 sorszámú tároló már nem található.").arg(c.serial));
        // A shipped container is refused even on a reclose.
        if (!state.value(QStringLiteral("kidatum")).isEmpty())
            throw AppError(
                QStringLiteral("A(z) %1 sorszámú tárolót már elszállították (%2), nem zárható le újra.")
                    .arg(c.serial, state.value(QStringLiteral("kidatum"))));
        const QString alreadyClosed = QStringLiteral("A(z) %1 sorszámú tárolót már lezárták (%2).")
                                          .arg(c.serial, state.value(QStringLiteral("lezarva")));
        // A first close requires an empty lezarva; a reclose accepts one already set and
        // overwrites the values.
        if (!reclose && !state.value(QStringLiteral("lezarva")).isEmpty())
            throw AppError(alreadyClosed);
        // The two statements differ only in whether the WHERE clause still requires lezarva to be
        // empty.
        executeChanging(sql(), reclose ? Reclose : Close,
                        {{QStringLiteral("plezarva"), closed},
                         {QStringLiteral("pfogyaszthato"), bestBefore},
                         {QStringLiteral("pdb"), quantity},
                         {QStringLiteral("pid"), c.id}},
                        alreadyClosed);
    });
    // Reached only when the transaction returned without throwing.
    m_closedByThisWindow = c.id;

    // Read after commit, for the label's days memo and the QR text.
    const QString days =
        SqlQuery::scalar(sql(), Days, {{QStringLiteral("psorszam"), c.serial}}, QStringLiteral("datumok"));
    loadOpen();

    m_qrText = labelText(c.serial, c.content, c.kind, c.issued, closed, bestBefore, days, quantity);
    // One symbol feeds the screen view, the saved bitmap and the printed layout.
    const QrCode qr = QrCode::encode(m_qrText);
    // On screen the symbol fills its control, as the label's picture does on paper.
    const int side = qMin(QrWidth, QrHeight);
    // scaleFor(side) picks a module size for 152 pixels and scaled() fits the image to exactly 152
    // by 152; FastTransformation keeps module edges sharp instead of blending them.
    m_qrView->setPixmap(QPixmap::fromImage(
        qr.toImage(qr.scaleFor(side)).scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation)));
    m_qrView->show();

    // The bitmap is written with whole pixels per module so that it scans as printed.
    m_qrFile = qrBitmapPath();
    // A failed save throws after the database change has already been committed.
    if (!qr.toImage(4).save(m_qrFile, "BMP"))
        throw AppError(
            QStringLiteral("A QR-kód nem menthető ide: %1").arg(QDir::toNativeSeparators(m_qrFile)));

    // Form45 is found through the window registry; with no registry or no such window the label
    // cannot be printed.
    auto* label =
        context().windows ? context().windows->current<CasingLabelLayout>(QStringLiteral("Form45")) : nullptr;
    if (!label)
        throw AppError(QStringLiteral("A tárolócímke nyomtatványa (Form45) nem érhető el."));
    // The names match the placeholders CasingLabelLayout registers with addValue.
    label->setValue(QStringLiteral("RLLabel5"), c.content);
    label->setValue(QStringLiteral("RLLabel9"), c.issued);
    label->setValue(QStringLiteral("RLLabel10"), closed);
    label->setValue(QStringLiteral("RLLabel11"), bestBefore);
    label->setValue(QStringLiteral("RLMemo1"), days);
    label->setValue(QStringLiteral("RLLabel17"), c.serial);
    label->setValue(QStringLiteral("RLLabel18"), quantity);
    label->setQrCode(qr);
    // One copy, shown in preview first and then sent through the print dialog.
    Printing::setCopies(1);
    context().printing->preview(*label, this);
    context().printing->printWithDialog(*label, this);

    // Refreshed last so the newly closed row appears for shipping; the quantity is cleared so the
    // next container needs a fresh value.
    loadClosed();
    m_quantityEdit->clear();
}

// Keeps the clicked row's ID and serial for ship(); the button is enabled only for a non-empty
// serial.
void CasingClosingWindow::closedPicked()
{
    m_closedId = m_closedGrid->currentField(Key);
    m_closedSerial = m_closedGrid->currentField(QStringLiteral("sorszam"));
    m_shipButton->setEnabled(!m_closedSerial.isEmpty());
}

// Stamps buyer and date on the picked closed container. The buyer must be non-blank after
// trimming, but the untrimmed text is what is stored.
void CasingClosingWindow::ship()
{
    const QString buyer = m_buyerBox->currentText();
    if (buyer.trimmed().isEmpty()) {
        dialogs().message(this, QStringLiteral("Válasszon vevőt a kiszállításhoz!"));
        return;
    }
    const QString shipped = Text::dateToSql(m_shippingPicker->date());
    const QString id = m_closedId;
    const QString serial = m_closedSerial;
    inTransaction(sql(), [&] {
        lockCounter(sql(), containerKey(serial));
        SqlQuery state(sql());
        state.exec(LockContainer, {{QStringLiteral("pid"), id}});
        if (!state.next())
            throw AppError(QStringLiteral("A(z) %1 sorszámú tároló már nem található.").arg(serial));
        if (!state.value(QStringLiteral("kidatum")).isEmpty())
            throw AppError(QStringLiteral("A(z) %1 sorszámú tárolót már elszállították (%2).")
                               .arg(serial, state.value(QStringLiteral("kidatum"))));
        // A container whose lezarva was cleared elsewhere since it was listed is refused.
        if (state.value(QStringLiteral("lezarva")).isEmpty())
            throw AppError(QStringLiteral("A(z) %1 sorszámú tároló lezárását közben feloldották, "
                                          "így nem szállítható ki.")
                               .arg(serial));
        // The Ship WHERE clause repeats the kidatum and lezarva checks as a second barrier.
        executeChanging(sql(), Ship,
                        {{QStringLiteral("pcimzett"), buyer},
                         {QStringLiteral("pkidatum"), shipped},
                         {QStringLiteral("pid"), id}},
                        QStringLiteral("A(z) %1 sorszámú tárolót közben megváltoztatták, nem szállítható ki.")
                            .arg(serial));
    });
    loadClosed();
    // A new pick in the closed grid is needed before the next shipment.
    m_shipButton->setEnabled(false);
}

// Opens a preview of the beleslista.lrf template, its dataset frDBDataSet1 filled by ListReport
// for the trimmed content choice; an empty choice is bound as an empty string.
void CasingClosingWindow::printList()
{
    const QString content = m_contentBox->currentText().trimmed();
    TemplateReport report(context(), QStringLiteral("beleslista.lrf"));
    report.addDataSet(
        QStringLiteral("frDBDataSet1"), sql(), ListReport,
        {{QStringLiteral("plezarva"), QLatin1String("")}, {QStringLiteral("ptartalom"), content}});
    report.preview(this);
}
