/*
 * Keeps an editable copy of one project's settings, mostly as text, between opening the sheet and
 * saving it. reload() fills the fields from the stored project and takes two snapshots, and save()
 * merges the fields into the project as it is by then, using those snapshots to tell the person's
 * edits from changes made elsewhere. appliedTo() does the conversion from text to typed values for
 * both the snapshot and the save, so the two can be compared. m_loads numbers the openings, and
 * results of background work that carry an older number are dropped.
 */
#include "ProjectSettingsDraft.h"

#include "BrowserTools/FlowStore.h"
#include "Channels/SafetyRules.h"
#include "Model/SavedPromptLibrary.h"
#include "Model/SavedPrompts.h"
#include "Model/TextRules.h"
#include "Projects/ProjectTools.h"
#include "Steps/Reviews.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Team/ProjectMemory.h"

#include <QFuture>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>

int ReviewerChoicesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_choices.size());
}

QVariant ReviewerChoicesModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid and out-of-range indexes, which lets the cases below use the row without
    // checking it.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case IdRole: return m_choices[index.row()].first;
    case NameRole:
    case Qt::DisplayRole: return m_choices[index.row()].second;
    }
    return {};
}

QHash<int, QByteArray> ReviewerChoicesModel::roleNames() const
{
    return {{IdRole, "profileId"}, {NameRole, "name"}};
}

void ReviewerChoicesModel::setChoices(QList<std::pair<QString, QString>> choices)
{
    beginResetModel();
    m_choices = std::move(choices);
    endResetModel();
}

int ReviewerChoicesModel::rowOf(const QString &id) const
{
    // An empty id finds row 0, because reload() puts the "nobody" choice first with an empty id.
    for (int row = 0; row < m_choices.size(); ++row)
        if (m_choices[row].first == id)
            return row;
    return -1; // a stored reviewer no longer offered: no choice shows it
}

QString ReviewerChoicesModel::idAt(int row) const
{
    // A row of -1, as a picker without a selection gives, yields the empty id, which means nobody.
    return row >= 0 && row < m_choices.size() ? m_choices[row].first : QString();
}

