#pragma once

// The one open question of an export whose secrets could not be read from
// the keychain: "save it without masking them?". The window shows it as a
// sheet while it is open; the export awaits the answer while the event loop
// runs (agents' requests are still answered). Main thread only.

#include <QObject>
#include <QString>

#include <QCoroTask>

class ExportQuestion : public QObject
{
    Q_OBJECT

public:
    explicit ExportQuestion(QObject *parent = nullptr);

    static ExportQuestion &shared();

    // Opens the question about the task with this title; true only for
    // "Salvar sem esconder". A second question while one is open is
    // answered no at once.
    QCoro::Task<bool> ask(QString title);

    bool isOpen() const { return m_open; }
    QString title() const { return m_title; }
    void answer(bool yes);

    static QString message(const QString &title);

Q_SIGNALS:
    void changed();
    void answered(bool yes);

private:
    bool m_open = false;
    QString m_title;
};
