/*
 * Builds Form49: a scrollable floor plan with a lamp and status image for each point, a column
 * with the open-ticket grid and the repairs print, and a footer with the legend and the refresh
 * countdown. The constructor builds the widgets, then a CountdownTimer whose background read
 * fetches the first page of open tickets and the open codes. It hands these to showRefresh, which
 * turns every marker green and then turns the open ones red. m_markers holds pointers into the
 * static point table, in the table's order. Icon files that fail to load are collected by loadIcon
 * and raised as one AppError by reportMissingIcons at the end of each pass.
 */
#include "FloorPlanWindow.h"

#include "FaultTicketWindow.h"
#include "FloorPlanPicture.h"
#include "FloorPlanPoints.h"
#include "MaintenanceTickets.h"
#include "PlanMarkers.h"
#include "TicketOperationsWindow.h"
#include "core/AppError.h"
#include "core/AppPaths.h"
#include "output/TemplateReport.h"
#include "ui/Controls.h"
#include "ui/CountdownTimer.h"
#include "ui/DataGrid.h"
#include "ui/Icons.h"
#include "ui/Opener.h"
#include "ui/PeriodFilter.h"
#include "ui/WindowRegistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Seconds between two automatic refreshes, after the tick that shows 0.
constexpr int RefreshSeconds = 300;

// The window as designed: the plan beside the lists, over the footer.
constexpr QSize DesignSize(1721, 810);
// The plan's fixed size. With the design size this leaves 1721 − 1040 = 681 pixels for the lists
// and 810 − 712 = 98 for the footer.
constexpr QSize PlanSize(1040, 712);
constexpr int ListsWidth = DesignSize.width() - PlanSize.width();
constexpr int FooterHeight = DesignSize.height() - PlanSize.height();
// A window's frame is known only once it has been shown; until then a usual one is assumed.
constexpr QSize AssumedFrame(16, 40);

// A print-glyph push button with a 22-pixel icon, at least 34 pixels high, used for both print
// actions.
QPushButton* pictureButton(const char* name, const QString& caption, QWidget* parent)
{
    QPushButton* button =
        Controls::glyphButton(QLatin1String(name), caption, Icons::Glyph::Print, Icons::ActionBlue, parent);
    button->setIconSize(QSize(22, 22));
    button->setMinimumHeight(34);
    return button;
}
} // namespace

// The widgets are built before the timer because the timer's callbacks use m_grid and
// m_countdownLabel. markAllOk runs before the countdown starts, so the plan shows green until the
// first read.
FloorPlanWindow::FloorPlanWindow(AppContext& ctx) : FormBase(ctx, QStringLiteral("Form49"))
{
    setWindowTitle(QStringLiteral("Karbantartási napló"));
    setFrame(Frame::Plain, DesignSize);
    buildUi();
    CountdownTimer::BackgroundRefresh read;
    // The timer runs these two statements and passes their rows to show in the same order: index 0
    // is the ticket page and index 1 is the open codes, as showRefresh expects.
    read.connection = [this] { return sql(); };
    read.statements = [] {
        return QVector<ReadStatement>{PagedQueryModel::firstRead(MaintenanceTickets::openTickets()),
                                      MaintenanceTickets::openCodesRead()};
    };
    read.show = [this](const QVector<ReadRows>& rows) { showRefresh(rows); };
    // The timer is parented to the window, so it is destroyed with the window.
    m_timer = new CountdownTimer(QStringLiteral("Timer1"), dialogs(), this, RefreshSeconds, read);
    m_timer->setParent(this);

    // While a background read is running, the countdown label shows "Frissítés" instead of a
    // number.
    connect(m_timer, &CountdownTimer::refreshing, this,
            [this] { m_countdownLabel->setText(QStringLiteral("Frissítés")); });
    connect(m_timer, &CountdownTimer::ticked, this, &FloorPlanWindow::countdownTicked);
    on(m_refreshButton, &QPushButton::clicked, [this] { refreshPressed(); });
    // The grid's click is connected directly, so it is wrapped in guard here to route thrown
    // errors as the other handlers do.
    connect(m_grid, &DataGrid::cellClicked, this, [this] { guard([this] { ticketChosen(); }); });
    on(m_printFaultsButton, &QPushButton::clicked, [this] { printOpenTickets(); });
    on(m_printRepairsButton, &QPushButton::clicked, [this] { printRepairs(); });

    markAllOk();
    // The count starts at 0, so the first tick, a second from now, refreshes the plan.
    m_timer->startFrom(0);
}

