// The host's information objects of the current video, over named values.
#include "HostShell/HostShellControl.h"

#include "com/Bstr.h"
#include "hostapi/VideoInfo.h"

#include <atomic>

namespace {

template <class Itf> class CCountedInfo : public Itf
{
public:
    explicit CCountedInfo(std::map<std::u16string, std::u16string> values) : m_values(std::move(values)) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid == IidOf<IUnknown>() || riid == IidOf<Itf>()) {
            *ppv = static_cast<Itf*>(this);
            this->AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT GetInfo(LPCWSTR pszKey, BSTR* pbsValue) override
    {
        if (!pbsValue)
            return E_POINTER;
        auto it = pszKey ? m_values.find(pszKey) : m_values.end();
        *pbsValue = SysAllocStringView(it == m_values.end() ? std::u16string_view()
                                                            : std::u16string_view(it->second));
        return it == m_values.end() ? S_FALSE : S_OK;
    }

protected:
    virtual ~CCountedInfo() = default;
    std::map<std::u16string, std::u16string> m_values;
    std::atomic<ULONG> m_refs{1};
};

class CHostVideoInfo final : public CCountedInfo<IVideoInfo>
{
public:
    using CCountedInfo::CCountedInfo;
};

class CHostAllVideoInfo final : public CCountedInfo<IAllVideoInfo>
{
public:
    CHostAllVideoInfo(std::map<std::u16string, std::u16string> values, LONG kind, bool withVideo)
        : CCountedInfo(values), m_kind(kind), m_video(withVideo ? new CHostVideoInfo(values) : nullptr)
    {
    }
    HRESULT GetCurrentVideoInfo(IVideoInfo** ppInfo) override
    {
        if (!ppInfo)
            return E_POINTER;
        *ppInfo = m_video;
        if (m_video)
            m_video->AddRef();
        return m_video ? S_OK : S_FALSE;
    }
    HRESULT GetKind(LONG* plKind) override
    {
        if (!plKind)
            return E_POINTER;
        *plKind = m_kind;
        return S_OK;
    }

private:
    ~CHostAllVideoInfo() override
    {
        if (m_video)
            m_video->Release();
    }
    LONG m_kind;
    IVideoInfo* m_video;
};

} // namespace

namespace hostshell {

IAllVideoInfo* CreateAllVideoInfo(const std::map<std::u16string, std::u16string>& values, LONG kind,
                                  bool withCurrentVideo)
{
    return new CHostAllVideoInfo(values, kind, withCurrentVideo);
}

} // namespace hostshell
