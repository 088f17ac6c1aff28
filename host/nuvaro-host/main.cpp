// The demo host: loads the component the way the real host does and prints a
// transcript of what it did. Usage: nuvaro-host [--registry-dir DIR]
#include "nuvaro-host/Host.h"

#include <cstdio>
#include <cstring>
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

} // namespace

int main(int argc, char** argv)
{
    host::HostOptions options;
    options.componentFolder = OwnFolder();
    // A folder of the build, never the user's home.
    options.registryFolder = options.componentFolder + "/nuvaro-host-registry";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--registry-dir") == 0 && i + 1 < argc) {
            options.registryFolder = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--registry-dir DIR]\n", argv[0]);
            return 2;
        }
    }
    host::CTranscript transcript;
    std::printf("Nuvaro demo host\n");
    bool ok = host::CHost(options, transcript).Run();
    std::printf("%s\n", ok ? "done" : "stopped after a failure");
    return ok ? 0 : 1;
}
