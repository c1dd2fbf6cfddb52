// The agents-and-accounts screen over a fixture store, driven by clicks: the
// cards and the settings, the empty state, a new agent made in the editor
// and saved, a card opened in the editor for every kind, the four switches,
// the costs button and the detection's busy look. Pictures dark and light.

#include "store/StoreTestEnv.h"
#include "support/ItemTree.h"
#include "support/ScreenTest.h"

#include "Agents/AgentCardsModel.h"
#include "Avatars/Avatars.h"
#include "Foundation/IdText.h"
#include "Sessions/PTYSessions.h"
#include "Store/AppSettings.h"
#include "Store/Navigation.h"
#include "Agents/AgentCardsModel.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QQuickWindow>
#include <QSettings>
#include <QAccessible>
#include <QtTest>

using namespace StoreTest;
using namespace Qt::StringLiterals;

namespace {

// The screen on the main panel's fill, as the window shows it.
const QByteArray screenQml = R"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.panel
    AgentsView { anchors.fill: parent }
})";

// Takes the first visible match, so a name that repeats on each card, such as cardSubtitle or
// cardEdit, needs that card as the scope. An item that exists but is hidden gives null like a
// missing one, which lets `!named(...)` mean "not on show". A null scope searches the whole
// window, so a caller that passes card(...) as the scope wants that card on screen first.
QQuickItem *named(ScreenTest &screen, const QString &name, QQuickItem *scope = nullptr)
{
    for (QQuickItem *item : ItemTree::descendants(scope ? scope : screen.window()->contentItem())) {
        if (item->objectName() == name && item->isVisible())
            return item;
    }
    return nullptr;
}

// An absent or hidden item reads as an empty string, so comparing with a non-empty text fails the
// check instead of dereferencing null.
QString textOf(ScreenTest &screen, const QString &name)
{
    QQuickItem *item = named(screen, name);
    return item ? item->property("text").toString() : QString();
}

// The editor has stopped growing and scrolling: its fields stay where a
// click lands.
bool settled(ScreenTest &screen)
{
    // With no editor on screen this is false, so a waitUntil on it keeps waiting while the sheet
    // is still opening.
    QQuickItem *editor = named(screen, u"profileEditor"_s);
    return editor && editor->property("settled").toBool();
}

// Fields the caller leaves alone keep the kind's defaults. The "1 de 2" chip relies on this: its
// limit of 2 is not set in fill().
AgentProfile profileOf(AgentKind kind, const QString &name)
{
    AgentProfile p = AgentProfile::ofKind(kind);
    p.name = name;
    return p;
}

} // namespace

