#pragma once

// The open command palette: its query, its ranked rows (one per result, in
// display order, section headers carried by each section's first row), the
// current row, the side panel of actions, and the one path by which every
// action runs (the palette closes first, then the action runs). Made anew
// each time the palette opens, so nothing survives a closing.
//
// Rows come from the store (PaletteSearch::results) and from the hit
// sources registered with PaletteHitSources (the searches of the agents'
// conversations and of the code), which it makes on construction and
// tells of every query; their hits are ranked with the rest.
//
// Keys: while the palette is open its keys reach it before any menu,
// shortcut or terminal (PaletteKeyFilter): Up, Down, Escape, Return and the
// chords Ctrl+Shift+K (the actions panel), Ctrl+Shift+↩ and Ctrl+Shift+C
// (the current row's entries with those keys). Every other key goes on as
// before.

#include "Palette/PaletteHitSource.h"
#include "Palette/PaletteItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

#include <memory>
#include <optional>
#include <vector>

class AppStore;
class MenuCommands;
class PaletteActionsModel;
class PaletteKeyFilter;
class QWindow;

class PaletteModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool queryEmpty READ queryEmpty NOTIFY queryChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
    Q_PROPERTY(QString message READ message NOTIFY resultsChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY resultsChanged)
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY currentChanged)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY currentChanged)
    Q_PROPERTY(QString openTitle READ openTitle NOTIFY currentChanged)
    Q_PROPERTY(bool showingActions READ showingActions NOTIFY showingActionsChanged)
    Q_PROPERTY(int actionIndex READ actionIndex NOTIFY actionIndexChanged)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY actionIndexChanged)
    Q_PROPERTY(PaletteActionsModel *actions READ actionsModel CONSTANT)
    // The window whose keys the palette takes while it is open.
    Q_PROPERTY(QWindow *keyWindow READ keyWindow WRITE setKeyWindow NOTIFY keyWindowChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole,
        TitleRole,
        SubtitleRole,
        MonoSubtitleRole,
        SymbolRole,
        HasTaskRole,
        AgentRole,
        MaestroRole,      // the row's task is a project's Maestro: its avatar
        TaskIdRole,
        SnippetRole,      // rich text, every part escaped; empty without a snippet
        TrailingKeysRole, // key caps, or empty
        TrailingLabelRole,
        HeaderRole,       // the section's header, upper case, on its first row; else empty
        FirstSectionRole,
        CurrentRole,
        FlatIndexRole,
        SpokenNameRole,   // what a screen reader says for the row
    };
    Q_ENUM(Role)

    // The shared store; `menus` defaults to the application's menu commands.
    explicit PaletteModel(QObject *parent = nullptr);
    PaletteModel(AppStore &store, MenuCommands *menus, QObject *parent = nullptr);
    ~PaletteModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool queryEmpty() const;
    bool searching() const;
    int count() const { return int(m_rows.size()); }
    QString message() const;
    QString statusText() const;
    int currentRow() const { return m_current; }
    bool hasCurrent() const { return m_current >= 0; }
    QString currentTitle() const;
    QString openTitle() const;
    bool showingActions() const { return m_showingActions; }
    int actionIndex() const { return m_actionIndex; }
    QString confirmText() const;
    PaletteActionsModel *actionsModel() const { return m_actionsModel; }
    QWindow *keyWindow() const { return m_keyWindow; }
    void setKeyWindow(QWindow *window);

    // What the rows are now, in display order, and the current row's actions.
    QList<PaletteItem> flat() const;
    const QList<PaletteAction> &currentActions() const { return m_actions; }
    std::optional<QString> selectedID() const { return m_selectedID; }

    // Down (+1) or up (-1): the next row, or the next entry of the open panel.
    Q_INVOKABLE void move(int step);
    // Closes the confirmation, else the panel, else the palette.
    Q_INVOKABLE void escape();
    // Return: the current row's main action, or the panel's highlighted
    // entry; a destructive entry asks first.
    Q_INVOKABLE void enter();
    // A click on a row: it becomes current and its main action runs.
    Q_INVOKABLE void activate(int row);
    // A click on an entry of the panel.
    Q_INVOKABLE void runAction(int index);
    // The footer's open button.
    Q_INVOKABLE void openCurrent() { run(m_actions, 0); }
    // Ctrl+Shift+K and the footer's actions button.
    Q_INVOKABLE void toggleActions();
    // A chord the key filter took: the panel key, or the current row's
    // entry with that shortcut.
    void handleChord(const QString &shortcut);
    // The key filter's question: whether it takes this key press now, and
    // if so, what it does.
    bool takeKey(int key, Qt::KeyboardModifiers modifiers, bool press);

Q_SIGNALS:
    void queryChanged();
    void searchingChanged();
    void resultsChanged();
    void currentChanged();
    void showingActionsChanged();
    void actionIndexChanged();
    void keyWindowChanged();
    // The row the selection moved to: the list shows it.
    void selectionMoved(int row);

private:
    // One row as shown: the item and what the view reads of it.
    struct Row
    {
        PaletteItem item;
        QString snippet;
        QStringList trailingKeys;
        QString trailingLabel;
        QString header;
        bool firstSection = false;
        int flatIndex = 0;
        // The parts a change of which the view must be told.
        bool sameLook(const Row &o) const;
    };
    void rebuild();
    void syncRows(QList<Row> next);
    void setSelectedID(const std::optional<QString> &id);
    void setShowingActions(bool showing);
    void setActionIndex(int index);
    void setConfirming(int index);
    void showActions();
    // The one way an action runs: nothing for an index outside the list;
    // otherwise the palette closes, then the action runs.
    void run(const QList<PaletteAction> &actions, int index);

    QPointer<AppStore> m_store;
    QPointer<MenuCommands> m_menus;
    std::vector<std::unique_ptr<PaletteHitSource>> m_sources;
    QString m_query;
    std::optional<QString> m_selectedID;
    bool m_showingActions = false;
    int m_actionIndex = 0;
    int m_confirming = -1;
    bool m_searching = false;
    bool m_telling = false; // the sources are being told of a new query
    QList<Row> m_rows;
    int m_current = -1;
    QString m_currentID;
    QList<PaletteAction> m_actions;
    PaletteActionsModel *m_actionsModel = nullptr;
    QPointer<QWindow> m_keyWindow;
    PaletteKeyFilter *m_keys = nullptr;
};
