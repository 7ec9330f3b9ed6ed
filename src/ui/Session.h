#pragma once

#include <QObject>
#include <QString>

// Who is logged in on this workstation and at which access level ("0" to "5"). Set only
// by a successful login; windows that depend on the level read it here.
class Session : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isLoggedIn() const { return m_loggedIn; }
    QString user() const { return m_user; }
    // "" before a login.
    QString level() const { return m_loggedIn ? m_level : QString(); }

    void logIn(const QString& user, const QString& level)
    {
        m_loggedIn = true;
        m_user = user;
        m_level = level;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    bool m_loggedIn = false;
    QString m_user;
    QString m_level;
};