// QtTest runs every private slot on one object of this class, with init() and cleanup() around
// each test function and each data row. The store is therefore new in each case, while the profile
// members keep their last values until fill() runs again.
class AgentsScreenTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Copies kept so that tests can find profiles by id later on. They match the catalogue only in
    // a test that has called fill().
    AgentProfile claude;
    AgentProfile codex;
    AgentProfile gemini;

    // Needs the store made by init(). It may run before the screen loads, as most tests do, or
    // after it, as the narrow grid test does to see the cards arrive in a live view.
    void fill()
    {
        claude = profileOf(AgentKind::claude, u"Claude pessoal"_s);
        claude.account = u"ana@exemplo.com"_s;
        claude.plan = u"Max 5x"_s;
        // Kept in the long form with the product in brackets. The card shortens it, and the
        // subtitle check expects just "v2.0.14".
        claude.version = u"2.0.14 (Claude Code)"_s;
        claude.strengths = u"frontend, testes"_s;
        claude.maxParallel = 3;
        codex = profileOf(AgentKind::codex, u"Codex trabalho"_s);
        codex.version = u"codex-cli 0.46.0"_s;
        codex.configDir = u"~/.codex-trabalho"_s;
        codex.autonomy = Autonomy::edits;
        // The empty name is deliberate: the card then goes by "Gemini CLI", and tests look it up
        // under that text.
        gemini = profileOf(AgentKind::gemini, QString());
        gemini.enabled = false;
        store->catalog().setProfiles({claude, codex, gemini});
        // Exactly one card carries the Maestro badge at the start, so the test has another card to
        // move it to.
        store->catalog().setMaestroProfileID(claude.id);
        // The Claude account knows both windows, the Codex one only the week.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        UsageInfo both;
        both.shortWindow = UsageWindow{62, now.addSecs(2 * 3600)};
        both.week = UsageWindow{91, now.addSecs(2 * 86400)};
        both.updated = now;
        // shortWindow stays unset here, and the Codex card must then leave out that bar while
        // still showing the week.
        UsageInfo week;
        week.week = UsageWindow{12, now.addSecs(5 * 86400)};
        week.updated = now;
        // Usage is keyed by profile id. The Gemini profile has no entry.
        store->live().setUsage({{claude.id, both}, {codex.id, week}});
        TaskItem busy;
        busy.title = u"Corrigir o login"_s;
        busy.agent = AgentKind::codex;
        // Tying the running task to the profile's id is what makes this card busy and what makes
        // the editor ask before removing the profile.
        busy.profileID = codex.id;
        busy.status = TaskStatus::running;
        store->setTasks({busy});
    }

    // The object name is the prefix plus the name shown on the card, so a nameless profile has to
    // be asked for by its displayed text. Gives null until the card is visible, which suits
    // waitUntil.
    QQuickItem *card(ScreenTest &screen, const QString &name)
    {
        return named(screen, u"profileCard_"_s + name);
    }

