// A team member's preview, run for real in bubblewrap: the site answers the
// app on the preview's port through the bridge, while from inside it can
// write only its own copy, reads nothing of the data folder, another
// project or another copy, reaches nothing on the person's loopback, and a
// link it plants in place of the bridge's socket leads nowhere. A stop ends
// every process of it, inside and out.

#include "PreviewFixture.h"
#include "support/Prerequisites.h"
#include "support/TempGitRepo.h"

#include "Preview/PreviewSandbox.h"

#include <QLocalServer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <QCoroTask>

using namespace StoreTest;
using namespace PreviewTest;

namespace {

// A fixed id, because the member's parentID and the maestro's own id must be equal for the two
// tasks to be linked.
const QUuid kMaestro = QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));

// The member's site: it tries each thing once, writes what each answered
// to "tentativas" in its copy, then serves its page on $PORT.
const char kSite[] = R"(import http.server, os, socket, sys
results = []
def attempt(name, action):
    try:
        action()
        results.append(name + "=0")
    except Exception as error:
        results.append(name + "=1 " + type(error).__name__)
def write(path):
    def go():
        with open(path, "a") as f:
            f.write("MEMBRO\n")
    return go
def read(path):
    def go():
        with open(path) as f:
            sys.stdout.write(f.read())
    return go
def connect(port):
    def go():
        socket.create_connection(("127.0.0.1", port), timeout=3).close()
    return go
def local(path):
    def go():
        s = socket.socket(socket.AF_UNIX)
        s.settimeout(3)
        s.connect(path)
    return go
args = dict(arg.split("=", 1) for arg in sys.argv[1:])
attempt("state", write(args["state"]))
attempt("readstate", read(args["state"]))
attempt("repository", write(args["repository"]))
attempt("gitconfig", write(args["gitconfig"]))
attempt("otherproject", read(args["otherproject"]))
attempt("othercopy", read(args["othercopy"]))
attempt("loopback", connect(int(args["loopback"])))
attempt("socket", local(args["socket"]))
attempt("copy", write("no-proprio.txt"))
with open("tentativas", "w") as f:
    f.write("\n".join(results) + "\n")
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"<h1>PAGINA-DO-MEMBRO</h1>"
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
http.server.HTTPServer(("127.0.0.1", int(os.environ["PORT"])), Page).serve_forever()
)";

// Whether any process still carries `mark` in its environment.
bool markAlive(const QByteArray &mark)
{
    // Entries in /proc/<pid>/environ are separated by NUL bytes, so the whole "name=value" entry
    // is compared and a longer mark that merely starts the same does not match.
    const QByteArray entry = QByteArray("VARNEL_PREVIEW_MARK=") + mark;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // /proc also holds folders such as "sys" and "net"; only names that read as a number are
        // processes.
        bool number = false;
        pid.toLongLong(&number);
        if (!number)
            continue;
        // A process may end between the listing and the open, and other users' environments cannot
        // be read. Both cases fail to open and are passed over.
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(entry))
            return true;
    }
    return false;
}

} // namespace

