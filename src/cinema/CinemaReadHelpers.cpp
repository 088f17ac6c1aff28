#include "cinema/CinemaReadHelpers.h"

#include "com/Bstr.h"
#include "log/LogWriter.h"

#include <cstdarg>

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

void TracePrintf(const char16_t* pszSource, int line, const char16_t* function, const char16_t* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    std::u16string text = logwriter::FormatPrintfV(pattern, args);
    va_end(args);
    logwriter::WriteLine(u"", u"Kinohall.dll", 1, pszSource, line, function, text);
}

} // namespace cinema
