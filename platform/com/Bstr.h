// BSTR allocation (OLE automation's Sys* functions) and CComBSTR, an owner of one BSTR.
#pragma once

#include "com/Types.h"

#include <string>
#include <string_view>
#include <utility>

BSTR SysAllocString(const OLECHAR* psz);
BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch);
BSTR SysAllocStringByteLen(const char* psz, UINT len);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);
int SysReAllocString(BSTR* pbstr, const OLECHAR* psz);

// Allocates from a u16string_view; null for an empty view is *not* implied: "" gives a valid empty BSTR.
BSTR SysAllocStringView(std::u16string_view text);

// Number of UTF-16 units up to the terminator (wcslen); 0 for null.
size_t WStrLen(const WCHAR* s);

// Owns one BSTR (not copyable by accident: copies allocate).
class CComBSTR
{
public:
    CComBSTR() = default;
    CComBSTR(const OLECHAR* psz) : m_str(psz ? SysAllocString(psz) : nullptr) {}
    CComBSTR(std::u16string_view text) : m_str(SysAllocStringView(text)) {}
    CComBSTR(const std::u16string& text) : m_str(SysAllocStringView(text)) {}
    CComBSTR(const CComBSTR& o) : m_str(o.m_str ? SysAllocStringLen(o.m_str, SysStringLen(o.m_str)) : nullptr) {}
    CComBSTR(CComBSTR&& o) noexcept : m_str(std::exchange(o.m_str, nullptr)) {}
    ~CComBSTR() { SysFreeString(m_str); }

    CComBSTR& operator=(const CComBSTR& o)
    {
        if (this != &o) {
            CComBSTR copy(o);
            std::swap(m_str, copy.m_str);
        }
        return *this;
    }
    CComBSTR& operator=(CComBSTR&& o) noexcept
    {
        std::swap(m_str, o.m_str);
        return *this;
    }
    CComBSTR& operator=(const OLECHAR* psz)
    {
        CComBSTR copy(psz);
        std::swap(m_str, copy.m_str);
        return *this;
    }

    operator BSTR() const { return m_str; }
    BSTR* operator&() { return &m_str; }
    UINT Length() const { return SysStringLen(m_str); }
    bool IsEmpty() const { return Length() == 0; }
    BSTR Copy() const { return m_str ? SysAllocStringLen(m_str, Length()) : nullptr; }
    BSTR Detach() { return std::exchange(m_str, nullptr); }
    void Attach(BSTR b)
    {
        SysFreeString(m_str);
        m_str = b;
    }
    void Empty()
    {
        SysFreeString(m_str);
        m_str = nullptr;
    }
    std::u16string_view View() const { return m_str ? std::u16string_view(m_str, Length()) : std::u16string_view(); }
    std::u16string Str() const { return std::u16string(View()); }
    HRESULT Append(std::u16string_view text);

    BSTR m_str = nullptr;
};

// View of any BSTR (null is empty).
inline std::u16string_view BstrView(BSTR b) { return b ? std::u16string_view(b, SysStringLen(b)) : std::u16string_view(); }