void FloorPlanWindow::buildUi()
{
    // Set before the points are built: the panels take their size from the styled text.
    setStyleSheet(QStringLiteral(
        "#Panel2 QToolButton { background:#ffffff; border:1px solid #6b7280; border-radius:3px;"
        " font-weight:bold; }"
        "#Panel2 QToolButton:hover { background:#fff4cc; }"
        "#Panel2 QPushButton { font-weight:bold; padding:0 4px; }"
        "#Panel2 ClickablePanel { background:rgba(255,255,255,215); border:1px solid #8a8f98;"
        " border-radius:4px; }"
        "#Panel2 ClickablePanel:hover { background:#fff4cc; }"
        "#Panel2 ClickablePanel QLabel { font-weight:bold; font-size:8pt; color:#2d3440; }"));

    // The plan scrolls when the screen is smaller than the window's design (1280 x 1024).
    m_planArea = new QScrollArea(this);
    m_planArea->setObjectName(QStringLiteral("planArea"));
    m_planArea->setFrameShape(QFrame::NoFrame);
    // The plan is built with the viewport as its parent and then handed to the scroll area, which
    // takes it as the widget it scrolls.
    m_planArea->setWidget(buildPlan(m_planArea->viewport()));
    // Kept so fitToScreen can narrow the lists.
    m_lists = buildLists();

    // The plan goes in row 0, column 0 and the lists in row 0, column 1. The footer takes row 1
    // across both columns.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_planArea, 0, 0);
    layout->addWidget(m_lists, 0, 1);
    layout->addWidget(buildFooter(), 1, 0, 1, 2);
}

// The designed size where the screen has room for it. On a smaller screen the window takes
// what there is: the lists give up width first, down to what their fields need, then the
// plan's view, which scrolls; a scroll bar under the plan is paid for in height when the
// screen has it, so the plan's full height stays in view.
void FloorPlanWindow::fitToScreen()
{
    // Nothing is fitted before the window has a screen.
    const QScreen* shown = screen();
    if (!shown)
        return;
    // Before the window is first shown, the frame geometry equals the geometry, so the difference
    // is zero and AssumedFrame stands in.
    QSize frame = frameGeometry().size() - size();
    if (frame.isEmpty())
        frame = AssumedFrame;
    // For example, an available area of 1366 × 768 less the assumed frame leaves 1350 × 728.
    const QSize room = shown->availableGeometry().size() - frame;

    const int width = std::min(DesignSize.width(), room.width());
    const int listsNeed = std::min(m_lists->minimumSizeHint().width(), ListsWidth);
    // Each pixel the window is narrower than designed comes off the lists, but never below their
    // size hint. With width 1350 this gives 681 − 371 = 310, raised to a 420 hint if the lists
    // need that much.
    const int lists = std::max(ListsWidth - (DesignSize.width() - width), listsNeed);
    int height = DesignSize.height();
    // In that example 1350 − 420 = 930 is less than 1040, so the plan scrolls sideways and the
    // scroll bar's height is added. The 728-pixel room then caps the total.
    if (width - lists < PlanSize.width())
        height += m_planArea->horizontalScrollBar()->sizeHint().height();
    height = std::min(height, room.height());

    m_lists->setFixedWidth(lists);
    setFixedSize(width, height);
}

void FloorPlanWindow::setVisible(bool visible)
{
    // The fit runs only when a hidden window is about to show, and before the base class shows it,
    // so the window appears at its final size.
    if (visible && !isVisible())
        fitToScreen();
    FormBase::setVisible(visible);
}

