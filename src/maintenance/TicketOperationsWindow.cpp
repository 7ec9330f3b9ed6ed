/*
 * Builds and runs Form51 for one fault ticket. The top shows the ticket and its stored log. The
 * closing and log tabs appear only when the ticket is editable. showTicket (directly or through
 * showCurrent) must load a ticket before the actions run, because every action reads m_ticketId.
 * onActivated refreshes the closing date, the elapsed days and the plan's arrow. closeTicket
 * closes the ticket and reloads the plan's open tickets. Operations collect in m_newEntries until
 * saveLog appends only those to the stored log.
 */
#include "TicketOperationsWindow.h"

#include "FloorPlanWindow.h"
#include "core/Text.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/LabeledEdit.h"
#include "ui/Opener.h"
#include "ui/WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Shared set-up for the three memos: read-only and unwrapped, so each log entry stays on one line;
// the fault memo turns wrapping back on afterwards.
QPlainTextEdit* memo(const char* name, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    return edit;
}
} // namespace

TicketOperationsWindow::TicketOperationsWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form51"))
{
    setWindowTitle(QStringLiteral("Hibajegyzék műveletek"));
    setFrame(Frame::OnTop, {519, 540});
    buildUi();

    // Both combos are filled from fixed lists and their first item is selected, so a closer and an
    // operation are chosen before the user picks one.
    m_closerCombo->addItems(closers());
    m_closerCombo->setCurrentIndex(0);
    m_operationCombo->addItems(operations());
    m_operationCombo->setCurrentIndex(0);

    on(m_closeButton, &QPushButton::clicked, [this] { closeTicket(); });
    on(m_addButton, &QPushButton::clicked, [this] { addOperation(); });
    on(m_saveButton, &QPushButton::clicked, [this] { saveLog(); });
}

QStringList TicketOperationsWindow::closers()
{
    return {QStringLiteral("Lőrinc"), QStringLiteral("Gáspár"), QStringLiteral("Dani")};
}

QStringList TicketOperationsWindow::operations()
{
    return {QStringLiteral("alkatrész rendelés"), QStringLiteral("eszköz csere / új rendelés"),
            QStringLiteral("külsős szakember bevonása"), QStringLiteral("egyéb")};
}

void TicketOperationsWindow::buildUi()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);

    m_codeEdit = new LabeledEdit(QStringLiteral("LabeledEdit1"), QStringLiteral("Eszközkód:"), this);
    m_nameEdit = new LabeledEdit(QStringLiteral("LabeledEdit2"), QStringLiteral("Eszköz megnevezése:"), this);
    for (LabeledEdit* edit : {m_codeEdit, m_nameEdit}) {
        edit->setReadOnly(true);
        edit->edit()->setStyleSheet(QStringLiteral("font-weight:bold;"));
    }
    // The code field has a fixed width and the name field has stretch 1, so the name takes the
    // rest of the row.
    m_codeEdit->setFixedWidth(110);
    auto* names = new QHBoxLayout;
    names->addWidget(m_codeEdit);
    names->addWidget(m_nameEdit, 1);
    column->addLayout(names);

    column->addWidget(Controls::label(QStringLiteral("Label1"), QStringLiteral("Hiba leírása:"), this));
    m_faultText = memo("Memo1", this);
    m_faultText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_faultText->setStyleSheet(QStringLiteral("font-weight:bold; font-size:16px;"));
    m_faultText->setFixedHeight(58);
    column->addWidget(m_faultText);

    column->addWidget(Controls::label(QStringLiteral("Label5"), QStringLiteral("Eddigi műveletek:"), this));
    m_storedLog = memo("Memo2", this);
    // The stored log and the tab widget both have stretch 1, so they share any extra height
    // equally.
    column->addWidget(m_storedLog, 1);

    m_idEdit = Controls::lineEdit(QStringLiteral("Edit2"), this);
    Controls::setShown(m_idEdit, false);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->addTab(buildClosingTab(), QStringLiteral("Lezárás..."));
    m_tabs->addTab(buildLogTab(), QStringLiteral("További..."));
    column->addWidget(m_tabs, 1);

    auto* days = new QHBoxLayout;
    days->addWidget(Controls::label(QStringLiteral("Label2"),
                                    QStringLiteral("Eltelt napok száma a bejelentéstől: "), this));
    // The label starts at "0" and changes only when onActivated finds a report date.
    m_daysLabel = Controls::label(QStringLiteral("Label3"), QStringLiteral("0"), this);
    m_daysLabel->setStyleSheet(QStringLiteral("color:red; font-weight:bold; font-size:20px;"));
    m_daysLabel->setMinimumWidth(80);
    days->addWidget(m_daysLabel);
    days->addStretch(1);
    column->addLayout(days);
}

