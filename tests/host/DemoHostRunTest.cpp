// The demo host as a program: bad input gives one clear line and exit code 2
// with nothing run, a step it cannot carry out is said so and makes the exit
// code 1, runs at once keep what they write apart and leave nothing behind,
// and a host stopped by a closed pipe or a kill still removes its folders.
// Each case runs the built nuvaro-host beside this program, with a temp folder
// of its own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string OwnFolder()
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/'));
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// One started demo host, its temp folder its own ($KH_TEST_TMP and $TMPDIR).
class HostProcess
{
public:
    // stdoutPipe: standard output goes to a pipe the test reads (else to a file).
    HostProcess(const fs::path& tmp, const std::vector<std::string>& args, bool stdoutPipe = false)
        : m_tmp(tmp)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "KH_TEST_TMP=", 12) != 0 && std::strncmp(*e, "TMPDIR=", 7) != 0)
                env.push_back(*e);
        env.push_back("KH_TEST_TMP=" + tmp.string());
        env.push_back("TMPDIR=" + tmp.string());
        std::vector<char*> envp, argv;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string program = OwnFolder() + "/nuvaro-host";
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int pipeFds[2] = {-1, -1};
        if (stdoutPipe && pipe(pipeFds) == 0) {
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
            posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
            m_stdout = pipeFds[0];
        } else {
            m_outFile = OutputPath(".out");
            posix_spawn_file_actions_addopen(&actions, 1, m_outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
        }
        m_errFile = OutputPath(".err");
        posix_spawn_file_actions_addopen(&actions, 2, m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pipeFds[1] >= 0)
            close(pipeFds[1]);
    }
    ~HostProcess()
    {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_stdout >= 0)
            close(m_stdout);
    }

    bool Started() const { return m_pid > 0; }
    // The exit code (128 + the signal when killed by one); -1 when it did not end in time.
    int Wait(std::chrono::seconds limit = std::chrono::seconds(120))
    {
        const auto deadline = Clock::now() + limit;
        while (!m_exited && Clock::now() < deadline) {
            Drain(); // a host writing into a full pipe would never end
            int status = 0;
            const pid_t r = waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_exited = true;
                m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return m_exited ? m_code : -1;
    }
    // Reads the pipe until a line holding part has come (true) or it closed.
    bool ReadUntil(const std::string& part)
    {
        char buffer[4096];
        pollfd p{m_stdout, POLLIN, 0};
        while (m_piped.find(part) == std::string::npos && poll(&p, 1, 60000) > 0) {
            const ssize_t n = read(m_stdout, buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_piped.append(buffer, size_t(n));
        }
        return m_piped.find(part) != std::string::npos;
    }
    void Drain()
    {
        char buffer[4096];
        pollfd p{m_stdout, POLLIN, 0};
        while (m_stdout >= 0 && poll(&p, 1, 0) > 0) {
            const ssize_t n = read(m_stdout, buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_piped.append(buffer, size_t(n));
        }
    }
    void ClosePipe()
    {
        close(m_stdout);
        m_stdout = -1;
    }
    void Kill(int signal) { kill(m_pid, signal); }
    std::string Out() const { return m_outFile.empty() ? m_piped : ReadFile(m_outFile); }
    std::string Err() const { return ReadFile(m_errFile); }

private:
    // Beside the host's temp folder, one pair of files per host.
    std::string OutputPath(const char* end) const
    {
        return (m_tmp.parent_path() / (m_tmp.filename().string() + "-" + std::to_string(m_serial) + end))
            .string();
    }

    static inline int s_hosts = 0;
    const int m_serial = ++s_hosts;
    fs::path m_tmp;
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_code = -1;
    int m_stdout = -1;
    std::string m_piped, m_outFile, m_errFile;
};

class DemoHostRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* base = std::getenv("KH_TEST_TMP");
        m_tmp = fs::path(base && *base ? base : "/tmp") /
                ("demo-host-run-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_tmp);
        fs::create_directories(m_tmp);
    }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(m_tmp);
    }

    // A folder of its own for one host, inside the test's.
    fs::path HostTmp(const std::string& name)
    {
        const fs::path dir = m_tmp / name;
        fs::create_directories(dir);
        return dir;
    }
    fs::path Script(const std::string& text)
    {
        const fs::path path = m_tmp / "script.txt";
        std::ofstream(path) << text;
        return path;
    }
    static std::vector<std::string> Left(const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path m_tmp;
};

TEST_F(DemoHostRunTest, BadInputGivesOneClearLineAndExitCodeTwoWithNothingRun)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> args; // "SCRIPT" stands for the script file
        const char* script;            // nullptr: no script file
        const char* line;              // what the one line on standard error says
    } const cases[] = {
        {"empty script", {"--script", "SCRIPT"}, "", "script.txt: no steps (only blank lines and comments)"},
        {"comments only", {"--script", "SCRIPT"}, "# nothing\n\n   # more  \n", "script.txt: no steps"},
        {"unknown step",
         {"--script", "SCRIPT"},
         "open 101\njump 3\n",
         "line 2: unknown step \"jump\" (steps: "},
        {"argument of the wrong kind",
         {"--script", "SCRIPT"},
         "wait soon\n",
         "line 1: \"wait\" takes MS (milliseconds, up to eight digits), not \"soon\""},
        {"argument missing",
         {"--script", "SCRIPT"},
         "open\n",
         "line 1: \"open\" needs ROOM (a room id, without blanks, \"&\" or \"=\")"},
        {"choice outside the list",
         {"--script", "SCRIPT"},
         "fullscreen maybe\n",
         "line 1: \"fullscreen\" takes on|off (on or off), not \"maybe\""},
        {"word too many",
         {"--script", "SCRIPT"},
         "open 101 102\n",
         "line 1: \"open\" takes one argument; \"102\" is one word too many"},
        {"argument not taken",
         {"--script", "SCRIPT"},
         "next now\n",
         "line 1: \"next\" takes no argument, not \"now\""},
        {"script missing",
         {"--script", "/nonexistent/script.txt"},
         nullptr,
         "cannot read the script /nonexistent/script.txt"},
        {"unknown option", {"--frobnicate"}, nullptr, "unknown option --frobnicate ("},
        {"option without its value", {"--play-ms"}, nullptr, "--play-ms needs a value ("},
        {"play time of the wrong kind",
         {"--play-ms", "soon"},
         nullptr,
         "--play-ms takes 0 to 600000, not \"soon\""},
        // /proc exists and takes no file, whoever runs the test.
        {"snapshot folder not writable",
         {"--snapshot", "/proc"},
         nullptr,
         "cannot write pictures into /proc: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        if (c.script)
            for (auto& a : args)
                if (a == "SCRIPT")
                    a = Script(c.script).string();
        const fs::path tmp = HostTmp("bad");
        HostProcess host(tmp, args);
        ASSERT_TRUE(host.Started());
        EXPECT_EQ(host.Wait(), 2);
        const std::vector<std::string> errors = Lines(host.Err());
        ASSERT_EQ(errors.size(), 1u) << host.Err();
        EXPECT_EQ(errors[0].rfind("nuvaro-host: ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
        EXPECT_EQ(host.Out(), "");
        EXPECT_TRUE(Left(tmp).empty());
    }
}

TEST_F(DemoHostRunTest, AStepThatCannotBeCarriedOutIsSaidSoAndTheRunEndsFailed)
{
    const fs::path tmp = HostTmp("run");
    HostProcess host(tmp, {"--no-web-engine", "--script", Script("open 999\nwait 100\nclose\n").string()});
    ASSERT_TRUE(host.Started());
    EXPECT_EQ(host.Wait(), 1);
    const std::string out = host.Out();
    EXPECT_EQ(CountOf(out, "NOT DONE: "), 1u) << out;
    EXPECT_NE(out.find("  NOT DONE: room 999 is not in the demo channel, whose 20 rooms are 101 to 120"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\ndone, but 1 step could not be carried out (NOT DONE above)\n"), std::string::npos);
    EXPECT_TRUE(Left(tmp).empty());
}

TEST_F(DemoHostRunTest, TwoHostsAtOnceEachWriteInAFolderOfTheirOwnAndLeaveNothing)
{
    const fs::path tmp = HostTmp("both");
    HostProcess first(tmp, {"--no-web-engine", "--quiet", "--play-ms", "300"});
    HostProcess second(tmp, {"--no-web-engine", "--quiet", "--play-ms", "300"});
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(first.Wait(), 0) << first.Out();
    EXPECT_EQ(second.Wait(), 0) << second.Out();
    // Each registered the server in a folder of its own in the temp folder.
    std::vector<std::string> folders;
    for (const HostProcess* host : {&first, &second}) {
        const std::string out = host->Out();
        const std::string mark = "* register the server in the registry folder ";
        const size_t at = out.find(mark);
        ASSERT_NE(at, std::string::npos) << out;
        folders.push_back(out.substr(at + mark.size(), out.find('\n', at) - at - mark.size()));
        EXPECT_EQ(folders.back().rfind(tmp.string() + "/nuvaro-host-run-", 0), 0u) << folders.back();
    }
    EXPECT_NE(folders[0], folders[1]);
    EXPECT_TRUE(Left(tmp).empty());
}

TEST_F(DemoHostRunTest, AHostStoppedByAClosedPipeOrAKillRemovesItsFolders)
{
    struct Case
    {
        const char* name;
        int signal; // SIGPIPE: the reader of its output goes away
    } const cases[] = {{"closed pipe", SIGPIPE}, {"killed", SIGTERM}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path tmp = HostTmp(c.signal == SIGPIPE ? "pipe" : "kill");
        // Every step writes a line, so a closed pipe is met at the next one.
        std::string steps = "open 101\n";
        for (int i = 0; i < 600; ++i)
            steps += "wait 100\n";
        HostProcess host(tmp, {"--no-web-engine", "--script", Script(steps).string()}, true);
        ASSERT_TRUE(host.Started());
        // It is playing: its folder exists and the cinema is open.
        ASSERT_TRUE(host.ReadUntil("* play for 100 ms of host time\n"));
        ASSERT_FALSE(Left(tmp).empty());
        if (c.signal == SIGPIPE)
            host.ClosePipe();
        else
            host.Kill(SIGTERM);
        EXPECT_EQ(host.Wait(), 128 + c.signal);
        EXPECT_TRUE(Left(tmp).empty());
    }
}

} // namespace