QWidget* FloorPlanWindow::buildPlan(QWidget* parent)
{
    // Built inside the window, so the points are sized in the window's style.
    auto* plan = new QFrame(parent);
    plan->setObjectName(QStringLiteral("Panel2"));
    plan->setFixedSize(PlanSize);
    // The picture label fills the whole plan and scales the drawn pixmap to it. The points are
    // added after it so they sit above it.
    auto* picture = Controls::label(QStringLiteral("Image3"), QString(), plan);
    picture->setGeometry(0, 0, plan->width(), plan->height());
    picture->setScaledContents(true);
    picture->setPixmap(FloorPlanPicture::draw());
    for (const PlanPoint& point : FloorPlanPoints::all())
        addPoint(point, plan);
    return plan;
}

// A panel lays out its own label, lamp and image in a row. A button gets its lamp and image as
// separate children of the plan, placed by hand beside it.
void FloorPlanWindow::addPoint(const PlanPoint& point, QWidget* plan)
{
    QWidget* control = nullptr;
    StatusLed* led = nullptr;
    StatusImage* image = nullptr;
    if (point.kind == PlanPoint::Kind::Panel) {
        auto* panel = new ClickablePanel(point.control, plan);
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(5, 2, 3, 2);
        row->setSpacing(3);
        QLabel* label = Controls::label(point.code, point.caption, panel);
        // The label lets mouse events through, so a click on the caption reaches the panel's
        // clicked signal.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        led = new StatusLed(point.led, panel);
        image = new StatusImage(point.image, panel);
        row->addWidget(label);
        row->addWidget(led);
        row->addWidget(image);
        // The panel is polished first so the style sheet's font and border count when adjustSize
        // sizes it to its contents.
        panel->ensurePolished();
        panel->adjustSize();
        panel->move(point.place);
        connect(panel, &ClickablePanel::clicked, this,
                [this, &point] { guard([&] { pointChosen(point); }); });
        control = panel;
    } else {
        QAbstractButton* button = nullptr;
        if (point.kind == PlanPoint::Kind::SpeedButton) {
            auto* speed = new QToolButton(plan);
            speed->setObjectName(point.control);
            speed->setText(point.caption);
            // Speed buttons are 36 × 26 and push buttons 78 × 26. The lamp and image start 3
            // pixels right of either kind.
            speed->setFixedSize(36, 26);
            button = speed;
        } else {
            button = Controls::button(point.control, point.caption, plan);
            button->setFixedSize(78, 26);
        }
        button->setCursor(Qt::PointingHandCursor);
        button->move(point.place);
        led = new StatusLed(point.led, plan);
        image = new StatusImage(point.image, plan);
        // Lamp and picture beside the button, the arrow pointing from the picture to the lamp.
        const int x = point.place.x() + button->width() + 3;
        const int y = point.place.y();
        switch (point.arrow) {
        case PlanPoint::Arrow::Right:
            image->move(x, y + 1);
            led->move(x + 26, y + 1);
            break;
        case PlanPoint::Arrow::Up:
            led->move(x, y - 11);
            image->move(x, y + 14);
            break;
        case PlanPoint::Arrow::Down:
            image->move(x, y - 11);
            led->move(x, y + 14);
            break;
        case PlanPoint::Arrow::Left:
        case PlanPoint::Arrow::None:
            led->move(x, y + 1);
            image->move(x + 26, y + 1);
            break;
        }
        on(button, &QAbstractButton::clicked, [this, &point] { pointChosen(point); });
        control = button;
    }
    control->setToolTip(point.name);
    // A hidden point loses its control, lamp and image together. It still gets a marker below, so
    // marking passes still set it.
    if (point.hidden)
        for (QWidget* w : {control, static_cast<QWidget*>(led), static_cast<QWidget*>(image)})
            Controls::setShown(w, false);
    // Markers are appended in table order, one per point.
    m_markers.append({&point, led, image});
}

