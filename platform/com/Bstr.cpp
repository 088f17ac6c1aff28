/*
 * Allocates strings that carry their byte length in front of the characters, so they may contain
 * zeros and still report their full length. The allocating functions all end in AllocBytes, and
 * the pointer handed out lies four bytes into the malloc block. Freeing and measuring step back by
 * those four bytes, so they accept only null or a pointer made here.
 */
#include "com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Layout as on Windows: a 32-bit byte length, the characters, a terminating 0.
namespace {

BSTR AllocBytes(const void* data, UINT byteLen)
{
    // Three characters take 4 + 6 + 2 = 12 bytes.
    auto* block = static_cast<char*>(std::malloc(sizeof(uint32_t) + byteLen + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    uint32_t len = byteLen;
    std::memcpy(block, &len, sizeof len);
    char* chars = block + sizeof(uint32_t);
    if (data)
        std::memcpy(chars, data, byteLen);
    else
        std::memset(chars, 0, byteLen);
    // Set bytewise, since an odd byteLen leaves the terminator unaligned.
    std::memset(chars + byteLen, 0, sizeof(OLECHAR));
    return reinterpret_cast<BSTR>(chars);
}

} // namespace

size_t WStrLen(const WCHAR* s)
{
    if (!s)
        return 0;
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

BSTR SysAllocString(const OLECHAR* psz)
{
    // Null stays null, whereas "" gets a real block of length 0.
    if (!psz)
        return nullptr;
    return SysAllocStringLen(psz, UINT(WStrLen(psz)));
}

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch) { return AllocBytes(pch, cch * UINT(sizeof(OLECHAR))); }

BSTR SysAllocStringByteLen(const char* psz, UINT len) { return AllocBytes(psz, len); }

BSTR SysAllocStringView(std::u16string_view text) { return SysAllocStringLen(text.data(), UINT(text.size())); }

void SysFreeString(BSTR bstr)
{
    if (bstr)
        std::free(reinterpret_cast<char*>(bstr) - sizeof(uint32_t));
}

UINT SysStringByteLen(BSTR bstr)
{
    if (!bstr)
        return 0;
    uint32_t len;
    std::memcpy(&len, reinterpret_cast<char*>(bstr) - sizeof(uint32_t), sizeof len);
    return len;
}

// Rounds down: 5 bytes count as 2 characters.
UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / UINT(sizeof(OLECHAR)); }

int SysReAllocString(BSTR* pbstr, const OLECHAR* psz)
{
    if (!pbstr)
        return FALSE;
    // Copied before the old string is freed, so psz may point into *pbstr, and a failed allocation
    // leaves *pbstr as it was.
    BSTR fresh = SysAllocString(psz);
    if (psz && !fresh)
        return FALSE;
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return TRUE;
}

HRESULT CComBSTR::Append(std::u16string_view text)
{
    // Joined in a separate buffer, so text may be a view of this very string.
    std::u16string joined(View());
    joined.append(text);
    BSTR fresh = SysAllocStringView(joined);
    if (!fresh)
        return E_OUTOFMEMORY;
    SysFreeString(m_str);
    m_str = fresh;
    return S_OK;
}
