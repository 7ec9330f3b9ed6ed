/*
 * Records maintenance fault tickets for a point on the floor plan and shows that point's earlier
 * tickets. `setPoint()` stores the point's code and name, and each activation runs `prepare()`.
 * `prepare()` fixes the report date, resets the fault choice, shows the place box only for the
 * other-places point and reloads the history grid. `record()` builds the ticket from the stored
 * point and date plus the combo texts, then checks it. When mailing is ticked it sends the mail
 * first and inserts only if sending succeeds; otherwise it inserts directly. Clicking a history
 * row opens that ticket in TicketOperationsWindow; the print button sends the grid's rows to a
 * report template.
 */
#include "FaultTicketWindow.h"

#include "FloorPlanPoints.h"
#include "MaintenanceTickets.h"
#include "TicketOperationsWindow.h"
#include "core/AppError.h"
#include "core/Text.h"
#include "output/MailSending.h"
#include "output/TemplateReport.h"
#include "ui/ColumnLimits.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FaultTicketWindow::FaultTicketWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form50"))
{
    setWindowTitle(QStringLiteral("Hibabejelentő"));
    // Kept on top, at 666×451.
    setFrame(Frame::OnTop, {666, 451});
    buildUi();
    // The place, the mail choice and its recipient go on from one ticket to the next.
    carryBetweenOpenings({m_placeCombo, m_mailBox, m_recipientCombo});

    m_faultCombo->addItems(faultTexts());
    m_placeCombo->addItems(otherPlaces());
    // The place combo is editable, so this default need not be one of the listed places.
    m_placeCombo->setEditText(QStringLiteral("Hűtőautók"));
    // A recipient is offered only when one is configured and non-blank. Otherwise the combo stays
    // empty and `record()` refuses to send a mail.
    if (!context().config.plantTicketTo.trimmed().isEmpty())
        m_recipientCombo->addItem(context().config.plantTicketTo.trimmed());
    // Disabled until the mail box is ticked; the connection below keeps the two in step.
    m_recipientCombo->setEnabled(false);

    connect(m_mailBox, &QCheckBox::toggled, m_recipientCombo, &QComboBox::setEnabled);
    on(m_recordButton, &QPushButton::clicked, [this] { record(); });
    connect(m_grid, &DataGrid::cellClicked, this, [this] { guard([this] { historyChosen(); }); });
    on(m_printButton, &QPushButton::clicked, [this] { printHistory(); });

    // Prepared once at construction as well; each activation repeats it for the current point.
    guard([this] { prepare(); });
}

QStringList FaultTicketWindow::faultTexts()
{
    return {QStringLiteral("Nem melegít"),
            QStringLiteral("Hiányzó rész"),
            QStringLiteral("Nem működő villásdugó"),
            QStringLiteral("Lefolyó törött"),
            QStringLiteral("Lefolyórács hiányzik"),
            QStringLiteral("Lefolyócső lyukas"),
            QStringLiteral("Lefolyócső nincs a helyén"),
            QStringLiteral("Szennyezett eszközfertőtlenítő belső"),
            QStringLiteral("Rozsdás"),
            QStringLiteral("Törött kijelző"),
            QStringLiteral("Törött csapágy"),
            QStringLiteral("Törött lapát"),
            QStringLiteral("Szakadt függöny"),
            QStringLiteral("Konnektor zárlatos"),
            QStringLiteral("Konnektor törött"),
            QStringLiteral("Kapcsoló törött"),
            QStringLiteral("Kapcsoló nem működik"),
            QStringLiteral("Világítás nem megfelelő"),
            QStringLiteral("Törött lámpa búra"),
            QStringLiteral("Vibráló neoncső"),
            QStringLiteral("Törött villásdugó"),
            QStringLiteral("Törött villanykapcsoló"),
            QStringLiteral("Rozsdás plafon vagy oldalfal")};
}

QStringList FaultTicketWindow::otherPlaces()
{
    return {QStringLiteral("Mázsa"),
            QStringLiteral("Öltözők"),
            QStringLiteral("Konyha"),
            QStringLiteral("Folyosó"),
            QStringLiteral("Raktárak"),
            QStringLiteral("Élőállat lehajtó"),
            QStringLiteral("Kutricák"),
            QStringLiteral("Szennyvíz aknák"),
            QStringLiteral("Esővíz csatorna"),
            QStringLiteral("Napelem"),
            QStringLiteral("Inverter"),
            QStringLiteral("Napkollektor"),
            QStringLiteral("Szivattyú"),
            QStringLiteral("Kazán"),
            QStringLiteral("Kompresszor"),
            QStringLiteral("Elektromos elosztószekrény"),
            QStringLiteral("Vízlágyító berendezés")};
}

void FaultTicketWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    m_codeEdit = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Eszközkód:"), this);
    m_codeEdit->setReadOnly(true);
    m_codeEdit->setFixedWidth(110);
    m_nameEdit = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Eszköz megnevezése:"), this);
    m_nameEdit->setReadOnly(true);
    m_placeCombo = Controls::comboBox(QStringLiteral("ComboBox3"), this, true);
    m_placeCombo->setMinimumWidth(180);
    // Hidden here; `prepare()` shows it only when the point is the other-places point.
    Controls::setShown(m_placeCombo, false);
    fields->addWidget(m_codeEdit, 0, 0);
    fields->addWidget(m_nameEdit, 0, 1);
    fields->addWidget(m_placeCombo, 0, 2, Qt::AlignBottom);
    fields->setColumnStretch(1, 1);

    // The date is shown as read-only text. The hidden picker below holds the same date.
    m_dateEdit = Controls::readOnlyEdit(QStringLiteral("Edit1"), this);
    m_dateEdit->setFixedWidth(130);
    m_datePicker = Controls::datePicker(QStringLiteral("DateTimePicker1"), this);
    Controls::setShown(m_datePicker, false);
    m_printButton = Controls::iconButton("BitBtn1", QStringLiteral("Lista nyomtatása"),
                                         QStyle::SP_FileDialogDetailedView, this);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(Controls::label(QStringLiteral("Label2"), QStringLiteral("Bejelentés dátuma:"), this));
    dateRow->addWidget(m_dateEdit);
    dateRow->addStretch(1);
    dateRow->addWidget(m_printButton);

    m_faultCombo = Controls::comboBox(QStringLiteral("ComboBox1"), this, true);
    m_mailBox = Controls::checkBox(QStringLiteral("CheckBox1"), QStringLiteral("Email küldés"), this);
    m_recipientCombo = Controls::comboBox(QStringLiteral("ComboBox2"), this, true);
    m_recipientCombo->setMinimumWidth(220);
    m_recordButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Rögzít"), this);
    m_recordButton->setMinimumSize(100, 32);
    m_recordButton->setStyleSheet(QStringLiteral("font-weight:bold;"));
    auto* faultRow = new QGridLayout;
    faultRow->addWidget(Controls::label(QStringLiteral("Label1"), QStringLiteral("Hiba leírása:"), this), 0,
                        0);
    faultRow->addWidget(m_faultCombo, 1, 0, 1, 3);
    faultRow->addWidget(m_mailBox, 2, 0);
    faultRow->addWidget(m_recipientCombo, 2, 1);
    faultRow->addWidget(m_recordButton, 2, 2, Qt::AlignRight);
    faultRow->setColumnStretch(1, 1);

    m_mailText = new QPlainTextEdit(this);
    m_mailText->setObjectName(QStringLiteral("Memo1"));
    // Never shown; it only assembles the mail body in `record()`.
    Controls::setShown(m_mailText, false);

    auto* historyLayout = new QVBoxLayout;
    QGroupBox* history = Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral("Eszköz előzmények"),
                                            this, historyLayout);
    auto* gridPanel = new QFrame(history);
    gridPanel->setObjectName(QStringLiteral("Panel1"));
    auto* gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), gridPanel);
    QFont gridFont = m_grid->font();
    gridFont.setPixelSize(13);
    gridFont.setItalic(true);
    m_grid->setFont(gridFont);
    gridLayout->addWidget(m_grid);
    historyLayout->addWidget(gridPanel);

    column->addLayout(fields);
    column->addLayout(dateRow);
    column->addLayout(faultRow);
    column->addWidget(history, 1);
}

void FaultTicketWindow::setPoint(const QString& code, const QString& name)
{
    m_pointCode = code;
    m_pointName = name;
    m_codeEdit->setText(code);
    m_nameEdit->setText(name);
}

void FaultTicketWindow::onActivated()
{
    prepare();
}

void FaultTicketWindow::onClosed()
{
    m_mailText->clear();
    Controls::setShown(m_placeCombo, false);
}

void FaultTicketWindow::prepare()
{
    // The fault text and the place are tied to the `hiba` and `megnev` columns of `karbantartas`.
    limitToColumns(sql(), QStringLiteral("karbantartas"),
                   {{m_faultCombo, QStringLiteral("hiba")}, {m_placeCombo, QStringLiteral("megnev")}});
    // The place is stored after the point's name.
    QLineEdit* place = m_placeCombo->lineEdit();
    // 32767 is QLineEdit's default maximum length, so a lower value means a column limit was set.
    // The stored name is the other-places name followed by the place, so the place gets that many
    // fewer characters. For example, a limit of 50 with a 7-character name leaves 43.
    if (place->maxLength() < 32767)
        place->setMaxLength(place->maxLength() - int(FloorPlanPoints::otherPlacesName().size()));
    Controls::setShown(m_placeCombo, m_pointName == FloorPlanPoints::otherPlacesName());
    // The ticket carries the day the window was prepared, not the day Rögzít is pressed. A window
    // left open past midnight keeps the earlier date until it is activated again.
    m_reported = QDate::currentDate();
    m_datePicker->setDate(m_reported);
    m_dateEdit->setText(Text::shortDate(m_reported));
    // Each preparation goes back to the first fault text.
    m_faultCombo->setCurrentIndex(0);
    loadHistory();
}

