// The texts of a permission request as the user reads them: the one-line
// preview of a plan (its lines without heading marks, joined by a middle
// dot, at most 300 characters), the subject (400) and the agent's reason
// (160), each cut by whole characters with "…".

#include "Model/ApprovalRequest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// Wraps a plan in the JSON of an ExitPlanMode call and parses it. The optional is handed on
// unopened, so that preview() can fail on a refused request instead of reading an empty one.
std::optional<ApprovalRequest> planRequest(const QString &plan)
{
    const QJsonObject root{{QStringLiteral("tool_name"), QStringLiteral("ExitPlanMode")},
                           {QStringLiteral("tool_input"), QJsonObject{{QStringLiteral("plan"), plan}}}};
    return ApprovalRequest::parse(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

} // namespace

class ApprovalTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preview_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("preview");
        const QString a = QStringLiteral("a");
        // The empty line is dropped before joining and the outer blanks of each line go, so the
        // text gives three parts.
        QTest::newRow("headings and steps") << QStringLiteral("## Passos\n1. Ler\n\n   2. Mudar  \n")
                                            << QStringLiteral("Passos · 1. Ler · 2. Mudar");
        QTest::newRow("mark without a blank") << QStringLiteral("#Título\ntexto # no meio")
                                              << QStringLiteral("Título · texto # no meio");
        // A line holding only marks isn't empty when the empty lines are dropped. It turns into an
        // empty part afterwards and still gets its dots, hence two in a row.
        QTest::newRow("line of marks only") << QStringLiteral("# Título\n###\nPasso")
                                            << QStringLiteral("Título ·  · Passo");
        QTest::newRow("300 characters") << a.repeated(300) << a.repeated(300);
        QTest::newRow("301 characters") << a.repeated(301) << a.repeated(299) + QStringLiteral("…");
        // The cut comes after joining: 200 letters, 3 for the dot with its blanks, 96 letters and
        // 1 for the ellipsis make 300. The removed heading mark takes no room.
        QTest::newRow("cut across lines") << a.repeated(200) + QStringLiteral("\n# ") + a.repeated(200)
                                          << a.repeated(200) + QStringLiteral(" · ") + a.repeated(96)
                + QStringLiteral("…");
        const QString emoji = QStringLiteral("😀");
        // Each emoji is two UTF-16 units, so 300 of them have a QString size of 600 and must still
        // pass uncut.
        QTest::newRow("emoji 300") << emoji.repeated(300) << emoji.repeated(300);
        QTest::newRow("emoji 301") << emoji.repeated(301) << emoji.repeated(299) + QStringLiteral("…");
        const QString accent = QStringLiteral("e\u0301");
        QTest::newRow("combining accent 301") << accent.repeated(301) << accent.repeated(299) + QStringLiteral("…");
        // A flag is two code points, or four UTF-16 units, yet counts as one character; a limit
        // counted in code points would already cut after 150 flags.
        const QString flag = QStringLiteral("🇧🇷");
        QTest::newRow("flags 301") << flag.repeated(301) << flag.repeated(299) + QStringLiteral("…");
    }

    void preview()
    {
        QFETCH(QString, plan);
        QFETCH(QString, preview);
        const std::optional<ApprovalRequest> request = planRequest(plan);
        QVERIFY(request);
        QCOMPARE(request->title, QStringLiteral("Plano pronto pra revisar"));
        // Only the preview is shortened. The plan itself keeps its marks and line breaks and loses
        // just its outer blanks.
        QCOMPARE(request->plan.value_or(QString()), plan.trimmed());
        QCOMPARE(request->detail.value_or(QString()), preview);
    }

    void subjectAndReasonCutWholeCharacters_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("ascii") << QStringLiteral("a");
        QTest::newRow("combining accent") << QStringLiteral("e\u0301");
        QTest::newRow("emoji") << QStringLiteral("😀");
        QTest::newRow("flag") << QStringLiteral("🇧🇷");
    }

    void subjectAndReasonCutWholeCharacters()
    {
        QFETCH(QString, unit);
        const auto bash = [](const QString &command, const QString &description) {
            const QJsonObject input{{QStringLiteral("command"), command}, {QStringLiteral("description"), description}};
            const QJsonObject root{{QStringLiteral("tool_name"), QStringLiteral("Bash")},
                                   {QStringLiteral("tool_input"), input}};
            return *ApprovalRequest::parse(QJsonDocument(root).toJson(QJsonDocument::Compact));
        };
        // Both fields sit exactly on their limits here. One unit more in each, as in the next
        // request, leaves 399 and 159 units plus the ellipsis, which counts towards the limit.
        const ApprovalRequest whole = bash(unit.repeated(400), unit.repeated(160));
        QCOMPARE(whole.detail.value_or(QString()), unit.repeated(400));
        QCOMPARE(whole.reason.value_or(QString()), unit.repeated(160));
        const ApprovalRequest cut = bash(unit.repeated(401), unit.repeated(161));
        QCOMPARE(cut.detail.value_or(QString()), unit.repeated(399) + QStringLiteral("…"));
        QCOMPARE(cut.reason.value_or(QString()), unit.repeated(159) + QStringLiteral("…"));
        // The rules still see the whole command.
        QCOMPARE(cut.raw.value_or(QString()), unit.repeated(401));
    }
};

QTEST_GUILESS_MAIN(ApprovalTextTest)
#include "tst_approvaltext.moc"
