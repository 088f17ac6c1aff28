#include "cinema/data/DataObjects.h"

#include "HostShell/HostShell.h"

#include <climits>

namespace kinohall::data {

HRESULT CreateHostObject(const char16_t* pszFile, REFCLSID clsid, REFIID iid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    HRESULT hr = FileCoCreateInstance(pszFile, clsid, nullptr, kHostClassContext, iid, ppv);
    if (hr != S_OK && *ppv) {
        static_cast<IUnknown*>(*ppv)->Release();
        *ppv = nullptr;
    }
    if (hr == S_OK && !*ppv)
        hr = E_FAIL;
    return hr;
}

LONG RoomNumberOf(std::u16string_view text)
{
    // wcstol rules in base 10: leading white space, an optional sign, digits to the end.
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    const size_t digits = i;
    long long value = 0;
    bool clamped = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (!clamped) {
            value = value * 10 + (text[i] - u'0');
            if (value > 2147483648LL)
                clamped = true;
        }
    }
    if (i == digits || i != text.size())
        return 0;
    if (negative)
        return clamped || value >= 2147483648LL ? LONG_MIN : LONG(-value);
    return clamped || value > LONG_MAX ? LONG_MAX : LONG(value);
}

} // namespace kinohall::data
