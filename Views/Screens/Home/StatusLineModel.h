#pragma once

// The one status line under the home composer, chosen by priority: a
// dictation error, then why the last send was refused, then the store's notice (with its close button), then the
// note of a request set to run later, then the compose mode's line; nothing
// when none applies. It also keeps the notice's lifetime: a notice still
// unchanged 8 seconds after it appeared is cleared, and one still up when the
// page goes away is cleared then.

#include "Store/StoreParts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppStore;

class StatusLineModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Inputs from the composer.
    Q_PROPERTY(QString dictationError READ dictationError WRITE setDictationError NOTIFY inputsChanged)
    Q_PROPERTY(QString sendError READ sendError WRITE setSendError NOTIFY inputsChanged)
    Q_PROPERTY(QString scheduledNote READ scheduledNote WRITE setScheduledNote NOTIFY inputsChanged)
    Q_PROPERTY(QString modeLine READ modeLine WRITE setModeLine NOTIFY inputsChanged)
    // "maestro", "single", "race" or "team".
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY inputsChanged)
    // What the line shows.
    // "dictation", "sendError", "notice", "scheduled", "mode" or "" (no line).
    Q_PROPERTY(QString kind READ kind NOTIFY lineChanged)
    Q_PROPERTY(QString text READ text NOTIFY lineChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY lineChanged)
    // Theme token names ("red", "amber", "green", "text4").
    Q_PROPERTY(QString color READ color NOTIFY lineChanged)
    Q_PROPERTY(bool closable READ closable NOTIFY lineChanged)
    Q_PROPERTY(bool noticeTimerRunning READ noticeTimerRunning NOTIFY noticeTimerChanged)

public:
    static constexpr int noticeLifetimeMs = 8000;

    struct Line
    {
        QString kind;
        QString text;
        QString symbol;
        QString color;
        bool closable = false;
        bool operator==(const Line &) const = default;
    };

    StatusLineModel(); // follows AppStore::shared()
    explicit StatusLineModel(const StoreParts &store, QObject *parent = nullptr);
    ~StatusLineModel() override;

    // The line for these inputs (empty texts stand for none).
    static Line lineFor(const QString &dictationError, const QString &sendError, const std::optional<QString> &notice,
                        const QString &scheduledNote, const QString &modeLine, const QString &mode);
    // A compose mode's symbol, as the mode switch shows it.
    static QString modeSymbol(const QString &mode);

    QString dictationError() const { return m_dictationError; }
    void setDictationError(const QString &text);
    QString sendError() const { return m_sendError; }
    void setSendError(const QString &text);
    QString scheduledNote() const { return m_scheduledNote; }
    void setScheduledNote(const QString &text);
    QString modeLine() const { return m_modeLine; }
    void setModeLine(const QString &text);
    QString mode() const { return m_mode; }
    void setMode(const QString &mode);

    QString kind() const { return m_line.kind; }
    QString text() const { return m_line.text; }
    QString symbol() const { return m_line.symbol; }
    QString color() const { return m_line.color; }
    bool closable() const { return m_line.closable; }
    bool noticeTimerRunning() const { return m_noticeTimer.isActive(); }

    // The notice's close button.
    Q_INVOKABLE void closeNotice();
    // What the 8-second wait does when it ends (the timer calls it).
    void noticeWaitEnded();

Q_SIGNALS:
    void inputsChanged();
    void lineChanged();
    void noticeTimerChanged();

private:
    void recompute();
    void noticeChanged();
    // Clears the store's notice when it is still the one the wait was for.
    void clearIfUnchanged();

    StoreParts m_store;
    QString m_dictationError;
    QString m_sendError;
    QString m_scheduledNote;
    QString m_modeLine;
    QString m_mode = QStringLiteral("maestro");
    Line m_line;
    std::optional<QString> m_noticeKey;
    QTimer m_noticeTimer;
};
