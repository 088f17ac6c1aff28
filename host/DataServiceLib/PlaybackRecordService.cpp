// CPlaybackRecordService: the playback records, one per cid (the version last
// watched), over an in-memory table that tests and the demo host fill.
#include "DataServiceLib/DataServiceClassTable.h"
#include "DataServiceLib/PlaybackRecordControl.h"
#include "com/Bstr.h"
#include "hostapi/PlaybackRecord.h"

#include <map>
#include <mutex>

namespace {

struct Entry
{
    std::u16string strVid;
    LONG lStart = 0;
};

// A function-local static exists from its first use, so the table does not depend on the
// initialisation order of other source files.
std::mutex& Lock()
{
    static std::mutex m;
    return m;
}
// Callers hold Lock() for as long as they use the map or an iterator into it.
std::map<std::u16string, Entry>& Records()
{
    static std::map<std::u16string, Entry> records;
    return records;
}

class CPlaybackRecord final : public hostlib::TComObject<IPlaybackRecord>
{
public:
    // A copy of the table entry, so a later SetRecord or ClearRecords does not change a record
    // already handed out.
    Entry m_entry;
    HRESULT GetVid(BSTR* pbstrVid) override
    {
        // The string is newly allocated on each call and belongs to the caller, who frees it with
        // SysFreeString.
        if (!pbstrVid)
            return E_POINTER;
        *pbstrVid = SysAllocStringLen(m_entry.strVid.data(), UINT(m_entry.strVid.size()));
        return S_OK;
    }
    HRESULT GetStartPosition(LONG* plStart) override
    {
        if (!plStart)
            return E_POINTER;
        *plStart = m_entry.lStart;
        return S_OK;
    }
};

class CPlaybackRecordService final : public hostlib::TComObject<IPlaybackRecordService>
{
public:
    // The lookup uses the cid alone. An unknown cid gives S_FALSE and a null record, so callers
    // must not rely on SUCCEEDED to mean that they got one.
    HRESULT GetRecord(BSTR bstrCid, BSTR /*bstrVid*/, IPlaybackRecord** ppRecord) override
    {
        if (!ppRecord)
            return E_POINTER;
        *ppRecord = nullptr;
        Entry entry;
        {
            std::lock_guard<std::mutex> guard(Lock());
            auto it = Records().find(std::u16string(BstrView(bstrCid)));
            if (it == Records().end())
                return S_FALSE;
            entry = it->second;
        }
        auto* pRecord = new CPlaybackRecord();
        pRecord->m_entry = entry;
        // This reference is the caller's, to be given back with Release.
        pRecord->AddRef();
        *ppRecord = pRecord;
        return S_OK;
    }
};

dataservice::DataServiceClassRegistrar s_registrar("{894C2E33-9389-4948-A655-F408CE74A04E}",
                                                   &hostlib::CreateComObject<CPlaybackRecordService>);

} // namespace

namespace playback_record {

void SetRecord(const std::u16string& strCid, const std::u16string& strVid, LONG lStart)
{
    std::lock_guard<std::mutex> guard(Lock());
    // Replaces the whole entry: after ("c1", "v1", 30) and ("c1", "v2", 0), only v2 at position 0
    // is left.
    Records()[strCid] = Entry{strVid, lStart};
}

void ClearRecords()
{
    std::lock_guard<std::mutex> guard(Lock());
    Records().clear();
}

} // namespace playback_record
