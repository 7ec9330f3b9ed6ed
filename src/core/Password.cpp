/*
 * Checks a typed password against a stored value: a stored value opening with a "$id$" prefix is
 * hashed again from the typed text by crypt_r, with the stored value as the setting, and the
 * result is compared byte by byte; any other stored value must equal the typed text exactly.
 */
#include "Password.h"

#include <QRegularExpression>
#include <crypt.h>
#include <cstring>

namespace Password {

bool isCryptHash(const QString& stored)
{
    static const QRegularExpression re(QStringLiteral("^\\$[0-9a-z]+\\$"));
    return re.match(stored).hasMatch();
}

bool matches(const QString& typed, const QString& stored)
{
    if (!isCryptHash(stored))
        return typed == stored;
    const QByteArray key = typed.toUtf8();
    const QByteArray setting = stored.toUtf8();
    struct crypt_data data;
    std::memset(&data, 0, sizeof data);
    const char* out = crypt_r(key.constData(), setting.constData(), &data);
    // crypt_r signals failure with a null result or one that begins with '*', and either one
    // rejects the password.
    if (!out || out[0] == '*')
        return false;
    const QByteArray computed(out);
    // Compare in constant time: the stored hash is as long as the computed one.
    if (computed.size() != setting.size())
        return false;
    // Every byte's difference is ORed in, so the loop always runs the full length, wherever a
    // mismatch lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < computed.size(); ++i)
        diff |= static_cast<unsigned char>(computed[i] ^ setting[i]);
    return diff == 0;
}

} // namespace Password
