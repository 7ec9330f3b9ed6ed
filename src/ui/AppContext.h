#pragma once

#include "core/AppConfig.h"
#include "core/Database.h"

class Dialogs;
class Printing;
class Session;
class WindowRegistry;
class QWidget;

// What every window needs from the program, handed in through its constructor. The
// program fills it once at start-up; tests build their own with a test database and
// recording dialogs. Output services add their members here.
struct AppContext {
    AppConfig config;
    Database* db = nullptr;
    Dialogs* dialogs = nullptr;
    WindowRegistry* windows = nullptr;
    QWidget* mainWindow = nullptr;
    Printing* printing = nullptr;
    Session* session = nullptr;

    QSqlDatabase sql() const { return db ? db->handle() : QSqlDatabase(); }
};
