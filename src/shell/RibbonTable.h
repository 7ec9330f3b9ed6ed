#pragma once

#include "ui/Icons.h"
#include "ui/Opener.h"

#include <QList>
#include <QPair>
#include <QString>

// One large button of the main window's ribbon and the window it opens.
struct RibbonButtonSpec {
    QString tab;        // "SpkTab4"
    QString pane;       // "SpkPane20"
    QString paneCaption;
    QString button;     // "SpkLargeButton12"
    QString caption;
    Icons::Glyph glyph;
    // The window it opens; an empty form opens nothing.
    QString form;
    bool createNew = true;
    QString windowCaption;
    QString band;
    bool modal = true;
    // The buyer (name, VAT number, country) a buyer button writes into the buyer data
    // sheet after caption and band; empty for every other button.
    QStringList buyer;
};

struct RibbonTabSpec {
    QString name;    // "SpkTab1"
    QString caption;
    QColor color;
};

namespace RibbonTable {
// Tabs in display order.
const QList<RibbonTabSpec>& tabs();
// Buttons in display order within their tab.
const QList<RibbonButtonSpec>& buttons();
// The button of that objectName; nullptr for none.
const RibbonButtonSpec* button(const QString& objectName);
// How a button's window is opened: obtained, caption, band, buyer presets, modality.
OpenSpec openSpec(const RibbonButtonSpec& entry);
} // namespace RibbonTable
