/*
 * Runs one browser child process and carries NUL-ended JSON messages to and from it over two
 * pipes. Start makes the profile folder and the pipes, forks, and then starts two threads; Send
 * queues text for the writer thread, while the reader thread parses what arrives and posts it to
 * the UI thread, where the handlers run. The threads hold the Shared block, not the object, and
 * posted tasks reach the object through its owner pointer, which Stop clears. The mutex guards the
 * queue, the counters and the stopping flag; the eventfd wakes a thread that sleeps in poll, where
 * the condition variable cannot reach it.
 */
#include "webengine/BrowserProcess.h"

#include "core/Clock.h"
#include "webengine/Trace.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace webengine {

// What the UI thread and the two pipe threads share. Posted tasks hold it too,
// so a task that runs after Stop finds no owner and does nothing.
struct CBrowserProcess::Shared
{
    std::mutex mutex;
    // Both threads wait on this for different things, the writer for text and the reader for
    // backlog room, so changes are announced with notify_all.
    std::condition_variable changed;
    bool stopping = false;
    std::deque<std::string> outgoing;
    // Counts each message with its NUL, including the one the writer has in hand, until its last
    // byte is written.
    size_t outgoingBytes = 0;
    // Measured as JSON text, not as the memory the parsed values take.
    size_t backlogBytes = 0;
    size_t backlogMessages = 0;
    CBrowserProcess* owner = nullptr; // UI thread only
    int readFd = -1;
    int writeFd = -1;
    int wakeFd = -1; // an eventfd that stays readable once signalled
    std::thread reader;
    std::thread writer;
};

namespace {

// Moves fd to 10 or above, so that mapping the child's ends onto 3 and 4
// cannot close one of them.
int MoveHigh(int fd)
{
    // Takes the lowest free descriptor from 10 up. The old number is closed, so the caller must go
    // on with the returned one.
    int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return high;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    // With -1 stored, a second call does nothing.
    fd = -1;
}

} // namespace

CBrowserProcess::CBrowserProcess(MessageHandler onMessage, GoneHandler onGone, ProcessLimits limits)
    : m_onMessage(std::move(onMessage)), m_onGone(std::move(onGone)), m_limits(limits)
{
}

CBrowserProcess::~CBrowserProcess()
{
    Stop();
}

// False means no child was left running. A binary that passes the access test but fails in exec
// still gives true here; the child then exits with 127, its pipe ends close, and the reader
// reports the browser as gone.
bool CBrowserProcess::Start(const std::string& binary, const std::vector<std::string>& extraArgs,
                            std::string* error)
{
    auto fail = [&](std::string why) {
        if (error)
            *error = why;
        WE_TRACE(3, u"CBrowserProcess::Start", why);
        return false;
    };
    if (m_pid > 0)
        return fail("the browser is already running");
    if (access(binary.c_str(), X_OK) != 0)
        return fail("no browser at " + binary + ": " + std::strerror(errno));

    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kh-webengine-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer that
    // ends in a zero.
    std::vector<char> dir(pattern.begin(), pattern.end());
    dir.push_back(0);
    if (!mkdtemp(dir.data()))
        return fail("cannot make a profile folder: " + std::string(std::strerror(errno)));
    m_profileDir = dir.data();

    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return fail("pipe: " + std::string(std::strerror(errno)));
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return fail("pipe: " + std::string(std::strerror(errno)));
    }
    // Were toChild[0] already 3, dup2(3, 3) would change nothing and leave close-on-exec set, and
    // the browser would start without its command pipe.
    for (int* fd : {&toChild[0], &toChild[1], &fromChild[0], &fromChild[1]})
        *fd = MoveHigh(*fd);

    std::vector<std::string> args = {binary,
                                     "--headless",
                                     "--remote-debugging-pipe",
                                     "--disable-gpu",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--mute-audio",
                                     "--user-data-dir=" + m_profileDir};
    if (geteuid() == 0)
        args.push_back("--no-sandbox"); // the engine's sandbox refuses to start as root
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    // These pointers lead into the strings of args, so args must not change from here to the exec.
    // The array is built before the fork because allocating memory in the child could hang on a
    // lock another host thread held.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    bool keepStderr = getenv("KH_WEB_ENGINE_STDERR") != nullptr;
    pid_t parent = getpid();

    // Only async-signal-safe calls between fork and exec: the host has threads.
    pid_t pid = fork();
    if (pid == 0) {
        // The kernel sends this signal when the thread that forked ends, so the thread that calls
        // Start has to outlive the browser. If the host died before the prctl, no signal comes;
        // the changed parent pid shows that case.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        // The signal mask and ignored signals survive exec, so both are reset here; otherwise the
        // browser would inherit the state of whichever host thread called Start.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL);
        // With the pipe switch the browser reads commands from 3 and writes its messages to 4.
        // Descriptors made by dup2 do not carry close-on-exec, so these two stay open in the
        // browser.
        dup2(toChild[0], 3);
        dup2(fromChild[1], 4);
        int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            if (!keepStderr)
                dup2(devnull, 2);
        }
        // Must follow the dup2 calls, since it also closes the high-numbered originals. It keeps
        // host files and sockets that lack close-on-exec out of the browser.
        close_range(5, ~0U, 0);
        execv(argv[0], argv.data());
        // Unlike exit, this skips the host's exit handlers and stream buffers, which the fork
        // copied.
        _exit(127);
    }
    // If the parent kept its copy of the child's write end, the reader would never see the end of
    // the pipe when the browser dies.
    close(toChild[0]);
    close(fromChild[1]);
    if (pid < 0) {
        close(toChild[1]);
        close(fromChild[0]);
        std::filesystem::remove_all(m_profileDir);
        return fail("fork: " + std::string(std::strerror(errno)));
    }
    m_pid = pid;
    m_shared = std::make_shared<Shared>();
    m_shared->owner = this;
    m_shared->writeFd = toChild[1];
    m_shared->readFd = fromChild[0];
    // poll calls a pipe writable as soon as there is some room, and a blocking write of a larger
    // message would then sleep where wakeFd cannot end it. Nonblocking, the write takes what fits
    // and returns.
    fcntl(m_shared->writeFd, F_SETFL, fcntl(m_shared->writeFd, F_GETFL) | O_NONBLOCK);
    m_shared->wakeFd = eventfd(0, EFD_CLOEXEC);
    m_shared->reader = std::thread([s = m_shared, limits = m_limits] { _ReadLoop(s, limits); });
    m_shared->writer = std::thread([s = m_shared] { _WriteLoop(s); });
    return true;
}

