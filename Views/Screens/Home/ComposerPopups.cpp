/*
 * Derives the composer's suggestion popup and its row of mention chips from the prompt. The
 * prompt, the highlighted index and the dismissed text live in HomeModel; keys and picks write
 * them there, and the home's signals lead back to refresh(), which recomputes the lists and fills
 * three row models. Mentions come before slash prompts throughout, so at most one of the two
 * suggestion lists has rows.
 */
#include "ComposerPopups.h"

#include "Foundation/IdText.h"
#include "HomeModel.h"
#include "Store/Catalog.h"
#include "Model/SavedPromptLibrary.h"
#include "Model/SavedPrompts.h"
#include "Store/StoreParts.h"

namespace {

} // namespace

ComposerPopups::ComposerPopups(HomeModel *home)
    : QObject(home)
    , m_home(home)
    , m_mentions(new MentionSuggestionsModel(this))
    , m_slashes(new SlashSuggestionsModel(this))
    , m_chips(new MentionChipsModel(this))
{
    // The braces accept only pointers of one type, so a signal with other parameters needs its own
    // connect. The refresh() after the loop fills the models before any signal arrives.
    for (auto signal : {&HomeModel::promptChanged, &HomeModel::popupIndexChanged, &HomeModel::popupClosedForChanged,
                        &HomeModel::dictatingChanged, &HomeModel::modeChanged, &HomeModel::derivedChanged})
        connect(home, signal, this, &ComposerPopups::refresh);
    refresh();
}

QList<AgentProfile> ComposerPopups::profiles() const
{
    HomeModel *home = m_home;
    const StoreParts &store = home ? home->store() : nullptr;
    return store ? store.catalog->profiles() : QList<AgentProfile>();
}

QList<Mentions::Candidate> ComposerPopups::mentionList() const
{
    HomeModel *home = m_home;
    if (!home || home->dictating())
        return {};
    // Escape stores the prompt it was pressed on, so the popup stays closed only while the text is
    // exactly that and may return with the next edit.
    if (home->popupClosedFor() == home->prompt())
        return {};
    const std::optional<QString> query = Mentions::activeQuery(home->prompt());
    if (!query)
        return {};
    return Mentions::matches(*query, profiles(), limit);
}

QList<SavedPrompt> ComposerPopups::slashList() const
{
    HomeModel *home = m_home;
    if (!home || home->dictating())
        return {};
    const QString prompt = home->prompt();
    if (home->popupClosedFor() == prompt)
        return {};
    if (!prompt.startsWith(QLatin1Char('/')))
        return {};
    const QString rest = prompt.mid(1);
    // "/rev" searches for "rev", while "/rev now" and "/usr/bin" show no popup, because a space or
    // a second slash means the text is no longer a bare prompt name.
    for (const QChar c : rest) {
        if (c.isSpace() || c == QLatin1Char('/'))
            return {};
    }
    const std::optional<Project> project = home->project();
    const QList<SavedPrompt> all =
        SavedPrompts::all(project ? project->savedPrompts : std::nullopt, SavedPromptLibrary::shared().global());
    return SavedPrompts::matches(rest, all, limit);
}

QString ComposerPopups::kind() const
{
    // Answers from the filled models rather than from the prompt, so it is current only once
    // refresh() has run.
    if (m_mentions->count() > 0)
        return QStringLiteral("mention");
    if (m_slashes->count() > 0)
        return QStringLiteral("slash");
    return QString();
}

int ComposerPopups::selected() const
{
    HomeModel *home = m_home;
    const int n = m_mentions->count() > 0 ? m_mentions->count() : m_slashes->count();
    if (!home || n == 0)
        return 0;
    // The stored index can be left over from a longer list: index 5 with three rows selects row 2.
    return std::clamp(home->popupIndex(), 0, n - 1);
}

