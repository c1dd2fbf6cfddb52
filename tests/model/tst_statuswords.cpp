/*
 * Checks the Portuguese words shown for a task status, both as the label of one task and as the
 * title of a group. Qt Test runs words() once for each row that words_data() adds, so a status is
 * covered only while it has a row here.
 */
#include "Model/TaskGroups.h"
#include "Model/TaskStatus.h"

#include <QTest>

class TestStatusWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A single task's label and a group's title agree where the words can,
    // and part where a group names several tasks.
    void words_data()
    {
        QTest::addColumn<TaskStatus>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("groupTitle");
        QTest::newRow("running") << TaskStatus::running << QStringLiteral("Trabalhando")
                                 << QStringLiteral("Trabalhando");
        QTest::newRow("waiting") << TaskStatus::waiting << QStringLiteral("Precisa de você")
                                 << QStringLiteral("Precisa de você");
        // The two texts differ only in gender, Pronto for the task and Pronta for the group, so
        // one shared string would fail here.
        QTest::newRow("review") << TaskStatus::review << QStringLiteral("Pronto pra revisar")
                                << QStringLiteral("Pronta pra revisar");
        QTest::newRow("idle") << TaskStatus::idle << QStringLiteral("Parado") << QStringLiteral("Parada");
    }
    void words()
    {
        QFETCH(TaskStatus, status);
        QFETCH(QString, label);
        QFETCH(QString, groupTitle);
        QCOMPARE(statusLabel(status), label);
        QCOMPARE(TaskGroups::title(status), groupTitle);
    }
};

QTEST_GUILESS_MAIN(TestStatusWords)
#include "tst_statuswords.moc"
