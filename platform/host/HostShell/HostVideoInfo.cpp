// The host's information objects of the current video, over named values.
#include "HostShell/HostShellControl.h"

#include "com/Bstr.h"
#include "hostapi/VideoInfo.h"

#include <atomic>

namespace {

// Reference-counted base for information objects whose interface has GetInfo over named values. An
// object starts with one reference, which belongs to whoever created it, and deletes itself when
// the last one is released.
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
        // The count is kept in a local because m_refs no longer exists once the object has deleted
        // itself.
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT GetInfo(LPCWSTR pszKey, BSTR* pbsValue) override
    {
        if (!pbsValue)
            return E_POINTER;
        // A null key is treated like an unknown one. The return code tells a missing value from an
        // empty one: with only "a" = "" stored, "a" gives S_OK and "b" gives S_FALSE, both with
        // empty text.
        auto it = pszKey ? m_values.find(pszKey) : m_values.end();
        *pbsValue = SysAllocStringView(it == m_values.end() ? std::u16string_view()
                                                            : std::u16string_view(it->second));
        return it == m_values.end() ? S_FALSE : S_OK;
    }

protected:
    // Virtual so that the delete in Release also runs the derived destructor, which
    // CHostAllVideoInfo needs to let go of its video; protected so that outside code has to go
    // through Release.
    virtual ~CCountedInfo() = default;
    std::map<std::u16string, std::u16string> m_values;
    std::atomic<ULONG> m_refs{1};
};

// One format of a video, holding its own copy of the data, so it stays usable after the video
// object that produced it is gone.
class CHostVideoFormat final : public IVideoFormat
{
public:
    explicit CHostVideoFormat(hostshell::HostVideoFormat format) : m_format(std::move(format)) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (riid != IidOf<IUnknown>() && riid != IidOf<IVideoFormat>())
            return E_NOINTERFACE;
        *ppv = static_cast<IVideoFormat*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        ULONG n = --m_refs;
        if (n == 0)
            delete this;
        return n;
    }
    HRESULT GetName(BSTR* p) override { return Text(m_format.name, p); }
    HRESULT GetTextA(BSTR* p) override { return Text(m_format.textA, p); }
    HRESULT GetTextB(BSTR* p) override { return Text(m_format.textB, p); }
    HRESULT GetVipFlag(LONG* p) override { return Number(m_format.vipFlag, p); }
    HRESULT GetEnhance(LONG* p) override { return Number(m_format.enhance, p); }

private:
    // Private, so the object can end only through Release. It need not be virtual, because the
    // class is final and deletes itself through its own type.
    ~CHostVideoFormat() = default;
    // Shared by the text getters. Each call allocates a new string, which the caller has to free.
    static HRESULT Text(const std::u16string& text, BSTR* p)
    {
        if (!p)
            return E_POINTER;
        *p = SysAllocStringView(text);
        return S_OK;
    }
    static HRESULT Number(LONG value, LONG* p)
    {
        if (!p)
            return E_POINTER;
        *p = value;
        return S_OK;
    }
    hostshell::HostVideoFormat m_format;
    std::atomic<ULONG> m_refs{1};
};

// Adds play type, formats and head and tail times to the named values; they come from the play
// data handed over at construction, and no method here changes them.
class CHostVideoInfo final : public CCountedInfo<IVideoInfo>
{
public:
    CHostVideoInfo(std::map<std::u16string, std::u16string> values, hostshell::HostVideoPlay play)
        : CCountedInfo(std::move(values)), m_play(std::move(play))
    {
    }
    HRESULT GetPlayType(LONG* plType) override
    {
        if (!plType)
            return E_POINTER;
        *plType = m_play.playType;
        return S_OK;
    }
    // Counts entries marked missing too, so the indexes stay stable: with three formats and the
    // second missing, the count is 3, index 1 gives S_FALSE and index 2 still works.
    HRESULT GetFormatCount(LONG* plCount) override
    {
        if (!plCount)
            return E_POINTER;
        *plCount = LONG(m_play.formats.size());
        return S_OK;
    }
    // An index outside the list gives E_INVALIDARG and a missing entry gives S_FALSE, both with a
    // null pointer. Otherwise each call creates a new object whose first reference passes to the
    // caller, so two calls with one index return different objects.
    HRESULT GetFormat(LONG lIndex, IVideoFormat** ppFormat) override
    {
        if (!ppFormat)
            return E_POINTER;
        *ppFormat = nullptr;
        if (lIndex < 0 || size_t(lIndex) >= m_play.formats.size())
            return E_INVALIDARG;
        if (m_play.formats[size_t(lIndex)].missing)
            return S_FALSE;
        *ppFormat = new CHostVideoFormat(m_play.formats[size_t(lIndex)]);
        return S_OK;
    }
    HRESULT GetHeadTime(LONG* plSeconds) override
    {
        if (!plSeconds)
            return E_POINTER;
        *plSeconds = m_play.headTime;
        return S_OK;
    }
    HRESULT GetTailTime(LONG* plSeconds) override
    {
        if (!plSeconds)
            return E_POINTER;
        *plSeconds = m_play.tailTime;
        return S_OK;
    }

private:
    hostshell::HostVideoPlay m_play;
};

class CHostAllVideoInfo final : public CCountedInfo<IAllVideoInfo>
{
public:
    // The values are copied into the base, not moved, because the video object created next needs
    // them as well; both objects then answer GetInfo from equal but separate maps. Without a
    // current video, the play data is not used.
    CHostAllVideoInfo(std::map<std::u16string, std::u16string> values, LONG kind, bool withVideo,
                      hostshell::HostVideoPlay play)
        : CCountedInfo(values), m_kind(kind),
          m_video(withVideo ? new CHostVideoInfo(values, std::move(play)) : nullptr)
    {
    }
    HRESULT GetCurrentVideoInfo(IVideoInfo** ppInfo) override
    {
        if (!ppInfo)
            return E_POINTER;
        *ppInfo = m_video;
        // This reference is the caller's. The object keeps its own until it is destroyed, so the
        // video may outlive it.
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

// Creates the object with default play data. The returned pointer carries one reference, which the
// caller must release.
IAllVideoInfo* CreateAllVideoInfo(const std::map<std::u16string, std::u16string>& values, LONG kind,
                                  bool withCurrentVideo)
{
    return new CHostAllVideoInfo(values, kind, withCurrentVideo, {});
}

// The values and the play data are copied, so the caller may change or destroy its own afterwards.
IAllVideoInfo* CreateAllVideoInfo(const std::map<std::u16string, std::u16string>& values, LONG kind,
                                  bool withCurrentVideo, const HostVideoPlay& play)
{
    return new CHostAllVideoInfo(values, kind, withCurrentVideo, play);
}

} // namespace hostshell
