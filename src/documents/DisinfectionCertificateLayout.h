#pragma once

#include "TextLinesLayout.h"

// The vehicle disinfection certificate (Form13): one A4 page with the same statement in
// Hungarian, English, Italian and Polish, filled with the plates, the transport permit
// number and the date by the certificate window.
class DisinfectionCertificateLayout : public TextLinesLayout {
    Q_OBJECT
public:
    explicit DisinfectionCertificateLayout(AppContext& ctx);

    QString documentName() const override { return QStringLiteral("Gépjármű fertőtlenítési Igazolás"); }

    // The plate and permit labels, in the order Hungarian, English, Italian, Polish.
    static const QStringList& plateLabels();
    static const QStringList& permitLabels();

private:
    qreal heading(qreal top, const QString& text);
};