QWidget* TicketOperationsWindow::buildClosingTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet1"));
    auto* grid = new QGridLayout(tab);
    m_reportedEdit = Controls::readOnlyEdit(QStringLiteral("Edit1"), tab);
    m_reportedEdit->setStyleSheet(QStringLiteral("font-weight:bold;"));
    m_closingPicker = Controls::datePicker(QStringLiteral("DateTimePicker1"), tab);
    m_closerCombo = Controls::comboBox(QStringLiteral("ComboBox1"), tab);
    m_closeButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Lezár"), tab);
    m_closeButton->setMinimumSize(100, 32);
    grid->addWidget(Controls::label(QStringLiteral("Label7"), QStringLiteral("Bejelentés dátuma:"), tab), 0,
                    0);
    grid->addWidget(m_reportedEdit, 0, 1);
    grid->addWidget(
        Controls::label(QStringLiteral("Label8"), QStringLiteral("Hibajegy lezárásának ideje:"), tab), 1, 0);
    grid->addWidget(m_closingPicker, 1, 1);
    grid->addWidget(Controls::label(QStringLiteral("Label9"), QStringLiteral("Lezárást készítette:"), tab), 2,
                    0);
    grid->addWidget(m_closerCombo, 2, 1);
    grid->addWidget(m_closeButton, 3, 1, Qt::AlignRight);
    // The empty stretching row below the button keeps the closing fields at the top of the tab.
    grid->setRowStretch(4, 1);
    return tab;
}

QWidget* TicketOperationsWindow::buildLogTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("TabSheet2"));
    auto* grid = new QGridLayout(tab);
    m_operationCombo = Controls::comboBox(QStringLiteral("ComboBox2"), tab);
    m_noteEdit = new LabeledEdit(QStringLiteral("LabeledEdit3"), QStringLiteral("Egyéb:"), tab);
    // The button has no caption, only a down arrow: it puts the chosen operation into the working
    // log below it.
    m_addButton = Controls::iconButton("BitBtn2", QString(), QStyle::SP_ArrowDown, tab);
    m_addButton->setToolTip(QStringLiteral("Művelet hozzáadása"));
    m_workingLog = memo("Memo3", tab);
    m_saveButton = Controls::button(QStringLiteral("BitBtn1"), QStringLiteral("Mentés"), tab);
    m_saveButton->setMinimumSize(100, 30);
    grid->addWidget(Controls::label(QStringLiteral("Label4"), QStringLiteral("Művelet:"), tab), 0, 0);
    grid->addWidget(m_operationCombo, 1, 0);
    // The note field spans rows 0 and 1 and sits at their bottom, level with the operation combo;
    // column 1 takes the extra width.
    grid->addWidget(m_noteEdit, 0, 1, 2, 1, Qt::AlignBottom);
    grid->addWidget(m_addButton, 1, 2);
    grid->addWidget(m_workingLog, 2, 0, 1, 3);
    grid->addWidget(m_saveButton, 3, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    return tab;
}

