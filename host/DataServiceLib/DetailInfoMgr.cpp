// The detail-information manager over an in-memory table that tests and the
// demo host fill, and the library's "GetDetailInfoMgr" export.
#include "DataServiceLib/DetailInfoControl.h"

#include <map>
#include <mutex>

namespace {

class CDetailInfoMgr final : public hostapi::DetailInfoMgr
{
public:
    std::shared_ptr<const hostapi::DetailRecord> Lookup(const std::u16string& strKey) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_records.find(strKey);
        return it == m_records.end() ? nullptr : it->second;
    }

    void Set(const std::u16string& strKey, const hostapi::DetailRecord& record)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_records[strKey] = std::make_shared<const hostapi::DetailRecord>(record);
    }

    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_records.clear();
    }

private:
    std::mutex m_lock;
    std::map<std::u16string, std::shared_ptr<const hostapi::DetailRecord>> m_records;
};

CDetailInfoMgr& Manager()
{
    static CDetailInfoMgr* s_mgr = new CDetailInfoMgr(); // callers keep it for the process
    return *s_mgr;
}

} // namespace

namespace detail_info {

void SetRecord(const std::u16string& strKey, const hostapi::DetailRecord& record)
{
    Manager().Set(strKey, record);
}

void ClearRecords()
{
    Manager().Clear();
}

} // namespace detail_info

extern "C" __attribute__((visibility("default"))) hostapi::DetailInfoMgr* GetDetailInfoMgr()
{
    return &Manager();
}
