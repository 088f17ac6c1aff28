/*
 * Reads text and child items from an INRData bag, giving empty text or a null item for a null bag,
 * so callers can chain reads without checking each step.
 */
#include "cinema/CinemaReadHelpers.h"

#include "com/Bstr.h"

namespace cinema {

std::u16string ReadStringDef(INRData* pItem, const char16_t* pszName)
{
    if (!pItem)
        return {};
    CComBSTR name(pszName);
    CComBSTR def(u"");
    CComBSTR out;
    pItem->GetStringDef(name, &out, def);
    return out.Str();
}

CComBSTR ReadBstrDef(INRData* pItem, const DataKey& key)
{
    CComBSTR out;
    // A null default is the empty text, and nothing to allocate or keep.
    if (pItem)
        pItem->GetStringDef(key.Name(), &out, nullptr);
    // Covers both a null bag and a read that left no string.
    if (!out.m_str)
        out = u"";
    return out;
}

std::u16string ReadStringDef(INRData* pItem, const DataKey& key)
{
    return pItem ? ReadBstrDef(pItem, key).Str() : std::u16string();
}

CComPtr<INRData> ItemAt(INRData* pList, int index)
{
    CComPtr<INRData> item;
    // Only negative indexes are stopped here; the upper bound is left to GetItem.
    if (pList && index >= 0)
        pList->GetItem(index, &item);
    return item;
}

} // namespace cinema
