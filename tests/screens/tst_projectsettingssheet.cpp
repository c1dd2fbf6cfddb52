// The real project settings sheet over a fixture store: every section shown
// and named, edits typed and clicked into the budget and the copy's
// environment reach the project only through "Salvar", which closes once
// the state is on disk; and the secrets section against the test keyring,
// clicked through adding, showing and deleting.

#include "store/StoreTestEnv.h"
#include "Store/Navigation.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Model/AgentProfile.h"
#include "ProjectSecrets/ProjectSecretsModel.h"
#include "Secrets/SecretsStore.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// QUuid prints lower-case hex, and this raises it to upper case. The same text goes to the
// keychain calls and into the QML's projectId, so both look under one key.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// The flickable inside the scroll view is found by class name, which also matches subclasses and
// needs no private Qt header. The first match in the walk wins; null means none, so callers check
// before they read its geometry.
QQuickItem *flickableOf(QQuickItem *scrollView)
{
    for (QQuickItem *item : ItemTree::descendants(scrollView))
        if (item->inherits("QQuickFlickable"))
            return item;
    return nullptr;
}

// The visible items of that name, top to bottom.
QList<QQuickItem *> named(QQuickItem *root, const QString &name)
{
    // isVisible() says nothing about scrolling: an item far below the viewport still counts. That
    // lets the tests find a control first and scroll to it afterwards.
    QList<QQuickItem *> out;
    for (QQuickItem *item : ItemTree::descendants(root))
        if (item->objectName() == name && item->isVisible())
            out.append(item);
    // Sorted by scene position, since the order of the item tree need not be the order on screen.
    // The secrets test relies on this to take the first button as the top row's.
    std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene({}).y() < b->mapToScene({}).y();
    });
    return out;
}

