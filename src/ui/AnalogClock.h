/*
 * Declares a clock face widget that repaints each second, preferring 150 by 150 pixels.
 */
#pragma once

#include <QWidget>

class AnalogClock : public QWidget {
    Q_OBJECT
public:
    explicit AnalogClock(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {150, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
