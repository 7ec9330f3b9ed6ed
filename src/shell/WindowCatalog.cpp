#include "WindowCatalog.h"

#include "LoginWindow.h"
#include "MainWindow.h"
#include "ui/WindowRegistry.h"

namespace WindowCatalog {

void registerAll(WindowRegistry& registry, MainWindow& main)
{
    registry.add(QStringLiteral("Form21"), [&main](AppContext& ctx) { return new LoginWindow(ctx, main); });
}

const QStringList& startupOrder()
{
    static const QStringList order = {
        QStringLiteral("Form3"),  QStringLiteral("Form4"),  QStringLiteral("Form6"),  QStringLiteral("Form7"),
        QStringLiteral("Form8"),  QStringLiteral("Form9"),  QStringLiteral("Form11"), QStringLiteral("Form12"),
        QStringLiteral("Form13"), QStringLiteral("Form14"), QStringLiteral("Form20"), QStringLiteral("Form21"),
        QStringLiteral("Form38"), QStringLiteral("Form41"), QStringLiteral("Form45"), QStringLiteral("Form46"),
        QStringLiteral("Form27"), QStringLiteral("Form48"), QStringLiteral("Form50"), QStringLiteral("Form51"),
        QStringLiteral("Form52"), QStringLiteral("Form54"), QStringLiteral("Form57"),
    };
    return order;
}

} // namespace WindowCatalog
