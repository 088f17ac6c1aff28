// libFuzzer target: the host's settings-file reader and writer on an arbitrary
// file. Reads never fail hard; a write reads back, and every line the write did
// not replace stays in the file.
#include "HostShell/HostShell.h"
#include "HostShell/HostShellControl.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == '\r') // line ends are the file's own business
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        const char* work = std::getenv("KH_FUZZ_WORK");
        std::string f = std::string(work ? work : "/tmp") + "/ini-" + std::to_string(getpid());
        hostshell::SetHostDataFolder(f);
        return f;
    }();
    const std::string file = hostshell::ConfigFilePath(1);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    GetConfigString(u"Player", u"volume", u"d", 1);
    GetConfigInt(u"Common", u"x", 5, 1);
    const std::vector<std::string> before = Lines(file);
    if (!WriteConfigString(u"Fuzz", u"key", u"value1", 1))
        return 0;
    if (GetConfigString(u"Fuzz", u"key", u"", 1) != u"value1")
        std::abort();
    // One line replaced, one inserted, or a section of two lines added at the end; the rest is kept.
    const std::vector<std::string> after = Lines(file);
    bool kept = false;
    if (after.size() == before.size()) {
        size_t changed = 0;
        for (size_t i = 0; i < after.size(); ++i)
            changed += after[i] != before[i];
        kept = changed <= 1;
    } else if (after.size() == before.size() + 1) {
        size_t i = 0;
        while (i < before.size() && after[i] == before[i])
            ++i;
        kept = std::equal(before.begin() + long(i), before.end(), after.begin() + long(i) + 1);
    } else if (after.size() == before.size() + 2) {
        kept = std::equal(before.begin(), before.end(), after.begin());
    }
    if (!kept)
        std::abort();
    return 0;
}