bool ComposerPopups::popupKey(int key, int modifiers)
{
    HomeModel *home = m_home;
    if (!home)
        return false;
    // Shift is not tested here, so Shift+Return picks a row just as Return does.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // The lists are computed again because picking needs the whole candidate or saved prompt, and
    // the model rows hold only their display values.
    const QList<Mentions::Candidate> mentions = mentionList();
    const QList<SavedPrompt> slashes = mentions.isEmpty() ? slashList() : QList<SavedPrompt>();
    const int n = int(mentions.isEmpty() ? slashes.size() : mentions.size());
    if (n == 0)
        return false;
    const int i = std::clamp(home->popupIndex(), 0, n - 1);
    switch (key) {
    case Qt::Key_Down:
        home->setPopupIndex((i + 1) % n);
        return true;
    case Qt::Key_Up:
        // Adding n keeps the remainder from going negative: Up on row 0 of three gives (0 + 3 - 1)
        // % 3 = 2, the last row. Down wraps the other way, from row 2 to 0.
        home->setPopupIndex((i + n - 1) % n);
        return true;
    case Qt::Key_Escape:
        home->setPopupClosedFor(home->prompt());
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (!mentions.isEmpty())
            pickMention(mentions.at(i));
        else
            pickSlash(slashes.at(i));
        return true;
    default:
        return false;
    }
}

void ComposerPopups::pickMention(const Mentions::Candidate &candidate)
{
    HomeModel *home = m_home;
    if (!home)
        return;
    home->setPrompt(Mentions::complete(home->prompt(), candidate.handle));
    // Forgets an earlier Escape, so the popup is not held closed if the completed prompt equals
    // the dismissed text.
    home->setPopupClosedFor(std::nullopt);
}

void ComposerPopups::pickSlash(const SavedPrompt &prompt)
{
    HomeModel *home = m_home;
    if (!home)
        return;
    home->setPrompt(SavedPrompts::expand(home->prompt(), prompt));
    home->setPopupClosedFor(std::nullopt);
}

void ComposerPopups::pickMention(int row)
{
    const QList<Mentions::Candidate> list = mentionList();
    // The list is computed anew and may be shorter than the one the row was chosen from; a row
    // outside it is ignored.
    if (row >= 0 && row < list.size())
        pickMention(list.at(row));
}

void ComposerPopups::pickSlash(int row)
{
    const QList<SavedPrompt> list = slashList();
    if (row >= 0 && row < list.size())
        pickSlash(list.at(row));
}

bool ComposerPopups::rowShown() const
{
    return m_chips->count() > 0;
}

QString ComposerPopups::rowTitle() const
{
    HomeModel *home = m_home;
    if (!home)
        return QString();
    return rowTitle(home->modeText(), Mentions::resolve(home->prompt(), profiles()));
}

QString ComposerPopups::rowTitle(const QString &mode, const Mentions::Resolution &r)
{
    // The two specific titles say that the mentions decide who gets the request, so they need
    // every mention resolved and a count that fits the mode. One agent suits single, two or three
    // suit a race; a race with one mention, or any unclear handle, falls back to "Citados".
    const bool clear = r.ambiguous.isEmpty();
    if (mode == u"maestro")
        return QStringLiteral("Pro maestro chamar");
    if (mode == u"single" && clear && r.profiles.size() == 1)
        return QStringLiteral("Vai pra");
    if (mode == u"race" && clear && (r.profiles.size() == 2 || r.profiles.size() == 3))
        return QStringLiteral("Disputa entre");
    return QStringLiteral("Citados");
}

void ComposerPopups::removeAgent(const QString &profileID)
{
    HomeModel *home = m_home;
    if (!home)
        return;
    const QUuid id = IdText::from(profileID);
    for (const AgentProfile &p : profiles()) {
        // An id that matches no profile, such as that of a profile deleted meanwhile, leaves the
        // prompt as it is.
        if (p.id == id) {
            home->setPrompt(Mentions::removing(p, home->prompt(), profiles()));
            return;
        }
    }
}

