#pragma once

// What the browser toolbar shows for one tab and its host, and what its
// controls do. It keeps no state of its own: every value is read from the
// tab (its address, picker, device, companion page, recording, console) or
// the store (whether the tab's task still exists), and each change of those
// is told to QML. The actions change the tab, the store's navigation, the
// clipboard, or ask the web engine's page tools.

#include "BrowserDevicesModel.h"

#include "Browser/BrowserDevice.h"
#include "Shared/FollowedTask.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

class BrowserTab;

class BrowserToolbarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The tab whose page the toolbar drives (a BrowserTab).
    Q_PROPERTY(QObject *tab READ tabObject WRITE setTab NOTIFY tabChanged)
    // The task whose pane shows the toolbar; "" for a general tab.
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY taskIdChanged)
    // The host's flag that shows the console under the page.
    Q_PROPERTY(bool showConsole READ showConsole WRITE setShowConsole NOTIFY showConsoleChanged)

    // The task's own controls (preview, recording, flows) are shown.
    Q_PROPERTY(bool taskShown READ taskShown NOTIFY changed)
    Q_PROPERTY(bool recording READ recording NOTIFY changed)
    Q_PROPERTY(bool hasAddress READ hasAddress NOTIFY changed)
    // The tab belongs to a task: its data can be wiped.
    Q_PROPERTY(bool canWipe READ canWipe NOTIFY changed)

    Q_PROPERTY(bool picking READ picking NOTIFY changed)
    Q_PROPERTY(QString pickerSymbol READ pickerSymbol NOTIFY changed)
    Q_PROPERTY(QString pickerHelp READ pickerHelp NOTIFY changed)

    Q_PROPERTY(QString consoleHelp READ consoleHelp NOTIFY showConsoleChanged)
    // The error count as the badge shows it; "" without errors.
    Q_PROPERTY(QString errorBadge READ errorBadge NOTIFY changed)

    Q_PROPERTY(QString deviceSymbol READ deviceSymbol NOTIFY changed)
    Q_PROPERTY(QString deviceHelp READ deviceHelp NOTIFY changed)
    Q_PROPERTY(BrowserDevicesModel *devices READ devices CONSTANT)
    Q_PROPERTY(bool sideBySide READ sideBySide NOTIFY changed)

    // The words of the controls and menus.
    Q_PROPERTY(QString askText READ askText CONSTANT)
    Q_PROPERTY(QString askHelp READ askHelp CONSTANT)
    Q_PROPERTY(QString sizeTitle READ sizeTitle CONSTANT)
    Q_PROPERTY(QString sideBySideText READ sideBySideText CONSTANT)
    Q_PROPERTY(QString moreName READ moreName CONSTANT)
    Q_PROPERTY(QString openExternallyText READ openExternallyText CONSTANT)
    Q_PROPERTY(QString copyAddressText READ copyAddressText CONSTANT)
    Q_PROPERTY(QString inspectText READ inspectText CONSTANT)
    Q_PROPERTY(QString checkText READ checkText CONSTANT)
    Q_PROPERTY(QString wipeText READ wipeText CONSTANT)
    Q_PROPERTY(QString wipeQuestion READ wipeQuestion CONSTANT)
    Q_PROPERTY(QString wipeMessage READ wipeMessage CONSTANT)
    Q_PROPERTY(QString wipeAction READ wipeAction CONSTANT)

public:
    static constexpr int kBadgeMax = 99;

    explicit BrowserToolbarModel(QObject *parent = nullptr); // follows AppStore::shared()

    QObject *tabObject() const;
    BrowserTab *tab() const;
    void setTab(QObject *tab);
    QString taskId() const { return m_followed->idText(); }
    void setTaskId(const QString &id);
    bool showConsole() const { return m_showConsole; }
    void setShowConsole(bool shown);

    bool taskShown() const;
    bool recording() const;
    bool hasAddress() const;
    bool canWipe() const;
    bool picking() const;
    QString pickerSymbol() const;
    QString pickerHelp() const;
    QString consoleHelp() const;
    QString errorBadge() const;
    QString deviceSymbol() const;
    QString deviceHelp() const;
    BrowserDevicesModel *devices() const { return m_devices; }
    bool sideBySide() const;

    // The badge's text for a number of console errors.
    static QString badgeText(int errors);

    static QString askText() { return QStringLiteral("Perguntar"); }
    static QString askHelp() { return QStringLiteral("Mandar esta página pro agente com um pedido"); }
    static QString sizeTitle() { return QStringLiteral("Tamanho"); }
    static QString sideBySideText() { return QStringLiteral("Lado a lado com o celular"); }
    static QString moreName() { return QStringLiteral("Mais ações do navegador"); }
    static QString openExternallyText() { return QStringLiteral("Abrir no navegador do computador"); }
    static QString copyAddressText() { return QStringLiteral("Copiar endereço"); }
    static QString inspectText() { return QStringLiteral("Mostrar o inspetor da página"); }
    static QString checkText() { return QStringLiteral("Checar acessibilidade"); }
    static QString wipeText() { return QStringLiteral("Apagar cookies e dados desta tarefa"); }
    static QString wipeQuestion() { return QStringLiteral("Apagar cookies e dados desta tarefa?"); }
    static QString wipeMessage()
    {
        return QStringLiteral("Os cookies e logins de todos os sites desta tarefa somem, junto com os dados que este "
                              "site guardou no navegador, e a página recarrega. Não dá pra desfazer.");
    }
    static QString wipeAction() { return QStringLiteral("Apagar"); }

    // The element picker on or off.
    Q_INVOKABLE void togglePicking();
    // A new question to an agent about the page: the window opens the ask sheet.
    Q_INVOKABLE void ask();
    // The screen size of the row in `devices`.
    Q_INVOKABLE void chooseDevice(int row);
    Q_INVOKABLE void setSideBySide(bool on);
    // The address in the person's default browser; only web addresses go.
    Q_INVOKABLE void openExternally();
    Q_INVOKABLE void copyAddress();
    Q_INVOKABLE void inspect();
    // Runs the page's accessibility audit; its findings land on the tab.
    Q_INVOKABLE void checkAccessibility();
    // Wipes the tab's cookies and site data (the person confirmed), then
    // clears the error shown in place of the page and reloads it.
    Q_INVOKABLE void clearData();

Q_SIGNALS:
    void tabChanged();
    void taskIdChanged();
    void showConsoleChanged();
    void changed();

private:
    void followTab();
    void refresh();
    static QCoro::Task<void> wipe(QPointer<BrowserTab> tab);
    static QCoro::Task<void> audit(QPointer<BrowserTab> tab, StoreParts store);

    QPointer<BrowserTab> m_tab;
    FollowedTask *m_followed = new FollowedTask(this);
    BrowserDevicesModel *m_devices;
    bool m_showConsole = false;
    QList<QMetaObject::Connection> m_tabConnections;
};
