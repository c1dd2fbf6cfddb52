#pragma once

// The agents-and-accounts screen: the header's buttons (detection, the
// costs sheet, a new profile), the profile cards, which profile the editor
// sheet shows, and the switch that is no store setting: whether task
// terminals outlive the app (read from and written to its user setting
// only; running terminals are not touched). The three store-backed
// switches are the Settings singleton's own properties.

#include "Model/AgentProfile.h"

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppStore;

class AgentsScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool detecting READ detecting NOTIFY changed)
    // "Detectar", or "Procurando…" while a detection runs.
    Q_PROPERTY(QString detectTitle READ detectTitle NOTIFY changed)
    Q_PROPERTY(int profileCount READ profileCount NOTIFY changed)
    Q_PROPERTY(bool persistTerminals READ persistTerminals WRITE setPersistTerminals NOTIFY persistTerminalsChanged)
    // The editor sheet is open exactly while a profile is being edited.
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(QVariant editingProfile READ editingProfile NOTIFY editingChanged)

public:
    explicit AgentsScreenModel(QObject *parent = nullptr); // AppStore::shared()
    explicit AgentsScreenModel(AppStore *store, QObject *parent = nullptr);

    bool detecting() const;
    QString detectTitle() const;
    int profileCount() const;
    static bool persistTerminals();
    void setPersistTerminals(bool on);
    bool editing() const { return m_editing.has_value(); }
    QVariant editingProfile() const;
    const std::optional<AgentProfile> &editingValue() const { return m_editing; }

    // The columns of the profile grid for an available width: as many as
    // fit at 340 points with 14 between them, at least one.
    Q_INVOKABLE int columnsFor(qreal width) const;
    // Each column's width for that many columns, at most 460 points.
    Q_INVOKABLE qreal columnWidth(qreal width, int columns) const;

    Q_INVOKABLE void detect();
    Q_INVOKABLE void openCosts();
    Q_INVOKABLE void addProfile();
    Q_INVOKABLE void edit(const QString &profileId);
    Q_INVOKABLE void endEditing();

Q_SIGNALS:
    void changed();
    void persistTerminalsChanged();
    void editingChanged();

private:
    QPointer<AppStore> m_store;
    std::optional<AgentProfile> m_editing;
};
