#pragma once

// The one open question "may this folder be prepared as a project?": the
// window shows it as a sheet while it is open and answers it with the
// user's choice. Asking does not block: the asker awaits the answer while
// the event loop runs. Main thread only.

#include <QObject>
#include <QString>

#include <QCoroTask>

class PrepareQuestion : public QObject
{
    Q_OBJECT

public:
    explicit PrepareQuestion(QObject *parent = nullptr);

    // The application's one question (made on first use).
    static PrepareQuestion &shared();

    // Opens the question and resolves with the answer: true only for the
    // first button. While a question is open another one is answered no at
    // once (the person is still deciding the first).
    QCoro::Task<bool> ask(QString folder, bool alreadyRepo, int files);

    bool isOpen() const { return m_open; }
    QString folder() const { return m_folder; }
    bool alreadyRepo() const { return m_alreadyRepo; }
    int files() const { return m_files; }

    // The person's answer; nothing when no question is open.
    void answer(bool yes);

Q_SIGNALS:
    // The question opened or closed.
    void changed();
    void answered(bool yes);

private:
    bool m_open = false;
    QString m_folder;
    bool m_alreadyRepo = false;
    int m_files = 0;
};
