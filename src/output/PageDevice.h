#pragma once

#include <QPaintDevice>
#include <QSize>

// A page painted on without pixels, at a size and resolution of its own: the paint engine
// that receives the painter's calls (to keep texts, to record a page) is the caller's.
class PageDevice : public QPaintDevice {
public:
    PageDevice(QPaintEngine& engine, const QSize& size, int dpi) : m_engine(engine), m_size(size), m_dpi(dpi) {}

    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QPaintEngine& m_engine;
    QSize m_size;
    int m_dpi;
};
