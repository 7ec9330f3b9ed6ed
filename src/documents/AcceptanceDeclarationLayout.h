#pragma once

#include "TextLinesLayout.h"

// The acceptance declaration "ÁTVÉTELI NYILATKOZAT" (Form12) a foreign buyer signs for an
// intra-Community delivery, filled by the buyer data sheet and saved as PDF and printed.
class AcceptanceDeclarationLayout : public TextLinesLayout {
    Q_OBJECT
public:
    explicit AcceptanceDeclarationLayout(AppContext& ctx);

    QString documentName() const override { return QStringLiteral("ÁTVÉTELI NYILATKOZAT"); }
};
