/*
 * Turns the store's agent profiles into card rows, and offers the fixed avatar gallery as a second
 * list. Store signals, a minute timer and a finished picture search all lead to sync, which builds
 * the whole row list again and passes it to syncRows. Which profiles have a picture is found by
 * findAvatars on a worker thread and kept in m_withAvatar, so sync need not look for the files
 * itself. Card actions look the profile up in the store by id and make the change there, not in
 * the rows.
 */
#include "AgentCardsModel.h"

#include "AgentTexts.h"

#include "Foundation/IdText.h"
#include "Store/AppStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>

AgentCardsModel::AgentCardsModel(QObject *parent)
    : AgentCardsModel(AppStore::shared(), parent)
{
}

AgentCardsModel::AgentCardsModel(AppStore *store, QObject *parent)
    : StoreListModel(parent)
    , m_store(store)
{
    if (store) {
        // These signals only rebuild the rows. A change of the profiles also needs a new picture
        // search, because a new id is in no earlier result.
        for (auto signal : {&AppStore::maestroProfileIDChanged, &AppStore::tasksChanged,
                            &AppStore::generatingAvatarsChanged, &AppStore::usageChanged})
            connect(store, signal, this, &AgentCardsModel::sync);
        connect(store, &AppStore::profilesChanged, this, [this] {
            sync();
            findAvatars();
        });
        // A picture changed: none is shown from the old search (its file
        // may be gone) until the new one says which exist.
        connect(store, &AppStore::avatarVersionChanged, this, [this] {
            m_withAvatar.clear();
            sync();
            findAvatars();
        });
    }
    // A window's pace moves with the clock, not only with a new reading.
    auto *minute = new QTimer(this);
    minute->setInterval(60 * 1000);
    connect(minute, &QTimer::timeout, this, &AgentCardsModel::sync);
    minute->start();
    // The first rows come without pictures, as m_withAvatar is still empty; the search started
    // next adds them when it ends.
    sync();
    findAvatars();
}

void AgentCardsModel::findAvatars()
{
    if (!m_store)
        return;
    // The ids are copied here, on the model's own thread, so the worker does not read the store.
    QList<QUuid> ids;
    for (const AgentProfile &p : m_store->catalog().profiles())
        ids.append(p.id);
    // Searches can overlap and end in any order. If search 2 starts while 1 is running,
    // m_avatarSearch is 2, so the result of 1 is dropped even when it arrives last, and cannot
    // bring back a picture that is gone.
    const int search = ++m_avatarSearch;
    auto *watcher = new QFutureWatcher<QSet<QUuid>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, search] {
        watcher->deleteLater();
        // Only the newest search counts.
        if (search != m_avatarSearch || watcher->isCanceled())
            return;
        m_withAvatar = watcher->result();
        sync();
    });
    // The lambda holds copies and no pointer to the model, so it can run on after the model is
    // destroyed. The finished signal is connected before setFuture, so even a search that ends at
    // once is noticed.
    watcher->setFuture(QtConcurrent::run([ids, folder = AppStore::avatarFolder()] {
        QSet<QUuid> found;
        for (const QUuid &id : ids) {
            if (QFileInfo(QDir(folder).filePath(IdText::of(id) + QStringLiteral(".png"))).isFile())
                found.insert(id);
        }
        return found;
    }));
}

