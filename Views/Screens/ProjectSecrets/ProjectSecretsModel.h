#pragma once

// The secrets of one project as the settings sheet shows them: the names,
// a value shown on request for 20 seconds, one editor open at a time, and
// the delete waiting for its confirmation. Every keychain call runs on a
// private one-thread pool, so the window never waits on the Secret Service
// (nor on its unlock prompt), and calls run in the order they were asked.
// Values are held in memory only while shown; nothing here writes one to a
// file, a log or the clipboard.

#include "Secrets/SecretsStore.h"

#include <QAbstractListModel>
#include <QMap>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class ProjectSecretsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY projectIdChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
    // Which editor is open: none, the new secret's (at the bottom) or an
    // existing secret's (in place of its row).
    Q_PROPERTY(bool editingNew READ editingNew NOTIFY stateChanged)
    Q_PROPERTY(QString editingName READ editingName NOTIFY stateChanged)
    Q_PROPERTY(QString draftName READ draftName WRITE setDraftName NOTIFY stateChanged)
    Q_PROPERTY(QString draftValue READ draftValue WRITE setDraftValue NOTIFY stateChanged)
    Q_PROPERTY(QString nameProblem READ nameProblem NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString removing READ removing NOTIFY stateChanged)
    Q_PROPERTY(QString removeTitle READ removeTitle NOTIFY stateChanged)
    Q_PROPERTY(bool showsEmptyHint READ showsEmptyHint NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // The collection new secrets go to is locked: values can't be read or
    // stored until it is unlocked.
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, RevealedRole, ValueRole, EditingRole };

    explicit ProjectSecretsModel(QObject *parent = nullptr); // the store on "dev.varnel.secrets"
    explicit ProjectSecretsModel(SecretsStore store, QObject *parent = nullptr);
    ~ProjectSecretsModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString projectId() const { return m_projectID; }
    void setProjectId(const QString &id);
    bool editingNew() const { return m_editing && m_editing->isEmpty(); }
    QString editingName() const { return m_editing.value_or(QString()); }
    QString draftName() const { return m_draftName; }
    void setDraftName(const QString &name);
    QString draftValue() const { return m_draftValue; }
    void setDraftValue(const QString &value);
    QString nameProblem() const;
    bool canSave() const;
    QString error() const { return m_error; }
    QString removing() const { return m_removing.value_or(QString()); }
    QString removeTitle() const;
    bool showsEmptyHint() const { return m_names.isEmpty() && !editingNew(); }
    bool busy() const { return m_pending > 0; }
    bool locked() const { return m_locked; }
    QStringList names() const { return m_names; }

    // The clock reveals are timed on: the boot-time clock, which keeps
    // counting while the computer sleeps. Tests set their own.
    void setClock(std::function<qint64()> msecs) { m_clock = std::move(msecs); }
    static constexpr qint64 revealMsecs = 20000;

    Q_INVOKABLE void reload();
    // The section went off screen (the sheet closed): its state goes with
    // it, shown values first.
    Q_INVOKABLE void drop();
    Q_INVOKABLE void toggleReveal(const QString &name);
    Q_INVOKABLE void startEditing(const QString &name);
    Q_INVOKABLE void startNew();
    Q_INVOKABLE void cancelEditing();
    // Saves the open editor: the save button, and Return in the value
    // field, which saves whatever the button's state.
    Q_INVOKABLE void commit();
    Q_INVOKABLE void askRemove(const QString &name);
    Q_INVOKABLE void confirmRemove();
    Q_INVOKABLE void cancelRemove();
    Q_INVOKABLE void unlock();
    // Masks every value whose 20 seconds are over (the text unchanged).
    Q_INVOKABLE void expireReveals();

Q_SIGNALS:
    void projectIdChanged();
    void countChanged();
    void stateChanged();
    void busyChanged();
    void lockedChanged();
    // Every call asked for so far has come back (for tests and the screen).
    void idle();

private:
    struct Listing
    {
        QStringList names;
        std::optional<bool> locked;
    };
    template<typename Work, typename Then>
    void run(Work work, Then then);
    void setNames(const QStringList &names);
    void setError(const QString &error);
    void setLocked(bool locked);
    void rowsChanged();

    SecretsStore m_store;
    QThreadPool m_pool;
    QString m_projectID;
    QStringList m_names;
    struct Reveal
    {
        QString value;
        qint64 until = 0;
    };
    QMap<QString, QString> m_revealed;
    QList<std::pair<QString, Reveal>> m_timers; // every reveal's own deadline, never cancelled
    std::optional<QString> m_editing;
    QString m_draftName, m_draftValue, m_error;
    std::optional<QString> m_removing;
    bool m_locked = false;
    int m_pending = 0;
    std::function<qint64()> m_clock;
    QTimer m_tick;
};
