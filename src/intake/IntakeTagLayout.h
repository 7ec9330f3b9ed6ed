#pragma once

#include "output/PageLayout.h"

// The intake tag "Élőállat átvételi BÁRCA" (Form11): one A4 page the delivery intake fills
// at every save and prints on the default printer. Its lower half (inspection times,
// results, head counts, signatures) is left blank to be completed by hand.
class IntakeTagLayout : public PageLayout {
    Q_OBJECT
public:
    explicit IntakeTagLayout(AppContext& ctx);

    QString documentName() const override { return QStringLiteral("Élőállat átvételi BÁRCA"); }

private:
    void buildTitle();
    void buildSupplier();
    void buildShipment();
    void buildInspection();

    // Adds a cell's rules and its caption above its value area.
    void cell(const QRectF& rect, const QString& caption, const QString& captionName = {});
    // A light grey band with a rule below and its bold caption at the left.
    void greyBand(const QRectF& band, const QString& text, qreal textSize, qreal textWidth);
    static TextStyle bold(qreal size);
};