void AgentCardsModel::sync()
{
    // With the store gone this list stays empty, so syncRows is given no rows instead of old data.
    QList<Row> next;
    if (AppStore *store = m_store) {
        const std::optional<AgentProfile> maestro = store->maestroProfile();
        const QString avatars = AppStore::avatarFolder();
        for (const AgentProfile &p : store->catalog().profiles()) {
            Row row;
            row.id = p.id;
            row.name = AgentTexts::displayName(p);
            row.subtitle = AgentTexts::subtitle(p);
            row.kind = rawText(p.kind);
            row.isMaestro = maestro && maestro->id == p.id;
            row.enabled = p.enabled;
            // The dash also goes out through CommandRole, so code that needs the real command has
            // to take it from profile().
            row.command = p.command.isEmpty() ? QStringLiteral("—") : p.command;
            const int busy = store->activeCount(p.id);
            row.busyText = AgentTexts::busyText(busy, p.maxParallel);
            row.busy = busy >= 1;
            row.autonomyText = AgentTexts::autonomyText(p.autonomy);
            row.autonomySymbol = AgentTexts::autonomySymbol(p.autonomy);
            row.strengths = p.strengths;
            row.folderTip = AgentTexts::folderTip(p.configDir);
            row.offersMaestro = AgentTexts::offersMaestro(p.kind, row.isMaestro);
            row.usageMessage = AgentTexts::usageMessage(p.kind);
            // Without a usage reading both paces stay empty, and their "has" roles answer false.
            // One time serves both, so they are worked out for the same moment.
            if (const auto usage = store->live().usage().constFind(p.id); usage != store->live().usage().cend()) {
                const QDateTime now = store->now();
                row.shortPace = usage->shortPace(now);
                row.weekPace = usage->weekPace(now);
            }
            row.generating = store->live().generatingAvatars().contains(p.id);
            // The picture's address changes with every avatar change, so the
            // image is read again rather than taken from a cache.
            if (m_withAvatar.contains(p.id)) {
                QUrl url = QUrl::fromLocalFile(QDir(avatars).filePath(IdText::of(p.id) + QStringLiteral(".png")));
                // The query is no part of the file name: avatarVersion 4 gives an address ending
                // in ".png?v=4", and version 5 a different address for the same file.
                url.setQuery(QStringLiteral("v=") + QString::number(store->live().avatarVersion()));
                row.avatar = url.toString();
            }
            next.append(row);
        }
    }
    // The id is the key for matching old rows with new ones; a name would not do, since two
    // profiles can share one.
    syncRows(m_rows, next, [](const Row &r) { return r.id; });
}

int AgentCardsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AgentCardsModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case IdRole: return IdText::of(r.id);
    case NameRole: return r.name;
    case SubtitleRole: return r.subtitle;
    case KindRole: return r.kind;
    case IsMaestroRole: return r.isMaestro;
    case EnabledRole: return r.enabled;
    case CommandRole: return r.command;
    case BusyTextRole: return r.busyText;
    case BusyRole: return r.busy;
    case AutonomyTextRole: return r.autonomyText;
    case AutonomySymbolRole: return r.autonomySymbol;
    case StrengthsRole: return r.strengths;
    case FolderTipRole: return r.folderTip;
    case OffersMaestroRole: return r.offersMaestro;
    case UsageMessageRole: return r.usageMessage;
    case GeneratingRole: return r.generating;
    case AvatarRole: return r.avatar;
    case HasShortPaceRole: return r.shortPace.has_value();
    // An absent pace is sent as a default UsagePace. A view has to check hasShortPace first, or it
    // would draw that default as a real reading; the week pair works the same way.
    case ShortPaceRole: return QVariant::fromValue(r.shortPace.value_or(UsagePace()));
    case HasWeekPaceRole: return r.weekPace.has_value();
    case WeekPaceRole: return QVariant::fromValue(r.weekPace.value_or(UsagePace()));
    case AvatarLabelRole: return avatarLabel(r.name, r.generating);
    }
    return {};
}

QString AgentCardsModel::avatarLabel(const QString &name, bool generating)
{
    if (generating)
        return QStringLiteral("Gerando o avatar de %1 com o GPT…").arg(name);
    return QStringLiteral("O avatar de %1 (aparece na ilha e na orquestra)").arg(name);
}

QHash<int, QByteArray> AgentCardsModel::roleNames() const
{
    // Delegates bind by these names, so a new role needs an entry here as well as a case in
    // data(). A role called "enabled" would collide with the property every QML Item has;
    // "profileEnabled" does not.
    return {{IdRole, "profileId"},         {NameRole, "name"},
            {SubtitleRole, "subtitle"},     {KindRole, "kind"},
            {IsMaestroRole, "isMaestro"},   {EnabledRole, "profileEnabled"},
            {CommandRole, "command"},       {BusyTextRole, "busyText"},
            {BusyRole, "busy"},             {AutonomyTextRole, "autonomyText"},
            {AutonomySymbolRole, "autonomySymbol"}, {StrengthsRole, "strengths"},
            {FolderTipRole, "folderTip"},   {OffersMaestroRole, "offersMaestro"},
            {UsageMessageRole, "usageMessage"}, {GeneratingRole, "generating"},
            {AvatarRole, "avatar"},         {HasShortPaceRole, "hasShortPace"},
            {ShortPaceRole, "shortPace"},   {HasWeekPaceRole, "hasWeekPace"},
            {WeekPaceRole, "weekPace"},     {AvatarLabelRole, "avatarLabel"}};
}

