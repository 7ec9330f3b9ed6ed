/*
 * Frames small dialogs as fixed-size, close-box-only windows kept above the others, and builds
 * named buttons that carry a standard style icon.
 */
#include "ToolWindow.h"

#include <QPushButton>

void makeToolWindow(QWidget* window, const QString& title, const QSize& size)
{
    window->setWindowTitle(title);
    // setWindowFlags replaces every flag the widget had, so each hint wanted must be listed here;
    // on a visible widget Qt hides it, so call this before showing.
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                           Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(size);
}

QPushButton* iconButton(const char* name, const QString& text, QStyle::StandardPixmap icon, QWidget* parent)
{
    auto* button = new QPushButton(parent->style()->standardIcon(icon), text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumHeight(30);
    return button;
}
