#pragma once

#include "ui/CountdownTimer.h"

#include <QTest>

// One tick of a countdown timer, as the timer runs it; the refresh it starts off the GUI
// thread is waited for, so its rows are on screen (or its error shown) when this returns.
inline void tickOnce(CountdownTimer& timer)
{
    timer.tick();
    QTRY_VERIFY_WITH_TIMEOUT(!timer.isRefreshing(), 60000);
}
