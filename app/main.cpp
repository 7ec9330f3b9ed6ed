/*
 * Starts the Qt application with real dialogs, runs the Program, and leaves the event loop once it
 * requests quitting.
 */
#include "shell/Program.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

int main(int argc, char** argv)
{
    Application app(argc, argv);
    QtDialogs dialogs;
    app.setDialogs(&dialogs);
    Program program(dialogs);
    QObject::connect(&program, &Program::quitRequested, &app, &QApplication::quit, Qt::QueuedConnection);
    program.start();
    return app.exec();
}
