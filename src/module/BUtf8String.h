// CBUtf8String: owns one UTF-8 string allocated by the native client
// framework's own allocator (found at run time in its library), so that the
// string can cross into that framework, which frees it the same way. An owner:
// not copyable. The allocator record is process-wide.
#pragma once

#include "com/Types.h"

#include <string>

class CBUtf8String
{
public:
    // A null text gives a null string; so does a missing allocator.
    explicit CBUtf8String(const char* pszText);
    CBUtf8String(const CBUtf8String&) = delete;
    CBUtf8String& operator=(const CBUtf8String&) = delete;
    ~CBUtf8String();

    const char* Get() const { return m_pszText; }
    // Which library the allocator comes from; empty means the framework's main
    // library "Corbelle.dll". Drops what was resolved before (for tests).
    static void SetLibraryNameForTests(const std::u16string& strName);

private:
    char* m_pszText = nullptr;
};
