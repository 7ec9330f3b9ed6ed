/*
 * Maps each window key to a factory that builds that window from the shared AppContext, and fixes
 * which keys are built at start-up and in what order. registerAll fills a WindowRegistry with one
 * entry per key. Only two entries capture the main window, and only the login entry adds a second
 * callback that receives the created form. startupOrder returns a fixed list of keys, each of
 * which is registered here; the other registered keys are absent from it. Keys are plain strings,
 * so a key used elsewhere must match its spelling here exactly.
 */
#include "WindowCatalog.h"

#include "LoginWindow.h"
#include "casings/CasingClosingWindow.h"
#include "casings/CasingDaysWindow.h"
#include "casings/CasingLabelLayout.h"
#include "casings/CasingListsWindow.h"
#include "casings/CasingSerialWindow.h"
#include "casings/CasingTraceWindow.h"
#include "casings/CasingWorkerWindow.h"
#include "intake/DailyPostingWindow.h"
#include "intake/DeliveryDetailWindow.h"
#include "intake/DeliveryStatsWindow.h"
#include "intake/DeliveryYearListWindow.h"
#include "intake/InfectedAreaWindow.h"
#include "intake/IntakeTagLayout.h"
#include "intake/IntakeWindow.h"
#include "intake/SlaughterListsWindow.h"
#include "intake/SlaughterStatsWindow.h"
#include "intake/SlaughterWindow.h"
#include "intake/TurnoverListWindow.h"
#include "intake/SupplierWindow.h"
#include "intake/TraceReportWindow.h"
#include "intake/TraceWindow.h"
#include "intake/WeightsWindow.h"
#include "intake/WeekendWindow.h"
#include "checks/PackagingWindow.h"
#include "checks/StunningCheckWindow.h"
#include "MainWindow.h"
#include "documents/AcceptanceDeclarationLayout.h"
#include "documents/AtevDocumentLayout.h"
#include "documents/AtevQuickEntryWindow.h"
#include "documents/AtevSheetWindow.h"
#include "documents/AtevStatisticsWindow.h"
#include "documents/BuyerSheetWindow.h"
#include "documents/DisinfectionCertificateLayout.h"
#include "documents/DisinfectionCertificateWindow.h"
#include "documents/EkaerLabelLayout.h"
#include "documents/EkaerLabelWindow.h"
#include "documents/OrderSheetWindow.h"
#include "documents/ShopRegistryWindow.h"
#include "documents/WeighingTicketLayout.h"
#include "output/PdfMailWindow.h"
#include "PickListSettingsWindow.h"
#include "output/TracesMailWindow.h"
#include "MessengerWindow.h"
#include "UpdateWindow.h"
#include "maintenance/FaultTicketWindow.h"
#include "maintenance/FloorPlanWindow.h"
#include "maintenance/TicketOperationsWindow.h"
#include "gates/CleanZoneGateWindow.h"
#include "gates/DirtyZoneGateWindow.h"
#include "gates/GateLogSearchWindow.h"
#include "gates/StaffEntranceWindow.h"
#include "ui/WindowRegistry.h"