void FaultTicketWindow::loadHistory()
{
    // The history is always that of the stored point code, not of the code field.
    m_grid->setQuery(sql(), MaintenanceTickets::history(m_pointCode));
}

void FaultTicketWindow::record()
{
    // The ticket saved is the one e-mailed: its values are taken before anything is sent
    // (closing the confirmation activates the window, which resets the fault text).
    MaintenanceTickets::NewTicket ticket;
    ticket.code = m_pointCode;
    // Only the other-places point gets the place text appended to its name; any other point is
    // stored under its own name.
    ticket.name =
        m_pointName +
        (m_pointName == FloorPlanPoints::otherPlacesName() ? m_placeCombo->currentText() : QString());
    ticket.fault = m_faultCombo->currentText();
    ticket.reported = m_reported;
    // All checks throw before anything is sent or inserted, so a rejected ticket leaves no mail
    // and no row.
    if (ticket.code.isEmpty())
        throw AppError(QStringLiteral("Válasszon eszközt az alaprajzon!"));
    if (!FloorPlanPoints::find(ticket.code))
        throw AppError(
            QStringLiteral("A(z) „%1” eszköz nincs az alaprajzon; a hibajegy nem került rögzítésre.")
                .arg(ticket.code));
    if (ticket.fault.trimmed().isEmpty())
        throw AppError(QStringLiteral("Adja meg a hiba leírását!"));

    // A blank recipient stops here as well, before any mail goes out or any row is written.
    if (m_mailBox->isChecked()) {
        const QString recipient = m_recipientCombo->currentText();
        if (recipient.trimmed().isEmpty())
            throw AppError(
                QStringLiteral("Nincs megadva a hibajegyek címzettje (config.ini, [smtp_plant] ticket_to), "
                               "ezért a hibajegy nem lett elküldve és nem lett rögzítve."));
        // The body shows the point's name without the appended place, and the date and fault from
        // the ticket taken above.
        m_mailText->clear();
        for (const QString& line :
             {QStringLiteral("Eszköz megnevezése: ") + m_pointName, QStringLiteral(" "),
              QStringLiteral("Bejelentés dátuma: ") + Text::shortDate(ticket.reported), QStringLiteral(" "),
              QStringLiteral("Hiba leírása: ") + ticket.fault, QStringLiteral(" "), QStringLiteral(" "),
              QStringLiteral(" "), QStringLiteral("Küldte: Tarnoval Kft. Vezérlőpult alkalmazás")})
            m_mailText->appendPlainText(line);

        const AppConfig& config = context().config;
        Mail::Message message;
        message.fromAddress = config.plantFrom;
        message.fromName = QStringLiteral("Tarnoval Kft. Vezérlőpult");
        message.recipients = recipient;
        message.subject =
            QStringLiteral("Új eszköz hibajegy kiállítva - ") + Text::shortDate(ticket.reported);
        message.body = m_mailText->toPlainText();
        // The plant mail settings supply the account and the sender for this server.
        const Mail::Server server =
            configuredServer(config, config.plantUser, config.plantPassword, config.plantFrom);
        // When sending fails, nothing is inserted and the history is not reloaded, so the user can
        // try again with the same fields.
        if (!sendMailFrom(*this, server, message, recipient))
            return;
        // A failed insert after a successful send is rethrown with a prefix saying the mail went
        // out. The history is not reloaded in that case.
        try {
            MaintenanceTickets::insert(sql(), ticket);
        } catch (const AppError& e) {
            throw AppError(QStringLiteral("Az email elment, de a hibajegyet nem sikerült rögzíteni:\n") +
                           e.message());
        }
    } else {
        // Without mailing, any insert error goes straight up to the caller.
        MaintenanceTickets::insert(sql(), ticket);
    }
    // Shows the new ticket in the point's history.
    loadHistory();
}

void FaultTicketWindow::historyChosen()
{
    // Read-only: a ticket of the history is neither closed nor logged from here.
    TicketOperationsWindow::showCurrent(context(), *m_grid, false);
}

void FaultTicketWindow::printHistory()
{
    // The template gets the grid's loaded query model as `frDBDataSet1`, so the printout holds the
    // current point's history as the grid shows it.
    TemplateReport report(context(), QStringLiteral("eszkozhibalista.lrf"));
    report.addDataSet(QStringLiteral("frDBDataSet1"), *m_grid->queryModel());
    report.preview(this);
}
