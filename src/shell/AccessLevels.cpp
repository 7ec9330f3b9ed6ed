/*
 * Turns a level string into what it hides: the tabs, panes and main-window controls. A static
 * table lists, for each level, the tabs and panes it hides and the tabs it shows. hiddenFor()
 * starts from the design's hidden set, adds the level's hidden tabs and panes, then removes its
 * shown tabs. The query functions and apply() each call hiddenFor() afresh. A query answers false
 * for an unknown level, and apply() leaves the ribbon untouched for one.
 */
#include "AccessLevels.h"

#include "RibbonTable.h"
#include "ui/Ribbon.h"

#include <QStringList>

namespace {
// One row of the table. The level is compared as exact text, so "1" matches but " 1" or "01" does
// not.
struct LevelRule {
    const char* level;
    QStringList hideTabs;
    QStringList hidePanes;
    QStringList showTabs;
};

QString tab(int n)
{
    return QStringLiteral("SpkTab%1").arg(n);
}

// Every ribbon tab name except keep, in RibbonTable's order. A level uses it to hide all tabs but
// one.
QStringList allTabsBut(const QString& keep)
{
    QStringList out;
    for (const RibbonTabSpec& t : RibbonTable::tabs())
        if (t.name != keep)
            out << t.name;
    return out;
}

// The list is built once, on the first call, so allTabsBut() sees RibbonTable as it is at that
// moment. Level "4" can then show only SpkTab14, and level "5" only SpkTab13.
const QList<LevelRule>& rules()
{
    const QString paneMaintenance = QStringLiteral("SpkPane20");
    const QString paneRecord = QStringLiteral("SpkPane15");
    const QString paneWeekend = QStringLiteral("SpkPane27");
    static const QList<LevelRule> list = {
        {"0", {}, {}, {tab(13)}},
        {"1", {tab(4), tab(9)}, {paneMaintenance, paneWeekend}, {tab(13)}},
        {"2", {tab(1), tab(2), tab(5), tab(10)}, {paneWeekend}, {tab(13)}},
        {"3",
         {tab(1), tab(2), tab(10), tab(5), tab(9), tab(13), tab(14)},
         {paneMaintenance, paneRecord, paneWeekend},
         {}},
        {"4", allTabsBut(tab(14)), {}, {tab(14)}},
        {"5", allTabsBut(tab(13)), {}, {}},
    };
    return list;
}
} // namespace

namespace AccessLevels {

Hidden hiddenInDesign()
{
    return {{tab(1), tab(8)},
            {QStringLiteral("SpkPane41")},
            {QStringLiteral("BitBtn1"), QStringLiteral("Button1"), QStringLiteral("BitBtn2")}};
}

std::optional<Hidden> hiddenFor(const QString& level)
{
    for (const LevelRule& rule : rules()) {
        if (level != QLatin1String(rule.level))
            continue;
        // showTabs are removed last, so they win over both the design and hideTabs. Level "1" as
        // an example: the hidden tabs become SpkTab1, SpkTab8, SpkTab4 and SpkTab9, and removing
        // SpkTab13 changes nothing because it was never in the set. The hidden panes become
        // SpkPane41, SpkPane20 and SpkPane27.
        Hidden hidden = hiddenInDesign();
        for (const QString& t : rule.hideTabs)
            hidden.tabs.insert(t);
        for (const QString& p : rule.hidePanes)
            hidden.panes.insert(p);
        for (const QString& t : rule.showTabs)
            hidden.tabs.remove(t);
        return hidden;
    }
    return std::nullopt;
}

bool showsTab(const QString& level, const QString& tabName)
{
    const std::optional<Hidden> hidden = hiddenFor(level);
    return hidden && !hidden->tabs.contains(tabName);
}

bool showsButton(const QString& level, const QString& tabName, const QString& pane)
{
    const std::optional<Hidden> hidden = hiddenFor(level);
    return hidden && !hidden->tabs.contains(tabName) && !hidden->panes.contains(pane);
}

bool showsControl(const QString& level, const QString& control)
{
    const std::optional<Hidden> hidden = hiddenFor(level);
    return hidden && !hidden->controls.contains(control);
}

// Every tab and pane the ribbon reports is set, shown ones included. Names in the hidden sets that
// the ribbon does not have are simply never visited.
bool apply(const QString& level, Ribbon& ribbon)
{
    const std::optional<Hidden> hidden = hiddenFor(level);
    if (!hidden)
        return false;
    for (const QString& name : ribbon.tabNames())
        ribbon.setTabShown(name, !hidden->tabs.contains(name));
    for (const QString& name : ribbon.paneNames())
        ribbon.setPaneShown(name, !hidden->panes.contains(name));
    return true;
}

} // namespace AccessLevels
