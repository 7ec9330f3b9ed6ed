#include "Application.h"

#include "Dialogs.h"
#include "Theme.h"
#include "core/AppError.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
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
    // Qt's own texts (the file dialog, standard buttons, the overwrite question) in the plant's
    // language; without the translation files they stay in English.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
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