private Q_SLOTS:
    // Called once, ahead of the first init(), so it is done before any store is made.
    void initTestCase() { isolateProcess(); }

    void init()
    {
        // The reset precedes the new store, and the fakes go in before the store becomes the
        // shared one, so whatever reads the shared store finds it already prepared.
        resetCase();
        store = std::make_unique<AppStore>();
        fakeServices(*store);
        AppStore::setShared(store.get());
    }

    void cleanup()
    {
        // The shared pointer is cleared before the store is destroyed, so it never points at a
        // dead object. The ScreenTest is a local of the test function and is gone by now, even
        // when a failed check returned early.
        AppStore::setShared(nullptr);
        store.reset();
    }

    // Walks one screen through several states in a row, so the order matters: the Maestro move and
    // the switches build on what the earlier steps left behind.
    void cardsAndSettings()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(screenQml, {1180, 1000}));
        QVERIFY(screen.waitUntil([&] { return card(screen, u"Codex trabalho"_s); }, u"the cards"_s));
        QCOMPARE(textOf(screen, u"accountsLabelCount"_s), u"3"_s);
        QVERIFY(!named(screen, u"agentsEmpty"_s));
        QCOMPARE(textOf(screen, u"cardSubtitle"_s).isEmpty(), false);
        QQuickItem *first = card(screen, u"Claude pessoal"_s);
        // Traces fill() through the subtitle: the account is cut at the at sign to "ana", the plan
        // is taken as it is, and "2.0.14 (Claude Code)" becomes "v2.0.14".
        QCOMPARE(named(screen, u"cardSubtitle"_s, first)->property("text").toString(), u"ana · Max 5x · v2.0.14"_s);
        QVERIFY(named(screen, u"maestroBadge"_s, first));
        QVERIFY(named(screen, u"cardShortWindow"_s, first));
        QVERIFY(named(screen, u"cardWeekWindow"_s, first));
        QVERIFY(!named(screen, u"cardUsage"_s, first));
        // The current Maestro gets the badge and no button to become Maestro; the other cards are
        // where that button is looked for.
        QVERIFY(!named(screen, u"cardMakeMaestro"_s, first));
        QQuickItem *busy = card(screen, u"Codex trabalho"_s);
        // One running task belongs to this profile, and two is the kind's default for parallel
        // tasks.
        QCOMPARE(named(screen, u"chipBusy"_s, busy)->property("text").toString(), u"1 de 2 agora"_s);
        QVERIFY(!named(screen, u"cardShortWindow"_s, busy));
        QVERIFY(named(screen, u"cardWeekWindow"_s, busy));
        QQuickItem *off = card(screen, u"Gemini CLI"_s);
        QVERIFY(off);
        QVERIFY(named(screen, u"cardDisabled"_s, off));
        // Three cards side by side at this width.
        QCOMPARE(first->y(), off->y());
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"agents"_s, u"three-profiles"_s));

        // "Tornar maestro" moves the badge.
        QVERIFY(screen.click(named(screen, u"cardMakeMaestro"_s, busy)));
        // Compared as an optional, so having no Maestro at all counts as a mismatch and the wait
        // goes on.
        QVERIFY(screen.waitUntil([&] { return store->catalog().maestroProfileID() == std::optional<QUuid>(codex.id); },
                                 u"the new Maestro"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"cardMakeMaestro"_s, card(screen, u"Claude pessoal"_s)); },
                                 u"the old Maestro's button back"_s));

        // The switches write their settings.
        QVERIFY(screen.click(u"settingPersistSwitch"_s));
        // This switch is read back through PTYSessions and not through the store's settings,
        // unlike the three below.
        QVERIFY(screen.waitUntil([] { return !PTYSessions::enabled(); }, u"terminals no longer kept"_s));
        QVERIFY(screen.click(u"settingAutoSwitchSwitch"_s));
        QVERIFY(screen.waitUntil([&] { return !store->settings().autoSwitchAccounts(); }, u"no account switching"_s));
        // Checks the stored value as well as the live one: the key must hold something that reads
        // as the text "false".
        QCOMPARE(QSettings().value(u"varnel.accounts.autoswitch"_s).toString(), u"false"_s);
        QVERIFY(screen.click(u"settingTeamAloneSwitch"_s));
        QVERIFY(screen.waitUntil([&] { return !store->settings().teamActsAlone(); }, u"the team asks"_s));
        QVERIFY(screen.click(u"settingAutoArchiveSwitch"_s));
        QVERIFY(screen.waitUntil([&] { return !store->settings().autoArchiveClosedPRs(); }, u"no auto-archive"_s));
        // A change made elsewhere shows here.
        store->settings().setTeamActsAlone(true);
        // The switch was clicked off just above, so this also proves that a click does not cut its
        // tie to the setting. A plain assignment to `checked` in QML would break such a binding.
        QVERIFY(screen.waitUntil([&] { return named(screen, u"settingTeamAloneSwitch"_s)->property("checked").toBool(); },
                                 u"the switch follows the setting"_s));

        QVERIFY(screen.click(u"agentsCosts"_s));
        // Read straight after the click with no waiting, so the button has to change the
        // navigation by the time click returns.
        QVERIFY(store->navigation().showingCosts());

        // While a detection runs only its own button waits.
        store->live().setDetecting(true);
        // The flag is set by hand, so no real detection has to run for the busy title to appear.
        QVERIFY(screen.waitUntil([&] { return textOf(screen, u"agentsDetect"_s) == u"Procurando…"_s; }, u"the busy title"_s));
        QVERIFY(!named(screen, u"agentsDetect"_s)->isEnabled());
        QVERIFY(named(screen, u"agentsAdd"_s)->isEnabled());
        QVERIFY(named(screen, u"agentsCosts"_s)->isEnabled());
    }

    void emptyStateAndNarrowGrid()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(screenQml, {900, 900}));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"agentsEmpty"_s); }, u"the empty hint"_s));
        // With no profiles the count is hidden and does not show 0, while the note beside the
        // accounts stays.
        QVERIFY(!named(screen, u"accountsLabelCount"_s));
        QVERIFY(named(screen, u"accountsNote"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"agents"_s, u"empty"_s));

        // Filled with the screen already open, so the cards must appear through change signals and
        // not through a first load.
        fill();
        QVERIFY(screen.waitUntil([&] { return card(screen, u"Gemini CLI"_s); }, u"the cards"_s));
        // A card can exist before the grid has placed it. Waiting one frame lets the layout run,
        // so the y values compared next are final.
        QVERIFY(screen.nextFrame());
        // 900 points less the insets leaves room for two columns.
        QCOMPARE(card(screen, u"Claude pessoal"_s)->y(), card(screen, u"Codex trabalho"_s)->y());
        QVERIFY(card(screen, u"Gemini CLI"_s)->y() > card(screen, u"Claude pessoal"_s)->y());
    }

    void newAgentIsMadeInTheEditor()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(screenQml, {1180, 900}));
        QVERIFY(screen.click(u"agentsAdd"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"editorSave"_s); }, u"the editor"_s));
        QVERIFY(!named(screen, u"editorRemove"_s));
        // Typed keys go to whichever item has the focus, so typing before the cursor arrives would
        // lose the name. The field takes the focus by itself for a new agent only.
        QVERIFY(screen.waitUntil([&] { return named(screen, u"editorName"_s)->hasActiveFocus(); }, u"the name's cursor"_s));
        QVERIFY(screen.type(u"Claude trabalho"_s));
        QVERIFY(screen.click(u"chip_Max 20x"_s));
        // One press moves the limit from the default 2 to the 3 checked after saving.
        QVERIFY(screen.click(u"counterPlus"_s));
        // The height with the advanced section closed. It grows to 680 when the section opens and
        // must come back to exactly this value.
        QCOMPARE(named(screen, u"profileEditor"_s)->height(), 490.0);
        QCOMPARE(named(screen, u"editorBody"_s)->property("contentY").toDouble(), 0.0);
        QVERIFY(screen.click(u"editorAdvanced"_s));
        // The height and the scroll position are animated, so reading them or clicking a field
        // before they rest would catch a value in between.
        QVERIFY(screen.waitUntil([&] { return settled(screen); }, u"the editor settled"_s));
        // Grown, and scrolled so the section shows.
        QCOMPARE(named(screen, u"profileEditor"_s)->height(), 680.0);
        QVERIFY(named(screen, u"editorBody"_s)->property("contentY").toDouble() > 0);
        QVERIFY(screen.waitUntil([&] { return named(screen, u"editorFolder"_s); }, u"the advanced section"_s));
        QVERIFY(screen.click(u"editorFolder"_s));
        QVERIFY(screen.type(u"~/.claude-trabalho"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"agents-editor"_s, u"new"_s));
        // Closed again it shrinks back; what was typed inside stays.
        QVERIFY(screen.click(u"editorAdvanced"_s));
        QVERIFY(screen.waitUntil([&] { return settled(screen); }, u"the editor settled"_s));
        QCOMPARE(named(screen, u"profileEditor"_s)->height(), 490.0);
        // The folder field is gone from view at this point, so the configDir found after saving
        // can only come from the draft and not from the field.
        QVERIFY(!named(screen, u"editorFolder"_s));
        QVERIFY(screen.click(u"editorSave"_s));
        QVERIFY(screen.waitUntil([&] { return store->catalog().profiles().size() == 1; }, u"the saved profile"_s));
        const AgentProfile saved = store->catalog().profiles().first();
        QCOMPARE(saved.name, u"Claude trabalho"_s);
        QCOMPARE(saved.plan, u"Max 20x"_s);
        QCOMPARE(saved.maxParallel, 3);
        QCOMPARE(saved.configDir, u"~/.claude-trabalho"_s);
        // Never typed in this test; it is the default command of the Claude kind.
        QCOMPARE(saved.command, u"claude"_s);
        QVERIFY(screen.waitUntil([&] { return !named(screen, u"editorSave"_s); }, u"the sheet closed"_s));
        QVERIFY(screen.waitUntil([&] { return card(screen, u"Claude trabalho"_s); }, u"its card"_s));
    }

    void cancelDropsTheDraft()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(screenQml, {1180, 900}));
        QVERIFY(screen.waitUntil([&] { return card(screen, u"Codex trabalho"_s); }, u"the cards"_s));
        QVERIFY(screen.click(named(screen, u"cardEdit"_s, card(screen, u"Codex trabalho"_s))));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"editorName"_s); }, u"the editor"_s));
        QCOMPARE(textOf(screen, u"editorName"_s), u"Codex trabalho"_s);
        // Unlike a new agent, an existing one opens without the cursor in its name, hence the
        // click before typing.
        QVERIFY(!named(screen, u"editorName"_s)->hasActiveFocus());
        QVERIFY(screen.click(u"editorName"_s));
        QVERIFY(screen.type(u" novo"_s));
        QVERIFY(screen.click(u"editorCancel"_s));
        QVERIFY(screen.waitUntil([&] { return !named(screen, u"editorSave"_s); }, u"the sheet closed"_s));
        // Looked up by id, so the check would still find the profile had the draft's new name been
        // written to it.
        QCOMPARE(store->profile(codex.id)->name, u"Codex trabalho"_s);
    }

    void editorForEveryKind_data()
    {
        QTest::addColumn<QString>("kind");
        // Rows come from the list of kinds itself, so a kind added there is tested without
        // touching this file. The raw text serves as row name, as test data and later as picture
        // name.
        for (AgentKind k : allAgentKinds())
            QTest::newRow(qPrintable(rawText(k))) << rawText(k);
    }

    void editorForEveryKind()
    {
        QFETCH(QString, kind);
        // Dereferencing the optional is sound because each row's text came from rawText().
        AgentProfile p = profileOf(*agentKindFromRaw(kind), u"Conta "_s + label(*agentKindFromRaw(kind)));
        p.account = u"trabalho"_s;
        p.plan = u"Enterprise"_s; // not a suggestion: shown first
        p.extraEnv = u"MODO=rapido\nOPENAI_API_KEY="_s;
        store->catalog().setProfiles({p});
        ScreenTest screen;
        QVERIFY(screen.loadText(screenQml, {1180, 900}));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"cardEdit"_s); }, u"the card"_s));
        QVERIFY(screen.click(u"cardEdit"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"editorSave"_s); }, u"the editor"_s));
        QVERIFY(named(screen, u"chip_Enterprise"_s));
        const bool detects = kind == u"claude" || kind == u"codex";
        // Compares presence with expectation, so the button must be missing for the other kinds as
        // well as present for these two.
        QCOMPARE(named(screen, u"editorDetectPlan"_s) != nullptr, detects);
        QVERIFY(screen.click(u"editorAdvanced"_s));
        QVERIFY(screen.waitUntil([&] { return settled(screen); }, u"the editor settled"_s));
        // Waits for the remove button because the advanced section has it for every kind, whereas
        // the folder field depends on the kind.
        QVERIFY(screen.waitUntil([&] { return named(screen, u"editorRemove"_s); }, u"the advanced section"_s));
        const bool folder = kind == u"claude" || kind == u"codex" || kind == u"gemini";
        QCOMPARE(named(screen, u"editorFolder"_s) != nullptr, folder);
        // Only the end of the text is compared, which is the last variable: its name stays
        // readable and dots stand after the equals sign.
        QVERIFY(textOf(screen, u"editorEnv"_s).endsWith(u"OPENAI_API_KEY=••••••••"_s));
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"agents-editor"_s, kind));
    }

    // Each card's avatar button is called by its own agent's name, so a
    // screen reader tells two cards' buttons apart; while a picture is being
    // made the name says so.
    void avatarButtonsNameTheirAgent()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(screenQml, {1180, 900}));
        // Cleared on each try of the wait below, since an earlier try may have gathered only part
        // of the buttons and would leave duplicates.
        QList<QQuickItem *> buttons;
        QVERIFY(screen.waitUntil([&] {
            buttons.clear();
            for (QQuickItem *item : ItemTree::descendants(screen.window()->contentItem()))
                if (item->objectName() == u"avatarMenu"_s && item->isVisible())
                    buttons << item;
            return buttons.size() >= 2;
        }, u"two cards"_s));
        QStringList names;
        for (QQuickItem *button : buttons) {
            QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(button);
            QVERIFY(spoken);
            names << spoken->text(QAccessible::Name);
        }
        // removeDuplicates() returns how many strings it took out, so 0 means that no two buttons
        // share a name. On failure the joined names are printed.
        QVERIFY2(names.removeDuplicates() == 0, qPrintable(names.join(u" | "_s)));
        QVERIFY2(names.contains(u"O avatar de Claude pessoal (aparece na ilha e na orquestra)"_s), qPrintable(names.join(u" | "_s)));
        // The busy wording is asked of the model directly, with `true` for a picture in the
        // making, so no generation has to be started.
        QCOMPARE(AgentCardsModel::avatarLabel(u"Codex trabalho"_s, true), u"Gerando o avatar de Codex trabalho com o GPT…"_s);
    }

    // The avatar menu: a gallery picture becomes the profile's own (and the
    // card shows it), the default comes back; Return saves the editor and
    // Escape closes it without saving.
    void avatarMenuAndKeys()
    {
        // Lives until the test returns, so the picture file is still there when the gallery loads
        // it and when it is copied.
        QTemporaryDir pictures;
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(QColor(0xE5, 0x8A, 0x6B));
        const QString batuta = pictures.filePath(u"batuta.png"_s);
        QVERIFY(picture.save(batuta));
        // One picture on disk, the others the app's own (resources).
        fakeLooks(*store).galleryAvatar = [batuta](const QString &name) {
            return name == u"batuta" ? batuta : Avatars::galleryFile(name);
        };
        // A single profile means a single avatar button and a single edit button, so the lookups
        // below need no card as scope.
        const AgentProfile p = profileOf(AgentKind::claude, u"Solo"_s);
        store->catalog().setProfiles({p});
        ScreenTest screen;
        QVERIFY(screen.loadText(screenQml, {1180, 900}));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"avatarMenu"_s); }, u"the card"_s));
        QVERIFY(screen.click(u"avatarMenu"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"avatarGalleryOpen"_s); }, u"the avatar menu"_s));
        QVERIFY(screen.render(u"agents"_s, u"avatar-menu"_s));
        // The gallery shows its pictures, each named, in its order.
        QVERIFY(screen.click(u"avatarGalleryOpen"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"gallery_batuta"_s); }, u"the gallery"_s));
        for (const auto &[file, title] : AvatarGalleryModel::entries()) {
            QQuickItem *tile = named(screen, u"gallery_"_s + file);
            QVERIFY2(tile, qPrintable(file));
            QQuickItem *image = named(screen, u"galleryPicture_"_s + file, tile);
            QVERIFY2(image && image->isVisible(), qPrintable(file));
            // Status 1 is Image.Ready in Qt Quick. Waiting for it proves that the file was really
            // decoded, since an Image item is there and visible even when its source fails to
            // load.
            QVERIFY2(screen.waitUntil([&] { return image->property("status").toInt() == 1; }, u"picture "_s + file),
                     qPrintable(file));
            QVERIFY(image->width() >= 48);
            bool titled = false;
            for (QQuickItem *item : ItemTree::descendants(tile))
                titled = titled || (item->isVisible() && item->property("text").toString() == title);
            QVERIFY2(titled, qPrintable(title));
        }
        QVERIFY(screen.allControlsNamed());
        QVERIFY(screen.render(u"agents"_s, u"avatar-gallery"_s));
        // Read before the click, so the expected value is exactly one step up and a picture copied
        // twice would not pass.
        const int before = store->live().avatarVersion();
        QVERIFY(screen.click(u"gallery_batuta"_s));
        QVERIFY(screen.waitUntil([&] { return store->live().avatarVersion() == before + 1; }, u"the picture copied"_s));
        // The profile's own picture is a PNG named after its id, so renaming the profile further
        // down does not detach it.
        const QString own = QDir(AppStore::avatarFolder()).filePath(IdText::of(p.id) + u".png"_s);
        QVERIFY(QFile::exists(own));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"avatarPicture"_s, named(screen, u"avatarMenu"_s)); },
                                 u"the card showing the picture"_s));
        QVERIFY(screen.render(u"agents"_s, u"gallery-avatar"_s));
        QVERIFY(screen.click(u"avatarMenu"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"avatarReset"_s); }, u"the avatar menu"_s));
        QVERIFY(screen.click(u"avatarReset"_s));
        // Going back to the default deletes the file. The card is checked separately, because its
        // picture can change a little later than the disk.
        QVERIFY(screen.waitUntil([&] { return !QFile::exists(own); }, u"the file removed"_s));
        QVERIFY(screen.waitUntil([&] { return !named(screen, u"avatarPicture"_s, named(screen, u"avatarMenu"_s)); },
                                 u"the default picture back"_s));

        // Return in the name field saves; Escape closes without saving.
        QVERIFY(screen.click(u"cardEdit"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"editorName"_s); }, u"the editor"_s));
        QVERIFY(screen.click(u"editorName"_s));
        // The click puts the cursor wherever it lands in the text; End makes sure " 2" is added
        // after "Solo".
        QVERIFY(screen.key(Qt::Key_End));
        QVERIFY(screen.type(u" 2"_s));
        QVERIFY(screen.key(Qt::Key_Return));
        QVERIFY(screen.waitUntil([&] { return store->catalog().profiles().first().name == u"Solo 2"_s; }, u"saved by Return"_s));
        QVERIFY(screen.waitUntil([&] { return !named(screen, u"editorSave"_s); }, u"the sheet closed"_s));
        QVERIFY(screen.click(u"cardEdit"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"editorName"_s); }, u"the editor"_s));
        QVERIFY(screen.click(u"editorName"_s));
        // No End key this time: the text is thrown away, so it does not matter where it goes.
        QVERIFY(screen.type(u"xyz"_s));
        QVERIFY(screen.key(Qt::Key_Escape));
        QVERIFY(screen.waitUntil([&] { return !named(screen, u"editorSave"_s); }, u"the sheet closed"_s));
        QCOMPARE(store->catalog().profiles().first().name, u"Solo 2"_s);
    }

    // Relies on the running task that fill() gives to the Codex profile.
    void removingAProfileInUseAsksFirst()
    {
        fill();
        ScreenTest screen;
        QVERIFY(screen.loadText(screenQml, {1180, 900}));
        QVERIFY(screen.waitUntil([&] { return card(screen, u"Codex trabalho"_s); }, u"the cards"_s));
        QVERIFY(screen.click(named(screen, u"cardEdit"_s, card(screen, u"Codex trabalho"_s))));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"editorAdvanced"_s); }, u"the editor"_s));
        QVERIFY(screen.click(u"editorAdvanced"_s));
        QVERIFY(screen.waitUntil([&] { return settled(screen); }, u"the editor settled"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"editorRemove"_s); }, u"the remove button"_s));
        QVERIFY(screen.click(u"editorRemove"_s));
        QVERIFY(screen.waitUntil([&] { return named(screen, u"editorRemoveQuestion"_s); }, u"the question"_s));
        // The question changes the editor's content and can make it scroll again, so it has to
        // rest a second time before its buttons are clicked.
        QVERIFY(screen.waitUntil([&] { return settled(screen); }, u"the question in view"_s));
        QCOMPARE(textOf(screen, u"editorRemoveQuestion"_s), u"1 tarefa ainda usa este agente. Remover mesmo assim?"_s);
        QVERIFY(screen.render(u"agents-editor"_s, u"remove-question"_s));
        // Asking must not remove anything yet; the count drops to 2 only after the second button.
        QCOMPARE(store->catalog().profiles().size(), 3);
        QVERIFY(screen.click(u"editorRemoveAnyway"_s));
        QVERIFY(screen.waitUntil([&] { return store->catalog().profiles().size() == 2; }, u"the profile gone"_s));
        QVERIFY(screen.waitUntil([&] { return !card(screen, u"Codex trabalho"_s); }, u"its card gone"_s));
    }
};

// Supplies main(), which creates the application object and runs the slots. The moc include after
// it is needed because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AgentsScreenTest)
#include "tst_agentsscreen.moc"
