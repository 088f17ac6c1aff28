/*
 * Answers attribute queries by running stat and access on the translated path, with library names
 * as a fallback when nothing is found there.
 */
#include "win/FileSystem.h"

#include "win/LastError.h"
#include "win/Library.h"
#include "win/Path.h"

#include <sys/stat.h>
#include <unistd.h>

DWORD GetFileAttributesW(LPCWSTR lpFileName)
{
    if (!lpFileName || !*lpFileName) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::u16string name(lpFileName);
    std::string path = win::ToLinuxPath(name);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        std::string lib = win::LibraryFileFor(name);
        if (lib != path && ::stat(lib.c_str(), &st) == 0) {
            // The checks below must look at the library file that was found, not at the name asked
            // for.
            path = lib;
        } else if (win::IsPlantedLibrary(name)) {
            return FILE_ATTRIBUTE_NORMAL;
        } else {
            // The part before the last slash decides which error is set. With no slash, or only a
            // leading one, it is empty and counts as present.
            std::string folder = path.substr(0, path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
            struct stat fst;
            bool folderThere = folder.empty() || ::stat(folder.c_str(), &fst) == 0;
            SetLastError(folderThere ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
            return INVALID_FILE_ATTRIBUTES;
        }
    }
    DWORD attrs = 0;
    if (S_ISDIR(st.st_mode))
        attrs |= FILE_ATTRIBUTE_DIRECTORY;
    if (access(path.c_str(), W_OK) != 0)
        attrs |= FILE_ATTRIBUTE_READONLY;
    std::string_view leaf = win::FileNamePart(std::string_view(path));
    if (!leaf.empty() && leaf[0] == '.')
        attrs |= FILE_ATTRIBUTE_HIDDEN;
    // A plain writable file gets 0x80 alone; a read-only one gets 0x1 and 0x20, together 0x21.
    // Directories get neither NORMAL nor ARCHIVE.
    if (!(attrs & FILE_ATTRIBUTE_DIRECTORY) && attrs == 0)
        attrs = FILE_ATTRIBUTE_NORMAL;
    else if (!(attrs & FILE_ATTRIBUTE_DIRECTORY))
        attrs |= FILE_ATTRIBUTE_ARCHIVE;
    return attrs;
}
