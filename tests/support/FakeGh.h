#pragma once

// A scripted `gh` for tests: an executable script in a temporary folder put
// first on PATH (and the usual install folders left out of the search), that
// records the arguments, working folder and prompt settings it was run with,
// and answers with what the test set: standard output, error output and an
// exit status. Restores PATH and the search when destroyed.
//
//     FakeGh gh;
//     gh.answer(R"([{"number":1,"title":"Oi","body":"","url":"","labels":[]}])");
//     ... GitHub::issues(repo) ...
//     QCOMPARE(gh.arguments(), QStringList({"issue", "list", ...}));

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class FakeGh
{
public:
    FakeGh();
    ~FakeGh();
    FakeGh(const FakeGh &) = delete;
    FakeGh &operator=(const FakeGh &) = delete;

    // What the next runs print and how they end.
    void answer(const QByteArray &out, const QByteArray &err = {}, int status = 0);
    // Makes the script wait this many seconds before answering.
    void delay(int seconds);
    // Takes gh away: PATH keeps only an empty folder.
    void remove();

    bool wasRun() const;
    // The arguments of the last run, one entry each.
    QStringList arguments() const;
    // The folder it ran in, and the prompt settings it saw.
    QString folder() const;
    QString environment(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};
