/*
 * Keeps a chip list in step with the store and turns a chip or typed text into a page load. Store
 * signals lead to sync(), which compares the rows with a fresh wanted() list and reports just the
 * differences to the view. The clock runs apart from that: tick() reads the time and arms the
 * timer that calls it again. search() and open() both end in loadIntoTab(), which looks the tab up
 * by id at the moment of the action.
 */
#include "StartPageModel.h"

#include "Store/LiveState.h"
#include "Store/StoreParts.h"
#include "Store/TaskRepository.h"
#include "Browser/BrowserAddress.h"
#include "Browser/BrowserManager.h"
#include "Browser/BrowserTabs.h"
#include "Browser/BrowserTab.h"
#include "Foundation/IdText.h"
#include "Store/Previews.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Marks a reference site's chip id, so that open() can tell it from a task's id; what follows it
// is the site's title.
const QString docPrefix = QStringLiteral("doc:");

// The address of the task copy's site once it has answered.
std::optional<QUrl> siteOf(const QUuid &task)
{
    const std::optional<TaskPreviews::Entry> entry = TaskPreviews::current().entry(task);
    if (!entry || !entry->ready)
        return std::nullopt;
    return entry->url();
}

} // namespace

// Built once, at the first call. Titles must stay unique, since a chip's id is made from its title
// and open() finds the site by it.
const QList<StartPageModel::Site> &StartPageModel::docs()
{
    static const QList<Site> sites = {
        {QStringLiteral("MDN"), QStringLiteral("https://developer.mozilla.org/"), QStringLiteral("book")},
        // The documentation of the desktop this app is made for, as the
        // platform maker's own.
        {QStringLiteral("GNOME Developer"), QStringLiteral("https://developer.gnome.org/documentation/"),
         QStringLiteral("desktopcomputer")},
        {QStringLiteral("GitHub"), QStringLiteral("https://github.com/"),
         QStringLiteral("chevron.left.forwardslash.chevron.right")},
        {QStringLiteral("Can I use"), QStringLiteral("https://caniuse.com/"), QStringLiteral("checkmark.seal")},
    };
    return sites;
}

StartPageModel::StartPageModel(QObject *parent)
    : QAbstractListModel(parent), m_store(StoreParts::shared())
{
    if (m_store) {
        connect(m_store.live, &LiveState::previewVersionChanged, this, &StartPageModel::sync);
        connect(m_store.tasks, &TaskRepository::tasksChanged, this, &StartPageModel::sync);
    }
    // Fires once and is armed again by tick(), so each wait is measured anew from the clock and
    // small delays do not add up.
    m_minute.setSingleShot(true);
    m_minute.setTimerType(Qt::PreciseTimer);
    connect(&m_minute, &QTimer::timeout, this, &StartPageModel::tick);
    // Filled directly, without row signals: no view can be attached to the model during
    // construction.
    m_chips = wanted();
    tick();
}

int StartPageModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_chips.size());
}

QVariant StartPageModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Chip &chip = m_chips.at(index.row());
    switch (role) {
    case ChipIdRole:
        return chip.id;
    case TitleRole:
        return chip.title;
    case SymbolRole:
        return chip.symbol;
    case TaskIdRole:
        return chip.taskId;
    default:
        return {};
    }
}

QHash<int, QByteArray> StartPageModel::roleNames() const
{
    return {{ChipIdRole, "chipId"}, {TitleRole, "title"}, {SymbolRole, "symbol"}, {TaskIdRole, "taskId"}};
}

// The chips do not depend on the tab; the id matters just to the next search() or open().
void StartPageModel::setTabId(const QString &id)
{
    if (id == m_tabId)
        return;
    m_tabId = id;
    Q_EMIT tabIdChanged();
}

// Builds the full list from scratch, without touching the rows shown. A task chip uses the task's
// id both as chip id and as taskId and has no symbol; a reference chip has a symbol and an empty
// taskId.
QList<StartPageModel::Chip> StartPageModel::wanted() const
{
    QList<Chip> chips;
    if (m_store) {
        for (const TaskItem &task : m_store.tasks->tasks()) {
            if (task.archived || !siteOf(task.id))
                continue;
            const QString id = IdText::of(task.id);
            chips.append(Chip{id, task.title, QString(), id});
        }
    }
    for (const Site &site : docs())
        chips.append(Chip{docPrefix + site.title, site.title, site.symbol, QString()});
    return chips;
}

