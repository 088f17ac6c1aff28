// The demo host: loads the component the way the real host does and prints a
// transcript of what it did.
// Usage: nuvaro-host [--registry-dir DIR] [--script FILE] [--play-ms MS] [--snapshot DIR] [--no-web-engine]
//                    [--quiet]
//        nuvaro-host --help
#include "log/Recording.h"
#include "nuvaro-host/Host.h"
#include "nuvaro-host/StopSignal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string OwnFolder()
{
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = n > 0 ? std::string(self, size_t(n)) : std::string("./nuvaro-host");
    return path.substr(0, path.rfind('/'));
}

constexpr char kOptions[] =
    "[--registry-dir DIR] [--script FILE] [--play-ms MS] [--snapshot DIR] [--no-web-engine] [--quiet]";

void PrintUsage(const char* program)
{
    std::printf("usage: %s %s\n"
                "       %s --help\n"
                "  --registry-dir DIR  where registration is written (default: the run's own temp folder)\n"
                "  --script FILE       run the steps of FILE instead of the built-in demonstration\n"
                "  --play-ms MS        how long the built-in demonstration plays (0 to 600000)\n"
                "  --snapshot DIR      a picture of the screen after every step, in DIR\n"
                "  --no-web-engine     web views on scripted pages, not the browser engine\n"
                "  --quiet             the host's own lines only, without the component's trace lines\n"
                "script steps, one a line (\"#\" starts a comment):\n  %s\n",
                program, kOptions, program, host::CCinemaRun::StepsUsage("\n  ", true).c_str());
}

// One line on standard error; the exit code says that nothing was run.
int BadInput(const std::string& text)
{
    std::fprintf(stderr, "nuvaro-host: %s\n", text.c_str());
    return host::kExitBadInput;
}

// A folder the pictures can be written into, made when missing; empty, or why not.
std::string SnapshotFolderProblem(const std::string& dir)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return ec.message();
    std::string probe = dir + "/.nuvaro-host-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return std::strerror(errno);
    close(fd);
    unlink(probe.c_str());
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    host::CatchStopSignals();
    // Line by line, also into a pipe: a reader sees each step as it happens.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The transcript reads the data services' and media control's records as they grow.
    records::SetRecording(true);
    host::HostOptions options;
    options.componentFolder = OwnFolder();
    bool bQuiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // The options that take a value, and the word --help shows for it.
        const char* value = nullptr;
        for (const char* name : {"--registry-dir", "--script", "--snapshot", "--play-ms"})
            if (option == name) {
                if (i + 1 >= argc)
                    return BadInput(option + " needs a value (" + kOptions + ")");
                value = argv[++i];
            }
        if (option == "--registry-dir") {
            options.registryFolder = value;
        } else if (option == "--script") {
            std::ifstream in(value);
            if (!in)
                return BadInput(std::string("cannot read the script ") + value);
            std::stringstream text;
            text << in.rdbuf();
            std::string error;
            if (!host::CCinemaRun::ParseScript(text.str(), options.steps, error))
                return BadInput(std::string(value) + ": " + error);
        } else if (option == "--snapshot") {
            if (const std::string problem = SnapshotFolderProblem(value); !problem.empty())
                return BadInput(std::string("cannot write pictures into ") + value + ": " + problem);
            options.snapshotDir = value;
        } else if (option == "--play-ms") {
            char* end = nullptr;
            errno = 0;
            const long ms = std::strtol(value, &end, 10);
            if (!*value || *end || errno || ms < 0 || ms > 600000)
                return BadInput(std::string("--play-ms takes 0 to 600000, not \"") + value + "\"");
            options.playMs = int(ms);
        } else if (option == "--no-web-engine") {
            options.webEngine = false;
        } else if (option == "--quiet") {
            bQuiet = true;
        } else if (option == "--help" || option == "-h") {
            PrintUsage(argv[0]);
            return host::kExitDone;
        } else {
            return BadInput("unknown option " + option + " (" + kOptions + ", --help)");
        }
    }
    host::CTranscript transcript;
    transcript.SetQuiet(bQuiet);
    std::printf("Nuvaro demo host\n");
    const int code = host::CHost(options, transcript).Run();
    if (const int signal = host::StopSignal())
        std::printf("stopped by %s\n", host::StopSignalName(signal));
    else if (code == host::kExitDone)
        std::printf("done\n");
    else if (!transcript.Failed() && transcript.NotDoneCount() > 0)
        std::printf("done, but %d step%s could not be carried out (NOT DONE above)\n",
                    transcript.NotDoneCount(), transcript.NotDoneCount() == 1 ? "" : "s");
    else
        std::printf("stopped after a failure\n");
    return code;
}
