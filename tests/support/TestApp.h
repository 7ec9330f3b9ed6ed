#pragma once

#include <QTest>

#include "ui/Application.h"

// The main() of every widget test: the program's application object (C number format,
// last-resort error guard) around a Qt Test class.
#define VZ_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char** argv)                                                                              \
    {                                                                                                            \
        Application app(argc, argv);                                                                             \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                 \
        TestClass test;                                                                                          \
        QTEST_SET_MAIN_SOURCE_PATH                                                                               \
        return QTest::qExec(&test, argc, argv);                                                                  \
    }
