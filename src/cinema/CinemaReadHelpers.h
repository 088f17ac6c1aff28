// Small reads of the catalogue's data bags and the printf-style trace line the
// cinema's room bar, programme list, right panel and control windows share.
#pragma once

#include "com/ComPtr.h"
#include "core/NRData.h"

#include <string>

namespace cinema {

// The value of pszName as text; "" when the bag is null or has no such value.
std::u16string ReadStringDef(INRData* pItem, const char16_t* pszName);

// The child item at index, or null for a null list or a negative index.
CComPtr<INRData> ItemAt(INRData* pList, int index);

// A level-1 line of the component's log for source file pszSource, its text
// filled from a Windows wide printf pattern.
void TracePrintf(const char16_t* pszSource, int line, const char16_t* function, const char16_t* pattern, ...);
// The same at the given level.
void TracePrintfAt(int level, const char16_t* pszSource, int line, const char16_t* function,
                   const char16_t* pattern, ...);

} // namespace cinema