void ComposerPopups::chooseAccount(const QString &handle, const QString &accountHandle)
{
    HomeModel *home = m_home;
    // An empty handle or account is ignored; chips of resolved agents carry an empty handle.
    if (home && !handle.isEmpty() && !accountHandle.isEmpty())
        home->setPrompt(Mentions::replace(handle, accountHandle, home->prompt()));
}

void ComposerPopups::dropHandle(const QString &handle)
{
    HomeModel *home = m_home;
    if (home && !handle.isEmpty())
        home->setPrompt(Mentions::remove(handle, home->prompt()));
}

MentionAccountsModel *ComposerPopups::accounts(const QString &handle)
{
    // Created without a parent, unlike the three member models, so nothing here deletes it and the
    // caller has to see to its lifetime.
    auto *model = new MentionAccountsModel(nullptr);
    QList<KeyedRowsModel::Row> rows;
    for (const Mentions::Candidate &c : Mentions::candidates(profiles())) {
        // The handle is compared with the raw text of the agent kind, not with a candidate's own
        // handle. This lists every account of a kind when a mention names only the kind.
        if (rawText(c.profile.kind) == handle)
            rows.append({c.profile.id, {c.handle, IdText::of(c.profile.id), c.profile.name, rawText(c.profile.kind)}});
    }
    model->setRows(rows);
    return model;
}

void ComposerPopups::refresh()
{
    const QList<Mentions::Candidate> mentions = mentionList();
    QList<KeyedRowsModel::Row> mentionRows;
    for (qsizetype i = 0; i < mentions.size(); ++i) {
        const Mentions::Candidate &c = mentions.at(i);
        mentionRows.append({c.profile.id,
                            {IdText::of(c.profile.id), c.handle, c.profile.name, rawText(c.profile.kind),
                             false}});
    }
    const QList<SavedPrompt> slashes = mentions.isEmpty() ? slashList() : QList<SavedPrompt>();
    QList<KeyedRowsModel::Row> slashRows;
    for (const SavedPrompt &p : slashes)
        slashRows.append({KeyedRowsModel::keyOf(p.name), {IdText::of(p.id), p.name, p.preview(), false}});
    const int n = int(mentions.isEmpty() ? slashRows.size() : mentionRows.size());
    // -1 stands for no highlighted row; otherwise the same clamp as in selected() and popupKey()
    // applies, so the row shown as highlighted is the one Return picks.
    const int highlighted = n == 0 ? -1 : std::clamp(m_home ? m_home->popupIndex() : 0, 0, n - 1);
    // Row values are positional. The highlight flag is value 4 of a mention row and value 3 of a
    // slash row, so adding a value before it means changing the index here.
    if (!mentionRows.isEmpty() && highlighted >= 0)
        mentionRows[highlighted].values[4] = true;
    else if (!slashRows.isEmpty() && highlighted >= 0)
        slashRows[highlighted].values[3] = true;
    m_mentions->setRows(mentionRows);
    m_slashes->setRows(slashRows);

    QList<KeyedRowsModel::Row> chipRows;
    if (HomeModel *home = m_home) {
        const Mentions::Resolution r = Mentions::resolve(home->prompt(), profiles());
        // A resolved chip has an id and no handle, which suits removeAgent(). An ambiguous one has
        // a handle and no id, which suits chooseAccount() and dropHandle().
        for (const AgentProfile &p : r.profiles)
            chipRows.append({p.id, {IdText::of(p.id), QString(), rawText(p.kind), p.name, false}});
        for (const QString &h : r.ambiguous) {
            // A handle that is not itself an agent kind is shown with the custom kind.
            const QString kind = agentKindFromRaw(h) ? h : rawText(AgentKind::custom);
            chipRows.append({KeyedRowsModel::keyOf(h),
                             {QString(), h, kind, QLatin1Char('@') + h + QStringLiteral(": qual conta?"), true}});
        }
    }
    m_chips->setRows(chipRows);
    // Comes after all three models are filled, because kind(), selected() and rowShown() read
    // their counts.
    Q_EMIT changed();
}
