#pragma once

#include <QString>

namespace Password {

// Checks a typed password against login.password: a stored crypt(3) hash ($y$, $6$, $5$,
// $2b$, ...) is verified with crypt; any other stored value is compared exactly.
bool matches(const QString& typed, const QString& stored);
bool isCryptHash(const QString& stored);

} // namespace Password