void TicketOperationsWindow::showTicket(const MaintenanceTickets::Ticket& ticket, bool editable)
{
    // The actions use these members, not the text of the mirrored edits, so typing into those
    // fields cannot redirect a close or a save.
    m_ticketId = ticket.id;
    m_ticketCode = ticket.code;
    m_idEdit->setText(ticket.id);
    m_codeEdit->setText(ticket.code);
    m_nameEdit->setText(ticket.name);
    m_faultText->setPlainText(ticket.fault);
    m_reportedEdit->setText(ticket.reported);
    // Unsaved entries from a previously shown ticket are dropped here, so they can never be
    // appended to this ticket's log.
    m_newEntries.clear();
    showLog(ticket.log);
    // When the form is opened read-only, for example from a point's history, hiding the tabs
    // removes both closing and logging.
    Controls::setShown(m_tabs, editable);
}

void TicketOperationsWindow::showCurrent(AppContext& ctx, const DataGrid& list, bool editable)
{
    const int row = list.currentRow();
    // If the list has no current row, the form is not opened at all.
    if (row < 0)
        return;
    const MaintenanceTickets::Ticket ticket = MaintenanceTickets::ticketAt(*list.queryModel(), row);
    showTitledForm(
        ctx, OpenSpec::startInstance(QStringLiteral("Form51")).nonModal().withPresets([&](FormBase* form) {
            qobject_cast<TicketOperationsWindow*>(form)->showTicket(ticket, editable);
        }));
}

QString TicketOperationsWindow::ticketCode() const
{
    return m_ticketCode;
}

void TicketOperationsWindow::showLog(const QString& stored)
{
    // The stored separators (CR LF or LF) become single LFs, one entry per memo line; "a\r\nb\r\n"
    // shows as the two lines "a" and "b".
    const QString lines = MaintenanceTickets::logLines(stored).join(QLatin1Char('\n'));
    m_storedLog->setPlainText(lines);
    // The working log starts as a copy of the stored one; addOperation appends to it, and it is
    // reset on each load or save.
    m_workingLog->setPlainText(lines);
}

void TicketOperationsWindow::onActivated()
{
    // Each activation resets the closing date to today.
    m_closingPicker->setDate(QDate::currentDate());
    // Before any ticket is loaded, the report date is empty and elapsedDays, which throws on a
    // non-date, is skipped. For example, a report date of 2023-06-10 viewed on 2023-06-14 shows 4.
    if (!m_reportedEdit->text().isEmpty())
        m_daysLabel->setText(
            QString::number(MaintenanceTickets::elapsedDays(m_reportedEdit->text(), QDate::currentDate())));
    // The arrow is moved only if Form49 is currently registered; otherwise there is no plan to
    // mark.
    if (auto* plan = context().windows->current<FloorPlanWindow>(QStringLiteral("Form49")))
        plan->showArrow(m_ticketCode);
}

void TicketOperationsWindow::closeTicket()
{
    // The days stored run to the closing date picked, as the ticket table defines them.
    MaintenanceTickets::close(sql(), m_ticketId, m_closingPicker->date(), m_closerCombo->currentText());
    if (auto* plan = context().windows->current<FloorPlanWindow>(QStringLiteral("Form49")))
        plan->reloadOpenTickets();
    close();
}

void TicketOperationsWindow::addOperation()
{
    // The entry is dated today, not the closing-date picker, and pairs the chosen operation with
    // the note, as in "2023. 06. 14. -> alkatrész rendelés (szivattyú)".
    const QString entry = MaintenanceTickets::logEntry(QDate::currentDate(), m_operationCombo->currentText(),
                                                       m_noteEdit->text());
    // Nothing is written yet: the entry waits in m_newEntries and is only displayed in the working
    // log until Save.
    m_newEntries.append(entry);
    m_workingLog->appendPlainText(entry);
    // Only the note is cleared; the chosen operation stays for the next entry.
    m_noteEdit->clear();
}

void TicketOperationsWindow::saveLog()
{
    // Only the entries added here are appended to what is stored now, so entries saved
    // meanwhile on another workstation stay.
    const QString stored = MaintenanceTickets::appendLog(sql(), m_ticketId, m_newEntries);
    // The list is cleared only after appendLog returns. If it throws, the entries are kept and
    // Save can be tried again.
    m_newEntries.clear();
    // Both memos show the log as stored after the append, including entries saved meanwhile on
    // other workstations.
    showLog(stored);
}
