#include "RequestCall.h"

#include "AppPresence.h"
#include "Deadline.h"
#include "FilePath.h"
#include "Output.h"
#include "ReplyWatch.h"
#include "RequestId.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The longest wait between two looks for the reply (and at the app's lock):
// the reply's arrival ends a wait early.
constexpr auto pollInterval = std::chrono::milliseconds(150);
// An app seen serving that then lets go of its lock may be restarting: give it
// this long to come back before taking back a request it has not claimed.
constexpr auto restartAllowance = std::chrono::seconds(3);

const char noAnswer[] = "O app Varnel não respondeu. Ele está aberto?";
// A claimed request may have been done: asked again, it could be done twice.
const char claimedNoAnswer[] = "O app Varnel não respondeu. Ele está aberto?\nEle já tinha recebido o pedido e pode "
                               "tê-lo feito: confira (varnel tasks) antes de pedir de novo; quando ele abrir, "
                               "responde o pedido sozinho.";

// Takes the request back while no app has claimed it. The app claims by
// renaming the file, so exactly one of the two succeeds: false means it was
// claimed (and is answered by that app, or by the next one to start).
bool withdraw(const std::string &requestPath)
{
    return ::unlink(requestPath.c_str()) == 0 || errno != ENOENT;
}

// Creates the folder and its missing parents, private to the user: the requests
// carry the agents' prompts. Failures are left for the write to report.
void makeFolders(const std::string &path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
}

bool writeAll(int fd, const std::string &bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The words for a failed write into the request folder: a full disk also
// says what to free.
std::string writeFailure(const std::string &rpcDir, int error)
{
    std::string text = "Não consegui escrever em " + rpcDir + ".";
    if (error == ENOSPC)
        text += " O disco está cheio: libere espaço em " + rpcDir + " e tente de novo.";
    return text;
}

// Writes the document under a temporary name and renames it into place, so the
// application never claims a half-written request.
void publish(const std::string &rpcDir, const std::string &temporaryPath, const std::string &requestPath,
             const std::string &document)
{
    const int fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        fail(writeFailure(rpcDir, errno));
    int error = writeAll(fd, document) ? 0 : errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporaryPath.c_str());
        fail(writeFailure(rpcDir, error));
    }
    if (::rename(temporaryPath.c_str(), requestPath.c_str()) != 0)
        fail(writeFailure(rpcDir, errno));
}

std::optional<std::string> readFile(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

// The response once it is there and holds a JSON object; anything else counts as
// not answered yet.
std::optional<Reply> takeResponse(const std::string &responsePath)
{
    const auto bytes = readFile(responsePath);
    if (!bytes)
        return std::nullopt;
    const auto document = nlohmann::json::parse(*bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return std::nullopt;
    ::unlink(responsePath.c_str());
    Reply reply;
    if (const auto ok = document.find("ok"); ok != document.end() && ok->is_boolean())
        reply.ok = ok->get<bool>();
    if (const auto text = document.find("text"); text != document.end() && text->is_string())
        reply.text = text->get<std::string>();
    return reply;
}

} // namespace

Reply call(const ToolEnvironment &environment, const std::string &command, const nlohmann::json &args,
           double timeoutSeconds)
{
    const std::string id = freshRequestId();
    const std::string requestPath = joinPath(environment.rpcDir, id + ".req");
    const std::string responsePath = joinPath(environment.rpcDir, id + ".res");
    const std::string temporaryPath = requestPath + ".tmp";

    makeFolders(environment.rpcDir);

    std::string document;
    try {
        const nlohmann::json request = {{"cmd", command}, {"args", args}, {"caller", environment.caller}};
        // Arguments are whatever bytes the agent typed: a stray invalid UTF-8
        // sequence becomes U+FFFD instead of losing the whole request.
        document = request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception &) {
        fail("Erro interno ao montar o pedido.");
    }

    publish(environment.rpcDir, temporaryPath, requestPath, document);
    // Watched from before the first look: a reply that lands after it wakes
    // the wait.
    ReplyWatch watch(environment.rpcDir, id + ".res");

    // Waits for the answer while an app may give one. With no app serving the
    // folder and the request not claimed there is nothing to wait for: the
    // request is taken back and that is said at once. A claimed request is
    // the app's to answer, also after it ends and starts again (it answers
    // the claims it finds): the wait goes on across a restart.
    const auto deadline = deadlineAfter(SteadyClock::now(), timeoutSeconds);
    bool seenServing = false;
    bool closed = false;
    bool claimed = false;
    SteadyClock::time_point closedSince{};
    while (SteadyClock::now() < deadline) {
        if (auto reply = takeResponse(responsePath))
            return *reply;
        if (environment.appDataFolder && !claimed) {
            const auto now = SteadyClock::now();
            if (probeApp(*environment.appDataFolder, environment.rpcDir) != AppPresence::Closed) {
                seenServing = true;
                closed = false;
            } else if (!closed) {
                closed = true;
                closedSince = now;
            }
            if (closed && (!seenServing || now - closedSince >= restartAllowance)) {
                if (withdraw(requestPath)) {
                    // It may have answered just before it went.
                    if (auto reply = takeResponse(responsePath))
                        return *reply;
                    fail(noAnswer);
                }
                claimed = true;
                continue;
            }
        }
        watch.wait(pollInterval);
    }
    if (auto reply = takeResponse(responsePath))
        return *reply;
    fail(withdraw(requestPath) ? noAnswer : claimedNoAnswer);
}