QWidget* FloorPlanWindow::buildLists()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel3"));
    // The design width is only the starting width; fitToScreen may set a narrower fixed width.
    panel->setFixedWidth(ListsWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);

    QGroupBox* open =
        Controls::groupBox(QStringLiteral("GroupBox2"), QStringLiteral(" Nyitott eszközhibák "), panel);
    m_grid = new DataGrid(QStringLiteral("DBGrid1"), dialogs(), open);
    QFont gridFont = m_grid->font();
    gridFont.setPixelSize(13);
    gridFont.setBold(true);
    m_grid->setFont(gridFont);
    m_printFaultsButton = pictureButton("BitBtn1", QStringLiteral("Hibalista nyomtatása"), open);
    open->layout()->addWidget(m_grid);
    open->layout()->addWidget(m_printFaultsButton);
    // Stretch 1 gives the open-ticket group all the column's spare height.
    column->addWidget(open, 1);

    QGroupBox* period =
        Controls::groupBox(QStringLiteral("GroupBox3"),
                           QStringLiteral(" Elkészült javítások a következő intervallumban "), panel);
    auto* row = new QHBoxLayout;
    m_period = new PeriodFilter(
        {QStringLiteral("DateTimePicker1"), QStringLiteral("Kezdő:"), QStringLiteral("Label3")},
        {QStringLiteral("DateTimePicker2"), QStringLiteral("Vég:"), QStringLiteral("Label4")}, period);
    m_printRepairsButton = pictureButton("BitBtn2", QStringLiteral("Nyomtat"), period);
    row->addWidget(m_period, 1);
    row->addWidget(m_printRepairsButton);
    // The date row goes under the group box's own layout, beneath its title.
    static_cast<QVBoxLayout*>(period->layout())->addLayout(row);
    column->addWidget(period);
    return panel;
}

QWidget* FloorPlanWindow::buildFooter()
{
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFixedHeight(FooterHeight);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(8, 2, 8, 6);

    auto* rows = new QGridLayout;
    QGroupBox* legend =
        Controls::groupBox(QStringLiteral("GroupBox1"), QStringLiteral("Jelmagyarázat"), panel, rows);
    rows->setVerticalSpacing(2);
    // Row n − 1 holds uELEDn, Imagen and Labeln. The legend uses numbers 1 and 2, while the plan's
    // lamps start at uELED3 and its images at Image4 (Image3 is the picture), so the object names
    // don't clash.
    const auto legendRow = [&](int n, const QColor& color, const QString& icon, const QString& text) {
        auto* led = new StatusLed(QStringLiteral("uELED%1").arg(n), legend);
        led->setColor(color);
        auto* image = new StatusImage(QStringLiteral("Image%1").arg(n), legend);
        // Through loadIcon, so a missing legend icon is queued and raised with the next report.
        loadIcon(image, icon);
        rows->addWidget(led, n - 1, 0);
        rows->addWidget(image, n - 1, 1);
        rows->addWidget(Controls::label(QStringLiteral("Label%1").arg(n), text, legend), n - 1, 2);
    };
    legendRow(1, StatusLed::green(), FloorPlanPoints::okIcon(), QStringLiteral("Minden rendben működik"));
    legendRow(2, StatusLed::red(), FloorPlanPoints::faultIcon(),
              QStringLiteral("Javítás szükséges, hibabejelentés készült"));
    row->addWidget(legend);
    row->addStretch(1);

    auto* refreshRow = new QHBoxLayout;
    QGroupBox* refresh =
        Controls::groupBox(QStringLiteral("GroupBox4"), QStringLiteral(" Frissítés "), panel, refreshRow);
    refresh->setStyleSheet(QStringLiteral("QGroupBox { font-weight:bold; }"));
    // The label starts at "0", matching the count the constructor starts from.
    m_countdownLabel = Controls::label(QStringLiteral("Label5"), QStringLiteral("0"), refresh);
    m_countdownLabel->setStyleSheet(QStringLiteral("font-weight:bold; font-size:19px;"));
    m_countdownLabel->setMinimumWidth(110);
    m_countdownLabel->setAlignment(Qt::AlignCenter);
    m_refreshButton = Controls::button(QStringLiteral("Button1"), QStringLiteral("Frissít"), refresh);
    m_refreshButton->setMinimumSize(90, 32);
    refreshRow->addWidget(m_countdownLabel);
    refreshRow->addWidget(m_refreshButton);
    row->addWidget(refresh);
    return panel;
}

