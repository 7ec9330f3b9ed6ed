#pragma once

#include <QString>

// What a database error means, in Hungarian, with its number for the operator:
// "a kiszolgáló nem válaszolt időben, vagy megszakadt a hálózati kapcsolat – hibakód: 2013".
// The client library's own texts are English and say nothing a user could act on; each of its
// numbers reads as a cause (an unknown one as a general one). So do the server's numbers of a
// refused login, an outage and a lock. Any other server text is kept before the number: it
// names the table, column or right involved. Without a number (0) the text stays as it is.
QString dbErrorCause(int code, const QString& driverText);
