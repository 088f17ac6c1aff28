// The browser process and its DevTools pipe: spawn, the reader thread that
// splits and parses the NUL-ended messages, the writer thread that sends them,
// and stop. Parsed messages reach the owner's handler on the UI thread
// (core::PostTask), in arrival order. Owned by CBrowser; UI thread only, except
// the two threads it runs.
#pragma once

#include <json/json.h>

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace webengine {

struct ProcessLimits
{
    size_t maxMessageBytes = size_t(64) << 20;  // one message from the browser
    size_t maxBacklogBytes = size_t(128) << 20; // parsed, not yet handled on the UI thread
    size_t maxBacklogMessages = 20000;
    size_t maxOutgoingBytes = size_t(64) << 20; // queued for the browser, not yet written
    int firstAnswerTimeoutMs = 15000;           // a browser that never speaks counts as dead
};

class CBrowserProcess
{
public:
    // message: a parsed message. gone: the browser exited, closed its pipe or
    // never answered (called once, on the UI thread, after the last message).
    using MessageHandler = std::function<void(const Json::Value& message)>;
    using GoneHandler = std::function<void(const std::string& reason)>;

    CBrowserProcess(MessageHandler onMessage, GoneHandler onGone, ProcessLimits limits = {});
    ~CBrowserProcess(); // Stop()
    CBrowserProcess(const CBrowserProcess&) = delete;
    CBrowserProcess& operator=(const CBrowserProcess&) = delete;

    // Spawns the binary with a fresh profile folder; false with the reason.
    bool Start(const std::string& binary, const std::vector<std::string>& extraArgs, std::string* error);
    // Queues one message; false when the browser is gone or not reading.
    bool Send(const std::string& text);
    // Closes the pipe, waits a little, kills the browser by its pid, removes the profile.
    void Stop();

    pid_t Pid() const { return m_pid; }
    const std::string& ProfileDir() const { return m_profileDir; }

private:
    struct Shared;
    static void _ReadLoop(std::shared_ptr<Shared> shared, ProcessLimits limits);
    static void _WriteLoop(std::shared_ptr<Shared> shared);

    MessageHandler m_onMessage;
    GoneHandler m_onGone;
    ProcessLimits m_limits;
    pid_t m_pid = -1;
    std::string m_profileDir;
    std::shared_ptr<Shared> m_shared;
};

} // namespace webengine
