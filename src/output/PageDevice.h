#pragma once

#include <QPaintDevice>
#include <QSize>

// A page painted on without pixels, at a size and resolution of its own: the paint engine
// that receives the painter's calls (to keep texts, to record a page) is the caller's.
class PageDevice : public QPaintDevice {
public:
    enum class Keeps { Everything, TextsOnly };

    PageDevice(QPaintEngine& engine, const QSize& size, int dpi, Keeps keeps = Keeps::Everything)
        : m_engine(engine), m_size(size), m_dpi(dpi), m_keeps(keeps)
    {
    }

    QPaintEngine* paintEngine() const override { return &m_engine; }
    // A page that keeps only texts need not be drawn anything else (a saved page's pictures).
    bool keepsTextsOnly() const { return m_keeps == Keeps::TextsOnly; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPaintEngine& m_engine;
    QSize m_size;
    int m_dpi;
    Keeps m_keeps;
};
