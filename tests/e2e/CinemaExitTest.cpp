// A host that exits with the cinema still open ends cleanly: nothing that runs
// at exit (the host's own static holders letting go of the model, the
// component's and the host libraries' static state going away) touches what
// exit has already destroyed. The host is a program of its own.
#include <gtest/gtest.h>

#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string ExitHostPath()
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? size_t(n) : 0);
    return path.substr(0, path.rfind('/')) + "/cinema_exit_host";
}

TEST(CinemaExitTest, AHostThatExitsWithThePlayerOpenEndsCleanly)
{
    const std::string host = ExitHostPath();
    for (const char* mode : {"static", "kept"}) {
        char* argv[] = {const_cast<char*>(host.c_str()), const_cast<char*>(mode), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(0, posix_spawn(&pid, host.c_str(), nullptr, nullptr, argv, environ)) << host;
        int status = 0;
        ASSERT_EQ(pid, waitpid(pid, &status, 0));
        ASSERT_TRUE(WIFEXITED(status)) << mode << ": ended by signal " << WTERMSIG(status);
        EXPECT_EQ(0, WEXITSTATUS(status)) << mode;
    }
}

} // namespace
