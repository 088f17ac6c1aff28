// libFuzzer target: the registry stand-in's file reader on arbitrary bytes. A
// file it refuses is kept byte for byte; a file it accepts is written back in a
// form that it reads again to the same tree.
#include "com/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string Folder()
{
    const char* work = std::getenv("KH_FUZZ_WORK");
    return std::string(work ? work : "/tmp") + "/registry-" + std::to_string(getpid());
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::u16string DumpAll()
{
    return com::DumpRegistry(HKEY_CLASSES_ROOT) + com::DumpRegistry(HKEY_CURRENT_USER) +
           com::DumpRegistry(HKEY_LOCAL_MACHINE) + com::DumpRegistry(HKEY_USERS);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = Folder();
    const std::string file = folder + "/registry.reg";
    com::SetRegistryFolder("");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    if (com::SetRegistryFolder(folder) != S_OK) {
        if (RegFlushKey(HKEY_CURRENT_USER) != LONG(ERROR_BADDB) ||
            Slurp(file) != std::string(reinterpret_cast<const char*>(data), size))
            std::abort();
        return 0;
    }
    const std::u16string before = DumpAll();
    if (RegFlushKey(HKEY_CURRENT_USER) != 0) // writes the tree back
        std::abort();
    if (com::SetRegistryFolder(folder) != S_OK || DumpAll() != before)
        std::abort();
    return 0;
}
