// The store's service slots: "none" until something is installed, the
// installed service while the object it lives in is alive, "none" again
// after.

#include "Store/StoreServices.h"

#include <QtTest>

#include <memory>

namespace {

// Tries the slots of StoreServices without a store. A fresh set must answer false or empty, and an
// installed service must answer in its place until its lifetime object dies or a null is
// installed. This poller answers true where the empty slot answers false, so one pollCodex call
// tells which of the two is in place.
class FollowingCodex final : public CodexPolling
{
public:
    bool pollCodex(const TaskItem &) override { return true; }
};

} // namespace

class ServicesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noneUntilInstalled()
    {
        StoreServices services;
        QVERIFY(!services.codex->pollCodex(TaskItem()));
        QVERIFY(!services.alerts->claimFirstMerge(QDateTime::currentDateTimeUtc()));
        QVERIFY(!services.demo->hasDemo());
        QVERIFY(!services.looks->generatesAvatars());
        QVERIFY(!services.browsers->answerBrowse(Decision(), true, false));
        QVERIFY(services.accounts->maestroBrief(Project(), {}, std::nullopt).isEmpty());
    }

    void installedServiceAnswersWhileItsObjectLives_data()
    {
        QTest::addColumn<bool>("withLifetime");
        QTest::addColumn<bool>("lifetimeGone");
        QTest::addColumn<bool>("answers");
        QTest::newRow("no lifetime given") << false << false << true;
        QTest::newRow("lifetime alive") << true << false << true;
        QTest::newRow("lifetime gone") << true << true << false;
    }

    void installedServiceAnswersWhileItsObjectLives()
    {
        QFETCH(bool, withLifetime);
        QFETCH(bool, lifetimeGone);
        QFETCH(bool, answers);
        StoreServices services;
        FollowingCodex codex;
        auto lifetime = std::make_unique<QObject>();
        // The poller itself lives to the end in the three rows, so the false expected in the last
        // one can come only from the death of the lifetime object.
        services.codex.install(&codex, withLifetime ? lifetime.get() : nullptr);
        if (lifetimeGone)
            lifetime.reset();
        QCOMPARE(services.codex->pollCodex(TaskItem()), answers);
    }

    void installingNothingGoesBackToNone()
    {
        StoreServices services;
        FollowingCodex codex;
        services.codex.install(&codex);
        // No lifetime was given above, so it is this null alone that brings the false answer back.
        services.codex.install(nullptr);
        QVERIFY(!services.codex->pollCodex(TaskItem()));
    }
};

QTEST_GUILESS_MAIN(ServicesTest)
#include "tst_services.moc"
