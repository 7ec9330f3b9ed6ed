/*
 * Builds a blank A4 portrait page with no margin, holding one 600 by 24 value label that is bold,
 * underlined, size 16 and aligned top-left.
 */
#include "EkaerLabelLayout.h"

EkaerLabelLayout::EkaerLabelLayout(AppContext& ctx) : PageLayout(ctx, QStringLiteral("Form9"))
{
    setPage(QPageSize::A4, QPageLayout::Portrait, 0);
    TextStyle number;
    number.size = 16;
    number.bold = true;
    number.underline = true;
    number.align = Qt::AlignLeft | Qt::AlignTop;
    addValue(QStringLiteral("RLLabel1"), QRectF(DefaultLeft, DefaultTop, 600, 24), number);
}