void FloorPlanWindow::onActivated()
{
    // A database that stays down is reported once, not at every return to the plan.
    try {
        // These run in order: the grid is reloaded, then the codes are read, then marking happens.
        // m_readFailing is cleared only once both reads have succeeded.
        reloadOpenTickets();
        const QStringList open = MaintenanceTickets::openCodes(sql());
        m_readFailing = false;
        // No markAllOk here. Only the ticket shown on Form51 goes green, and markFaulty then turns
        // red every point that still has an open ticket, including that one if another ticket for
        // its code is open.
        markRepaired();
        markFaulty(open);
    } catch (const DbError&) {
        // The error is rethrown only when neither this path nor the timer is already failing.
        // Either way, the period reset and the icon report below still run.
        const bool reported = m_readFailing || m_timer->failing();
        m_readFailing = true;
        if (!reported)
            throw;
    }
    // Each activation resets the repairs period to today for both ends.
    m_period->setPeriod(QDate::currentDate(), QDate::currentDate());
    reportMissingIcons();
}

void FloorPlanWindow::onClosed()
{
    m_timer->stop();
    // Both ticket windows are closed, if open, so neither outlives the plan.
    for (const char* name : {"Form50", "Form51"})
        if (FormBase* form = context().windows->current(QLatin1String(name)); form && form->isVisible())
            form->close();
}

void FloorPlanWindow::refresh()
{
    // Runs the same background read as the countdown, at once.
    m_timer->refreshNow();
}

void FloorPlanWindow::showRefresh(const QVector<ReadRows>& rows)
{
    // Both read first: a failed read leaves the plan as it was rather than all green.
    m_grid->showRows(sql(), MaintenanceTickets::openTickets(), rows.value(0));
    markAllOk();
    // Only after the grid has taken its rows are all markers reset and the open codes marked red.
    markFaulty(columnTexts(rows.value(1), QStringLiteral("kod")));
    reportMissingIcons();
}

void FloorPlanWindow::reloadOpenTickets()
{
    // A fresh query on the current connection; the markers are left as they are.
    m_grid->setQuery(sql(), MaintenanceTickets::openTickets());
}

void FloorPlanWindow::showArrow(const QString& code)
{
    // Replaces the status image with the arrow icon. The next marking pass restores the status
    // icon.
    for (const Marker& marker : m_markers)
        if (marker.point->code == code && !marker.point->arrowFile().isEmpty())
            loadIcon(marker.image, marker.point->arrowFile());
    reportMissingIcons();
}

void FloorPlanWindow::markAllOk()
{
    for (const Marker& marker : m_markers)
        mark(marker, false);
}

void FloorPlanWindow::markFaulty(const QStringList& openCodes)
{
    // Codes compare exactly: "xa" is no point, "XA" is.
    const QSet<QString> open(openCodes.begin(), openCodes.end());
    for (const Marker& marker : m_markers)
        if (open.contains(marker.point->code))
            mark(marker, true);
}

void FloorPlanWindow::markRepaired()
{
    // Nothing is marked unless Form51 is currently open.
    const auto* operations = context().windows->current<TicketOperationsWindow>(QStringLiteral("Form51"));
    if (!operations)
        return;
    const QString code = operations->ticketCode();
    for (const Marker& marker : m_markers)
        if (marker.point->code == code)
            mark(marker, false);
}

void FloorPlanWindow::mark(const Marker& marker, bool fault)
{
    marker.led->setColor(fault ? StatusLed::red() : StatusLed::green());
    // The lamp's colour and the image's icon are always set together, so they never disagree.
    loadIcon(marker.image, fault ? FloorPlanPoints::faultIcon() : FloorPlanPoints::okIcon());
}

