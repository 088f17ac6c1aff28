// CScratchFolder: a folder of the demo host's own for one run (its registry, its
// picture cache), made fresh under the temp folder ($KH_TEST_TMP when set, else
// the system's) so that runs at once never share one, and removed with its
// contents when the owner ends. An owner: not copyable. UI thread.
#pragma once

#include <string>

namespace host {

class CScratchFolder
{
public:
    // purpose names the folder: "registry" makes ".../nuvaro-host-registry-XXXXXX".
    explicit CScratchFolder(const std::string& purpose);
    ~CScratchFolder();
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    // Empty when the folder could not be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace host
