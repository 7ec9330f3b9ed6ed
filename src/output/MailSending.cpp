/*
 * Wraps Mail::send for windows and builds the server settings from the configuration. sendMailFrom
 * turns the three outcomes into a dialog, a thrown AppError or a confirmation, while smtpPort and
 * configuredServer validate and assemble the Server that is passed to it.
 */
#include "MailSending.h"

#include "core/AppError.h"
#include "core/Text.h"
#include "ui/FormBase.h"

#include <QApplication>

bool sendMailFrom(FormBase& form, const Mail::Server& server, const Mail::Message& message,
                  const QString& recipientField)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Mail::Result result = Mail::send(server, message);
    // The cursor is restored before any dialog or throw, so it never stays busy.
    QApplication::restoreOverrideCursor();
    switch (result.outcome) {
    case Mail::Outcome::NotConnected:
        form.dialogs().message(&form, Mail::notConnectedText());
        return false;
    case Mail::Outcome::Failed:
        throw AppError(result.error);
    case Mail::Outcome::Sent:
        break;
    }
    form.dialogs().message(&form, Mail::sentText(recipientField));
    return true;
}

int smtpPort(const QString& text)
{
    if (!Text::isInt(text) || Text::toInt(text) < 1 || Text::toInt(text) > 65535)
        throw AppError(QStringLiteral("Hibás SMTP port: \"%1\"").arg(text));
    return Text::toInt(text);
}

Mail::Server configuredServer(const AppConfig& config, const QString& user, const QString& password,
                              const QString& senderAddress)
{
    Mail::Server server;
    server.host = config.smtpHost.trimmed();
    server.port = smtpPort(config.smtpPort);
    // A blank user falls back to the trimmed sender address; the password is kept untrimmed.
    server.user = user.trimmed().isEmpty() ? senderAddress.trimmed() : user.trimmed();
    server.password = password;
    server.caFile = config.smtpCaFile;
    return server;
}
