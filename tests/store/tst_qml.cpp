// The store as QML sees it: bindings read its fields (lists of records,
// ids) and its settings and follow their changes; writes from QML reach the
// settings.
// Also the avatar operations that the agents screen calls.

#include "support/FakeStoreServices.h"
#include "store/StoreTestEnv.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"

#include "Shared/Models.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>

// Runs two separate cases on an AppStore that each builds for itself. The first compiles a small
// QML object whose bindings read the Store, Settings, Navigation and Models singletons, then
// changes tasks, selection and theme from either side and compares both views. The second swaps in
// its own look functions and follows one profile's picture file through copying, reset and
// generation; its steps build on each other, since the version counter runs on from 0 to 5. The
// plugin import links the QML module into this program, so that `import Varnel.Screens` resolves.
Q_IMPORT_QML_PLUGIN(Varnel_ScreensPlugin)

using namespace StoreTest;

class QmlTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }
    // QtTest calls this before each case, after initTestCase has run once, so the reset comes
    // before a case builds its store.
    void init() { resetCase(); }

    void bindingsFollowTheStore()
    {
        AppStore store;
        const Project p = makeProject(QStringLiteral("loja"));
        TaskItem t = makeTask(p.id, QStringLiteral("cupom"));
        store.catalog().setProjects({p});
        store.setTasks({t});

        // QML reads the store as the app does: the Store and Settings
        // singletons, here this fixture and its settings.
        AppStore::setShared(&store);
        // Declared after the store, the engine and the object made from it are destroyed before
        // it, so no binding outlives the store it reads.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        // The bindings test the length before reading index 0 and the selected task before its
        // title, so they also hold with nothing there. hasSelection compares with undefined, so an
        // absent selection has to reach QML as undefined for it to be false.
        component.setData(R"(
            import QtQml
            import Varnel.Screens
            QtObject {
                property int count: Store.tasks.length
                property string firstTitle: Store.tasks.length > 0 ? Store.tasks[0].title : ""
                property string firstStatus: Store.tasks.length > 0 ? Store.tasks[0].status : ""
                property string theme: Settings.theme
                property bool hasSelection: Navigation.selectedTaskID !== undefined
                property string selectedTitle: Store.selectedTask ? Store.selectedTask.title : ""
                property var toasts: Models.toasts
                function pickLight() { Settings.theme = "light" }
                function leave() { Navigation.goHome() }
            })",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));

        QCOMPARE(object->property("count").toInt(), 1);
        QCOMPARE(object->property("firstTitle").toString(), QStringLiteral("cupom"));
        QCOMPARE(object->property("firstStatus").toString(), QStringLiteral("idle"));
        QCOMPARE(object->property("theme").toString(), QStringLiteral("dark"));
        QCOMPARE(object->property("hasSelection").toBool(), false);
        // The shared models are the store's own set.
        QCOMPARE(object->property("toasts").value<QObject *>(), static_cast<QObject *>(Models::of(&store)->toasts()));

        // No event loop runs between this call and the comparisons, so the change signals have to
        // fire, and the bindings re-evaluate, before update returns.
        store.update(t.id, [](TaskItem &item) {
            item.title = QStringLiteral("cupom novo");
            item.status = TaskStatus::running;
        });
        QCOMPARE(object->property("firstTitle").toString(), QStringLiteral("cupom novo"));
        QCOMPARE(object->property("firstStatus").toString(), QStringLiteral("running"));

        store.open(t.id);
        QCOMPARE(object->property("hasSelection").toBool(), true);
        QCOMPARE(object->property("selectedTitle").toString(), QStringLiteral("cupom novo"));
        // The selection is cleared from QML and then read from both sides, which shows that the
        // Navigation singleton is this store's own navigation.
        QMetaObject::invokeMethod(object.get(), "leave");
        QVERIFY(!store.navigation().selectedTaskID());
        QCOMPARE(object->property("hasSelection").toBool(), false);

        QMetaObject::invokeMethod(object.get(), "pickLight");
        QCOMPARE(store.settings().theme(), AppTheme::light);
        QCOMPARE(object->property("theme").toString(), QStringLiteral("light"));
    }

    void avatarOperations()
    {
        AppStore store;
        AgentProfile profile;
        QTemporaryDir gallery;
        const QString picture = gallery.filePath(QStringLiteral("coruja.png"));
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture));
        // An empty path stands for a name the gallery doesn't have. The call with "nenhuma" below
        // relies on it: no picture, no error, and the version stays 0.
        fakeLooks(store).galleryAvatar = [&](const QString &name) {
            return name == QStringLiteral("coruja") ? picture : QString();
        };
        QStringList dropped;
        fakeLooks(store).dropAvatarCache = [&](const QString &path) { dropped.append(path); };
        // The name depends on the profile id alone, in upper case without braces, so a new picture
        // takes the path of the old one. That is why the cached image for this path has to be
        // dropped on a change.
        const QString file = QDir(AppStore::avatarFolder())
                                 .filePath(profile.id.toString(QUuid::WithoutBraces).toUpper()
                                           + QStringLiteral(".png"));

        store.useGalleryAvatar(QStringLiteral("nenhuma"), profile);
        QCOMPARE(store.live().avatarVersion(), 0);
        QVERIFY(!store.navigation().errorMessage());

        store.useGalleryAvatar(QStringLiteral("coruja"), profile);
        QTRY_COMPARE(store.live().avatarVersion(), 1);
        QVERIFY(QFile::exists(file));
        QCOMPARE(dropped, QStringList{file});
        // An unreadable gallery file leaves the picture and says so.
        fakeLooks(store).galleryAvatar = [&](const QString &) { return gallery.filePath(QStringLiteral("sumiu.png")); };
        store.useGalleryAvatar(QStringLiteral("sumiu"), profile);
        QTRY_VERIFY(store.navigation().errorMessage());
        QVERIFY(store.navigation().errorMessage()->startsWith(QStringLiteral("Não deu pra trocar o avatar.\n\n")));
        QVERIFY(QFile::exists(file));
        QCOMPARE(store.live().avatarVersion(), 1);
        fakeLooks(store).galleryAvatar = [&](const QString &name) {
            return name == QStringLiteral("coruja") ? picture : QString();
        };

        // A second copy replaces the first whole; the old one stays until then.
        store.useGalleryAvatar(QStringLiteral("coruja"), profile);
        // Checked before events are processed again: the earlier picture must not be removed while
        // its replacement is still on its way.
        QVERIFY(QFile::exists(file));
        QTRY_COMPARE(store.live().avatarVersion(), 2);
        QCOMPARE(QImage(file).size(), QSize(4, 4));

        store.resetAvatar(profile);
        QTRY_COMPARE(store.live().avatarVersion(), 3);
        QVERIFY(!QFile::exists(file));
        store.resetAvatar(profile); // nothing there: still counts
        QTRY_COMPARE(store.live().avatarVersion(), 4);

        // Generation: one at a time per profile, its result stored.
        QByteArray png;
        {
            // The inner scope ends the buffer before png is handed to the generator, so the bytes
            // are complete by then.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        std::atomic<int> runs{0};
        QString usedCommand;
        AgentProfile codex;
        codex.kind = AgentKind::codex;
        // The blanks at both ends are deliberate: the generator must get "codex --profile work".
        // The command comes from the codex profile in the catalog, not from the profile whose
        // picture is made.
        codex.command = QStringLiteral("  codex --profile work ");
        store.catalog().setProfiles({codex});
        fakeLooks(store).generateAvatar = [&](const QString &, const QString &command) {
            ++runs;
            usedCommand = command;
            // The pause keeps the first run going while the second call arrives, so that call
            // finds the profile id in generatingAvatars and starts nothing: two calls, one run.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return png;
        };
        store.generateAvatar(profile);
        store.generateAvatar(profile);
        QVERIFY(store.live().generatingAvatars().contains(profile.id));
        // The file and the version are compared right after this wait, so both must be in place by
        // the time the id leaves the set.
        QTRY_VERIFY(!store.live().generatingAvatars().contains(profile.id));
        QCOMPARE(runs.load(), 1);
        QCOMPARE(usedCommand, QStringLiteral("codex --profile work"));
        QVERIFY(QFile::exists(file));
        QCOMPARE(store.live().avatarVersion(), 5);

        // The return type is spelled out because a body that only throws would be deduced as void.
        // The exception's text must end up after the heading and a blank line, and the id must
        // leave the set after a failure too.
        fakeLooks(store).generateAvatar = [](const QString &, const QString &) -> QByteArray {
            throw std::runtime_error("O Codex não gerou a imagem.");
        };
        store.generateAvatar(profile);
        QTRY_VERIFY(!store.live().generatingAvatars().contains(profile.id));
        QCOMPARE(*store.navigation().errorMessage(),
                 QStringLiteral("Não deu pra gerar o avatar.\n\nO Codex não gerou a imagem."));
    }
};

QTEST_MAIN(QmlTest)
#include "tst_qml.moc"
