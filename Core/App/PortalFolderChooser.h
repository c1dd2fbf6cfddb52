#pragma once

// The desktop's own folder chooser through the XDG desktop portal
// (org.freedesktop.portal.FileChooser, OpenFile with directory=true): the
// chooser the person knows from their desktop, which also works inside
// sandboxes. Where no portal answers, the caller uses a chooser of its own.

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoroTask>

#include <optional>

namespace PortalFolderChooser {

struct Answer
{
    bool portal = false;           // a portal showed the chooser
    std::optional<QString> folder; // the chosen folder; none when closed
};

// Asks the portal for one folder, with the chooser's title and the label of
// its accepting button. Does not block: the answer comes when the person
// closes the chooser.
QCoro::Task<Answer> choose(QString title, QString acceptLabel);
// The same chooser for a file to save, proposing a name; `folder` is then
// the chosen file.
QCoro::Task<Answer> chooseSave(QString title, QString acceptLabel, QString proposedName);

// The request object path the portal answers on, for a bus's unique name
// and a request token.
QString requestPath(const QString &uniqueName, const QString &token);

// The local folder in a portal's answer: the first "uris" entry when it is
// a file address; none otherwise (a non-zero response is a cancel).
std::optional<QString> folderIn(uint response, const QVariantMap &results);

} // namespace PortalFolderChooser

// Receives the portal's Response signal (QtDBus needs a slot to call).
class PortalResponse : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public Q_SLOTS:
    void receive(uint response, const QVariantMap &results) { Q_EMIT received(response, results); }

Q_SIGNALS:
    void received(uint response, const QVariantMap &results);
};
