/*
 * Decides whether the host's detail record for a play id belongs to the current playback. The
 * manager comes from a library beside the executable through an export pointer kept between calls.
 * The record it returns is then matched by kind and identifier pair.
 */
#include "module/DetailInfoLookup.h"

#include "com/Bstr.h"
#include "com/Variant.h"
#include "win/Library.h"
#include "win/ModuleInfo.h"

#include <mutex>

namespace detailinfo {
namespace {

constexpr char16_t kDataServiceFile[] = u"DataServiceLib.dll";

// Compares by the user's locale with no ignore flags, so a difference in case counts.
bool SameId(const std::u16string& x, const std::u16string& y)
{
    CComBSTR bx(x.c_str()), by(y.c_str());
    return VarBstrCmp(bx, by, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
}

// A non-empty first id decides alone: with first "A1", second "B2", a "A2" and b "B2" the result
// is false, although the second ids agree. Two empty ids match nothing.
bool PairMatches(const std::u16string& first, const std::u16string& second, const std::u16string& a,
                 const std::u16string& b)
{
    if (!first.empty())
        return SameId(first, a);
    return !second.empty() && SameId(second, b);
}

} // namespace

hostapi::DetailInfoMgr* GetHostDetailInfoMgr()
{
    static hostapi::PFN_GetDetailInfoMgr s_pfn = nullptr;
    if (!s_pfn) {
        WCHAR szExe[1024] = {};
        DWORD n = GetModuleFileNameW(nullptr, szExe, 1024);
        std::u16string strPath(szExe, n);
        // "C:\App\Host.exe" is cut to "C:\App\" before the library name is added; a path without a
        // backslash is emptied, leaving the bare file name.
        strPath.erase(strPath.find_last_of(u'\\') == std::u16string::npos ? 0
                                                                          : strPath.find_last_of(u'\\') + 1);
        strPath += kDataServiceFile;
        // The library stays loaded once it has the export: the manager it hands
        // out lives as long as the process. Without it the load is given back.
        if (HMODULE hLib = LoadLibraryW(strPath.c_str())) {
            s_pfn = reinterpret_cast<hostapi::PFN_GetDetailInfoMgr>(
                GetProcAddress(hLib, hostapi::kGetDetailInfoMgrExport));
            if (!s_pfn)
                FreeLibrary(hLib);
        }
    }
    return s_pfn ? s_pfn() : nullptr;
}

bool RecordMatchesPlayback(const hostapi::DetailRecord* pRecord, const std::u16string& a,
                           const std::u16string& b)
{
    if (!pRecord)
        return false;
    if (pRecord->nKind == 1 && PairMatches(pRecord->strId1, pRecord->strId2, a, b))
        return true;
    return pRecord->nKind == 3 && PairMatches(pRecord->strId3, pRecord->strId4, a, b);
}

bool IsDetailOfPlayback(const std::u16string& strPlayId, const std::u16string& a, const std::u16string& b)
{
    hostapi::DetailInfoMgr* pMgr = GetHostDetailInfoMgr();
    if (!pMgr)
        return false;
    // Held in a local because the match reads the record through a raw pointer.
    auto record = pMgr->Lookup(strPlayId);
    return RecordMatchesPlayback(record.get(), a, b);
}

} // namespace detailinfo
