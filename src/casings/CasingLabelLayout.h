#pragma once

#include "output/PageLayout.h"
#include "output/QrCode.h"

// Form45: the label of a closed casings container (A4 portrait): its content, dates,
// processing days, serial, quantity and its QR code. The QR code is painted module by
// module into the picture frame `RLImage1`, so it prints sharp at any printer resolution.
class CasingLabelLayout : public PageLayout {
    Q_OBJECT
public:
    explicit CasingLabelLayout(AppContext& ctx);

    void setQrCode(const QrCode& code) { m_qr = code; }
    const QrCode& qrCode() const { return m_qr; }
    // The picture frame of the QR code, in layout units.
    static QRectF qrRect();

    void paintPage(QPainter& painter, int pageIndex, const QRectF& pageRect) const override;

private:
    static TextStyle style(qreal size, bool bold, bool italic = false,
                           Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

    QrCode m_qr;
};
