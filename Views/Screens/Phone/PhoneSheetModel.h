#pragma once

// The phone remote sheet: the switch, the place choice (same network or
// Tailscale), the QR code and address of the page, the server's state, the
// phones seen, the Tailscale set-up, changing the access code, and the ntfy
// alerts with their test. A view over the one phone server: every change
// goes through it; the model keeps only the sheet's own short-lived state,
// so each opening starts on "Mesma rede" with the alerts folded. Main thread.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class PhoneServer;

// Whether the sheet is shown: the server's flag, which the menu and the
// palette set and closing the sheet clears.
class PhoneSheetFlag : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ open NOTIFY openChanged)
public:
    explicit PhoneSheetFlag(QObject *parent = nullptr);
    bool open() const;
    Q_INVOKABLE void close();
Q_SIGNALS:
    void openChanged();
};

class PhoneSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(QString enabledTip READ enabledTip NOTIFY changed)
    Q_PROPERTY(bool away READ away WRITE setAway NOTIFY changed)
    Q_PROPERTY(bool showSetup READ showSetup NOTIFY changed)
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(bool showPairing READ showPairing NOTIFY changed)
    Q_PROPERTY(QString statusTitle READ statusTitle NOTIFY changed)
    Q_PROPERTY(QString statusDetail READ statusDetail NOTIFY changed)
    Q_PROPERTY(QString statusTone READ statusTone NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    Q_PROPERTY(QString phonesText READ phonesText NOTIFY changed)
    Q_PROPERTY(bool phonesActive READ phonesActive NOTIFY changed)
    Q_PROPERTY(bool showRemoteNote READ showRemoteNote NOTIFY changed)
    Q_PROPERTY(QString setupTitle READ setupTitle NOTIFY changed)
    Q_PROPERTY(QString setupDetail READ setupDetail NOTIFY changed)
    Q_PROPERTY(QString setupTone READ setupTone NOTIFY changed)
    Q_PROPERTY(bool setupCanAccept READ setupCanAccept NOTIFY changed)
    Q_PROPERTY(bool setupShowsLink READ setupShowsLink NOTIFY changed)
    Q_PROPERTY(QString downloadLabel READ downloadLabel CONSTANT)
    // What an alert carries off the computer, and to whom.
    Q_PROPERTY(QString alertsLeaving READ alertsLeaving CONSTANT)
    Q_PROPERTY(bool canRotate READ canRotate NOTIFY changed)
    Q_PROPERTY(bool alertsOpen READ alertsOpen NOTIFY changed)
    Q_PROPERTY(bool alertsEnabled READ alertsEnabled NOTIFY changed)
    Q_PROPERTY(QString topic READ topic NOTIFY changed)
    Q_PROPERTY(QString topicAddress READ topicAddress NOTIFY changed)
    Q_PROPERTY(QString serverText READ serverText WRITE setServerText NOTIFY changed)
    Q_PROPERTY(QString serverHint READ serverHint NOTIFY changed)
    Q_PROPERTY(QString serverHintTone READ serverHintTone NOTIFY changed)
    Q_PROPERTY(bool canTest READ canTest NOTIFY changed)
    Q_PROPERTY(QString testText READ testText NOTIFY changed)
    Q_PROPERTY(QString testTone READ testTone NOTIFY changed)
    Q_PROPERTY(bool showNoRemoteHint READ showNoRemoteHint NOTIFY changed)

public:
    explicit PhoneSheetModel(QObject *parent = nullptr);
    // Tests: a server of their own.
    explicit PhoneSheetModel(PhoneServer *server, QObject *parent = nullptr);

    static constexpr int refreshMs = 5000;
    static constexpr int copiedMs = 1500;

    bool enabled() const;
    QString enabledTip() const;
    bool away() const { return m_away; }
    void setAway(bool away);
    bool showSetup() const;
    QString address() const;
    bool showPairing() const;
    QString statusTitle() const;
    QString statusDetail() const;
    QString statusTone() const;
    bool copied() const { return m_copied; }
    QString phonesText() const;
    bool phonesActive() const;
    bool showRemoteNote() const;
    QString setupTitle() const;
    QString setupDetail() const;
    QString setupTone() const;
    bool setupCanAccept() const;
    bool setupShowsLink() const;
    QString downloadLabel() const;
    QString alertsLeaving() const;
    bool canRotate() const { return enabled(); }
    bool alertsOpen() const { return m_alertsOpen; }
    bool alertsEnabled() const;
    QString topic() const;
    QString serverText() const { return m_serverText; }
    void setServerText(const QString &text);
    QString serverHint() const;
    QString serverHintTone() const;
    bool canTest() const;
    QString testText() const;
    QString testTone() const;
    bool showNoRemoteHint() const;

    // The phones line for a count.
    static QString phonesLine(int count);
    // The address the topic's QR code holds: server + "/" + topic.
    QString topicAddress() const;

    Q_INVOKABLE void setEnabled(bool enabled);
    Q_INVOKABLE void acceptTailscale();
    Q_INVOKABLE void stopRemote();
    Q_INVOKABLE void copyAddress();
    Q_INVOKABLE void rotateToken();
    Q_INVOKABLE void toggleAlerts();
    Q_INVOKABLE void setAlertsEnabled(bool enabled);
    Q_INVOKABLE void submitServer();
    Q_INVOKABLE void sendTest();
    Q_INVOKABLE void rotateTopic();
    Q_INVOKABLE void openDownload();
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();

private:
    void follow();
    PhoneServer &server() const;

    QPointer<PhoneServer> m_server;
    bool m_away = false;
    bool m_alertsOpen = false;
    bool m_copied = false;
    QString m_serverText;
    QTimer m_refresh;
};
