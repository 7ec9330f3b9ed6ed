#pragma once

#include <QSize>
#include <QStyle>

class QPushButton;
class QWidget;

// The frame of the small windows the plant keeps at hand while working elsewhere: a fixed
// size, only the close box, above the other windows.
void makeToolWindow(QWidget* window, const QString& title, const QSize& size);

// A button with a standard picture beside its text (or alone, with an empty text).
QPushButton* iconButton(const char* name, const QString& text, QStyle::StandardPixmap icon, QWidget* parent);
