/*
 * Runs the app's updates from start to finish, by either of two routes: check finds a signed
 * release and install downloads and prepares it, or build compiles the chosen source folder. Both
 * end in relaunch, which swaps the trees, starts a waiting shell script and asks the app to quit.
 * m_phase is the shared state that keeps two runs from overlapping, and m_swapped records that the
 * new tree is already in place, so a later attempt just reopens. The long steps are coroutines
 * that leave blocking work to other threads and check that the updater still exists after waiting.
 */
#include "Updates/Updater.h"

#include "Foundation/Background.h"
#include "Foundation/Paths.h"
#include "Foundation/ProcessRunner.h"
#include "Git/Git.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"
#include "Updates/InstallSwap.h"
#include "Updates/ReleaseKey.h"
#include "Updates/ReleasePreparation.h"
#include "Updates/SourceBuild.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroSignal>

#include <unistd.h>

namespace {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.isRelative() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

} // namespace

QCoro::Task<Updater::SourceState> Updater::readSourceFolder(QString folder)
{
    Updater::SourceState state;
    // Captures folder by reference, which holds across the waits below because the parameter lives
    // in this coroutine's frame until it ends.
    const auto read = [&folder] {
        Updater::SourceState found;
        const auto line = [&folder](const QStringList &arguments) -> std::optional<QString> {
            try {
                const QString out = Git::run(arguments, folder).trimmed();
                return out;
            } catch (...) {
                // A git failure becomes none for that one value, so a folder without commits or
                // without git still yields a state instead of an exception.
                return std::nullopt;
            }
        };
        found.commit = line({QStringLiteral("rev-parse"), QStringLiteral("--short=10"), QStringLiteral("HEAD")});
        found.subject = line({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")});
        const std::optional<QString> status =
            line({QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("--untracked-files=no")});
        // When git status itself fails the folder counts as unchanged, so a failed read does not
        // announce a new version.
        found.dirty = status && !status->isEmpty();
        return found;
    };
    if (AppStore *store = AppStore::shared())
        state = co_await store->runGit(read);
    else
        state = co_await runInPool(ProcessRunner::pool(), read);
    co_return state;
}

namespace {

// What the worker in install hands back: a tree with failure left empty, or a sentence and no
// tree. Exceptions are turned into text there, so the waiting coroutine has just one result to
// test.
struct Prepared
{
    QString tree;
    QString failure;
};

} // namespace

QCoro::Task<bool> Updater::relaunchAfter(qint64 pid, QString executable, QString installed)
{
    // The script is fixed text; the process id, the program and the paths
    // reach it as its arguments, never inside it. It outlives this process,
    // with nothing of ours held open. Without a pending swap ($3, the
    // journal) it only starts the app. With one, it waits for the new app:
    // the app's first window removes the journal; a journal still there when
    // the app has ended means it never came up, and the old tree ($5, the
    // backup) goes back to the install ($4) and starts.
    static const QString script = QStringLiteral(
        "( while kill -0 \"$1\" 2>/dev/null; do /bin/sleep 0.2; done\n"
        "  if [ -z \"$3\" ] || [ ! -e \"$3\" ]; then exec \"$2\"; fi\n"
        "  \"$2\" &\n"
        "  wait $!\n"
        "  if [ -e \"$3\" ] && [ -d \"$5\" ] && /bin/mv -T -- \"$4\" \"$4.falhou\" && /bin/mv -T -- \"$5\" \"$4\"; then\n"
        "    /bin/rm -f -- \"$3\"; exec \"$2\"\n"
        "  fi ) </dev/null >/dev/null 2>&1 &");
    QStringList arguments;
    // The word after the script becomes $0, which puts the process id in $1 and the program in $2.
    // Changing this order means changing the numbers inside the script as well.
    arguments << QStringLiteral("-c") << script << QStringLiteral("sh") << QString::number(pid) << executable;
    // Left out when there is no install, so $3 is empty and the script takes its plain branch:
    // wait for the process to end, then start the program.
    if (!installed.isEmpty())
        arguments << InstallSwap::journalOf(installed) << QDir::cleanPath(installed) << InstallSwap::backupOf(installed);
    try {
        const ProcessRunner::Output out =
            co_await ProcessRunner::runAsync(QStringLiteral("/bin/sh"), arguments, std::nullopt, std::nullopt, 30);
        // The script puts its work in the background and returns at once, so success means the
        // waiter began, not that the app has reopened.
        co_return out.status == 0 && !out.timedOut;
    } catch (const ProcessLaunchError &) {
        co_return false;
    }
}

Updater::Setup Updater::Setup::forRunningApp()
{
    Setup setup;
    setup.running = BuildInfo::compiled();
    setup.install = Atualizacao::inspectRunning();
    setup.base = [] { return Atualizacao::base(); };
    setup.now = [] { return QDateTime::currentDateTimeUtc(); };
    setup.automaticAllowed = automaticAllowedByEnvironment();
    setup.saveOffsets = [] {
        if (AppStore *store = AppStore::shared())
            store->saveOffsetsNow();
    };
    const QString installed = setup.install.root.value_or(QString());
    // The install path is copied into the closure, which is called long after this function has
    // returned.
    setup.relaunch = [installed](QString executable) {
        return relaunchAfter(::getpid(), std::move(executable), installed);
    };
    setup.quit = [] { QCoreApplication::quit(); };
    setup.warn = [](QString sentence) {
        qWarning().noquote() << "updates:" << sentence;
        if (AppStore *store = AppStore::shared())
            store->navigation().reportError(sentence);
    };
    setup.sourcePath = SourceBuild::chosenFolder();
    // An empty commit leaves installedCommit unset, and hasNewVersion then answers false for any
    // source folder.
    if (!setup.running.commit.isEmpty())
        setup.installedCommit = setup.running.commit;
    setup.buildLog = Paths::root() + QStringLiteral("/atualizacao.log");
    setup.readSource = readSourceFolder;
    setup.dataRoot = Paths::root();
    setup.rememberSource = [](QString folder) {
        if (folder.isEmpty())
            QSettings().remove(SourceBuild::settingKey);
        else
            QSettings().setValue(SourceBuild::settingKey, folder);
    };
    return setup;
}

namespace {

// A new, empty log of the user's own, in place of the last build's.
bool startEmptyLog(const QString &path)
{
    // Removing first and then opening with NewOnly guarantees a fresh file: a link left at this
    // path is itself removed, not written through, and the open fails if something is still there.
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

bool Updater::automaticAllowedByEnvironment()
{
    // The first two variables block automatic checks merely by being set, even to an empty value;
    // the other two must be exactly 1.
    return !qEnvironmentVariableIsSet("VARNEL_TESTS") && !qEnvironmentVariableIsSet("VARNEL_HOME")
        && qgetenv("VARNEL_DEMO") != "1" && qgetenv("VARNEL_BACKGROUND") != "1";
}

Updater::Updater(Setup setup, QObject *parent)
    : QObject(parent)
    , m_setup(std::move(setup))
    , m_network(new QNetworkAccessManager(this))
{
    // Redirects are followed unless they would go from https down to http.
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

Updater::~Updater() = default;

Updater &Updater::shared()
{
    // The initialiser runs once, on the first call, so an interrupted install is settled before
    // any caller receives the updater. The application object must exist by then, since it becomes
    // the parent.
    static Updater *instance = [] {
        auto *updater = new Updater(Setup::forRunningApp(), qApp);
        updater->resumeInstall();
        return updater;
    }();
    return *instance;
}

void Updater::resumeInstall()
{
    const std::optional<QString> root = m_setup.install.root;
    if (!root)
        return;
    // A few renames at most, and they decide which tree this start runs on
    // from now on; the old tree's removal waits for the window.
    QString notice;
    const bool pending = InstallSwap::resume(*root, m_setup.running.id, InstallSwap::Steps::system(), &notice);
    if (!notice.isEmpty() && m_setup.warn)
        m_setup.warn(notice);
    // While a swap still awaits confirmation the old tree may be needed to go back, so leftovers
    // are cleared just when nothing is pending.
    if (!pending) {
        const QString installed = *root;
        const QString id = m_setup.running.id;
        QThreadPool::globalInstance()->start([installed, id] { InstallSwap::removeLeftovers(installed, id); });
    }
}

void Updater::confirmStarted()
{
    const std::optional<QString> root = m_setup.install.root;
    // Only the build started from the install confirms it, never one whose
    // own tree went aside in this process.
    if (!root || m_swapped)
        return;
    const QString installed = *root;
    const QString id = m_setup.running.id;
    // The updater may be gone by the time the worker finishes. The notice is therefore posted to
    // the application's thread, and the pointer is tested there, right before use.
    QPointer<Updater> self = this;
    QThreadPool::globalInstance()->start([installed, id, self] {
        QString notice;
        InstallSwap::confirm(installed, id, &notice);
        if (!notice.isEmpty())
            QMetaObject::invokeMethod(qApp, [self, notice] {
                if (self && self->m_setup.warn)
                    self->m_setup.warn(notice);
            });
    });
}

bool Updater::busy() const
{
    // A failed run does not count as busy, which is what lets the person try again from the
    // failure message.
    return m_phase.kind != Kind::idle && m_phase.kind != Kind::failed;
}

void Updater::setShowing(bool showing)
{
    if (m_showing == showing)
        return;
    m_showing = showing;
    Q_EMIT showingChanged();
}

void Updater::setPhase(const Phase &phase)
{
    // Setting an equal phase emits nothing, so callers may repeat it freely.
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}

void Updater::setDisponivel(const std::optional<Lancamento> &release)
{
    if (m_disponivel == release)
        return;
    m_disponivel = release;
    Q_EMIT disponivelChanged();
}

void Updater::fail(const QString &message)
{
    setPhase({Kind::failed, 0, message, {}});
}

void Updater::showForTests(const Phase &phase, const std::optional<Lancamento> &release,
                           const std::optional<QDateTime> &checked, const std::optional<QString> &notice)
{
    m_ultimaVerificacao = checked;
    m_avisoVerificacao = notice;
    Q_EMIT checkChanged();
    setDisponivel(release);
    setPhase(phase);
}

void Updater::verificarDeVezEmQuando()
{
    if (!verificaSozinho())
        return;
    // With no earlier check the test is skipped and the check runs. Failed checks also record
    // their time, so an offline machine waits the full interval instead of retrying at each call.
    if (m_ultimaVerificacao && m_ultimaVerificacao->secsTo(m_setup.now()) < checkInterval)
        return;
    verificar(true);
}

void Updater::verificar(bool silencioso)
{
    if (busy())
        return;
    check(silencioso);
}

void Updater::abrir()
{
    setShowing(true);
    // With a source folder chosen, opening reads that folder and leaves the release server alone.
    if (m_setup.sourcePath)
        refresh();
    else
        verificar(false);
}

bool Updater::hasNewVersion() const
{
    return SourceBuild::hasNewVersion(m_source.commit, m_setup.installedCommit, m_source.dirty);
}

void Updater::setLastLine(const QString &line)
{
    if (m_lastLine == line)
        return;
    m_lastLine = line;
    Q_EMIT lastLineChanged();
}

void Updater::refresh()
{
    if (m_setup.sourcePath && m_setup.readSource)
        readSource();
}

std::optional<QString> Updater::chooseSource(const QString &folder)
{
    if (busy())
        return QStringLiteral("Espere a atualização terminar para trocar a pasta do código.");
    // Tested before anything is saved, so a refused folder leaves the setting, the current source
    // and the phase as they were.
    if (const std::optional<QString> problem = SourceBuild::folderProblem(folder, m_setup.dataRoot))
        return problem;
    const QString clean = QDir::cleanPath(folder);
    if (m_setup.rememberSource)
        m_setup.rememberSource(clean);
    m_setup.sourcePath = clean;
    // Clears the commit read from the previous folder; until the new read ends, hasNewVersion has
    // nothing to compare and answers false.
    m_source = {};
    if (m_phase.kind == Kind::failed)
        setPhase({});
    Q_EMIT sourceChanged();
    refresh();
    return std::nullopt;
}

std::optional<QString> Updater::forgetSource()
{
    if (busy())
        return QStringLiteral("Espere a atualização terminar para voltar às versões publicadas.");
    if (!m_setup.sourcePath)
        return std::nullopt;
    // An empty text tells the setup to delete the stored key, so the next start also uses
    // published releases.
    if (m_setup.rememberSource)
        m_setup.rememberSource({});
    m_setup.sourcePath.reset();
    m_source = {};
    setLastLine({});
    if (m_phase.kind == Kind::failed)
        setPhase({});
    Q_EMIT sourceChanged();
    return std::nullopt;
}

QCoro::Task<> Updater::readSource()
{
    QPointer<Updater> self = this;
    const SourceState state = co_await m_setup.readSource(*m_setup.sourcePath);
    // The updater can be destroyed during the wait, and its members must not be touched
    // afterwards. The same test follows the waits in the other coroutines here, while locals stay
    // usable because they live in the coroutine's frame.
    if (!self)
        co_return;
    m_source = state;
    Q_EMIT sourceChanged();
}

void Updater::update()
{
    // The new tree is already installed and just the restart failed, so building again would be
    // wasted; this retries the restart alone.
    if (m_swapped && m_phase.kind == Kind::failed) {
        reopen();
        return;
    }
    if (m_setup.sourcePath && m_phase.kind == Kind::idle) {
        setPhase({Kind::building, 0, {}, m_setup.now()});
        setLastLine(QStringLiteral("Compilando…"));
        build();
    } else if (m_phase.kind == Kind::failed) {
        // Back to idle and in again: with a source folder the second call takes the branch above
        // and builds, without one it does nothing. The recursion ends there because the phase is
        // no longer failed.
        setPhase({});
        update();
    }
}

QCoro::Task<> Updater::build()
{
    QPointer<Updater> self = this;
    // The folder and log are copied into the frame, so the whole build works with the same two
    // paths.
    const QString folder = *m_setup.sourcePath;
    const QString log = m_setup.buildLog;
    // A new, empty log for each build; the script's whole output goes into
    // it, so nothing is lost when it ends, and its newest line is read from
    // there while it runs.
    const auto start = [&log] { return startEmptyLog(log); };
    QFuture<bool> starting = QtConcurrent::run(start);
    const bool logReady = co_await starting;
    if (!self)
        co_return;
    bool succeeded = false;
    if (logReady) {
        QTimer tail;
        qint64 offset = 0;
        bool reading = false;
        connect(&tail, &QTimer::timeout, this, [this, &offset, &reading, log] {
            // Ticks are skipped while a read is under way; two reads from the same offset would
            // advance it twice and miss part of the log.
            if (reading)
                return;
            reading = true;
            // The offset is copied when the read is scheduled, so the worker never touches the
            // frame's variable. Each read takes at most 262144 bytes and a longer backlog is left
            // for the next ticks.
            QFuture<QByteArray> chunk = QtConcurrent::run([log, from = offset] {
                QFile file(log);
                if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
                    return QByteArray();
                return file.read(256 * 1024);
            });
            // Runs on the updater's thread. The offset moves by the bytes received, so a read at
            // the end of the file, or one that failed, leaves it where it was and the next tick
            // tries again.
            chunk.then(this, [this, &offset, &reading](const QByteArray &bytes) {
                offset += bytes.size();
                reading = false;
                const QString line = SourceBuild::lastLine(bytes);
                if (!line.isEmpty() && m_phase.kind == Kind::building)
                    setLastLine(line);
            });
        });
        tail.start(300);
        // The paths arrive as $1 and $2, so spaces and quotes in them need no escaping. exec makes
        // the build script take the shell's place, and its exit status is then the one tested
        // below.
        static const QString script = QStringLiteral("exec /bin/sh \"$1\" >>\"$2\" 2>&1");
        QStringList arguments;
        arguments << QStringLiteral("-c") << script << QStringLiteral("sh") << SourceBuild::buildScript(folder) << log;
        ProcessRunner::Environment environment;
        for (const QString &entry : QProcess::systemEnvironment()) {
            // Splits at the first equals sign: A=b=c gives A and b=c. An entry without a name
            // before the sign is skipped.
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq > 0)
                environment.insert(entry.left(eq), entry.mid(eq + 1));
        }
        // A desktop session may start the app with a short PATH, so the usual folders are put in
        // front and the inherited ones follow.
        environment.insert(QStringLiteral("PATH"),
                           QStringLiteral("/usr/local/bin:/usr/bin:/bin:") + environment.value(QStringLiteral("PATH")));
        try {
            const ProcessRunner::Output out = co_await ProcessRunner::runAsync(
                QStringLiteral("/bin/sh"), arguments, folder, environment, 4 * 3600.0);
            succeeded = out.status == 0 && !out.timedOut;
        } catch (const ProcessLaunchError &) {
            succeeded = false;
        }
        if (!self)
            co_return;
        tail.stop();
        // Waits for a read still under way, which refers to this frame.
        while (reading) {
            QTimer pause;
            pause.setSingleShot(true);
            pause.start(20);
            co_await qCoro(&pause, &QTimer::timeout);
            if (!self)
                co_return;
        }
    }
    if (succeeded) {
        // No folder is passed, since there is no temporary download to delete: if the swap is
        // refused, the build's output stays where it is.
        co_await relaunch(SourceBuild::builtTree(folder), {});
        co_return;
    }
    const auto readLog = [&log] {
        QFile file(log);
        // A log that cannot be opened reads as empty, and failureText then falls back to its
        // general sentence. This also covers a build that never started because its log could not
        // be created.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QFuture<QByteArray> reading = QtConcurrent::run(readLog);
    const QByteArray bytes = co_await reading;
    if (!self)
        co_return;
    fail(SourceBuild::failureText(bytes));
}

QCoro::Task<std::optional<QByteArray>> Updater::fetch(QUrl url, qint64 limit)
{
    QNetworkRequest request(url);
    // Bypasses the cache, where an old copy of the record would hide a newer release.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(m_setup.checkTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, Atualizacao::userAgent());
    QPointer<QNetworkReply> reply = m_network->get(request);
    QByteArray body;
    bool tooLong = false;
    // Counts while data arrives, so an oversized answer is cut off early instead of filling
    // memory. abort also ends in the finished signal, which releases the wait below.
    connect(reply.data(), &QNetworkReply::readyRead, reply.data(), [&body, &tooLong, limit, r = reply.data()] {
        body += r->readAll();
        if (body.size() > limit) {
            tooLong = true;
            r->abort();
        }
    });
    co_await qCoro(reply.data(), &QNetworkReply::finished);
    if (!reply)
        co_return std::nullopt;
    reply->deleteLater();
    if (!tooLong && reply->isOpen())
        body += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The size is tested again because the last read above does not go through the handler. A
    // reply without an HTTP status gives 0 and is refused too.
    if (tooLong || body.size() > limit || reply->error() != QNetworkReply::NoError || status != 200)
        co_return std::nullopt;
    co_return body;
}

QCoro::Task<> Updater::check(bool silencioso)
{
    QPointer<Updater> self = this;
    // A silent check leaves the phase alone, so busy stays false and the person can start
    // something else while it runs.
    if (!silencioso)
        setPhase({Kind::checking, 0, {}, {}});
    if (m_avisoVerificacao) {
        m_avisoVerificacao.reset();
        Q_EMIT checkChanged();
    }
    std::optional<Lancamento> found;
    bool ok = false;
    if (const std::optional<QUrl> base = m_setup.base()) {
        // The record's own signature is checked before anything in it is
        // believed, shown or fetched.
        const std::optional<QByteArray> record = co_await fetch(Atualizacao::fileAt(*base, QStringLiteral("ultima.json")), recordLimit);
        if (!self)
            co_return;
        if (record) {
            const std::optional<QByteArray> signature =
                co_await fetch(Atualizacao::fileAt(*base, QStringLiteral("ultima.json.sig")), 1024);
            if (!self)
                co_return;
            // The signature covers the bytes exactly as received, so it is checked before
            // decoding. trimmed drops a final newline, which the strict Base64 reader in verify
            // would refuse.
            if (signature && ReleaseKey::verify(ReleaseKey::current(), record->constData(), record->size(),
                                                signature->trimmed())) {
                found = Lancamento::decode(*record);
                ok = found.has_value();
            }
        }
    }
    m_ultimaVerificacao = m_setup.now();
    if (ok) {
        // A valid record not worth installing withdraws any earlier offer, whereas a failed check
        // keeps the one already shown.
        setDisponivel(Atualizacao::valeInstalar(*found, m_setup.running.build) ? found : std::nullopt);
    } else if (!silencioso) {
        m_avisoVerificacao = checkFailed;
    }
    Q_EMIT checkChanged();
    // Another run may have begun during a silent check, so the phase is reset just when it is
    // still this check's own.
    if (m_phase.kind == Kind::checking)
        setPhase({});
}

void Updater::instalarOnline()
{
    if (!m_disponivel || busy())
        return;
    if (!isWebAddress(QUrl(m_disponivel->url, QUrl::StrictMode))) {
        // Said rather than silently ignored: the button was pressed.
        fail(downloadFailed);
        return;
    }
    // The new version is already on disk from an earlier attempt, so nothing is downloaded again.
    if (m_swapped) {
        reopen();
        return;
    }
    // Asked before the download to spare a useless one; relaunch asks again, as the answer may
    // change in the meantime.
    if (const std::optional<QString> problem = locationProblem()) {
        fail(*problem);
        return;
    }
    install(*m_disponivel);
}

// Takes the release by value: a later check may replace m_disponivel while this download is still
// running.
QCoro::Task<> Updater::install(Lancamento release)
{
    QPointer<Updater> self = this;
    setPhase({Kind::downloading, 0, {}, {}});
    const QString root = *m_setup.install.root;
    const qint64 cap = qMin(release.tamanho, ReleasePreparation::hardLimit);
    if (release.tamanho <= 0 || release.tamanho > ReleasePreparation::hardLimit) {
        fail(ReleasePreparation::badSignature);
        co_return;
    }
    const QString folder = InstallSwap::makePreparationFolder(root);
    if (folder.isEmpty()) {
        fail(downloadFailed);
        co_return;
    }
    // Every failure between here and relaunch goes through this, so the preparation folder and the
    // partial download do not stay behind. It uses the updater, so it is called after self has
    // been tested.
    const auto giveUp = [&folder](Updater *updater, const QString &message) {
        QDir(folder).removeRecursively();
        updater->fail(message);
    };
    const QString archive = folder + QStringLiteral("/Varnel.tar.gz");
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        giveUp(this, downloadFailed);
        co_return;
    }
    QNetworkRequest request(QUrl(release.url, QUrl::StrictMode));
    request.setTransferTimeout(m_setup.downloadStallMs);
    QPointer<QNetworkReply> reply = m_network->get(request);
    qint64 written = 0;
    bool tooLong = false;
    bool writeFailed = false;
    const auto drain = [&, r = reply.data()] {
        const QByteArray chunk = r->readAll();
        written += chunk.size();
        // Tested before writing, so the file never grows past the cap: with a cap of 1000, 900
        // written and a chunk of 200, the total becomes 1100, the transfer is aborted and the file
        // stays at 900.
        if (written > cap) {
            tooLong = true;
            r->abort();
            return;
        }
        if (file.write(chunk) != chunk.size()) {
            writeFailed = true;
            r->abort();
        }
    };
    connect(reply.data(), &QNetworkReply::metaDataChanged, reply.data(), [&tooLong, cap, r = reply.data()] {
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        // Refuses a body announced as too large before it is downloaded. The header may be absent,
        // so drain keeps its own count.
        if (length.isValid() && length.toLongLong() > cap) {
            tooLong = true;
            r->abort();
        }
    });
    connect(reply.data(), &QNetworkReply::readyRead, reply.data(), drain);
    connect(reply.data(), &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // The total is -1 when the server does not announce a length, and progress then stays at
        // zero.
        if (total > 0 && m_phase.kind == Kind::downloading)
            setPhase({Kind::downloading, double(received) / double(total), {}, {}});
    });
    co_await qCoro(reply.data(), &QNetworkReply::finished);
    if (!self || !reply)
        co_return;
    reply->deleteLater();
    if (!tooLong && !writeFailed && reply->isOpen())
        drain();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // QFile buffers its writes, so a full disk may show itself only at this flush; ignoring its
    // result would pass on a truncated archive.
    const bool flushed = file.flush();
    file.close();
    // Comes before the network error test because abort sets an error as well, and a wrong size
    // would otherwise be reported as a failed download.
    if (tooLong) {
        giveUp(this, ReleasePreparation::badSignature);
        co_return;
    }
    if (writeFailed || !flushed || reply->error() != QNetworkReply::NoError || status != 200) {
        giveUp(this, downloadFailed);
        co_return;
    }
    setPhase({Kind::verifying, 0, {}, {}});
    const QString id = m_setup.running.id;
    // Named, capturing by reference, and awaited through a named future: a
    // temporary that owns texts inside a co_await is destroyed twice by GCC 12.
    const auto work = [&archive, &release, &folder, &id] {
        try {
            return Prepared{ReleasePreparation::prepare(archive, release, folder, id), {}};
        } catch (const FalhaAtualizacao &failure) {
            return Prepared{{}, failure.mensagem};
        } catch (...) {
            return Prepared{{}, downloadFailed};
        }
    };
    QFuture<Prepared> preparing = QtConcurrent::run(work);
    const Prepared prepared = co_await preparing;
    if (!self)
        co_return;
    if (!prepared.failure.isEmpty()) {
        giveUp(this, prepared.failure);
        co_return;
    }
    // The folder goes along so that relaunch can delete it if the swap is refused.
    co_await relaunch(prepared.tree, folder);
}

QCoro::Task<> Updater::relaunch(QString tree, QString folder)
{
    QPointer<Updater> self = this;
    setPhase({Kind::relaunching, 0, {}, {}});
    // The restarted app goes on reading each task's events where this one
    // stopped.
    if (m_setup.saveOffsets)
        m_setup.saveOffsets();
    if (const std::optional<QString> problem = locationProblem()) {
        fail(*problem);
        co_return;
    }
    const QString root = *m_setup.install.root;
    const QString id = m_setup.running.id;
    // Happens when the app runs straight from the source folder's build output: the script has
    // already put the new files in place, and swapping a tree with itself makes no sense.
    if (QDir::cleanPath(tree) == QDir::cleanPath(root)) {
        // The new tree already is where the running one is: only reopen.
        const bool reopened = co_await m_setup.relaunch(root + QStringLiteral("/bin/Varnel"));
        if (!self)
            co_return;
        if (!reopened) {
            fail(QStringLiteral("Não consegui reabrir o app: o programa que espera este fechar não começou."));
            co_return;
        }
        requestQuit();
        co_return;
    }
    // Clearing an old backup away may take a while: off the window's thread.
    const auto work = [&root, &tree, &id] { return InstallSwap::swap(root, tree, id); };
    QFuture<InstallSwap::Outcome> swapping = QtConcurrent::run(work);
    const InstallSwap::Outcome outcome = co_await swapping;
    if (!self)
        co_return;
    if (!outcome.swapped) {
        if (!folder.isEmpty())
            QDir(folder).removeRecursively();
        fail(outcome.message);
        co_return;
    }
    // Set before waiting for the restart: from here on the disk holds the new tree while the old
    // program still runs, and confirmStarted, update and instalarOnline all depend on knowing it.
    m_swapped = true;
    const bool started = co_await m_setup.relaunch(root + QStringLiteral("/bin/Varnel"));
    if (!self)
        co_return;
    if (!started) {
        const bool undone = InstallSwap::undo(root, id);
        // If the old tree could not be put back the swap still stands, and the next attempt goes
        // to reopen instead of building or downloading again.
        m_swapped = !undone;
        fail(QStringLiteral("Não consegui reabrir o app: o programa que espera este fechar não começou.")
             + (undone ? QStringLiteral(" O Varnel continua o mesmo.")
                       : QStringLiteral(" A versão nova ficou no lugar; feche o Varnel e abra de novo.")));
        co_return;
    }
    // A waiter is now watching this process. reopen reads this flag so as not to start a second
    // one, which would open the app twice.
    m_relaunchArranged = true;
    requestQuit();
}

QCoro::Task<> Updater::reopen()
{
    QPointer<Updater> self = this;
    setPhase({Kind::relaunching, 0, {}, {}});
    if (!m_relaunchArranged) {
        const bool started = co_await m_setup.relaunch(*m_setup.install.root + QStringLiteral("/bin/Varnel"));
        if (!self)
            co_return;
        if (!started) {
            fail(QStringLiteral("Não consegui reabrir o app: o programa que espera este fechar não começou. "
                                "A versão nova ficou no lugar; feche o Varnel e abra de novo."));
            co_return;
        }
        m_relaunchArranged = true;
    }
    // Reached directly when a waiter already exists, for instance after the app stayed open past
    // the grace time: pressing again just repeats the request to quit.
    requestQuit();
}

void Updater::requestQuit()
{
    // Both timers belong to this object, so they are dropped if the updater is destroyed first.
    QTimer::singleShot(400, this, [this] {
        if (m_setup.quit)
            m_setup.quit();
    });
    // Still here long after asking to quit (something kept the app open):
    // the new version waits for this one to end, and the person is told.
    QTimer::singleShot(m_setup.quitGraceMs, this, [this] {
        if (m_phase.kind == Kind::relaunching)
            fail(stillOpen);
    });
}