namespace {

// Ids are compared as plain strings in rowOf(), so the offered choices and m_reviewer must both be
// written by this function; another letter case would not match.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// An optional sign and ASCII digits only, within 64 bits.
std::optional<qint64> integer(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = TextRules::trimmed(text);
    if (!shape.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = t.toLongLong(&ok); // QString parses in the C locale
    // Digits that do not fit fail here rather than wrap: 9223372036854775808 passes the pattern
    // but gives no value.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

ProjectSettingsDraft::ProjectSettingsDraft(QObject *parent)
    : ProjectSettingsDraft(AppStore::shared(), parent)
{
}

ProjectSettingsDraft::ProjectSettingsDraft(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_reviewers(new ReviewerChoicesModel(this))
{
    if (store) {
        connect(&store->navigation(), &Navigation::editingProjectIDChanged, this, &ProjectSettingsDraft::reload);
        connect(store, &AppStore::flowsVersionChanged, this, &ProjectSettingsDraft::readFlows);
    }
    // Covers a project that was already open for editing when this object was made.
    reload();
}

void ProjectSettingsDraft::setMemory(const QString &memory)
{
    if (memory == m_memory)
        return;
    m_memory = memory;
    Q_EMIT memoryChanged();
}

void ProjectSettingsDraft::setPrompts(SavedPromptRowsModel *prompts)
{
    if (prompts == m_prompts)
        return;
    m_prompts = prompts;
    Q_EMIT promptsChanged();
}

void ProjectSettingsDraft::setText(QString &field, const QString &value)
{
    // Writing the same value emits nothing, so a field bound both ways in QML settles instead of
    // looping.
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void ProjectSettingsDraft::setFlag(bool &field, bool value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

QString ProjectSettingsDraft::projectId() const
{
    return m_projectID.isNull() ? QString() : idText(m_projectID);
}

QStringList ProjectSettingsDraft::lines(const QString &text)
{
    QStringList out;
    // Blank lines never become rules: "a", an empty line and "  b " give the two entries "a" and
    // "b".
    for (const QString &piece : text.split(QLatin1Char('\n'))) {
        const QString line = TextRules::trimmed(piece);
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}

std::optional<qint64> ProjectSettingsDraft::minutes(const QString &text)
{
    const std::optional<qint64> n = integer(text);
    // "+90" gives 90, while "0", "-5", "1.5" and an empty field all mean no limit.
    return n && *n >= 1 ? n : std::nullopt;
}

std::optional<qint64> ProjectSettingsDraft::tokens(const QString &text)
{
    const std::optional<qint64> n = integer(text);
    // The bound is checked before multiplying, since signed overflow is undefined. "200" gives
    // 200000.
    if (!n || *n < 1 || *n > std::numeric_limits<qint64>::max() / 1000)
        return std::nullopt;
    return *n * 1000;
}

std::optional<QString> ProjectSettingsDraft::trimmedOrAbsent(const QString &text)
{
    const QString t = TextRules::trimmed(text);
    // A blank field is stored as absent, not as an empty string.
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QString ProjectSettingsDraft::flowsLine(int n)
{
    if (n <= 0)
        return QStringLiteral("Grave um fluxo pelo botão ● na aba Navegador de uma tarefa "
                              "(ex.: adicionar ao carrinho → aplicar cupom). Ele vira um teste.");
    // Noun and participle take the same ending: "1 fluxo gravado", "3 fluxos gravados".
    const QString s = n == 1 ? QString() : QStringLiteral("s");
    return QString::number(n) + QStringLiteral(" fluxo") + s + QStringLiteral(" gravado") + s
        + QStringLiteral(". Se quebrar, aparece no passo e a ilha avisa.");
}

QString ProjectSettingsDraft::flowsLine() const { return flowsLine(m_flows); }

QString ProjectSettingsDraft::testPlaceholder() const
{
    // Until detect() reports, or when it finds nothing, the general example is shown.
    return m_detectedTests ? QStringLiteral("Comando (detectado: ") + *m_detectedTests + QLatin1Char(')')
                           : QStringLiteral("Comando de teste, ex.: npm test");
}

QString ProjectSettingsDraft::previewPlaceholder() const
{
    return m_detectedPreview ? QStringLiteral("Comando (detectado: ") + *m_detectedPreview + QLatin1Char(')')
                             : QStringLiteral("Comando que sobe o site, ex.: npm run dev");
}

QString ProjectSettingsDraft::promptsHelp()
{
    QStringList names;
    for (const SavedPrompt &p : SavedPrompts::builtIn())
        names.append(QStringLiteral("`/") + p.name + QLatin1Char('`'));
    return QStringLiteral("Digite `/nome` no começo do pedido na tela inicial (ou procure no Ctrl+Shift+K) e ele "
                          "vira o texto inteiro, que dá pra editar antes de mandar. Já vêm prontos: ")
        + names.join(QStringLiteral(", "))
        + QStringLiteral(". Um pedido seu com o mesmo nome substitui o pronto.");
}

Project ProjectSettingsDraft::appliedTo(Project p) const
{
    // A blank name keeps the stored one, unlike the other text fields, where blank clears the
    // value.
    if (const auto n = trimmedOrAbsent(m_name))
        p.name = *n;
    p.runTests = m_runTests;
    p.testCommand = trimmedOrAbsent(m_testCommand);
    p.previewCommand = trimmedOrAbsent(m_previewCommand);
    p.shareDeps = m_shareDeps;
    // An emptied box is stored as an empty list, not as absent. reload() fills in the default
    // rules only for an absent list, so a cleared list stays cleared.
    p.denyRules = lines(m_deny);
    p.allowRules = lines(m_allow);
    // A reviewer id that is not a profile id (never offered) keeps none.
    const QUuid reviewer = QUuid::fromString(m_reviewer);
    p.autoReviewer = reviewer.isNull() ? std::nullopt : std::optional<QUuid>(reviewer);
    p.memory = ProjectMemory::fromSettings(m_memory);
    p.budgetMinutes = minutes(m_budgetMinutes);
    p.budgetTokens = tokens(m_budgetTokens);
    p.envLines = trimmedOrAbsent(m_envLines);
    p.envFile = trimmedOrAbsent(m_envFile);
    p.copyFiles = trimmedOrAbsent(m_copyFiles);
    p.runFlows = m_runFlows;
    // Without a rows model the project's own prompts stay as they are. Only the project half of
    // the split is used here; save() hands the global half to the library.
    if (m_prompts) {
        const SavedPromptDraft::Split split = SavedPromptDraft::split(m_prompts->rows());
        p.savedPrompts = split.project.isEmpty() ? std::nullopt
                                                 : std::optional<QList<SavedPrompt>>(split.project);
    }
    return p;
}

Project ProjectSettingsDraft::merged(Project stored) const
{
    const Project edited = appliedTo(stored);
    // Without both snapshots there is nothing to compare with, so the draft is taken whole.
    if (!m_loaded || !m_untouched)
        return edited;
    // A field is written when the person changed it, or when nobody else
    // did since the sheet opened; otherwise the newer value stays.
    auto take = [&](auto member) {
        // Say the memory was "a" at opening and an agent has since made it "a", "b". If the person
        // left the field alone, the draft equals the untouched snapshot and the store differs from
        // the loaded one, so "a", "b" stays. If the person typed "c", the draft differs from the
        // snapshot and "c" is written.
        if (edited.*member != (*m_untouched).*member || stored.*member == (*m_loaded).*member)
            stored.*member = edited.*member;
    };
    // This list has to name each field that appliedTo() writes. One added there but not here would
    // be dropped on save whenever the snapshots exist.
    take(&Project::name);
    take(&Project::runTests);
    take(&Project::testCommand);
    take(&Project::previewCommand);
    take(&Project::shareDeps);
    take(&Project::denyRules);
    take(&Project::allowRules);
    take(&Project::autoReviewer);
    take(&Project::memory);
    take(&Project::budgetMinutes);
    take(&Project::budgetTokens);
    take(&Project::envLines);
    take(&Project::envFile);
    take(&Project::copyFiles);
    take(&Project::runFlows);
    take(&Project::savedPrompts);
    return stored;
}

void ProjectSettingsDraft::reload()
{
    const std::optional<QUuid> id = m_store ? m_store->navigation().editingProjectID() : std::nullopt;
    if (!id)
        return; // closing keeps the last text until the sheet is gone
    m_projectID = *id;
    // From here on, detections and save reports started by an earlier opening no longer match and
    // are ignored.
    ++m_loads;
    m_detectedTests.reset();
    m_detectedPreview.reset();
    Q_EMIT detectedChanged();
    // A save still under way from the earlier opening will not clear this flag, since its report
    // is now ignored, so it is cleared here.
    if (m_saving || !m_saveError.isEmpty()) {
        m_saving = false;
        m_saveError.clear();
        Q_EMIT savingChanged();
    }

    QList<std::pair<QString, QString>> choices{{QString(), QStringLiteral("Ninguém (só quando eu pedir)")}};
    for (const AgentProfile &profile : Reviews::reviewers(*m_store))
        choices.append({idText(profile.id), profile.name});
    m_reviewers->setChoices(choices);

    // Each opening starts from what is stored, also for the same project:
    // an agent may have added to the memory since.
    const std::optional<Project> project = m_store->project(*id);
    // Cleared before the early return below, so that a missing project does not leave another
    // opening's snapshots behind.
    m_loaded.reset();
    m_untouched.reset();
    if (!project) {
        readFlows();
        return;
    }
    const Project &p = *project;
    setMemory(p.memory ? TextRules::trimmed(*p.memory) : QString());
    m_path = p.path;
    m_name = p.name;
    m_runTests = p.runsTests();
    m_testCommand = p.testCommand.value_or(QString());
    m_previewCommand = p.previewCommand.value_or(QString());
    m_shareDeps = p.sharesDependencies();
    // A project that never had deny rules shows the defaults as editable text.
    m_deny = (p.denyRules ? *p.denyRules : SafetyRules::defaultDeny()).join(QLatin1Char('\n'));
    m_allow = p.allowRules.value_or(QStringList()).join(QLatin1Char('\n'));
    m_reviewer = p.autoReviewer ? idText(*p.autoReviewer) : QString();
    m_budgetMinutes = p.budgetMinutes ? QString::number(*p.budgetMinutes) : QString();
    // Shown in thousands, the reverse of tokens(): 200000 is shown as "200".
    m_budgetTokens = p.budgetTokens ? QString::number(*p.budgetTokens / 1000) : QString();
    m_envLines = p.envLines.value_or(QString());
    m_envFile = p.envFile.value_or(QString());
    m_copyFiles = p.copyFiles.value_or(QString());
    m_runFlows = p.runsFlows();
    m_loaded = p;
    // Must come after all the fields are filled, because appliedTo() reads them. It can differ
    // from the stored project where the conversion tidies a value, such as trimmed text, and
    // comparing with the stored project instead would take that tidying for an edit by the person.
    m_untouched = appliedTo(p);
    Q_EMIT changed();
    readFlows();
    detect(p.path);
}

void ProjectSettingsDraft::detect(QString folder)
{
    // Guessing reads files of the project folder: never on the window's thread.
    const quint64 load = m_loads;
    // The worker gets its own copy of the folder and touches no member. Passing this to then()
    // brings the result back to the draft's thread, and the continuation does not run if the draft
    // is destroyed first.
    QtConcurrent::run([folder] {
        return std::pair{ProjectTools::detectTests(folder), ProjectTools::detectPreview(folder)};
    }).then(this, [this, load](std::pair<std::optional<QString>, std::optional<QString>> found) {
        // If project A opens as load 1 and B as load 2, A's late result still carries 1 and cannot
        // put its commands into B's placeholders.
        if (load != m_loads)
            return; // a later opening asked again
        m_detectedTests = found.first;
        m_detectedPreview = found.second;
        Q_EMIT detectedChanged();
    });
}

void ProjectSettingsDraft::readFlows()
{
    // The flows are loaded only to be counted; with no project yet the count is 0.
    const int n = m_projectID.isNull() ? 0 : int(FlowStore::load(m_projectID).size());
    if (n == m_flows)
        return;
    m_flows = n;
    Q_EMIT flowsChanged();
}

void ProjectSettingsDraft::restoreDefaultRules()
{
    // Goes through the setters, so the sheet updates but the stored project keeps its rules until
    // save().
    setDeny(SafetyRules::defaultDeny().join(QLatin1Char('\n')));
    setAllow(QString());
}

bool ProjectSettingsDraft::save()
{
    // The returned value only tells whether the project was there to edit. Whether the disk took
    // it comes later, through saved().
    if (!m_store || m_projectID.isNull() || !m_store->project(m_projectID))
        return false;
    // The whole edited project goes back in one step, over the project as
    // stored now; nothing is written field by field.
    bool found = false;
    m_store->catalog().editProjects([&](QList<Project> &projects) {
        for (Project &p : projects) {
            if (p.id == m_projectID) {
                // Merges over the entry as it is inside this edit, not over a copy read earlier,
                // so changes made since the sheet opened are seen.
                p = merged(p);
                found = true;
                break;
            }
        }
    });
    if (!found)
        return false;
    // Comes after the check above, so a project that is gone leaves the global library untouched
    // too.
    if (m_prompts && m_prompts->library())
        m_prompts->library()->setGlobal(SavedPromptDraft::split(m_prompts->rows()).global);
    // Set before the store is asked to save, so that the report, however soon it comes, is what
    // ends the saving state. An error from an earlier try is cleared along with it.
    m_saving = true;
    m_saveError.clear();
    Q_EMIT savingChanged();
    const quint64 load = m_loads;
    // The report may come after the sheet and its draft are destroyed; the guarded pointer is then
    // null and the callback returns.
    QPointer<ProjectSettingsDraft> self(this);
    m_store->save([self, load](bool onDisk) {
        // After a later opening this report is dropped whole: it sets no error, and saved() is not
        // emitted for it.
        if (!self || load != self->m_loads)
            return;
        self->m_saving = false;
        if (!onDisk)
            self->m_saveError = QStringLiteral("Não consegui gravar os ajustes no disco. "
                                               "Veja se sobra espaço e tente salvar de novo.");
        // Emitted before saved(), so whoever handles saved() already sees the final saving state
        // and error text.
        Q_EMIT self->savingChanged();
        Q_EMIT self->saved(onDisk);
    });
    // Does not depend on the outcome on disk, which is reported only to the callback above.
    m_store->refreshMaestroBriefs();
    return true;
}
