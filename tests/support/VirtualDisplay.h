#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A private X display (Xvfb) for a program that must draw the way a desktop
// does: through the xcb platform and OpenGL (Mesa), not the offscreen
// platform. Start it first thing in main(), before the QGuiApplication: it
// points DISPLAY at itself and the platform at xcb. The server ends with the
// object, or with the program if that is killed.
//
//     VirtualDisplay display;
//     if (!display.start())
//         return report(display.error());
//     QApplication app(argc, argv);
class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // Starts Xvfb with one screen of `width`×`height` and waits until it
    // takes clients. False, with error() saying why, when it could not.
    [[nodiscard]] bool start(int width = 1600, int height = 1000);
    QString error() const { return m_error; }
    // ":N", once started.
    QByteArray name() const { return m_name; }

private:
    pid_t m_server = -1;
    QByteArray m_name;
    QString m_error;
};

// The main() of a Qt Test program that draws on a virtual display of its
// own: the display first, then the application (at 96 dpi, so sizes in
// pixels are the same on every machine), then the tests of `TestObject`.
// The including file includes <QApplication>, <QtTest> and <cstdio>.
#define VIRTUAL_DISPLAY_TEST_MAIN(TestObject)                                                      \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        VirtualDisplay display;                                                                    \
        if (!display.start()) {                                                                    \
            std::fprintf(stderr, "FAIL!  : no virtual display: %s\n", qPrintable(display.error())); \
            return 1;                                                                              \
        }                                                                                          \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
