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

CComPtr<INRData> ItemAt(INRData* pList, int index)
{
    CComPtr<INRData> item;
    if (pList && index >= 0)
        pList->GetItem(index, &item);
    return item;
}

} // namespace cinema