namespace WindowCatalog {

// The factories for Form21 and Form52 hold a reference to main, so main must outlive every later
// call of them by the registry. Each key is added exactly once here; the keys are not in numeric
// order.
void registerAll(WindowRegistry& registry, MainWindow& main)
{
    // The second callback gets the form as a FormBase and casts it back to LoginWindow; the cast
    // holds only because this key's factory makes nothing else. loadUsers runs through the form's
    // own guard, not directly in the callback.
    registry.add(
        QStringLiteral("Form21"), [&main](AppContext& ctx) { return new LoginWindow(ctx, main); },
        [](FormBase& form) { form.guard([&form] { static_cast<LoginWindow&>(form).loadUsers(); }); });
    // Most entries need only the context; their factory returns the new window and nothing more is
    // wired up here.
    registry.add(QStringLiteral("Form42"), [](AppContext& ctx) { return new CasingSerialWindow(ctx); });
    registry.add(QStringLiteral("Form43"), [](AppContext& ctx) { return new CasingDaysWindow(ctx); });
    registry.add(QStringLiteral("Form44"), [](AppContext& ctx) { return new CasingClosingWindow(ctx); });
    registry.add(QStringLiteral("Form45"), [](AppContext& ctx) { return new CasingLabelLayout(ctx); });
    registry.add(QStringLiteral("Form46"), [](AppContext& ctx) { return new CasingTraceWindow(ctx); });
    registry.add(QStringLiteral("Form54"), [](AppContext& ctx) { return new CasingWorkerWindow(ctx); });
    registry.add(QStringLiteral("Form55"), [](AppContext& ctx) { return new CasingListsWindow(ctx); });
    registry.add(QStringLiteral("Form4"), [](AppContext& ctx) { return new PickListSettingsWindow(ctx); });
    registry.add(QStringLiteral("Form7"), [](AppContext& ctx) { return new PdfMailWindow(ctx); });
    registry.add(QStringLiteral("Form41"), [](AppContext& ctx) { return new TracesMailWindow(ctx); });
    registry.add(QStringLiteral("Form20"), [](AppContext& ctx) { return new SupplierWindow(ctx); });
    registry.add(QStringLiteral("Form16"), [](AppContext& ctx) { return new SlaughterWindow(ctx); });
    registry.add(QStringLiteral("Form35"), [](AppContext& ctx) { return new WeightsWindow(ctx); });
    registry.add(QStringLiteral("Form49"), [](AppContext& ctx) { return new FloorPlanWindow(ctx); });
    registry.add(QStringLiteral("Form50"), [](AppContext& ctx) { return new FaultTicketWindow(ctx); });
    registry.add(QStringLiteral("Form51"), [](AppContext& ctx) { return new TicketOperationsWindow(ctx); });
    registry.add(QStringLiteral("Form56"), [](AppContext& ctx) { return new StunningCheckWindow(ctx); });
    registry.add(QStringLiteral("Form57"), [](AppContext& ctx) { return new PackagingWindow(ctx); });
    // The update window gets main so its fill can read the own version and the build panel text.
    registry.add(QStringLiteral("Form52"), [&main](AppContext& ctx) {
        auto* dialog = new UpdateWindow(ctx, main);
        // Signal to signal: when the installer has started, the dialog's quitRequested re-emits
        // MainWindow::quitRequested, so whatever listens on the main window ends the program
        // without knowing this dialog. Qt drops the connection when either object is destroyed.
        QObject::connect(dialog, &UpdateWindow::quitRequested, &main, &MainWindow::quitRequested);
        return dialog;
    });
    // The messenger is registered but is not in the start-up list.
    registry.add(QStringLiteral("Form34"), [](AppContext& ctx) { return new MessengerWindow(ctx); });
    registry.add(QStringLiteral("Form10"), [](AppContext& ctx) { return new IntakeWindow(ctx); });
    registry.add(QStringLiteral("Form27"), [](AppContext& ctx) { return new DeliveryDetailWindow(ctx); });
    registry.add(QStringLiteral("Form11"), [](AppContext& ctx) { return new IntakeTagLayout(ctx); });
    registry.add(QStringLiteral("Form13"), [](AppContext& ctx) { return new DisinfectionCertificateLayout(ctx); });
    registry.add(QStringLiteral("Form14"), [](AppContext& ctx) { return new DisinfectionCertificateWindow(ctx); });
    registry.add(QStringLiteral("Form9"), [](AppContext& ctx) { return new EkaerLabelLayout(ctx); });
    registry.add(QStringLiteral("Form8"), [](AppContext& ctx) { return new EkaerLabelWindow(ctx); });
    registry.add(QStringLiteral("Form6"), [](AppContext& ctx) { return new AtevDocumentLayout(ctx); });
    registry.add(QStringLiteral("Form38"), [](AppContext& ctx) { return new WeighingTicketLayout(ctx); });
    registry.add(QStringLiteral("Form5"), [](AppContext& ctx) { return new AtevSheetWindow(ctx); });
    registry.add(QStringLiteral("Form47"), [](AppContext& ctx) { return new AtevStatisticsWindow(ctx); });
    registry.add(QStringLiteral("Form48"), [](AppContext& ctx) { return new AtevQuickEntryWindow(ctx); });
    registry.add(QStringLiteral("Form12"), [](AppContext& ctx) { return new AcceptanceDeclarationLayout(ctx); });
    registry.add(QStringLiteral("Form3"), [](AppContext& ctx) { return new BuyerSheetWindow(ctx); });
    registry.add(QStringLiteral("Form39"), [](AppContext& ctx) { return new OrderSheetWindow(ctx); });
    registry.add(QStringLiteral("Form40"), [](AppContext& ctx) { return new ShopRegistryWindow(ctx); });
    registry.add(QStringLiteral("Form2"), [](AppContext& ctx) { return new DeliveryYearListWindow(ctx); });
    registry.add(QStringLiteral("Form15"), [](AppContext& ctx) { return new DeliveryStatsWindow(ctx); });
    registry.add(QStringLiteral("Form18"), [](AppContext& ctx) { return new SlaughterListsWindow(ctx); });
    registry.add(QStringLiteral("Form36"), [](AppContext& ctx) { return new TurnoverListWindow(ctx); });
    registry.add(QStringLiteral("Form37"), [](AppContext& ctx) { return new SlaughterStatsWindow(ctx); });
    registry.add(QStringLiteral("Form58"), [](AppContext& ctx) { return new InfectedAreaWindow(ctx); });
    registry.add(QStringLiteral("Form25"), [](AppContext& ctx) { return new StaffEntranceWindow(ctx); });
    // Form26 and Form28 share one class and differ only in the Kind passed in, so a change to
    // DirtyZoneGateWindow affects both keys.
    registry.add(QStringLiteral("Form26"), [](AppContext& ctx) {
        return new DirtyZoneGateWindow(ctx, DirtyZoneGateWindow::Kind::Domestic);
    });
    registry.add(QStringLiteral("Form28"), [](AppContext& ctx) {
        return new DirtyZoneGateWindow(ctx, DirtyZoneGateWindow::Kind::Foreign);
    });
    registry.add(QStringLiteral("Form29"), [](AppContext& ctx) { return new GateLogSearchWindow(ctx); });
    registry.add(QStringLiteral("Form31"), [](AppContext& ctx) { return new CleanZoneGateWindow(ctx); });
    registry.add(QStringLiteral("Form24"), [](AppContext& ctx) { return new DailyPostingWindow(ctx); });
    registry.add(QStringLiteral("Form30"), [](AppContext& ctx) { return new WeekendWindow(ctx); });
    registry.add(QStringLiteral("Form17"), [](AppContext& ctx) { return new TraceWindow(ctx); });
    // Form22 and Form23 likewise share TraceReportWindow, told apart only by Kind.
    registry.add(QStringLiteral("Form22"), [](AppContext& ctx) {
        return new TraceReportWindow(ctx, TraceReportWindow::Kind::Intake);
    });
    registry.add(QStringLiteral("Form23"), [](AppContext& ctx) {
        return new TraceReportWindow(ctx, TraceReportWindow::Kind::Slaughter);
    });
}

// The list is built on the first call as a function-local static, which C++ initialises
// thread-safely, and the same object is returned by reference on every call.
const QStringList& startupOrder()
{
    // 23 keys, not in numeric order (Form27 comes after Form46); registered keys such as Form10,
    // Form16 and Form34 are not among them.
    static const QStringList order = {
        QStringLiteral("Form3"),  QStringLiteral("Form4"),  QStringLiteral("Form6"),  QStringLiteral("Form7"),
        QStringLiteral("Form8"),  QStringLiteral("Form9"),  QStringLiteral("Form11"), QStringLiteral("Form12"),
        QStringLiteral("Form13"), QStringLiteral("Form14"), QStringLiteral("Form20"), QStringLiteral("Form21"),
        QStringLiteral("Form38"), QStringLiteral("Form41"), QStringLiteral("Form45"), QStringLiteral("Form46"),
        QStringLiteral("Form27"), QStringLiteral("Form48"), QStringLiteral("Form50"), QStringLiteral("Form51"),
        QStringLiteral("Form52"), QStringLiteral("Form54"), QStringLiteral("Form57"),
    };
    // The reference stays valid for the rest of the program because the static lives until exit.
    return order;
}

} // namespace WindowCatalog
