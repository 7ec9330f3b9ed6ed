/*
 * Builds a fixed page layout named FormTest in its constructor. The title caption sits over a grey
 * band 48 units high that runs across the top of a 718 by 200 frame. A plain caption and three
 * bold 20-point value labels stand 34 units apart inside the frame.
 */
#pragma once

#include "output/PageLayout.h"

// A small delivery note: fixed captions, three value labels, a grey band and a frame.
class NoteLayout : public PageLayout {
public:
    explicit NoteLayout(AppContext& ctx) : PageLayout(ctx, QStringLiteral("FormTest"))
    {
        TextStyle title;
        title.size = 27;
        title.bold = true;
        addFill(QRectF(38, 38, 718, 48), QColor(224, 224, 224));
        addCaption(QRectF(44, 38, 500, 48), QStringLiteral("Szállítólevél"), title);
        addFrame(QRectF(38, 38, 718, 200));
        TextStyle value;
        value.size = 20;
        value.bold = true;
        addCaption(QRectF(44, 100, 150, 20), QStringLiteral("Vevő:"), TextStyle());
        addValue(QStringLiteral("RLLabel1"), QRectF(200, 96, 500, 28), value);
        // Of the three labels, only this one is given a preset text.
        addValue(QStringLiteral("RLLabel2"), QRectF(200, 130, 500, 28), value, QStringLiteral("MINTA"));
        addValue(QStringLiteral("RLLabel3"), QRectF(200, 164, 200, 28), value);
    }
};
