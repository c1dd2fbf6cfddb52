#pragma once

// What the tests box of the step summary shows for one step: its stored
// test result (with the output on demand), a run going on, or, on the
// task's latest step, the detected test command to try; or nothing. Also
// the box's actions: run the tests of the step, open the project's
// settings.

#include "StepRef.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class TestsBoxModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY idsChanged)
    Q_PROPERTY(QString turnId READ turnId WRITE setTurnId NOTIFY idsChanged)
    // "result", "running", "suggestion" or "" (nothing drawn).
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(bool passed READ passed NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString runLine READ runLine NOTIFY changed)
    Q_PROPERTY(QString output READ output NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
    Q_PROPERTY(QString toggleText READ toggleText NOTIFY expandedChanged)
    Q_PROPERTY(bool rerunShown READ latest NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(QString suggestion READ suggestion NOTIFY changed)

public:
    explicit TestsBoxModel(QObject *parent = nullptr);

    QString taskId() const { return m_ref.taskId(); }
    QString turnId() const { return m_ref.turnId(); }
    void setTaskId(const QString &id);
    void setTurnId(const QString &id);

    QString state() const { return m_state; }
    bool passed() const { return m_turn && m_turn->tests && m_turn->tests->passed; }
    QString headline() const;
    QString symbol() const;
    QString runLine() const;
    QString output() const;
    bool expanded() const { return m_expanded; }
    QString toggleText() const;
    bool latest() const { return m_latest; }
    bool running() const { return m_running; }
    // Rich text naming the detected command (escaped); empty unless the
    // state is "suggestion".
    QString suggestion() const;

    // Shows or hides the test output.
    Q_INVOKABLE void toggleOutput();
    // Runs the project's tests for this step ("Rodar de novo", "Rodar agora").
    Q_INVOKABLE void run();
    // Opens the project's settings ("Ajustes").
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void idsChanged();
    void changed();
    void expandedChanged();

private:
    void refresh();

    StepRef m_ref{this};
    std::optional<Turn> m_turn;
    std::optional<QUuid> m_projectID;
    QString m_state;
    QString m_command; // the detected command of a suggestion
    bool m_latest = false;
    bool m_running = false;
    bool m_expanded = false;
};
