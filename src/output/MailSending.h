#pragma once

#include "core/AppConfig.h"
#include "output/Mail.h"

class FormBase;

// Sends one message from a window, as every sending window does: a wait cursor while the
// program blocks; "FIGYELEM!!!!..." when no session stood (nothing sent); an AppError for
// the window's error guard when the message was refused or sending failed; the
// confirmation naming the recipient field when sent. True when sent.
bool sendMailFrom(FormBase& form, const Mail::Server& server, const Mail::Message& message,
                  const QString& recipientField);

// A port field's text as a number; throws AppError for anything but 1-65535.
int smtpPort(const QString& text);

// The configured SMTP server ([smtp] host, port, ca_file) with one account's login; the
// login falls back to the sender address when the account names no user.
Mail::Server configuredServer(const AppConfig& config, const QString& user, const QString& password,
                              const QString& senderAddress);
