#pragma once

class QApplication;

namespace Theme {

// The program's one look: Fusion style, framed group boxes with bold titles, shaded
// read-only fields. Windows add only what is their own (a big counter, a green button).
void apply(QApplication& app);

} // namespace Theme
