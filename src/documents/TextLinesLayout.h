#pragma once

#include "core/AppError.h"
#include "output/PageLayout.h"
#include "output/Printing.h"
#include "ui/WindowRegistry.h"

#include <QList>

// The framed panel of an A4 portrait page inside its 38-unit margin.
namespace A4Panel {
constexpr qreal Left = 38;
constexpr qreal Top = 38;
constexpr qreal Width = 718;
constexpr qreal Height = 1047;
constexpr qreal Right = Left + Width;
} // namespace A4Panel

// A page layout written as lines of running text: fixed captions and value labels side by
// side, each caption as wide as its text, so a filled document reads as one sentence.
class TextLinesLayout : public PageLayout {
    Q_OBJECT
public:
    using PageLayout::PageLayout;

protected:
    // One piece of a line: a fixed caption, or a value label of a given width.
    struct Piece {
        QString text;
        QString value;
        qreal width = 0;
    };
    static Piece text(const QString& caption) { return Piece{caption, {}, 0}; }
    static Piece field(const QString& name, qreal width) { return Piece{{}, name, width}; }

    // Places the pieces from x along one line of the given height; returns the x after
    // the last one. Values are set in valueStyle, captions in style.
    qreal textLine(qreal x, qreal top, qreal height, const QList<Piece>& pieces, const TextStyle& style,
                   const TextStyle& valueStyle);
    // The width a caption takes in a style.
    static qreal textWidth(const QString& text, const TextStyle& style);
};

// The layout a window fills, created at start; AppError when it is not there.
template <class T = PageLayout> T& layoutOf(AppContext& ctx, const QString& formName)
{
    T* layout = ctx.windows ? ctx.windows->current<T>(formName) : nullptr;
    if (!layout || !ctx.printing)
        throw AppError(QStringLiteral("A(z) %1 nyomtatvány nem érhető el.").arg(formName));
    return *layout;
}

// Sets the process-wide copy count back to one when the print is over, however it ended,
// so a window that prints without setting the count prints one copy.
struct OneCopyAfterwards {
    OneCopyAfterwards() = default;
    OneCopyAfterwards(const OneCopyAfterwards&) = delete;
    OneCopyAfterwards& operator=(const OneCopyAfterwards&) = delete;
    ~OneCopyAfterwards() { Printing::setCopies(1); }
};
