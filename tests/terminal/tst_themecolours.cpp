// A live terminal on a screen takes the appearance the rest of the window
// has: switched between dark and light while it is shown, its text stays
// readable against the backdrop in both, whether the store holds the choice
// or (a view shown on its own) the setting does.

#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"

#include "Design/Theme.h"
#include "Terminal/TerminalEngine.h"
#include "Terminal/TerminalItem.h"
#include "Terminal/TerminalManager.h"
#include "Terminal/TerminalSession.h"
#include "Terminal/TerminalViews.h"

#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// Upper case and without braces, the form in which the QML below gets its taskId.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// A task without a session gives an empty string, so the waits can poll from before the host has
// opened its terminal.
QString screenText(const QUuid &id)
{
    TerminalSession *session = TerminalManager::shared().existingView(id);
    return session ? session->engine()->screenText().join(QLatin1Char('\n')) : QString();
}

// Turns an sRGB channel of 0 to 255 into linear light from 0 to 1. Very dark values follow a
// straight line and the rest a power curve: 10 / 255 is just under 0.03928 and takes the line, 11
// takes the curve.
double channel(double c)
{
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb rgb)
{
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps black from dividing by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class ThemeColoursTest : public QObject
{
    Q_OBJECT

private:
    // Serves as home, data root and worktree. As a member it outlasts every case, so no shell
    // loses its folder while running.
    QTemporaryDir terminalDir;

private Q_SLOTS:
    // The manager is shared by the whole process, so its environment and folders are set once,
    // before the first terminal opens.
    void initTestCase()
    {
        isolateProcess();
        TerminalManager &manager = TerminalManager::shared();
        QProcessEnvironment env;
        env.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
        env.insert(u"HOME"_s, terminalDir.path());
        env.insert(u"SHELL"_s, u"/bin/sh"_s);
        env.insert(u"LANG"_s, u"C.UTF-8"_s);
        manager.setApplicationEnvironment(env);
        manager.setToolFolder(terminalDir.filePath(u"bin"_s));
        manager.setDataRoot(terminalDir.filePath(u"home"_s));
    }

    void textContrastsInBothAppearances_data()
    {
        QTest::addColumn<bool>("storeHoldsChoice");
        QTest::newRow("the store holds the choice") << true;
        QTest::newRow("the setting holds the choice") << false;
    }

    void textContrastsInBothAppearances()
    {
        QFETCH(bool, storeHoldsChoice);
        resetCase();
        auto store = std::make_unique<AppStore>();
        AppStore::setShared(store.get());
        // The binding comes before setMode, so that the choice lands where this case wants it: in
        // the store, or in the setting when no store is bound.
        Theme::instance()->bindStore(storeHoldsChoice ? store.get() : nullptr);
        Theme::instance()->setMode(u"dark"_s);

        TaskItem task;
        task.title = u"Terminal"_s;
        task.agent = AgentKind::shell;
        task.worktree = terminalDir.path();
        store->editTasks([&](QList<TaskItem> &tasks) { tasks.append(task); });

        {
            // The inner scope takes the window down before the session is closed and the store is
            // let go further below.
            ScreenTest screen;
            QVERIFY(screen.loadText(u"import QtQuick\nimport Varnel.Design\nimport Varnel.Terminal\n"
                                    "Rectangle { color: Theme.panel\n"
                                    "TerminalHost { objectName: \"host\"; anchors.fill: parent; taskId: \"%1\";"
                                    " worktree: \"%2\" } }"_s
                                        .arg(idText(task.id), terminalDir.path())
                                        .toUtf8(),
                                    {640, 240}));
            QVERIFY(screen.waitUntil([&] { return !screenText(task.id).trimmed().isEmpty(); }, u"the prompt"_s));
            // A solid run of wide glyphs, so the strokes carry the text colour
            // itself and not only its blend with the backdrop.
            QVERIFY(TerminalManager::shared().type(u"printf '\\033[H\\033[2J%s\\n' MMMMMMMMMMMMMMMMMMMMMMMM\n"_s,
                                                  task.id));
            QVERIFY(screen.waitUntil([&] { return screenText(task.id).startsWith(u"MMMMMMMM"_s); },
                                     u"the printed line"_s));
            TerminalItem *terminal = TerminalViews::shared().item(task.id);
            QVERIFY(terminal);
            const QRectF area = terminal->mapRectToScene(QRectF(QPointF(), terminal->size()));
            const QSizeF cell = terminal->cellSize();
            // The printed line is the screen's first row.
            const QRect textRow = QRectF(area.x(), area.y(), cell.width() * 24, cell.height())
                                      .toAlignedRect();

            // One render gives both pictures read below, so the same live terminal is seen in dark
            // and in light.
            QVERIFY(screen.render(u"terminal"_s, u"theme-colours"_s));
            for (const bool dark : {true, false}) {
                const QImage picture =
                    QImage(ScreenTest::renderPath(u"terminal"_s, u"theme-colours"_s, dark ? u"dark"_s : u"light"_s))
                        .convertToFormat(QImage::Format_RGB32);
                QVERIFY(!picture.isNull());
                // Sampled 4 pixels in from the bottom right corner, far from the text in the top
                // rows. It must be the panel colour exactly, or the contrast would be measured
                // against the wrong backdrop.
                const QRgb backdrop = picture.pixel(int(area.right()) - 4, int(area.bottom()) - 4);
                QCOMPARE(backdrop, Theme::instance()->tokenFor(u"panel"_s, dark).rgb());
                // Starting from the backdrop means a contrast of 1, so a row without text fails
                // the check. The loop keeps the pixel that stands out most, because the edges of
                // the letters are blends that would understate the text colour.
                QRgb ink = backdrop;
                for (int y = textRow.top(); y <= textRow.bottom(); ++y) {
                    for (int x = textRow.left(); x <= textRow.right(); ++x) {
                        const QRgb p = picture.pixel(x, y);
                        if (contrast(p, backdrop) > contrast(ink, backdrop))
                            ink = p;
                    }
                }
                QVERIFY2(contrast(ink, backdrop) >= 7.0,
                         qPrintable(u"%1: text %2 on %3, contrast %4"_s.arg(dark ? u"dark"_s : u"light"_s,
                                                                           QColor(ink).name(), QColor(backdrop).name())
                                        .arg(contrast(ink, backdrop), 0, 'f', 2)));
            }
        }
        // The theme and the shared pointer still refer to the store, which is destroyed when this
        // function returns, so both must be cleared first.
        TerminalManager::shared().close(task.id);
        Theme::instance()->bindStore(nullptr);
        AppStore::setShared(nullptr);
    }
};

QTEST_MAIN(ThemeColoursTest)
#include "tst_themecolours.moc"
