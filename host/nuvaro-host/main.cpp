// The demo host: loads the component the way the real host does and prints a
// transcript of what it did.
// Usage: nuvaro-host [--registry-dir DIR] [--script FILE] [--play-ms MS] [--snapshot DIR] [--no-web-engine]
//        nuvaro-host --help
#include "log/Recording.h"
#include "nuvaro-host/Host.h"

#include <cstdio>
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

void PrintUsage(std::FILE* out, const char* program)
{
    std::fprintf(out,
                 "usage: %s [--registry-dir DIR] [--script FILE] [--play-ms MS] [--snapshot DIR] "
                 "[--no-web-engine]\n"
                 "       %s --help\n"
                 "script steps, one a line (\"#\" starts a comment):\n  %s\n",
                 program, program, host::CCinemaRun::StepsUsage("\n  ", true).c_str());
}

} // namespace

int main(int argc, char** argv)
{
    // The transcript reads the data services' and media control's records as they grow.
    records::SetRecording(true);
    host::HostOptions options;
    options.componentFolder = OwnFolder();
    // A folder of the build, never the user's home.
    options.registryFolder = options.componentFolder + "/nuvaro-host-registry";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--registry-dir") == 0 && i + 1 < argc) {
            options.registryFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            std::ifstream in(argv[++i]);
            if (!in) {
                std::fprintf(stderr, "cannot read the script %s\n", argv[i]);
                return 2;
            }
            std::stringstream text;
            text << in.rdbuf();
            std::string error;
            if (!host::CCinemaRun::ParseScript(text.str(), options.steps, error)) {
                std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
                return 2;
            }
        } else if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc) {
            options.snapshotDir = argv[++i];
            std::error_code ec;
            std::filesystem::create_directories(options.snapshotDir, ec);
            if (ec) {
                std::fprintf(stderr, "cannot make the snapshot folder %s\n", options.snapshotDir.c_str());
                return 2;
            }
        } else if (std::strcmp(argv[i], "--no-web-engine") == 0) {
            options.webEngine = false;
        } else if (std::strcmp(argv[i], "--play-ms") == 0 && i + 1 < argc) {
            char* end = nullptr;
            long ms = std::strtol(argv[++i], &end, 10);
            if (!end || *end || ms < 0 || ms > 600000) {
                std::fprintf(stderr, "--play-ms takes 0 to 600000\n");
                return 2;
            }
            options.playMs = int(ms);
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(stdout, argv[0]);
            return 0;
        } else {
            PrintUsage(stderr, argv[0]);
            return 2;
        }
    }
    host::CTranscript transcript;
    std::printf("Nuvaro demo host\n");
    bool ok = host::CHost(options, transcript).Run();
    std::printf("%s\n", ok ? "done" : "stopped after a failure");
    return ok ? 0 : 1;
}
