// Small reads of the catalogue's data bags that the cinema's room bar, programme
// list, right panel and control windows share.
#pragma once

#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "core/NRData.h"

#include <string>

namespace cinema {

// The value of pszName as text; "" when the bag is null or has no such value.
std::u16string ReadStringDef(INRData* pItem, const char16_t* pszName);

// A value name made into the bags' key once, for reads that repeat (a loop over
// the rooms): a read by it builds no text for the name or the default.
class DataKey
{
public:
    explicit DataKey(const char16_t* pszName) : m_name(pszName) {}
    BSTR Name() const { return m_name.m_str; }

private:
    CComBSTR m_name;
};
// The value as a BSTR (never null: "" when absent).
CComBSTR ReadBstrDef(INRData* pItem, const DataKey& key);
std::u16string ReadStringDef(INRData* pItem, const DataKey& key);

// The child item at index, or null for a null list or a negative index.
CComPtr<INRData> ItemAt(INRData* pList, int index);

} // namespace cinema
