/*
 * Holds a project's memory as one string of lines and controls how agents make it grow. An entry
 * goes from StoreProjectMemory::add() to addMemory(), which cleans it, tests its size and looks
 * for a duplicate before anything is written; refusal() turns the outcome into the agent's reply.
 * In the other direction, withMemory() puts the stored memory behind a new task's prompt.
 */
#include "Team/ProjectMemory.h"

#include "Model/TextRules.h"
#include "Store/AppStore.h"
#include "Team/CopyEnvironment.h"


namespace ProjectMemory {

namespace {

bool isLineBreak(char32_t c)
{
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Characters that change how the text around them is shown or read
// without being text themselves: the direction marks and overrides.
bool isDirectionControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The memory's lines, as stored.
QStringList storedLines(const QString &memory)
{
    return memory.split(QLatin1Char('\n'));
}

void writeMemory(AppStore &store, const QUuid &projectID, const std::optional<QString> &memory)
{
    store.catalog().editProjects([&](QList<Project> &projects) {
        for (Project &p : projects) {
            if (p.id == projectID) {
                p.memory = memory;
                break;
            }
        }
    });
    store.save();
    store.refreshMaestroBriefs();
}

} // namespace

QString cleanEntry(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Whole code points, so a character stored as a surrogate pair is judged by its own category
    // and not by its two halves, which the surrogate test would drop.
    const QList<uint> codes = text.toUcs4();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const char32_t c = codes[i];
        if (c == 0x0D && i + 1 < codes.size() && codes[i + 1] == 0x0A)
            continue; // the "\n" of "\r\n" follows
        // Line breaks and tabs are handled before the control test below, because most of them are
        // control characters too: dropped there, they would run the words around them together.
        if (isLineBreak(c)) {
            out += QLatin1Char('\n');
        } else if (c == 0x09) {
            out += QLatin1Char(' ');
        } else if (QChar::category(c) == QChar::Other_Control || isDirectionControl(c)
                   || QChar::category(c) == QChar::Other_Surrogate) {
            continue;
        } else {
            out += QString::fromUcs4(&c, 1);
        }
    }
    return TextRules::trimmed(out);
}

Added addMemory(AppStore &store, const QUuid &projectID, const QString &text)
{
    QString entry = cleanEntry(text);
    if (entry.isEmpty())
        return Added::unchanged;
    const std::optional<Project> project = store.project(projectID);
    if (!project)
        return Added::unchanged;
    const QString current = TextRules::trimmed(project->memory.value_or(QString()));
    // Added before the tests so that they see the line as it would be stored: an entry of 999
    // characters becomes 1001 and is too long.
    if (!entry.startsWith(QLatin1Char('-')))
        entry.prepend(QStringLiteral("- "));
    if (entry.size() > maxEntryChars)
        return Added::tooLong;
    // Comes before the test of the whole size, so a line that is already there counts as unchanged
    // even when the memory is full.
    if (!current.isEmpty() && storedLines(current).contains(entry))
        return Added::unchanged;
    // The joining line break counts as well: 7000 characters and an entry of 1000 make 8001, which
    // is refused.
    const QString next = current.isEmpty() ? entry : current + QLatin1Char('\n') + entry;
    if (next.size() > maxMemoryChars)
        return Added::full;
    writeMemory(store, projectID, next);
    return Added::added;
}

std::optional<QString> refusal(Added outcome)
{
    switch (outcome) {
    case Added::added:
    case Added::unchanged:
        return std::nullopt;
    case Added::tooLong:
        return QStringLiteral("Não anotei: a anotação passa de %1 caracteres. Resuma a convenção numa linha curta e "
                              "tente de novo.")
            .arg(maxEntryChars);
    case Added::full:
        return QStringLiteral("Não anotei: a memória do projeto já está no limite de %1 caracteres. Peça pro usuário "
                              "apagar o que não vale mais na memória do projeto.")
            .arg(maxMemoryChars);
    }
    return std::nullopt;
}

std::optional<QString> memoryHint(const std::optional<QString> &memory)
{
    return CopyEnvironment::memoryHint(memory);
}

QString withMemory(const QString &prompt, const Project &project, AgentKind agent)
{
    if (agent == AgentKind::claude)
        return prompt;
    if (TextRules::trimmed(prompt).isEmpty())
        return prompt;
    const std::optional<QString> block = memoryHint(project.memory);
    if (!block)
        return prompt;
    return prompt + QStringLiteral("\n\n") + *block;
}

std::optional<QString> fromSettings(const QString &text)
{
    // No length limit applies here. With a text longer than maxMemoryChars, addMemory() answers
    // full to new lines until it is shortened.
    const QString memory = TextRules::trimmed(text);
    return memory.isEmpty() ? std::nullopt : std::optional<QString>(memory);
}

} // namespace ProjectMemory

StoreProjectMemory::StoreProjectMemory(AppStore &store)
    : m_store(&store)
{
}

std::optional<QString> StoreProjectMemory::add(const QUuid &project, const QString &text)
{
    // The QPointer is null once the store is destroyed. The agent then gets a text, because none
    // would tell it that the entry was kept.
    if (!m_store)
        return QStringLiteral("O Varnel está fechando. Tente de novo daqui a pouco.");
    return ProjectMemory::refusal(ProjectMemory::addMemory(*m_store, project, text));
}
