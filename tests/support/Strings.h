#pragma once

#include <QStringList>
#include <initializer_list>

// Expected texts written as UTF-8 literals.
inline QStringList strings(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list << QString::fromUtf8(t);
    return list;
}
