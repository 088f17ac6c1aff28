/*
 * Makes a uniquely named folder on construction and removes it with its contents on destruction;
 * failures raise no message, and an empty path marks a folder that was not made.
 */
#include "nuvaro-host/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdlib.h>

namespace host {

CScratchFolder::CScratchFolder(const std::string& purpose)
{
    const char* tmp = std::getenv("KH_TEST_TMP");
    std::error_code ec;
    const std::filesystem::path base =
        tmp && *tmp ? std::filesystem::path(tmp) : std::filesystem::temp_directory_path(ec);
    std::filesystem::create_directories(base, ec);
    std::string pattern = (base / ("nuvaro-host-" + purpose + "-XXXXXX")).string();
    // mkdtemp overwrites the six X in place, so it needs a writable buffer, which afterwards holds
    // the real path.
    if (mkdtemp(pattern.data()))
        m_path = pattern;
}

CScratchFolder::~CScratchFolder()
{
    if (m_path.empty())
        return;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

} // namespace host
