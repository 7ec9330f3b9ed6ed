#pragma once

#include "TextLinesLayout.h"

// The weighing ticket "MÉRLEGJEGY" (Form38) of an ATEV consignment: framed cells under
// shaded section headings, filled by the ATEV data sheet.
class WeighingTicketLayout : public PageLayout {
    Q_OBJECT
public:
    explicit WeighingTicketLayout(AppContext& ctx);

    QString documentName() const override { return QStringLiteral("MÉRLEGJEGY"); }

private:
    struct Cell {
        const char* caption;
        const char* value;
    };
    // A shaded heading and its row of cells; returns the top of what follows.
    qreal section(qreal top, const QString& heading, const QList<Cell>& cells);
};