void FloorPlanWindow::loadIcon(StatusImage* image, const QString& file)
{
    // Each path that fails is queued only once. Loading it successfully removes it from
    // m_reportedIcons, so a later failure is reported again.
    const QString path = AppPaths::appDir() + file;
    if (image->load(path)) {
        m_reportedIcons.remove(path);
    } else if (!m_reportedIcons.contains(path)) {
        m_reportedIcons.insert(path);
        m_missingIcons.append(path);
    }
}

void FloorPlanWindow::reportMissingIcons()
{
    if (m_missingIcons.isEmpty())
        return;
    // The list is emptied before the throw, so the next pass starts clean, and one error lists
    // every missing file.
    const QStringList missing = std::exchange(m_missingIcons, {});
    throw AppError(QStringLiteral("Az ikonfájl nem olvasható be:\n") + missing.join(QLatin1Char('\n')));
}

void FloorPlanWindow::pointChosen(const PlanPoint& point)
{
    // A new, non-modal instance of Form50 is opened, preset with the point's code and name.
    // Capturing the point by reference is safe because it lives in the static table.
    showTitledForm(
        context(),
        OpenSpec::startInstance(QStringLiteral("Form50")).nonModal().withPresets([&point](FormBase* form) {
            qobject_cast<FaultTicketWindow*>(form)->setPoint(point.code, point.name);
        }));
}

void FloorPlanWindow::ticketChosen()
{
    TicketOperationsWindow::showCurrent(context(), *m_grid, true);
}

void FloorPlanWindow::refreshPressed()
{
    // The countdown is stopped during the refresh so it cannot fire a second read.
    m_timer->stop();
    // The countdown starts again whatever the refresh met.
    const auto restart = qScopeGuard([this] {
        m_countdownLabel->setText(QString::number(RefreshSeconds));
        m_timer->start();
    });
    refresh();
}

// remaining 299 shows "300 mp" and remaining −1 shows "0 mp". remaining equal to RefreshSeconds
// shows the bare "300".
void FloorPlanWindow::countdownTicked(int remaining)
{
    // A tick shows the count it started from: "300 mp" down to "0 mp"; the tick that reaches
    // below 0 has refreshed and shows the new count alone.
    m_countdownLabel->setText(remaining == RefreshSeconds ? QString::number(RefreshSeconds)
                                                          : QStringLiteral("%1 mp").arg(remaining + 1));
}

void FloorPlanWindow::printOpenTickets()
{
    TemplateReport report(context(), QStringLiteral("karbantartohibalista.lrf"));
    // The report prints the rows the grid's model currently holds.
    report.addDataSet(QStringLiteral("frDBDataSet1"), *m_grid->queryModel());
    report.preview(this);
}

void FloorPlanWindow::printRepairs()
{
    // Cleared before params runs, so a refused period leaves no dates from an earlier print in the
    // variables.
    m_firstDay.clear();
    m_lastDay.clear();
    // The period is bound from the picked dates themselves, so it is never '' to '' (the
    // open tickets); a reversed one is refused.
    const SqlParams period = m_period->params(QStringLiteral("pkezd"), QStringLiteral("pveg"));
    const ListQuery repairs = MaintenanceTickets::repairs(period);
    // The bound values themselves feed the report's kezdo and veg variables. Any other variable
    // name reads as empty.
    m_firstDay = period.at(0).second;
    m_lastDay = period.at(1).second;
    TemplateReport report(context(), QStringLiteral("karbantartoelvegzett.lrf"));
    report.setVariables([this](const QString& name) {
        if (name == QLatin1String("kezdo"))
            return m_firstDay;
        if (name == QLatin1String("veg"))
            return m_lastDay;
        return QString();
    });
    report.addDataSet(QStringLiteral("frDBDataSet2"), sql(), repairs);
    report.preview(this);
}
