#pragma once

#include <QString>
#include <stdexcept>

// Every failure the user must hear about travels as an AppError up to the handler that
// started the work; the handler's guard shows its text in the error dialog.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A database error carries the server's own text (after a Hungarian lead) and, when the
// server gave one, its error number.
class DbError : public AppError {
public:
    explicit DbError(const QString& message, int serverCode = 0) : AppError(message), m_code(serverCode) {}
    int serverCode() const { return m_code; }

    // The code of a statement refused before reaching a server: no connection was ever opened.
    static constexpr int NotConnected = -1;

private:
    int m_code;
};

// The user cancelled long work: the work ends and nothing is reported.
class Cancelled : public AppError {
public:
    Cancelled() : AppError(QStringLiteral("Megszakítva.")) {}
};