// Turns the current rows into the wanted ones by single removals, moves and inserts, so a view
// keeps its delegates instead of being reset. With rows A, B and a target of B, C, first A is
// removed, then B is found at 0 and C is inserted at 1.
void StartPageModel::sync()
{
    // Runs from the end so that a removal does not shift the rows still to be checked.
    const QList<Chip> target = wanted();
    // Chips whose task no longer previews leave; then each position takes
    // its chip, new ones inserted. Chips never change order otherwise.
    for (qsizetype i = m_chips.size() - 1; i >= 0; --i) {
        const QString id = m_chips.at(i).id;
        if (std::none_of(target.cbegin(), target.cend(), [&](const Chip &c) { return c.id == id; })) {
            beginRemoveRows({}, int(i), int(i));
            m_chips.removeAt(i);
            endRemoveRows();
        }
    }
    // Before each step the rows below i already equal the target, so the search for a chip can
    // start at i.
    for (qsizetype i = 0; i < target.size(); ++i) {
        const Chip &chip = target.at(i);
        qsizetype found = -1;
        for (qsizetype j = i; j < m_chips.size(); ++j) {
            if (m_chips.at(j).id == chip.id) {
                found = j;
                break;
            }
        }
        // Same place: signal only if the title or another field differs, as preview changes often
        // leave a chip as it was.
        if (found == i) {
            if (!(m_chips.at(i) == chip)) {
                m_chips[i] = chip;
                Q_EMIT dataChanged(index(int(i)), index(int(i)));
            }
        } else if (found > i) {
            // The row moves up, so the destination is simply i; Qt's extra one is needed just for
            // moves down within the same parent.
            beginMoveRows({}, int(found), int(found), {}, int(i));
            m_chips.move(found, i);
            endMoveRows();
            // The moved row may carry an old title, so it is overwritten and announced as well.
            m_chips[i] = chip;
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        } else {
            beginInsertRows({}, int(i), int(i));
            m_chips.insert(i, chip);
            endInsertRows();
        }
    }
}

QString StartPageModel::timeText(const QTime &time, const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Some locales' short form still has seconds: the clock shows minutes.
    static const QRegularExpression seconds(QStringLiteral("[:.]ss?"));
    // Takes the separator along with the seconds: "HH:mm:ss" becomes "HH:mm", and "h:mm:ss AP"
    // becomes "h:mm AP".
    format.remove(seconds);
    return locale.toString(time, format.trimmed());
}

QString StartPageModel::dateText(const QDate &date)
{
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    // The quotes keep "de" as text; bare, its d would be read as the day.
    QString text = portuguese.toString(date, QStringLiteral("dddd, d 'de' MMMM"));
    // An invalid date gives an empty text, which has no first letter to change.
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

void StartPageModel::tick()
{
    m_now = clock();
    Q_EMIT clockChanged();
    // The wait follows the system time even when `clock` has been replaced; that one decides just
    // what is shown.
    const QTime time = QDateTime::currentDateTime().time();
    const int intoMinute = time.second() * 1000 + time.msec();
    // At 56.5 seconds into the minute this waits 60000 - 56500 + 20 = 3520 ms. The extra 20 ms put
    // the wake-up just past the boundary, so that the new minute is read and not the old one.
    m_minute.start(60000 - intoMinute + 20);
}

// False when there is no manager, the id does not parse or the tab is no longer there; nothing is
// loaded then.
bool StartPageModel::loadIntoTab(const QUrl &url)
{
    BrowserManager *manager = BrowserTabs::current().tabManager();
    const QUuid id = QUuid::fromString(m_tabId);
    BrowserTab *tab = manager && !id.isNull() ? manager->tabById(id) : nullptr;
    if (!tab)
        return false;
    tab->load(url);
    return true;
}

bool StartPageModel::search(const QString &text)
{
    const std::optional<QUrl> url = BrowserAddress::resolve(text, BrowserAddress::screenSearch);
    return url && loadIntoTab(*url);
}

bool StartPageModel::open(const QString &chipId)
{
    if (chipId.startsWith(docPrefix)) {
        const QString title = chipId.mid(docPrefix.size());
        for (const Site &site : docs()) {
            if (site.title == title)
                return loadIntoTab(QUrl(site.address));
        }
        // A reference chip's id with an unknown title ends here and is not tried as a task id.
        return false;
    }
    const QUuid task = QUuid::fromString(chipId);
    if (task.isNull())
        return false;
    const std::optional<QUrl> url = siteOf(task);
    return url && loadIntoTab(*url);
}
