#pragma once

#include <QByteArray>
#include <QSize>

#include <functional>

class Printable;
class QPainter;
class QRectF;

// One page's drawing kept as the painter's calls (state, shapes, pictures, texts), to be
// played back on any device at any size. Texts stay texts, so a page played back is searched
// and printed as the original; fonts given in points keep their size on every device.
namespace PageRecording {
// The page as painted by the document on a page of pageSize pixels at dpi.
QByteArray record(const Printable& document, int pageIndex, const QSize& pageSize, int dpi);
// Plays a recorded page back into pageRect; a recording found whole by isWhole plays to its
// end, a damaged one up to the damage.
void play(const QByteArray& recording, QPainter& painter, const QRectF& pageRect, const QSize& pageSize, int dpi);
// True when the recording of a page of pageSize pixels at dpi reads to its end without damage
// and within the bounds of a page.
bool isWhole(const QByteArray& recording, const QSize& pageSize, int dpi);

// While one lives on a thread, a page played there whose work runs long (a dense saved page)
// asks goOn after each stretch of it; false gives the page up with Cancelled. Pages painted
// while goOn runs (a progress lets paint events through), or while a Paused lives (the
// preview's own painting of what is in view), do not ask.
class LongWorkCheck {
public:
    explicit LongWorkCheck(std::function<bool()> goOn);
    ~LongWorkCheck();
    LongWorkCheck(const LongWorkCheck&) = delete;
    LongWorkCheck& operator=(const LongWorkCheck&) = delete;

    static void goOn();

    class Paused {
    public:
        Paused();
        ~Paused();
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

    private:
        LongWorkCheck* m_check;
    };

private:
    std::function<bool()> m_goOn;
    LongWorkCheck* m_outer;
};
} // namespace PageRecording
