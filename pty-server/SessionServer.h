// The session server's state and its parts: the loop and the program's
// terminal (Server.cpp), and the connections of viewers and probes
// (ServerConnections.cpp).
#pragma once

#include "ChildProcess.h"
#include "Frame.h"
#include "ModeTracker.h"
#include "Scrollback.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vpty {

inline constexpr std::size_t kReadSize = 65536;
// A viewer that takes no bytes for this long while output waits for it is
// detached, so a hung viewer cannot hold the program up for good.
inline constexpr double kClientStallSeconds = 10.0;
// Connections that have not attached: a viewer sends its attach, a size and
// perhaps the first keys in one go, and a probe or a kill sends less, so such
// a connection needs little room. Past these bounds the oldest connection, or
// the one that overflows, is closed; memory stays bounded whatever connects.
inline constexpr std::size_t kMaxPending = 32;
inline constexpr std::uint32_t kPendingFrameLimit = 65536; // one keyboard read
inline constexpr std::size_t kPendingBytesTotal = 1 << 20;

class SessionServer
{
public:
    SessionServer(std::string sock, std::optional<std::string> home)
        : m_sock(std::move(sock)), m_home(std::move(home)), m_buffer(kReadSize)
    { }

    [[noreturn]] void run(std::uint16_t rows, std::uint16_t cols, const std::vector<std::string> &argv);

private:
    struct Client {
        int fd = -1;
        FrameReader reader;
        Bytes out;
        std::size_t outPos = 0;
        double lastProgress = 0;
        std::uint64_t generation = 0;

        std::size_t queued() const { return out.size() - outPos; }
    };

    struct Pending {
        FrameReader reader{kPendingFrameLimit};
        std::uint64_t order = 0; // accept order: the lowest is the oldest
    };

    void listen();
    [[noreturn]] void loop();

    void readTerminal();
    void releaseSpare();
    void terminalGone();
    void flushInput();
    void queueInput(std::string_view bytes);

    void acceptConnection();
    void readClient();
    void readPending(int fd);
    void closePending(int fd);
    std::size_t pendingBytes() const;
    void handleClientFrames(const std::vector<DecodedFrame> &frames, std::size_t from);
    void answerForeground(int fd);
    void attach(int fd, FrameReader reader, const std::vector<DecodedFrame> &frames, std::size_t after);
    void resize(std::uint16_t cols, std::uint16_t rows);

    bool sendToClient(Frame type, std::string_view payload);
    bool flushClient();
    void drainClientBeforeExit();
    void dropClient();

    Bytes replay() const;
    void awaitLateViewer();
    void orphanCheck();
    [[noreturn]] void programEnded(int status, bool fromOrphanCheck);
    [[noreturn]] void killChild();
    [[noreturn]] void finish();

    std::string m_sock;
    std::optional<std::string> m_home;
    std::vector<char> m_buffer;

    ChildProcess m_child;
    bool m_terminalOpen = true;
    Bytes m_input;
    std::size_t m_inputPos = 0;

    int m_listener = -1;
    double m_listenerPausedUntil = 0;
    ino_t m_inode = 0;

    std::optional<Client> m_client;
    std::uint64_t m_generation = 0;
    std::map<int, Pending> m_pending;
    std::uint64_t m_accepted = 0;

    ModeTracker m_tracker;
    Scrollback m_history{Scrollback::kDefaultLimit};
    double m_lastCheck = 0;
    bool m_redrawNudge = false;
    // Output came since the buffers last gave back their spare room.
    bool m_spare = false;
};

} // namespace vpty
