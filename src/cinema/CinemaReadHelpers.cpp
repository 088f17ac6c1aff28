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

namespace {

void WritePrintfLine(int level, const char16_t* pszSource, int line, const char16_t* function,
                     const char16_t* pattern, va_list args)
{
    logwriter::WriteLine(u"", u"Kinohall.dll", level, pszSource, line, function,
                         logwriter::FormatPrintfV(pattern, args));
}

} // namespace

void TracePrintf(const char16_t* pszSource, int line, const char16_t* function, const char16_t* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    WritePrintfLine(1, pszSource, line, function, pattern, args);
    va_end(args);
}

void TracePrintfAt(int level, const char16_t* pszSource, int line, const char16_t* function,
                   const char16_t* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    WritePrintfLine(level, pszSource, line, function, pattern, args);
    va_end(args);
}

} // namespace cinema
