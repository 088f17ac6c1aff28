// Small reads of the catalogue's data bags that the cinema's room bar, programme
// list, right panel and control windows share.
#pragma once

#include "com/ComPtr.h"
#include "core/NRData.h"

#include <string>

namespace cinema {

// The value of pszName as text; "" when the bag is null or has no such value.
std::u16string ReadStringDef(INRData* pItem, const char16_t* pszName);

// The child item at index, or null for a null list or a negative index.
CComPtr<INRData> ItemAt(INRData* pList, int index);

} // namespace cinema
