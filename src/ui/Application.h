#pragma once

#include <QApplication>

class Dialogs;

// The application object. It puts Qt's own dialogs and buttons into Hungarian (texts, dates,
// file types), keeps the C library's number format to the C locale and, as a last line of
// defence, turns an error that escaped a handler's guard into the error dialog.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    void setDialogs(Dialogs* dialogs) { m_dialogs = dialogs; }
    bool notify(QObject* receiver, QEvent* event) override;

    // Puts the process into the program's language and number settings; also used by tests.
    static void applyLocaleRules();

private:
    Dialogs* m_dialogs = nullptr;
};
