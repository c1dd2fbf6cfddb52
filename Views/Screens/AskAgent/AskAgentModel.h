#pragma once

// The sheet that hands a browser page, or the element picked in it, to a
// task's agent with a written request. It is made for the store's current
// `askingAbout` request and keeps that request for its whole life; a new
// request makes a new sheet. It keeps no copy of the page: the tab is
// looked up by id whenever the browser's tabs or the tab's title, address
// or picked element change, so the sheet follows it (and shows the page's
// wording, without a summary, once the tab is gone). Everything shown is
// plain text; the page's words are never read as markup.
//
// The target is the tab's own task, or for a general tab the task chosen
// in the picker: it starts on the selected task when the picker offers it,
// else on the first offered task. Sending asks the browser's page notes to
// type the note into the target's agent terminal, with the page's selected
// text; the sheet closes when it was typed and stays, with the request as
// it was, when it was not (the store's error alert says why).

#include "AskTargetsModel.h"
#include "Store/StoreParts.h"

#include "Store/StoreValues.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>

class AppStore;
class BrowserManager;
class BrowserTab;

class AskAgentModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The tab was found among the browser's open tabs.
    Q_PROPERTY(bool found READ found NOTIFY changed)
    // The tab has a picked element (a tab not found has none).
    Q_PROPERTY(bool hasPick READ hasPick NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // The page's title, or its address when it has none.
    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString selector READ selector NOTIFY changed)
    // The picked element's text between typographic quotes; empty without.
    Q_PROPERTY(QString quote READ quote NOTIFY changed)
    // The picture of the picked element when its file can be read, and the
    // size it is shown at; an empty address without one.
    Q_PROPERTY(QUrl shot READ shot NOTIFY changed)
    Q_PROPERTY(QSizeF shotSize READ shotSize NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    // Only a general tab asks which task the page goes to.
    Q_PROPERTY(bool showsPicker READ showsPicker CONSTANT)
    Q_PROPERTY(bool pickerEnabled READ pickerEnabled NOTIFY changed)
    Q_PROPERTY(AskTargetsModel *targets READ targets CONSTANT)
    // The chosen task's row in `targets`, -1 when it is not there.
    Q_PROPERTY(int targetRow READ targetRow NOTIFY changed)
    Q_PROPERTY(QString request READ request WRITE setRequest NOTIFY requestChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(QString pickerLabel READ pickerLabel CONSTANT)
    Q_PROPERTY(QString placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QString cancelText READ cancelText CONSTANT)
    Q_PROPERTY(QString sendText READ sendText CONSTANT)

public:
    static constexpr int kQuoteMax = 120;
    static constexpr double kShotWidth = 160;
    static constexpr double kShotHeight = 110;

    AskAgentModel(); // AppStore::shared()
    explicit AskAgentModel(const StoreParts &store, QObject *parent = nullptr);
    ~AskAgentModel() override;

    bool found() const;
    bool hasPick() const;
    QString symbol() const;
    QString heading() const;
    QString pageTitle() const;
    QString address() const;
    QString selector() const;
    QString quote() const;
    QUrl shot() const { return m_shot; }
    QSizeF shotSize() const { return m_shotSize; }
    QString hint() const;
    bool showsPicker() const { return m_ask && !m_ask->taskID; }
    bool pickerEnabled() const { return m_targets->rowCount() > 0; }
    AskTargetsModel *targets() const { return m_targets; }
    int targetRow() const { return m_targets->rowOf(m_target); }
    QString request() const { return m_request; }
    void setRequest(const QString &request);
    bool sending() const { return m_sending; }
    bool canSend() const;
    // The task the note goes to: the chosen one, else the tab's own.
    std::optional<QUuid> target() const;

    QString pickerLabel() const { return QStringLiteral("Pra qual tarefa"); }
    QString placeholder() const
    {
        return QStringLiteral("O que o agente deve fazer? (ex.: deixa esse botão maior e azul)");
    }
    QString cancelText() const { return QStringLiteral("Cancelar"); }
    QString sendText() const { return QStringLiteral("Mandar pro agente"); }

    // Chooses the offered task of this row.
    Q_INVOKABLE void chooseTarget(int row);
    // Drops the tab's picked element and closes the sheet.
    Q_INVOKABLE void cancel();
    // Sends the page and the request as typed; nothing without a tab or a
    // target, or while a send is under way.
    Q_INVOKABLE void send();

Q_SIGNALS:
    void changed();
    void requestChanged();

private:
    void refresh();
    void followTab(BrowserTab *tab);
    void readShot();
    void close();
    QCoro::Task<void> sendJob(QPointer<BrowserTab> tab, QUuid to, QString request);

    StoreParts m_store;
    QPointer<BrowserManager> m_manager;
    std::optional<AskAbout> m_ask;
    QPointer<BrowserTab> m_tab;
    QList<QMetaObject::Connection> m_tabLinks;
    AskTargetsModel *m_targets = new AskTargetsModel(this);
    std::optional<QUuid> m_target;
    QString m_request;
    bool m_sending = false;
    QUrl m_shot;
    QSizeF m_shotSize;
};