// True means queued, not delivered. The text must hold no NUL of its own, since that byte ends a
// message; a text of 99 bytes counts as 100 against the limit.
bool CBrowserProcess::Send(const std::string& text)
{
    if (!m_shared)
        return false;
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->stopping || m_shared->writeFd < 0)
            return false;
        if (m_shared->outgoingBytes + text.size() + 1 > m_limits.maxOutgoingBytes) {
            WE_TRACE(3, u"CBrowserProcess::Send", "the browser is not reading its pipe; message dropped");
            return false;
        }
        m_shared->outgoing.push_back(text);
        m_shared->outgoing.back().push_back('\0');
        m_shared->outgoingBytes += text.size() + 1;
    }
    m_shared->changed.notify_all();
    return true;
}

// Each thread is joined before the descriptors it uses are closed, because a closed number can be
// handed out again while the thread still polls it. The writer goes first, so that its pipe can be
// closed while the browser is given time to quit. A second call finds no shared block and returns.
void CBrowserProcess::Stop()
{
    if (!m_shared)
        return;
    auto shared = m_shared;
    {
        std::lock_guard lock(shared->mutex);
        shared->stopping = true;
        shared->owner = nullptr;
    }
    shared->changed.notify_all();
    // Neither thread reads the eventfd, so this one write stays visible to both, whichever polls
    // first.
    uint64_t one = 1;
    if (shared->wakeFd >= 0)
        (void)!write(shared->wakeFd, &one, sizeof one);
    if (shared->writer.joinable())
        shared->writer.join();
    // Closing the command pipe asks the browser to quit.
    CloseFd(shared->writeFd);
    if (m_pid > 0) {
        int status = 0;
        pid_t done = 0;
        // Waits up to 300 times 10 ms, about 3 seconds, on the calling thread. waitpid gives 0
        // while the browser runs; only that result leads to the kill, so a pid that is already
        // reaped is not signalled.
        for (int i = 0; i < 300 && (done = waitpid(m_pid, &status, WNOHANG)) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }
    if (shared->reader.joinable())
        shared->reader.join();
    CloseFd(shared->readFd);
    CloseFd(shared->wakeFd);
    m_shared.reset();
    if (!m_profileDir.empty()) {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing; the destructor comes
        // through here too, and an exception leaving it would end the host.
        std::filesystem::remove_all(m_profileDir, ec);
        m_profileDir.clear();
    }
}

// One read may bring several messages or a piece of one, so pending carries an unfinished tail
// over to the next read. A stop ends the loop silently; a timeout or the end of the pipe posts one
// notice, which queues behind the messages posted before it.
void CBrowserProcess::_ReadLoop(std::shared_ptr<Shared> shared, ProcessLimits limits)
{
    auto postGone = [shared](std::string reason) {
        core::PostTask([shared, reason] {
            if (auto* owner = shared->owner)
                if (owner->m_onGone)
                    owner->m_onGone(reason);
        });
    };
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
    std::string pending;
    bool discarding = false;
    bool answered = false;
    auto started = std::chrono::steady_clock::now();
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        pollfd fds[2] = {{shared->readFd, POLLIN, 0}, {shared->wakeFd, POLLIN, 0}};
        int timeout = -1;
        if (!answered) {
            // The time left is worked out anew on each round: if poll is interrupted 4000 ms into
            // a limit of 15000, the next one waits 11000. The first bytes read lift the limit for
            // good.
            auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            timeout = std::max<int>(0, limits.firstAnswerTimeoutMs - int(waited.count()));
        }
        int n = poll(fds, 2, timeout);
        if (n < 0 && errno == EINTR)
            continue;
        // Tested before the timeout and the pipe, so a browser that quits because of Stop is not
        // reported as gone.
        if (fds[1].revents)
            return; // stopping
        if (n == 0) {
            postGone("the browser did not answer within " + std::to_string(limits.firstAnswerTimeoutMs) +
                     " ms");
            return;
        }
        ssize_t got = read(shared->readFd, chunk.data(), chunk.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0) {
            postGone("the browser closed its pipe");
            return;
        }
        answered = true;
        const char* p = chunk.data();
        const char* end = p + got;
        while (p < end) {
            const char* nul = static_cast<const char*>(memchr(p, 0, size_t(end - p)));
            const char* stop = nul ? nul : end;
            if (!discarding) {
                pending.append(p, stop);
                // Checked after each piece, so pending passes the limit by at most one chunk of 64
                // KiB. The rest of the message is then skipped up to its NUL, where the next
                // message begins.
                if (pending.size() > limits.maxMessageBytes) {
                    discarding = true;
                    pending.clear();
                    pending.shrink_to_fit();
                }
            }
            p = nul ? nul + 1 : end;
            if (!nul)
                break;
            if (discarding) {
                discarding = false;
                WE_TRACE(3, u"CBrowserProcess::_ReadLoop",
                         "a message from the browser over " + std::to_string(limits.maxMessageBytes) +
                             " bytes was dropped");
                continue;
            }
            Json::Value message;
            std::string errors;
            bool ok = false;
            // jsoncpp returns false for most bad text but throws when nesting passes its stack
            // limit, and an exception leaving this thread would end the host.
            try {
                ok = parser->parse(pending.data(), pending.data() + pending.size(), &message, &errors) &&
                     message.isObject();
            } catch (const std::exception&) {
                ok = false;
            }
            size_t bytes = pending.size();
            pending.clear();
            if (!ok) {
                WE_TRACE(3, u"CBrowserProcess::_ReadLoop",
                         "a malformed message from the browser was dropped");
                continue;
            }
            {
                // Backpressure: a UI thread that falls behind holds the reader, not memory.
                std::unique_lock lock(shared->mutex);
                // The test looks at the backlog before this message is added, so the byte limit
                // can be passed by one message: with 127 MiB waiting, one of 64 MiB is still let
                // in and makes 191.
                shared->changed.wait(lock, [&] {
                    return shared->stopping || (shared->backlogMessages < limits.maxBacklogMessages &&
                                                shared->backlogBytes < limits.maxBacklogBytes);
                });
                if (shared->stopping)
                    return;
                ++shared->backlogMessages;
                shared->backlogBytes += bytes;
            }
            core::PostTask([shared, bytes, message = std::move(message)] {
                {
                    // The room is given back before the handler runs and even when the owner is
                    // gone, so the counters match the tasks still queued.
                    std::lock_guard lock(shared->mutex);
                    --shared->backlogMessages;
                    shared->backlogBytes -= bytes;
                }
                shared->changed.notify_all();
                if (auto* owner = shared->owner)
                    if (owner->m_onMessage)
                        owner->m_onMessage(message);
            });
        }
    }
}

