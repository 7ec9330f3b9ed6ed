#include "AccessLevels.h"

#include "ui/Ribbon.h"

#include <QStringList>

namespace {
struct LevelRule {
    const char* level;
    QStringList hideTabs;
    QStringList hidePanes;
    QStringList showTabs;
};

QStringList allTabsBut(Ribbon& ribbon, const QString& keep)
{
    QStringList out = ribbon.tabNames();
    out.removeAll(keep);
    return out;
}
} // namespace

namespace AccessLevels {

bool apply(const QString& level, Ribbon& ribbon)
{
    const auto t = [](int n) { return QStringLiteral("SpkTab%1").arg(n); };
    const QList<LevelRule> rules = {
        {"0", {}, {}, {t(13)}},
        {"1", {t(4), t(9)}, {QStringLiteral("SpkPane20"), QStringLiteral("SpkPane27")}, {t(13)}},
        {"2", {t(1), t(2), t(5), t(10)}, {QStringLiteral("SpkPane27")}, {t(13)}},
        {"3",
         {t(1), t(2), t(10), t(5), t(9), t(13), t(14)},
         {QStringLiteral("SpkPane20"), QStringLiteral("SpkPane15"), QStringLiteral("SpkPane27")},
         {}},
        {"4", allTabsBut(ribbon, t(14)), {}, {t(14)}},
        {"5", allTabsBut(ribbon, t(13)), {}, {}},
    };
    for (const LevelRule& rule : rules) {
        if (level != QLatin1String(rule.level))
            continue;
        for (const QString& tab : rule.hideTabs)
            ribbon.setTabShown(tab, false);
        for (const QString& pane : rule.hidePanes)
            ribbon.setPaneShown(pane, false);
        for (const QString& tab : rule.showTabs)
            ribbon.setTabShown(tab, true);
        return true;
    }
    return false;
}

} // namespace AccessLevels
