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
    // language; without the translation files they stay in English. The program's own catalogue
    // holds those Debian's leaves in English (the print dialog's options, the printer's
    // properties, file types); installed last, it is asked first.
    auto* qtTexts = new QTranslator(this);
    if (qtTexts->load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTexts);
    auto* gaps = new QTranslator(this);
    if (gaps->load(QStringLiteral("vezerlopult_hu"), QStringLiteral(":/translations")))
        installTranslator(gaps);
}

void Application::applyLocaleRules()
{
    // Qt's dialogs write dates, sizes and file types in the default locale's language. Data
    // never goes through it: every conversion between number and text names the C locale.
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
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