QVariant AgentCardsModel::profile(const QString &id) const
{
    if (!m_store)
        return {};
    // Read from the store rather than from m_rows, which hold only display texts and not the whole
    // profile.
    const std::optional<AgentProfile> p = m_store->profile(IdText::from(id));
    return p ? QVariant::fromValue(*p) : QVariant();
}

QString AgentCardsModel::avatarOf(const QString &id) const
{
    const QUuid wanted = IdText::from(id);
    // The answer is as old as the last sync. It is empty both for an unknown id and for a profile
    // whose picture has not been found yet.
    for (const Row &r : m_rows) {
        if (r.id == wanted)
            return r.avatar;
    }
    return QString();
}

void AgentCardsModel::makeMaestro(const QString &id)
{
    if (!m_store)
        return;
    // The lookup comes first so that the id of a removed profile cannot become the Maestro's.
    const std::optional<AgentProfile> p = m_store->profile(IdText::from(id));
    if (!p)
        return;
    m_store->catalog().setMaestroProfileID(p->id);
    m_store->save();
}

void AgentCardsModel::useGallery(const QString &file, const QString &id)
{
    if (!m_store)
        return;
    // The id is resolved at the moment of the click, so a card whose profile has just gone does
    // nothing. generateAvatar and resetAvatar follow the same rule.
    if (const std::optional<AgentProfile> p = m_store->profile(IdText::from(id)))
        m_store->useGalleryAvatar(file, *p);
}

void AgentCardsModel::generateAvatar(const QString &id)
{
    if (!m_store)
        return;
    if (const std::optional<AgentProfile> p = m_store->profile(IdText::from(id)))
        m_store->generateAvatar(*p);
}

void AgentCardsModel::resetAvatar(const QString &id)
{
    if (!m_store)
        return;
    if (const std::optional<AgentProfile> p = m_store->profile(IdText::from(id)))
        m_store->resetAvatar(*p);
}

AvatarGalleryModel::AvatarGalleryModel(QObject *parent)
    : AvatarGalleryModel(AppStore::shared(), parent)
{
}

AvatarGalleryModel::AvatarGalleryModel(AppStore *store, QObject *parent)
    : QAbstractListModel(parent)
{
    // Addresses are worked out once, in the order of entries(), so one row number serves both
    // lists.
    for (const auto &[file, title] : entries()) {
        Q_UNUSED(title);
        const QString path = store ? store->services().looks->galleryAvatar(file) : QString();
        // The pictures built into the app are resources (":/Avatars/…"),
        // which a view reads from "qrc:", not from a file of that name.
        const QUrl url = path.startsWith(QLatin1String(":/")) ? QUrl(QStringLiteral("qrc") + path)
                                                              : QUrl::fromLocalFile(path);
        // An entry without a picture still adds an empty string; skipping it would shift the
        // pictures after it onto the wrong titles.
        m_pictures.append(path.isEmpty() ? QString() : url.toString());
    }
}

QList<std::pair<QString, QString>> AvatarGalleryModel::entries()
{
    return {{QStringLiteral("nota"), QStringLiteral("Nota")},
            {QStringLiteral("metronomo"), QStringLiteral("Metrônomo")},
            {QStringLiteral("mascara"), QStringLiteral("Máscara")},
            {QStringLiteral("holofote"), QStringLiteral("Holofote")},
            {QStringLiteral("claquete"), QStringLiteral("Claquete")},
            {QStringLiteral("batuta"), QStringLiteral("Batuta")}};
}

int AvatarGalleryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(entries().size());
}

QVariant AvatarGalleryModel::data(const QModelIndex &index, int role) const
{
    // The check covers the row's range too, so at() below cannot run past the end of entries().
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto entry = entries().at(index.row());
    switch (role) {
    case FileRole: return entry.first;
    case TitleRole: return entry.second;
    case PictureRole: return m_pictures.value(index.row());
    }
    return {};
}

QHash<int, QByteArray> AvatarGalleryModel::roleNames() const
{
    return {{FileRole, "file"}, {TitleRole, "title"}, {PictureRole, "picture"}};
}
