#include "Team/MaestroQuestions.h"

#include "Team/MaestroAsks.h"
#include "Team/TeamChannels.h"
#include "Team/TeamEvents.h"

#include "Foundation/AttachedState.h"
#include "Foundation/ShortId.h"
#include "Mission/TeamTraces.h"
#include "Model/TaskItem.h"
#include "Model/TextRules.h"
#include "Store/AppStore.h"
#include "Store/StatusChanges.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

constexpr qsizetype kLogLine = 120;

const QString &noMaestro()
{
    static const QString text = QStringLiteral("Essa tarefa não tem um maestro. Pergunte direto ao usuário.");
    return text;
}

const QString &sent()
{
    static const QString text = QStringLiteral("Mandei pro maestro. A resposta chega aqui como uma nova mensagem: siga "
                                               "com o que der sem a resposta, ou encerre sua resposta e espere.");
    return text;
}

// A Maestro set running for a message that never reached it goes back to
// what it was (unless something else moved it meanwhile).
void undoRunning(AppStore &store, const QUuid &id, TaskStatus before)
{
    changeStatus(store, id, TaskStatusEvent::backTo(TaskStatusEvent::Kind::putBack, before));
}

// The questions waiting for the store's Maestros.
struct Questions
{
    QMap<QUuid, QStringList> waiting;
};

} // namespace

QMap<QUuid, QStringList> &MaestroQuestions::questionQueue(AppStore &store)
{
    return attachedState<Questions>(store).waiting;
}

MaestroQuestions::MaestroQuestions(AppStore &store, const MaestroAsks &asks, TeamChannels &channels)
    : m_store(store)
    , m_asks(asks)
    , m_channels(&channels)
{
}

QString MaestroQuestions::oneLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue; // "\r\n" is one line break
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator) {
            out.append(QLatin1Char(' '));
            continue;
        }
        // Escape, Ctrl-C, backspace and the like would act in the Maestro's
        // terminal as keys, not be read as text.
        if (c.category() == QChar::Other_Control)
            continue;
        out.append(c);
    }
    return out;
}

QString MaestroQuestions::message(const TaskItem &asking, const QString &question)
{
    const QString id = shortTaskId(asking.id);
    return oneLine(QStringLiteral("[Varnel] Pergunta de ") + id + QStringLiteral(" \"") + asking.title
                   + QStringLiteral("\": ") + question + QStringLiteral(". Responda com varnel send ") + id
                   + QStringLiteral(" \"<resposta>\"."));
}

QString MaestroQuestions::logLine(const QString &question)
{
    // The limit is the question's own: "perguntou: " does not eat into it.
    return QStringLiteral("perguntou: ") + TextRules::shortened(oneLine(question), kLogLine);
}

QCoro::Task<CommandReply> MaestroQuestions::ask(std::optional<TaskItem> asking, QString question)
{
    if (!asking || asking->isMaestro() || !asking->parentID)
        co_return CommandReply{false, noMaestro()};
    const std::optional<TaskItem> maestro = m_store.task(*asking->parentID);
    if (!maestro || !maestro->isMaestro() || maestro->archived)
        co_return CommandReply{false, noMaestro()};

    const QString trimmed = TextRules::trimmed(question);
    if (trimmed.isEmpty())
        co_return CommandReply{false, QStringLiteral("Uso: varnel ask \"<pergunta>\"")};

    const QString text = message(*asking, trimmed);
    recordTeamEvent(m_store, asking->id, QStringLiteral("question"), logLine(trimmed));
    pulse(m_store, asking->id, OrchestraPulse::Direction::toMaestro);

    const QUuid id = maestro->id;
    if (!m_asks.maestroCanAnswer(*maestro)) {
        questionQueue(m_store)[id].append(text);
        co_return CommandReply{true, sent()};
    }

    const TaskStatus before = maestro->status;
    changeStatus(m_store, id, TaskStatusEvent::of(TaskStatusEvent::Kind::turnStarted));
    // Only locals past this point: the store or this object may be gone
    // when the typing ends.
    QPointer<AppStore> store(&m_store);
    QCoro::Task<bool> typing = m_channels->submit(id, text);
    const bool typed = co_await std::move(typing);
    if (!typed) {
        if (store)
            undoRunning(*store, id, before);
        co_return CommandReply{false, QStringLiteral("O terminal do maestro não está aberto.")};
    }
    co_return CommandReply{true, sent()};
}

void MaestroQuestions::deliver()
{
    const QMap<QUuid, QStringList> queued = questionQueue(m_store);
    for (auto it = queued.cbegin(); it != queued.cend(); ++it) {
        if (it->isEmpty())
            continue;
        const QUuid id = it.key();
        const std::optional<TaskItem> maestro = m_store.task(id);
        if (!maestro || maestro->archived) {
            questionQueue(m_store).remove(id);
            continue;
        }
        if (!m_asks.maestroCanAnswer(*maestro))
            continue;

        questionQueue(m_store).remove(id);
        const TaskStatus before = maestro->status;
        changeStatus(m_store, id, TaskStatusEvent::of(TaskStatusEvent::Kind::turnStarted));
        const QStringList questions = *it;
        QPointer<AppStore> store(&m_store);
        // The tick does not wait for the typing. Questions that did not
        // reach the Maestro wait for its next chance, ahead of newer ones.
        QCoro::connect(m_channels->submit(id, questions.join(QLatin1Char(' '))), QCoreApplication::instance(),
                       [store, id, questions, before](bool typed) {
                           if (typed || !store)
                               return;
                           undoRunning(*store, id, before);
                           QStringList &waiting = questionQueue(*store)[id];
                           waiting = questions + waiting;
                       });
    }
}