// Sends one message at a time. A pipe may take only part of it: if 65536 of 100000 bytes go out,
// offset becomes 65536 and the next round writes the remaining 34464.
void CBrowserProcess::_WriteLoop(std::shared_ptr<Shared> shared)
{
    // A browser that died turns writes into EPIPE errors instead of a signal.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    // The mask belongs to this thread alone, so the host's own handling of SIGPIPE stays as it
    // was.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    std::string current;
    size_t offset = 0;
    for (;;) {
        if (offset == current.size()) {
            std::unique_lock lock(shared->mutex);
            // The finished message leaves the byte count only here, so the limit in Send covers
            // the one being written as well as the queue.
            if (!current.empty()) {
                shared->outgoingBytes -= current.size();
                current.clear();
                offset = 0;
            }
            shared->changed.wait(lock, [&] { return shared->stopping || !shared->outgoing.empty(); });
            if (shared->stopping)
                return;
            current = std::move(shared->outgoing.front());
            shared->outgoing.pop_front();
        }
        pollfd fds[2] = {{shared->writeFd, POLLOUT, 0}, {shared->wakeFd, POLLIN, 0}};
        int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        if (fds[1].revents)
            return;
        ssize_t put = write(shared->writeFd, current.data() + offset, current.size() - offset);
        if (put < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            // EPIPE: the reader sees the end of the pipe and reports it; drain the signal.
            timespec zero{0, 0};
            sigtimedwait(&pipeSignal, nullptr, &zero);
            std::lock_guard lock(shared->mutex);
            shared->outgoing.clear();
            shared->outgoingBytes = 0;
            return;
        }
        offset += size_t(put);
    }
}

} // namespace webengine
