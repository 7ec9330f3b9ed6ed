#include "Application.h"

#include "Dialogs.h"
#include "Theme.h"
#include "core/AppError.h"

#include <QLocale>
#include <clocale>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    applyLocaleRules();
    setApplicationName(QStringLiteral("Vezerlopult"));
    setOrganizationName(QStringLiteral("Tarnoval"));
    setApplicationDisplayName(QStringLiteral("Tarnoval Kft. - Vezérlőpult"));
    // The program ends only when the main window or the login window is closed, from the
    // tray menu or for an installer; a window closed while the main window sits hidden in
    // the tray is not the end.
    setQuitOnLastWindowClosed(false);
    Theme::apply(*this);
}

void Application::applyLocaleRules()
{
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AppError& e) {
        if (m_dialogs)
            m_dialogs->error(nullptr, e.message());
    } catch (const std::exception& e) {
        if (m_dialogs)
            m_dialogs->error(nullptr, QString::fromLocal8Bit(e.what()));
    }
    return false;
}