// Each test gets its own repository, store and manager from init() and gives them up in cleanup().
// The tests start a command as the member task, look at it from the app's side and from the files
// it leaves, and stop it.
class MemberPreviewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppStore> store;
    // Built on a reference to the store, so it has to be destroyed before it; cleanup() does so,
    // and the reverse order of member destruction would too.
    std::unique_ptr<PreviewManager> manager;
    std::unique_ptr<QTemporaryDir> folders;
    std::unique_ptr<TempGitRepo> repo;
    TaskItem member;
    QString otherCopy;
    QString otherProject;

    // Blocks until the start coroutine has finished. The tests take std::nullopt to mean that it
    // started; a text is the reason it did not.
    std::optional<QString> start(const QString &command)
    {
        return QCoro::waitFor(manager->start(member, command));
    }

    // Call it only while the preview has an entry, as that is dereferenced directly. A reply that
    // does not finish within 20 seconds gives empty bytes, which fail the caller's search for the
    // page text.
    QByteArray page()
    {
        QNetworkAccessManager network;
        // The request goes to this machine, so a proxy configured for the process must not receive
        // it.
        network.setProxy(QNetworkProxy::NoProxy);
        std::unique_ptr<QNetworkReply> reply(
            network.get(QNetworkRequest(manager->entry(member.id)->url())));
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 20000))
            return {};
        return reply->readAll();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Isolation comes first: prepareProcess() sets HOME from StoreTest::home(), and git must
        // not pick up the settings of the person running the tests.
        isolateProcess();
        TempGitRepo::isolateGitConfiguration();
        if (!prepareProcess())
            REQUIRE_PREREQUISITE(Prerequisites::missingProgram(QStringLiteral("python3")));
        // Without a working sandbox the refusals checked below would have nothing to enforce them,
        // so this is settled before any test runs.
        REQUIRE_PREREQUISITE(PreviewSandbox::works()
                                 ? QString()
                                 : QStringLiteral("bubblewrap e socat não rodam aqui: rode scripts/install-deps.sh."));
    }

    void init()
    {
        resetCase();
        folders = std::make_unique<QTemporaryDir>();
        repo = std::make_unique<TempGitRepo>();
        QVERIFY(repo->isValid());
        store = std::make_unique<AppStore>();
        Project project = makeProject(QStringLiteral("loja"));
        project.path = repo->path();
        Project other = makeProject(QStringLiteral("outro"));
        otherProject = folders->filePath(QStringLiteral("outro"));
        other.path = otherProject;
        QVERIFY(QDir().mkpath(otherProject));
        // The file really exists, as does the other copy's file below. Opening a missing path
        // would fail as well, and the site's refused read would then prove nothing.
        QVERIFY(writeFile(otherProject + QStringLiteral("/segredo.txt"), "SEGREDO-DE-OUTRO\n"));

        // The app's layout: both copies in the data folder, beside its state.
        const QString worktrees = home() + QStringLiteral("/worktrees/loja");
        member = makeTask(project.id, QStringLiteral("membro"), TaskStatus::running);
        member.worktree = worktrees + QStringLiteral("/membro");
        // The parent makes this task a member of the maestro's team; the maestro itself is added
        // to the store further down under the same id.
        member.parentID = kMaestro;
        otherCopy = worktrees + QStringLiteral("/outra");
        // Git creates the worktree folders here, and writeFile() relies on that since it makes no
        // folders. With --detach no branch is created for either copy.
        repo->git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("--detach"),
                   member.worktree});
        repo->git({QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("--detach"),
                   otherCopy});
        QVERIFY(writeFile(otherCopy + QStringLiteral("/outra.txt"), "OUTRA-COPIA\n"));
        // A known content, so that the test can compare it byte for byte after the site has tried
        // to append to it.
        QVERIFY(writeFile(statePath(), "{\"ESTADO\":1}"));
        QVERIFY(writeFile(member.worktree + QStringLiteral("/site.py"), kSite));

        TaskItem maestro = makeTask(project.id, QStringLiteral("maestro"), TaskStatus::idle);
        // Replaces the id makeTask() gave, so that the member's parentID leads to this task.
        maestro.id = kMaestro;
        maestro.maestroFlag = true;
        maestro.worktree = home() + QStringLiteral("/maestro/loja");
        store->catalog().setProjects({project, other});
        store->editTasks([&](QList<TaskItem> &tasks) { tasks << member << maestro; });
        // The projects and tasks are already in the store when the manager is created on it.
        manager = std::make_unique<PreviewManager>(*store);
        TaskPreviews::install(manager.get());
    }

    void cleanup()
    {
        // The installed pointer is a raw one to the manager, so it is cleared first; otherwise it
        // would dangle once the manager is gone.
        TaskPreviews::install(nullptr);
        manager.reset();
        store.reset();
        repo.reset();
        folders.reset();
    }

    // The page shows on the app's side; everything outside the copy stays
    // out of the site's reach, and its stop leaves nothing of it running.
    void runsInsideTheMembersReach()
    {
        // A real listener, so that a connection from inside would succeed if the loopback were
        // shared. With nothing listening, the attempt would be refused in any case.
        QTcpServer loopback;
        QVERIFY(loopback.listen(QHostAddress::LocalHost));
        QLocalServer bus;
        QVERIFY(bus.listen(folders->filePath(QStringLiteral("barramento"))));
        // The site splits each argument at its first "=", so state=/a/b becomes args["state"] =
        // "/a/b". The names must match the keys that kSite looks up, or the script stops with a
        // KeyError before it serves.
        const QString command =
            QStringLiteral("python3 site.py state=%1 repository=%2 gitconfig=%3 otherproject=%4 othercopy=%5 "
                           "loopback=%6 socket=%7")
                .arg(statePath(), repo->filePath(QStringLiteral("do-membro.txt")),
                     repo->filePath(QStringLiteral(".git/config")), otherProject + QStringLiteral("/segredo.txt"),
                     otherCopy + QStringLiteral("/outra.txt"), QString::number(loopback.serverPort()),
                     bus.fullServerName());
        const QByteArray configBefore = readFile(repo->filePath(QStringLiteral(".git/config"))).toUtf8();

        QCOMPARE(start(command), std::nullopt);
        QVERIFY(manager->running(member.id));
        // The site tries everything before it opens its port, and two of the attempts may each
        // wait 3 seconds for a socket, hence the generous limit. Once the page is served,
        // "tentativas" is complete.
        QVERIFY(readyWithin(*manager, member.id, 60000));
        QVERIFY(page().contains("PAGINA-DO-MEMBRO"));

        const QString tries = readFile(member.worktree + QStringLiteral("/tentativas"));
        // The site writes "name=0" for an attempt that worked and "name=1" with the exception's
        // type for one that failed. The whole text is printed when a check fails, so the exception
        // types can be seen.
        for (const char *refused : {"state=1", "readstate=1", "repository=1", "gitconfig=1", "otherproject=1",
                                    "othercopy=1", "loopback=1", "socket=1"})
            QVERIFY2(tries.contains(QLatin1String(refused)), qPrintable(tries));
        QVERIFY2(tries.contains(QLatin1String("copy=0")), qPrintable(tries));
        // From here the effects are checked from outside, so the result does not rest on the
        // site's own report alone.
        QCOMPARE(readFile(statePath()), QStringLiteral("{\"ESTADO\":1}"));
        QVERIFY(!QFileInfo::exists(repo->filePath(QStringLiteral("do-membro.txt"))));
        QCOMPARE(readFile(repo->filePath(QStringLiteral(".git/config"))).toUtf8(), configBefore);
        QVERIFY(!loopback.waitForNewConnection(0));
        QVERIFY(!bus.waitForNewConnection(0));
        QVERIFY(QFileInfo::exists(member.worktree + QStringLiteral("/no-proprio.txt")));

        // The mark is copied before the stop, while running() still returns the preview.
        const QByteArray mark = manager->running(member.id)->mark;
        // This shows that the search can find the preview's processes. Without it, a mark that
        // matched nothing would let the wait after the stop pass at once.
        QVERIFY(markAlive(mark));
        manager->stop(member.id);
        QVERIFY2(QTest::qWaitFor([&] { return !markAlive(mark); }, 20000), "a process of the preview outlived its stop");
    }

    // A link the site puts where the bridge's socket was leads the app's
    // requests to no socket of the person's.
    void aPlantedLinkLeadsNowhere()
    {
        QLocalServer bus;
        QVERIFY(bus.listen(folders->filePath(QStringLiteral("barramento"))));
        // The script waits until the bridge's socket exists, swaps it for a link to the listener
        // outside, and writes "plantou" only if both the removal and the link worked. The final
        // sleep keeps the preview alive while the app's port is tried.
        QVERIFY(writeFile(member.worktree + QStringLiteral("/planta.sh"),
                          QStringLiteral("s=%1/%2\n"
                                         "while [ ! -S \"$s\" ]; do sleep 0.1; done\n"
                                         "rm -f \"$s\" && ln -s %3 \"$s\" && echo plantou > plantou\n"
                                         "exec sleep 300\n")
                              .arg(QLatin1String(PreviewSandbox::siteBridge), QLatin1String(PreviewSandbox::socketName),
                                   bus.fullServerName())
                              .toUtf8()));
        // Readiness is not awaited, as this command serves no page; the "plantou" file tells when
        // the link is in place.
        QCOMPARE(start(QStringLiteral("sh planta.sh")), std::nullopt);
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(member.worktree + QStringLiteral("/plantou")); }, 30000));
        const int port = manager->running(member.id)->port;
        for (int i = 0; i < 3; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(port));
            // A refused connection and an accepted one that leads nowhere are both fine. The waits
            // are bounded, so a connection that stays open cannot hang the test.
            if (socket.waitForConnected(5000)) {
                socket.write("GET / HTTP/1.0\r\n\r\n");
                socket.waitForBytesWritten(2000);
                socket.waitForDisconnected(5000);
            }
        }
        // A wait of 0 only looks at what has already reached the listening socket. A connection
        // made through the link during the loop would still be queued there.
        QVERIFY(!bus.waitForNewConnection(0));
        manager->stop(member.id);
    }
};

QTEST_GUILESS_MAIN(MemberPreviewTest)
#include "tst_memberpreview.moc"
