/*
 * Turns typed text into one clean line and sends it to the followed task as the "send" command.
 * Changes to the task, the text and the sending flag all end in stateChanged, since canSend and
 * placeholder are read again on that signal. The reply arrives later through a coroutine, which
 * reports back only if the model still lives.
 */
#include "ChatComposerModel.h"

#include "Channels/AppCommands.h"
#include "Foundation/IdText.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"

#include <QJsonObject>
#include <QPointer>

#include <QCoroTask>

namespace {

bool isBlank(QChar c)
{
    // A tab counts as a control character in Unicode, not as a space separator, so it needs its
    // own test.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QCoro::Task<> runSend(QPointer<ChatComposerModel> model, QUuid id, QString message,
                      std::function<void(bool, QString)> done)
{
    const QJsonObject args{{QStringLiteral("id"), IdText::of(id)},
                           {QStringLiteral("text"), message}};
    const CommandReply reply = co_await AppCommands::run(QStringLiteral("send"), args);
    // The model may be destroyed while the command runs. This check also covers the callback,
    // which uses its own pointer without testing it.
    if (model)
        done(reply.ok, reply.text);
}

} // namespace

ChatComposerModel::ChatComposerModel(QObject *parent)
    : QObject(parent)
{
    connect(m_followed, &FollowedTask::changed, this, &ChatComposerModel::stateChanged);
    connect(this, &ChatComposerModel::textChanged, this, &ChatComposerModel::stateChanged);
    connect(this, &ChatComposerModel::sendingChanged, this, &ChatComposerModel::stateChanged);
}

QString ChatComposerModel::taskId() const
{
    return m_followed->idText();
}

void ChatComposerModel::setTaskId(const QString &id)
{
    if (!m_followed->setIdText(id))
        return;
    Q_EMIT taskIdChanged();
    Q_EMIT stateChanged();
}

void ChatComposerModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

bool ChatComposerModel::hasText() const
{
    for (const QChar c : m_text) {
        if (!isBlank(c))
            return true;
    }
    return false;
}

QString ChatComposerModel::placeholder() const
{
    const std::optional<TaskItem> task = m_followed->task();
    if (task && task->status == TaskStatus::running)
        return QStringLiteral("Mandar algo enquanto ele trabalha…");
    return QStringLiteral("Responder ao agente…");
}

QString ChatComposerModel::message(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        // Line breaks and tabs are tested before the control branch because most of them are
        // control characters too and would be dropped, joining words: "a\r\nb" becomes "a  b", not
        // "ab".
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph || c == QLatin1Char('\t'))
            out += QLatin1Char(' ');
        else if (category == QChar::Other_Control)
            continue;
        else
            out += c;
    }
    return out.trimmed();
}

void ChatComposerModel::send()
{
    const QString text = message(m_text);
    // A lone line break passes hasText but trims to nothing, so the cleaned message is tested
    // here.
    if (text.isEmpty() || m_sending || m_followed->isNull())
        return;
    setSending(true);
    QPointer<ChatComposerModel> self(this);
    runSend(self, m_followed->id(), text, [self](bool ok, const QString &reply) {
        self->setSending(false);
        if (ok) {
            self->setText(QString());
        } else if (const StoreParts &store = StoreParts::shared()) {
            store.navigation->reportError(reply);
        }
        Q_EMIT self->sent(ok);
    });
}

void ChatComposerModel::setSending(bool on)
{
    if (on == m_sending)
        return;
    m_sending = on;
    Q_EMIT sendingChanged();
}
