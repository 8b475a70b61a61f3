#pragma once

#include <QtTest>
#ifdef QT_WIDGETS_LIB
#include <QApplication>
using KalvorMediaTestApplication = QApplication;
#else
#include <QGuiApplication>
using KalvorMediaTestApplication = QGuiApplication;
#endif
#include <cstdio>
#include <cstdlib>

// The test main for tests that start Qt Multimedia's backend. Qt 6.4's PulseAudio engine, started
// with it, is torn down by a static destructor while its main-loop thread still runs, and libpulse
// aborts now and then in that race, after every test has passed. The process ends with the tests'
// result once they are done, before the static destructors run.
#define KALVOR_MEDIA_TEST_MAIN(TestObject)                  \
    int main(int argc, char** argv)                         \
    {                                                       \
        KalvorMediaTestApplication application(argc, argv); \
        TestObject test;                                    \
        QTEST_SET_MAIN_SOURCE_PATH                          \
        const int result = QTest::qExec(&test, argc, argv); \
        std::fflush(nullptr);                               \
        std::_Exit(result);                                 \
    }
