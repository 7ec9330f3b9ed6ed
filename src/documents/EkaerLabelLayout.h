#pragma once

#include "output/PageLayout.h"

// The EKÁER number label (Form9): an otherwise empty A4 page with one bold, underlined
// line (RLLabel1) that the EKÁER dialog fills and places.
class EkaerLabelLayout : public PageLayout {
    Q_OBJECT
public:
    explicit EkaerLabelLayout(AppContext& ctx);

    QString documentName() const override { return QStringLiteral("EKÁER szám"); }

    static constexpr int DefaultTop = 980;
    static constexpr int DefaultLeft = 150;
};