// Null while nothing matches, so it serves directly as a waitUntil condition. With several matches
// it gives the topmost.
QQuickItem *find(QQuickItem *root, const QString &name)
{
    const QList<QQuickItem *> found = named(root, name);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// The QML under test is handed no store, so init() publishes a fresh one as the shared store for
// each test and cleanup() withdraws it. The sheet is driven through navigation: setting the
// editing project id opens it, and the id becoming empty is how the tests see it closed.
class TestProjectSettingsSheet : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // The fixture as it was before editing. The store holds its own copy, so tests use this one
    // for the id and for the values that must come through unchanged.
    Project project;

private Q_SLOTS:
    void initTestCase() { isolateProcess(); }

    void init()
    {
        resetCase();
        store = std::make_unique<AppStore>();
        project = Project{};
        project.name = u"loja"_s;
        project.path = home();
        project.memory = u"- usamos pnpm"_s;
        project.budgetTokens = 200000;
        project.copyFiles = u".env"_s;
        AgentProfile reviewer = AgentProfile::ofKind(AgentKind::codex);
        reviewer.name = u"Codex da empresa"_s;
        store->catalog().setProfiles({reviewer});
        // Set before setProjects(), because the store gets a copy of the project as it stands at
        // that call. The reviewer's profile is already in the catalog by then, so the id refers to
        // something that exists.
        project.autoReviewer = reviewer.id;
        store->catalog().setProjects({project});
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        // Withdrawn before the store is destroyed, so the shared pointer never refers to a dead
        // object.
        AppStore::setShared(nullptr);
        store.reset();
    }

    void everySectionShownNamedAndSaved()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { color: Theme.panel\n SavedPromptsSheet {} }\n",
                                {700, 760}));
        store->navigation().setEditingProjectID(project.id);
        QVERIFY(screen.waitUntil([&] { return find(screen.window()->contentItem(), u"projectSettingsScroll"_s); },
                                 u"the sheet"_s));
        // One more frame after the scroll area appears, so the layout has run before the content
        // height is read below.
        QVERIFY(screen.nextFrame());
        QQuickItem *flick = flickableOf(find(screen.window()->contentItem(), u"projectSettingsScroll"_s));
        QVERIFY(flick);
        // The furthest the content can scroll: content height less the viewport's. With 1500 of
        // content in a viewport of 600 it is 900, and the stops below fall at 0, 225, 450, 675 and
        // 900. It must be above zero, both for the stops to differ and for the clamp further down
        // to have a valid range.
        const qreal end = flick->property("contentHeight").toReal() - flick->height();
        QVERIFY(end > 0);
        // Top to bottom, a picture every part of a page, so every section is seen.
        const QList<std::pair<QString, qreal>> stops{
            {u"top"_s, 0}, {u"prompts"_s, end * 0.25}, {u"budgets"_s, end * 0.5},
            {u"environment"_s, end * 0.75}, {u"rules"_s, end}};
        for (const auto &[name, y] : stops) {
            flick->setProperty("contentY", y);
            QVERIFY(screen.nextFrame());
            QVERIFY(screen.allControlsNamed());
            QVERIFY(screen.render(u"projectsettings"_s, name));
        }

        // Scrolls the control into the middle of the sheet's scroll area.
        auto bringIntoView = [&](const QString &name) {
            // Looked up anew on each call by name. A missing control returns false, so the
            // caller's QVERIFY fails there instead of on a null pointer.
            QQuickItem *item = find(screen.window()->contentItem(), name);
            if (!item)
                return false;
            auto *content = flick->property("contentItem").value<QQuickItem *>();
            // Mapped to the content item, not the viewport, so the result does not depend on how
            // far the sheet is scrolled already. Taking off half the viewport puts the control's
            // top edge in the middle: at 1000 in a viewport of 600, contentY becomes 700.
            const qreal y = item->mapToItem(content, QPointF()).y() - flick->height() / 2;
            // Flickable does not hold a contentY set from code within its bounds. A control at 100
            // in that same viewport would ask for -200 and leave a gap above the content, so it is
            // clamped to 0.
            flick->setProperty("contentY", std::clamp(y, 0.0, end));
            return screen.nextFrame();
        };
        QVERIFY(bringIntoView(u"settingsBudgetMinutes"_s));
        QVERIFY(screen.click(u"settingsBudgetMinutes"_s));
        // The spaces are deliberate input: the saved budget is expected to be plain 45, so blanks
        // around the number must not matter.
        QVERIFY(screen.type(u" 45 "_s));
        QVERIFY(bringIntoView(u"settingsEnvFile"_s));
        QVERIFY(screen.click(u"settingsEnvFile"_s));
        QVERIFY(screen.type(u".env.local"_s));
        QVERIFY(bringIntoView(u"settingsShareDeps"_s));
        // The fixture leaves shareDeps unset. One click is expected to store an explicit false,
        // not to leave the optional empty.
        QVERIFY(screen.click(u"settingsShareDeps"_s));
        QVERIFY(!store->project(project.id)->budgetMinutes); // nothing before "Salvar"

        QVERIFY(screen.click(u"savedPromptsSave"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().editingProjectID().has_value(); },
                                 u"the sheet to close once saved"_s, 10000));
        // Edited and untouched fields are checked together. The token budget and the reviewer were
        // never clicked, so they show that saving writes back what the sheet was opened with and
        // does not reset it.
        const Project p = *store->project(project.id);
        QCOMPARE(p.budgetMinutes, std::optional<qint64>(45));
        QCOMPARE(p.budgetTokens, std::optional<qint64>(200000));
        QCOMPARE(p.shareDeps, std::optional<bool>(false));
        QCOMPARE(p.envFile, std::optional<QString>(u".env.local"_s));
        QCOMPARE(p.autoReviewer, project.autoReviewer);
        QVERIFY(QFile::exists(statePath()));
    }

    void cancelLeavesTheProjectAsItWas()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { color: Theme.panel\n SavedPromptsSheet {} }\n",
                                {700, 760}));
        store->navigation().setEditingProjectID(project.id);
        QVERIFY(screen.waitUntil([&] { return find(screen.window()->contentItem(), u"settingsName"_s); },
                                 u"the sheet"_s));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.click(u"settingsName"_s));
        // A real edit has to be pending, or the unchanged name at the end would prove nothing
        // about cancelling.
        QVERIFY(screen.type(u" nova"_s));
        QVERIFY(screen.click(u"sheetCloseButton_projectSettings"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().editingProjectID().has_value(); },
                                 u"the sheet to close"_s));
        QCOMPARE(store->project(project.id)->name, u"loja"_s);
    }

    // Return in a one-line field is "Salvar".
    void returnSaves()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { color: Theme.panel\n SavedPromptsSheet {} }\n",
                                {700, 760}));
        store->navigation().setEditingProjectID(project.id);
        QVERIFY(screen.waitUntil([&] { return find(screen.window()->contentItem(), u"settingsName"_s); },
                                 u"the sheet"_s));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.click(u"settingsName"_s));
        // The click leaves the caret after the existing text, so the typed part is added to "loja"
        // and the result is "loja nova". The newline at the end stands for the Return key; no
        // button is clicked in this test.
        QVERIFY(screen.type(u" nova\n"_s));
        QVERIFY(screen.waitUntil([&] { return !store->navigation().editingProjectID().has_value(); },
                                 u"the sheet to close once saved"_s, 10000));
        QCOMPARE(store->project(project.id)->name, u"loja nova"_s);
    }

    // The sheet's title is a heading, and so is each section's. A control
    // far down the column that takes the keyboard, by a screen reader's
    // focus or by Tab, is scrolled into view, so it can be clicked where it
    // shows.
    void headingAndControlsBroughtIntoView()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                "Rectangle { color: Theme.panel\n SavedPromptsSheet {} }\n",
                                {700, 760}));
        store->navigation().setEditingProjectID(project.id);
        // Waiting on a control low in the column is enough to know the sheet is built, since the
        // lookup does not need it to be scrolled into view.
        QVERIFY(screen.waitUntil([&] { return find(screen.window()->contentItem(), u"secretAdd"_s); },
                                 u"the sheet"_s));
        QVERIFY(screen.nextFrame());
        QStringList headings;
        // Headings are gathered through the accessibility interfaces, as a screen reader would
        // meet them. Items without an interface give null, so the pointer is tested before the
        // role is asked for.
        for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
            if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item);
                a && item->isVisible() && a->role() == QAccessible::Heading)
                headings.append(a->text(QAccessible::Name));
        QVERIFY2(headings.contains(u"Ajustes do projeto"_s), qPrintable(headings.join(u", "_s)));
        QVERIFY2(headings.contains(u"Segredos"_s), qPrintable(headings.join(u", "_s)));

        QQuickItem *scroll = find(screen.window()->contentItem(), u"projectSettingsScroll"_s);
        QQuickItem *flick = flickableOf(scroll);
        QVERIFY(flick);
        auto shown = [&](QQuickItem *item) {
            // Mapped to the flickable itself, whose coordinates are the viewport's, so scrolling
            // changes the result. The whole height must fit: a button 30 high at 590 in a viewport
            // of 600 ends at 620 and does not count as shown.
            const QRectF r = item->mapRectToItem(flick, QRectF(0, 0, item->width(), item->height()));
            return r.top() >= 0 && r.bottom() <= flick->height();
        };
        QQuickItem *add = find(screen.window()->contentItem(), u"secretAdd"_s);
        // The button must start out of view, otherwise the later wait would pass without any
        // scrolling.
        QVERIFY(!shown(add));
        // What a screen reader's "grab focus" does.
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(add);
        QVERIFY(spoken && spoken->actionInterface());
        QVERIFY(spoken->actionInterface()->actionNames().contains(QAccessibleActionInterface::setFocusAction()));
        spoken->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QVERIFY(add->hasActiveFocus());
        QVERIFY(screen.waitUntil([&] { return shown(add); }, u"the button scrolled into view"_s));
        QVERIFY(screen.render(u"projectsettings"_s, u"secrets-in-view"_s));
        // Clicked where it shows, it opens the new secret's editor.
        QVERIFY(screen.click(add));
        QVERIFY(screen.waitUntil([&] { return find(screen.window()->contentItem(), u"secretName"_s); },
                                 u"the new secret's editor"_s));

        // Back to the top by keyboard: the name field, then Tab goes down
        // the column, each control in view as it takes the keyboard.
        flick->setProperty("contentY", 0);
        // The sheet is back at the top by now, so this click lands on the field and gives Tab a
        // known starting point.
        QVERIFY(screen.click(u"settingsName"_s));
        QQuickItem *last = nullptr;
        for (int i = 0; i < 12; ++i) {
            QVERIFY(screen.key(Qt::Key_Tab));
            QVERIFY(screen.nextFrame());
            QQuickItem *now = screen.window()->activeFocusItem();
            // Focus must exist and must have moved since the previous Tab. The message carries the
            // class name as well, because a focused item may have no object name, and it copes
            // with a null item.
            QVERIFY2(now && now != last, qPrintable(QString::number(i) + u" "_s + (now ? QString::fromUtf8(now->metaObject()->className()) + now->objectName() : QString())));
            // After a Tab there is one frame and no further wait, so the scroll has to follow the
            // focus within that frame.
            QVERIFY2(shown(now), qPrintable(now->objectName() + u" "_s + QString::number(i)));
            last = now;
        }
    }

    // The section works on the keychain the app uses, inside the test
    // session's own gnome-keyring; a fresh project id keeps it apart.
    void theSecretsEditor()
    {
        // QSKIP leaves the test function, so nothing below touches a keychain that does not
        // answer.
        if (!SecretsStore::available())
            QSKIP("Nenhum chaveiro do sistema respondeu no barramento de sessão: rode os testes com "
                  "scripts/test-session.sh, que inicia um gnome-keyring-daemon próprio.");
        const QString id = idText(QUuid::createUuid());
        SecretsStore keychain;
        // Both entries are stored before the section loads, so they have to come from its own
        // first read. Their names sort after "CHAVE", which matters when a row is deleted below.
        keychain.set(id, u"OPENAI_API_KEY"_s, u"sk-teste-123"_s);
        keychain.set(id, u"STRIPE_SECRET_KEY"_s, u"rk-teste-456"_s);

        ScreenTest screen;
        // The replacement is case-sensitive and hits each "ID" in the text. "projectId" is spelled
        // with a small d and is left alone; another capital "ID" added to this QML would be
        // replaced too.
        QVERIFY(screen.loadText(QByteArray("import QtQuick\nimport Varnel.Design\nimport Varnel.Screens\n"
                                           "Rectangle { color: Theme.raised\n"
                                           " ProjectSecretsSection { objectName: \"section\"; x: 16; y: 16;"
                                           " width: 540; projectId: \"ID\" } }\n").replace("ID", id.toUtf8()),
                                {572, 360}));
        // The model is taken from inside the loaded section, so the test can wait on its state
        // while the mouse and keyboard work on the real controls.
        auto *model = screen.rootObject()->findChild<ProjectSecretsModel *>();
        QVERIFY(model);
        QVERIFY(screen.waitUntil([&] { return model->rowCount() == 2; }, u"the names"_s, 10000));
        QVERIFY(screen.nextFrame());
        const QList<QQuickItem *> reveals = named(screen.window()->contentItem(), u"secretReveal"_s);
        QCOMPARE(reveals.size(), 2);
        // The list is sorted top to bottom, so the first button belongs to row 0, the index read
        // in the wait that follows.
        QVERIFY(screen.click(reveals.first()));
        QVERIFY(screen.waitUntil([&] {
            return model->data(model->index(0), ProjectSecretsModel::RevealedRole).toBool();
        }, u"the value shown"_s, 10000));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"projectsecrets"_s, u"list"_s));

        QVERIFY(screen.click(u"secretAdd"_s));
        QVERIFY(screen.nextFrame());
        // A screen reader finds both fields by name, the hidden value too.
        for (const QString &field : {u"secretName"_s, u"secretValue"_s}) {
            QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(screen.item(field));
            QVERIFY(spoken);
            QVERIFY2(!spoken->text(QAccessible::Name).isEmpty(), qPrintable(field));
        }
        QVERIFY(screen.click(u"secretName"_s));
        // A name starting with a digit is refused: the model must report a problem while the name
        // is being typed, before any attempt to save.
        QVERIFY(screen.type(u"1CHAVE"_s));
        QVERIFY(screen.nextFrame());
        QVERIFY(!model->nameProblem().isEmpty());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"projectsecrets"_s, u"editor-problem"_s));

        // The keyboard is still in the name field. Home and Delete take away the leading 1, which
        // turns "1CHAVE" into the valid "CHAVE".
        QVERIFY(screen.key(Qt::Key_Home));
        QVERIFY(screen.key(Qt::Key_Delete));
        QVERIFY(screen.click(u"secretValue"_s));
        // Return in the value field saves the secret, which brings the rows from two to three.
        QVERIFY(screen.type(u"valor-novo\n"_s));
        QVERIFY(screen.waitUntil([&] { return model->rowCount() == 3; }, u"the new secret"_s, 10000));
        // Read through the test's own SecretsStore, not the model, so it shows that the value
        // reached the keychain.
        QCOMPARE(keychain.value(id, u"CHAVE"_s), std::optional<QString>(u"valor-novo"_s));

        QVERIFY(screen.nextFrame());
        const QList<QQuickItem *> bins = named(screen.window()->contentItem(), u"secretRemove"_s);
        QCOMPARE(bins.size(), 3);
        // The new secret is on top, as CHAVE comes before OPENAI_API_KEY and STRIPE_SECRET_KEY.
        // The checks below depend on that order: they expect CHAVE to be the one deleted.
        QVERIFY(screen.click(bins.first()));
        QVERIFY(screen.waitUntil([&] { return find(screen.window()->contentItem(), u"secretRemoveConfirmButton"_s); },
                                 u"the confirmation"_s));
        QVERIFY(screen.nextFrame());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"projectsecrets"_s, u"confirm-delete"_s));
        QVERIFY(screen.click(u"secretRemoveConfirmButton"_s));
        QVERIFY(screen.waitUntil([&] { return model->rowCount() == 2; }, u"the deleted row to go"_s, 10000));
        QVERIFY(!model->names().contains(u"CHAVE"_s));
        // The row going from the list is not enough; the entry must be gone from the keychain as
        // well.
        QVERIFY(!keychain.value(id, u"CHAVE"_s).has_value());
        keychain.removeAll(id);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it
// for the test to link.
QTEST_MAIN(TestProjectSettingsSheet)
#include "tst_projectsettingssheet.moc"
