#pragma once

#include <QStringList>

class WindowRegistry;
class MainWindow;

namespace WindowCatalog {

// Tells the registry how to create every window the program has.
void registerAll(WindowRegistry& registry, MainWindow& main);

// The windows created at start, in their order, after the main window.
const QStringList& startupOrder();

} // namespace WindowCatalog
