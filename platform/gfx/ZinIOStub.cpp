/*
 * Wraps a C file as a read-only stream that is opened by path, positioned, read and then deleted
 * by its creator. The size is measured once at opening, and later seeks are checked against it.
 */
#include "gfx/ZinIOStub.h"

#include <cstdio>
#include <string>

struct ZinStub
{
    std::FILE* file = nullptr;
    int64_t size = 0;
};

ZinStub* zinCreateStub(const char* utf8Path, int mode)
{
    if (!utf8Path || !*utf8Path || mode != 0)
        return nullptr;
    // Paths at the Windows-facing calls may use backslashes.
    std::string path(utf8Path);
    // Byte-wise replacement is sound in UTF-8, because the bytes of a multi-byte character are all
    // 0x80 or above and cannot equal a backslash.
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return nullptr;
    auto* stub = new ZinStub;
    stub->file = f;
    if (std::fseek(f, 0, SEEK_END) == 0)
        stub->size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return stub;
}

void zinDeleteStub(ZinStub* stub)
{
    if (!stub)
        return;
    if (stub->file)
        std::fclose(stub->file);
    delete stub;
}

int zinStubSeek(ZinStub* stub, int64_t offset, int origin, int64_t* newPosition)
{
    if (!stub || !stub->file)
        return -1;
    int64_t base = 0;
    switch (origin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = std::ftell(stub->file);
        break;
    case 2:
        base = stub->size;
        break;
    default:
        return -1;
    }
    // With size 100, origin 2 and offset -10 give 90. The end itself, 100, is allowed; a position
    // outside the range is refused before the file is moved.
    int64_t pos = base + offset;
    if (pos < 0 || pos > stub->size || std::fseek(stub->file, long(pos), SEEK_SET) != 0)
        return -1;
    if (newPosition)
        *newPosition = pos;
    return 0;
}

int zinStubRead(ZinStub* stub, void* buffer, uint32_t size, uint32_t* read)
{
    if (!stub || !stub->file || (!buffer && size))
        return -1;
    size_t n = size ? std::fread(buffer, 1, size, stub->file) : 0;
    if (read)
        *read = uint32_t(n);
    // A short read at the end of the file is still success, so callers must compare the count with
    // what they asked for.
    return std::ferror(stub->file) ? -1 : 0;
}
