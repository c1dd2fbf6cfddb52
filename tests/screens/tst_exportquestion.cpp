// The question before an export is written with its secrets in the clear:
// the sheet opens while an export awaits the answer, "Salvar sem esconder"
// answers yes, and "Cancelar" or Escape answer no; a second question while
// one is open is answered no at once.

#include "store/StoreTestEnv.h"
#include "support/ScreenTest.h"

#include "Export/ExportQuestion.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray sheetQml = R"(import QtQuick
import Varnel.Design
import Varnel.Screens
Rectangle {
    color: Theme.windowBackground
    ExportQuestionSheet {}
})";

} // namespace

class ExportQuestionTest : public QObject
{
    Q_OBJECT

    std::optional<bool> answer;
    int answered = 0;

private Q_SLOTS:
    void initTestCase() { StoreTest::isolateProcess(); }

    void init()
    {
        answer.reset();
        answered = 0;
    }

    // The pane is not made until the first question: few starts ask one.
    void thePaneIsMadeOnTheFirstQuestion()
    {
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml, {720, 420}));
        QVERIFY(screen.nextFrame());
        const auto save = [&] { return screen.rootObject()->findChild<QQuickItem *>(u"exportQuestionSave"_s); };
        QVERIFY(!save());
        const auto run = [this]() -> QCoro::Task<void> {
            QCoro::Task<bool> asking = ExportQuestion::shared().ask(u"Consertar o login"_s);
            answer = co_await std::move(asking);
            ++answered;
        };
        QCoro::Task<void> job = run();
        QVERIFY(screen.waitUntil([&] { return save() && save()->isVisible(); }, u"the question"_s));
        QVERIFY(screen.item(u"exportQuestionMessage"_s)->property("text").toString().contains(u"\"Consertar o login\""_s));
        QVERIFY(screen.click(u"exportQuestionCancel"_s));
        QVERIFY(screen.waitUntil([&] { return answered == 1; }, u"the answer"_s));
        QCOMPARE(answer, std::optional<bool>(false));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("yes");
        QTest::newRow("save unmasked") << u"exportQuestionSave"_s << true;
        QTest::newRow("cancel") << u"exportQuestionCancel"_s << false;
        QTest::newRow("escape") << QString() << false;
    }

    void answers()
    {
        QFETCH(QString, how);
        QFETCH(bool, yes);
        ScreenTest screen;
        QVERIFY(screen.loadText(sheetQml, {720, 420}));
        // Named, so the closure outlives the waits.
        const auto run = [this]() -> QCoro::Task<void> {
            QCoro::Task<bool> asking = ExportQuestion::shared().ask(u"Consertar o login"_s);
            answer = co_await std::move(asking);
            ++answered;
        };
        QCoro::Task<void> job = run();
        QVERIFY(screen.waitUntil([&] { return screen.item(u"exportQuestionSave"_s) != nullptr; }, u"the question"_s));
        QVERIFY(screen.item(u"exportQuestionMessage"_s)->property("text").toString().contains(u"\"Consertar o login\""_s));
        QVERIFY(screen.allControlsNamed());
        if (yes)
            QVERIFY(screen.render(u"exportquestion"_s, u"open"_s));

        // Another export meanwhile is told no at once.
        std::optional<bool> second;
        const auto other = [&]() -> QCoro::Task<void> {
            QCoro::Task<bool> asking = ExportQuestion::shared().ask(u"outra"_s);
            second = co_await std::move(asking);
        };
        QCoro::Task<void> otherJob = other();
        QVERIFY(screen.waitUntil([&] { return second.has_value(); }, u"the second answer"_s));
        QCOMPARE(*second, false);

        if (how.isEmpty())
            QVERIFY(screen.key(Qt::Key_Escape));
        else
            QVERIFY(screen.click(how));
        QVERIFY(screen.waitUntil([&] { return answered == 1; }, u"the answer"_s));
        QCOMPARE(answer, std::optional<bool>(yes));
        QVERIFY(!ExportQuestion::shared().isOpen());
        QTest::qWait(50);
        QCOMPARE(answered, 1); // closing after the answer answers nothing more
    }
};

QTEST_MAIN(ExportQuestionTest)
#include "tst_exportquestion.moc"
