// The framework's imported functions: creation by kind, the class and layout
// tables, image groups, DPI and the platform core.
#include "kp/KPFramework.h"

#include "com/Bstr.h"
#include "core/Utf.h"
#include "kp/KPLayout.h"
#include "kp/KPNode.h"
#include "kp/KPStateView.h"
#include "log/LogWriter.h"
#include "win/WindowManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace kp::kind {
// Each accessor parses its text once, on the first call, and then returns the same object, so the
// reference stays valid and can be used during static initialisation.
#define KP_KIND(name, text)                                                                                  \
    const GUID& name()                                                                                       \
    {                                                                                                        \
        static const GUID g = com::MakeGuid(text);                                                           \
        return g;                                                                                            \
    }
KP_KIND(Button, "{70551436-19C4-4F25-BFC8-322D86AE1A9C}")
KP_KIND(Font, "{208308FE-CD22-4420-BF71-80396E326181}")
KP_KIND(Frame, "{A5DFF81A-B003-4967-A286-87EB38041C7C}")
KP_KIND(StackPanel, "{FCAA4CE1-0CCE-4D72-BC81-E95F3CCB86D9}")
KP_KIND(DockPanel, "{93154F5C-A602-4F3A-9C62-A69C4EF2393C}")
KP_KIND(Static, "{CEE5ADED-CDE8-4977-AB89-F83DD988F4B2}")
KP_KIND(ImageStatic, "{A280366E-B916-4930-9027-24D7F60134F3}")
KP_KIND(Image, "{40C0A0B4-33E3-4091-AE36-918F9C09E350}")
KP_KIND(Color, "{02E0D433-A732-417B-9109-4054079CDD74}")
KP_KIND(PopupWin, "{4FF1A1C0-C91E-4322-A068-77DA38B1C3D4}")
KP_KIND(Wnd, "{5EF9D731-6286-480C-9084-7EED19371A70}")
KP_KIND(ListCtrl, "{B3F779A2-9344-4F86-94F1-2145A95EE3B7}")
KP_KIND(Control, "{0BFBD0C8-507B-46DC-BC8C-D68AF3BAF298}")
KP_KIND(MenuEx, "{99191728-BEDC-4D94-ADB2-B530E6CA691B}")
KP_KIND(MenuItem, "{5B0F4C2A-7E31-4D8B-A1F2-6C9D3E8B4A17}")
KP_KIND(CheckButton, "{A51E769A-A00A-4164-93C4-E4042A97B3ED}")
KP_KIND(RadioButtonGroup, "{64CC7C7B-4751-4EF6-B38F-4493647115B1}")
KP_KIND(RichStatic, "{84C8769A-EEBB-4304-BC37-1420E5766AE9}")
KP_KIND(Slider, "{99C51143-F3BB-47EC-8D7D-6156FF1C4B6F}")
KP_KIND(WebControl, "{2E9028FA-E320-4F46-BF87-1CF3FA04EE8A}")
KP_KIND(Webkit3, "{9F722CEF-F8C1-4DBA-B4C8-FB29CE0DB953}")
KP_KIND(GifAnimation, "{8F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}")
KP_KIND(Picture, "{34D624B3-A9F5-49B5-AD9F-E97907020202}")
KP_KIND(Edit, "{8C396638-81AF-42CF-AC98-93E00457D256}")
KP_KIND(ComboBox, "{74F415C7-E9E3-4DC8-9117-0B4E9174AD63}")
#undef KP_KIND
} // namespace kp::kind

namespace {

// The state behind the free functions below, reached through R(): class and layout tables, image
// data, web settings, DPI scale and the core switch.
struct Registry
{
    std::map<GUID, CComPtr<IClassFactory>> factories;
    std::vector<kp::GetClassObjectFn> providers;
    std::map<std::u16string, kp::XtmlBuilder> layouts; // "file|layout", file name lower-case
    // The transparent comparator lets a string_view be looked up without building a string. Image
    // paths are matched exactly, case included.
    std::map<std::u16string, SIZE, std::less<>> imageSizes;
    std::map<std::u16string, DWORD, std::less<>> imageColors;
    std::map<std::string, std::u16string> webSettings;
    double dpiScale = 1.0;
    BOOL dpiAdapt = TRUE;
    // A depth, not a flag: scaling is ignored while it is above zero.
    int scaleIgnore = 0;
    int imageGroups = 0;
    bool coreAvailable = true;
};

// Built on first use, so code that runs during static initialisation, such as g_builtIns below,
// can already register into it.
Registry& R()
{
    static Registry* r = new Registry; // never destroyed: element classes may be released at unload
    return *r;
}

// Folds only ASCII A to Z, independent of locale; other characters pass through unchanged.
std::u16string Lower(std::u16string_view s)
{
    std::u16string out(s);
    for (auto& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

// Only the file part is folded: "NuvaroWnd.xml" and "HintDlg" give "nuvarownd.xml|HintDlg", so
// layout names stay case-sensitive. Registration, removal and lookup must all build their keys
// here.
std::u16string LayoutKey(std::u16string_view file, std::u16string_view layout)
{
    return Lower(file) + u"|" + std::u16string(layout);
}

// Halves round away from zero, so 4.5 becomes 5 and -4.5 becomes -5; negative coordinates scale as
// mirror images of positive ones.
LONG Round(double v)
{
    return static_cast<LONG>(std::lround(v));
}

class CPlatformCore final : public Util::Core::IPlatformCore
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == IidOf<IUnknown>() || riid == IidOf<Util::Core::IPlatformCore>()) {
            *ppv = static_cast<Util::Core::IPlatformCore*>(this);
            // No AddRef is needed before handing out the pointer, because this object keeps no
            // count.
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The core lives for the process.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    STDMETHODIMP CreateObject(REFCLSID kind, REFIID iid, void** ppv) override
    {
        return Util::KP::CreateObject(kind, iid, ppv);
    }
    // The caller owns the returned string and frees it with SysFreeString.
    STDMETHODIMP GetDefaultPackageName(BSTR* pbstrName) override
    {
        if (!pbstrName)
            return E_POINTER;
        *pbstrName = SysAllocString(u"NuvaroSkin");
        return S_OK;
    }
};

CPlatformCore& PlatformCoreObject()
{
    static CPlatformCore core;
    return core;
}

} // namespace

namespace Util::KP {

// Built-in kinds are tried first, so a registered factory or provider cannot replace one. After
// that a factory from the table wins over the providers, which are asked in the order they were
// added.
HRESULT CreateObject(REFCLSID kind, REFIID iid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (auto k = kp::KindFromId(kind)) {
        auto node = kp::CKPNode::Create(*k);
        return node->QueryInterface(iid, ppv);
    }
    CComPtr<IClassFactory> factory;
    auto it = R().factories.find(kind);
    if (it != R().factories.end())
        factory = it->second;
    if (!factory) {
        // The loop walks the live vector, so a provider must not add or remove providers while it
        // is being asked.
        for (auto provider : R().providers) {
            if (SUCCEEDED(provider(kind, IidOf<IClassFactory>(), reinterpret_cast<void**>(&factory))) &&
                factory)
                break;
            // Drops whatever a refusing provider left behind, so the next one writes into an empty
            // pointer and a null factory after the loop means that nobody supplied the class.
            factory.Release();
        }
    }
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    return factory->CreateInstance(nullptr, iid, ppv);
}

HRESULT RawCreateKPElementByXtml(LPCWSTR pszPath, IKPElement** ppRoot, IKPElement* pParent, LPCWSTR, LONG)
{
    if (!ppRoot)
        return E_POINTER;
    *ppRoot = nullptr;
    if (!pszPath)
        return E_INVALIDARG;
    std::u16string_view path(pszPath);
    constexpr std::u16string_view prefix = u"platformxtml:";
    // substr clamps to the length of the path, so a path shorter than the prefix simply compares
    // unequal.
    if (path.substr(0, prefix.size()) != prefix) {
        logwriter::WriteLine(u"", u"KPFramework", 3, u"KPFramework.cpp", __LINE__,
                             u"RawCreateKPElementByXtml",
                             (u"not a layout path: " + std::u16string(path)).c_str());
        return E_INVALIDARG;
    }
    path.remove_prefix(prefix.size());
    size_t bar = path.find(u'|');
    if (bar == std::u16string_view::npos)
        return E_INVALIDARG;
    // The first bar splits the path: "platformxtml:NuvaroWnd.xml|HintDlg" looks up file
    // "NuvaroWnd.xml" and layout "HintDlg". Any later bar stays part of the layout name.
    auto it = R().layouts.find(LayoutKey(path.substr(0, bar), path.substr(bar + 1)));
    if (it == R().layouts.end()) {
        logwriter::WriteLine(u"", u"KPFramework", 3, u"KPFramework.cpp", __LINE__,
                             u"RawCreateKPElementByXtml",
                             (u"no such layout: " + std::u16string(path)).c_str());
        return STG_E_FILENOTFOUND;
    }
    // The group opens only after all the early returns, and the result is held in hr until it has
    // closed, so Begin and End stay paired when the builder reports failure.
    ImageAsyncLoaderBeginGroup();
    HRESULT hr = it->second(pParent, ppRoot);
    ImageAsyncLoaderEndGroup();
    // A builder may fail after storing a root. Its reference is released here so that a failure
    // leaves the caller with null and nothing to free.
    if (FAILED(hr) && *ppRoot) {
        (*ppRoot)->Release();
        *ppRoot = nullptr;
    }
    return hr;
}

HRESULT ImageAsyncLoaderBeginGroup()
{
    ++R().imageGroups;
    kp::RecordCall(nullptr, "ImageGroupBegin", R().imageGroups);
    return S_OK;
}

// An End without a Begin answers S_FALSE and changes nothing, which keeps the depth from going
// negative. The recorded number is the depth after the step: an outermost pair records 1, then 0.
HRESULT ImageAsyncLoaderEndGroup()
{
    if (R().imageGroups == 0)
        return S_FALSE;
    --R().imageGroups;
    kp::RecordCall(nullptr, "ImageGroupEnd", R().imageGroups);
    return S_OK;
}

HRESULT GetImageSize(LPCWSTR pszPath, SIZE* pSize)
{
    if (!pSize)
        return E_POINTER;
    *pSize = SIZE{};
    if (!pszPath)
        return E_INVALIDARG;
    auto it = R().imageSizes.find(std::u16string_view(pszPath));
    if (it == R().imageSizes.end())
        return S_FALSE;
    *pSize = it->second;
    return S_OK;
}

// Subtracts the element's top-left screen corner without any DPI scaling: with the element at
// (100, 50), the point (130, 75) becomes (30, 25). The point is changed in place.
HRESULT ScreenPoint2ClientPoint(IKPElement* pElement, POINT* pPoint)
{
    if (!pPoint)
        return E_POINTER;
    CComQIPtr<IKPFrame> frame(pElement);
    if (!frame)
        return E_INVALIDARG;
    RECT r{};
    frame->GetScreenRect(&r);
    pPoint->x -= r.left;
    pPoint->y -= r.top;
    return S_OK;
}

// Walks the tree depth first, parents before children, and keeps the last frame that contains the
// point. If siblings A and B both contain it, A and its subtree are visited first, then B, so the
// result comes from B. A child is reached only through a parent that also contains the point.
HRESULT TopFrameFromPoint(IKPFrame* pRoot, POINT pt, IKPFrame** ppFrame)
{
    if (!ppFrame)
        return E_POINTER;
    *ppFrame = nullptr;
    kp::CKPNode* node = kp::CKPNode::From(pRoot);
    if (!node)
        return E_INVALIDARG;
    kp::CKPNode* best = nullptr;
    std::vector<kp::CKPNode*> stack{node};
    while (!stack.empty()) {
        kp::CKPNode* n = stack.back();
        stack.pop_back();
        BOOL hidden = FALSE;
        n->GetHidden(&hidden);
        // Skipping a hidden element skips its whole subtree too, since its children are never
        // pushed. Window nodes are not skipped for their hidden flag.
        if (hidden && !n->IsWindow())
            continue;
        RECT r{};
        n->GetScreenRect(&r);
        // PtInRect excludes the right and bottom edges, so of two elements that touch, only one
        // matches a point on the shared edge.
        if (!PtInRect(&r, pt))
            continue;
        best = n; // later siblings lie on top: the walk visits them after
        // Pushed last to first because the stack reverses the order: the first child is popped and
        // finished before its later siblings.
        for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
            stack.push_back(it->Get());
    }
    if (!best)
        return S_FALSE;
    return best->Face()->QueryInterface(ppFrame);
}

// The call is recorded before the null test, so a call that ends in E_POINTER is recorded as well.
// The other animation functions do the same.
HRESULT StartLightInLightOut(IKPElement* pElement, BOOL bIn, UINT)
{
    kp::RecordCall(kp::CKPNode::From(pElement), "StartLightInLightOut", bIn);
    return pElement ? S_OK : E_POINTER;
}

HRESULT StopLightInLightOut(IKPElement* pElement)
{
    kp::RecordCall(kp::CKPNode::From(pElement), "StopLightInLightOut");
    return pElement ? S_OK : E_POINTER;
}

// Only the target matters: the start rectangle and the duration are ignored, and a null target
// leaves the bounds as they are.
HRESULT StartSlideFrame(IKPElement* pElement, const RECT*, const RECT* pTo, UINT)
{
    kp::CKPNode* node = kp::CKPNode::From(pElement);
    kp::RecordCall(node, "StartSlideFrame");
    // Headless: the slide ends at once at its target.
    if (node && pTo)
        node->SetBounds(pTo);
    return pElement ? S_OK : E_POINTER;
}

HRESULT StopSlideFrame(IKPElement* pElement)
{
    kp::RecordCall(kp::CKPNode::From(pElement), "StopSlideFrame");
    return pElement ? S_OK : E_POINTER;
}

// Null is stored as an empty string, so a later read cannot tell null, empty and never set apart.
static HRESULT WebSetting(const char* name, LPCWSTR value)
{
    R().webSettings[name] = value ? std::u16string(value) : std::u16string();
    return S_OK;
}

HRESULT SetWebkit3BrowserExecutableFolder(LPCWSTR p)
{
    return WebSetting("BrowserExecutableFolder", p);
}
HRESULT SetWebkit3CachePath(LPCWSTR p)
{
    return WebSetting("CachePath", p);
}
HRESULT SetWebkit3PacAddr(LPCWSTR p)
{
    return WebSetting("PacAddr", p);
}
HRESULT SetWebkit3ProxyAddr(LPCWSTR p)
{
    return WebSetting("ProxyAddr", p);
}
HRESULT SetWebkit3UserAgentExtra(LPCWSTR p)
{
    return WebSetting("UserAgentExtra", p);
}

namespace DPI {

double GetDPIScale()
{
    return R().dpiScale;
}
// 96 DPI is scale 1.0, so a scale of 1.25 gives 120.
UINT GetDPIX()
{
    return static_cast<UINT>(std::lround(96.0 * R().dpiScale));
}
BOOL GetDPIAdaptFlag()
{
    return R().dpiAdapt;
}
BOOL IsScaleIgnore()
{
    return R().scaleIgnore > 0 ? TRUE : FALSE;
}
// Does not look at the scale-ignore depth; callers that must respect it check IsScaleIgnore
// themselves, as HandleMessageScale does.
LONG ScaleX(LONG v)
{
    return Round(v * R().dpiScale);
}
// Rounding makes this inexact as an inverse. At 1.5, 3 scales to 5 and returns to 3, but 4
// unscales to 3, which scales to 5.
LONG UnscaleX(LONG v)
{
    return Round(v / R().dpiScale);
}
LONG ScaleLONG(LONG v)
{
    return ScaleX(v);
}
LONG UnscaleLONG(LONG v)
{
    return UnscaleX(v);
}
UINT ScaleUINT(UINT v)
{
    return static_cast<UINT>(std::lround(v * R().dpiScale));
}

void ScaleSIZE(SIZE* s)
{
    if (s)
        *s = SIZE{ScaleX(s->cx), ScaleX(s->cy)};
}

void UnscaleSIZE(SIZE* s)
{
    if (s)
        *s = SIZE{UnscaleX(s->cx), UnscaleX(s->cy)};
}

// Each edge is scaled on its own, so rectangles that share an edge still share it afterwards. The
// width can differ from a scaled width: at 1.5, edges 1 and 4 become 2 and 6, a width of 4, while
// ScaleX(3) is 5.
void ScaleRECT(RECT* r)
{
    if (r)
        *r = RECT{ScaleX(r->left), ScaleX(r->top), ScaleX(r->right), ScaleX(r->bottom)};
}

void UnscaleRECT(RECT* r)
{
    if (r)
        *r = RECT{UnscaleX(r->left), UnscaleX(r->top), UnscaleX(r->right), UnscaleX(r->bottom)};
}

void ScalePOINT(POINT* p)
{
    if (p)
        *p = POINT{ScaleX(p->x), ScaleX(p->y)};
}

void UnscalePOINT(POINT* p)
{
    if (p)
        *p = POINT{UnscaleX(p->x), UnscaleX(p->y)};
}

// Rewrites the record in place, so running it twice on one record scales twice. S_OK means the
// words were scaled; S_FALSE means the record was left alone. Mouse records carry their
// coordinates in words 1 to 4, drag records in words 2 to 5.
HRESULT HandleMessageScale(tagBaseArg* pArg)
{
    if (!pArg)
        return E_POINTER;
    if (IsScaleIgnore())
        return S_FALSE;
    if (kp::msg::IsMouseMessage(pArg->uMsg)) {
        for (int w = 1; w <= 4; ++w)
            kp::msg::SetWord(pArg, w, ScaleX(kp::msg::Word(pArg, w)));
        return S_OK;
    }
    if (kp::msg::IsDragMessage(pArg->uMsg)) {
        for (int w = 2; w <= 5; ++w)
            kp::msg::SetWord(pArg, w, ScaleX(kp::msg::Word(pArg, w)));
        return S_OK;
    }
    return S_FALSE;
}

} // namespace DPI

} // namespace Util::KP

// The depth is saved before it is raised, and the destructor puts the saved value back instead of
// decrementing. Guards must therefore end in reverse order of creation, as locals do.
CDPIScaleIgnoreHelper::CDPIScaleIgnoreHelper() : m_nSaved(R().scaleIgnore)
{
    ++R().scaleIgnore;
}
CDPIScaleIgnoreHelper::~CDPIScaleIgnoreHelper()
{
    R().scaleIgnore = m_nSaved;
}
// Sets the depth to zero however deep it was. From depth 2, this guard saves 2, a nested ignore
// guard goes from 0 to 1 and back to 0, and then 2 is restored.
CDPIScaleIgnoreResetHelper::CDPIScaleIgnoreResetHelper() : m_nSaved(R().scaleIgnore)
{
    R().scaleIgnore = 0;
}
CDPIScaleIgnoreResetHelper::~CDPIScaleIgnoreResetHelper()
{
    R().scaleIgnore = m_nSaved;
}

namespace Util::Core {

// The switch only hides the core: the object itself stays alive, and pointers handed out earlier
// remain valid.
IPlatformCore* GetCurrentCore()
{
    return R().coreAvailable ? &PlatformCoreObject() : nullptr;
}

HRESULT GetPlatformCore(IPlatformCore** ppCore)
{
    if (!ppCore)
        return E_POINTER;
    *ppCore = GetCurrentCore();
    if (!*ppCore)
        return E_FAIL;
    (*ppCore)->AddRef();
    return S_OK;
}

} // namespace Util::Core

namespace kp {

void RegisterBuiltInLayouts(); // KPLayouts.cpp

// The table holds its own reference to the factory until the entry is replaced or unregistered.
// Registering a class id again replaces the earlier factory.
HRESULT RegisterElementClass(REFCLSID clsid, IClassFactory* pFactory)
{
    if (!pFactory)
        return E_POINTER;
    R().factories[clsid] = pFactory;
    return S_OK;
}

HRESULT UnregisterElementClass(REFCLSID clsid)
{
    return R().factories.erase(clsid) ? S_OK : S_FALSE;
}

// Null and already registered providers are ignored, so each is asked at most once per creation
// and keeps its original place in the order.
void AddClassObjectProvider(GetClassObjectFn provider)
{
    if (provider && std::find(R().providers.begin(), R().providers.end(), provider) == R().providers.end())
        R().providers.push_back(provider);
}

void RemoveClassObjectProvider(GetClassObjectFn provider)
{
    auto& v = R().providers;
    v.erase(std::remove(v.begin(), v.end(), provider), v.end());
}

size_t ClassObjectProviderCount()
{
    return R().providers.size();
}

// An existing builder under the same key is replaced, including one of the built-in layouts.
void RegisterXtmlLayout(std::u16string_view file, std::u16string_view layout, XtmlBuilder builder)
{
    R().layouts[LayoutKey(file, layout)] = std::move(builder);
}

void UnregisterXtmlLayout(std::u16string_view file, std::u16string_view layout)
{
    R().layouts.erase(LayoutKey(file, layout));
}

// Zero, negative and NaN scales fall back to 1.0, which keeps the divisions in the unscale
// functions away from zero. The new scale is stored before the layouts are invalidated, so a new
// pass uses it.
void SetDpiScale(double scale)
{
    R().dpiScale = scale > 0 ? scale : 1.0;
    layout::InvalidateAll();
}
void SetDpiAdaptFlag(BOOL adapt)
{
    R().dpiAdapt = adapt;
}
void SetPlatformCoreAvailable(bool available)
{
    R().coreAvailable = available;
}
void SetImageSize(std::u16string_view path, SIZE size)
{
    R().imageSizes[std::u16string(path)] = size;
    layout::InvalidateAll(); // elements showing the image measure it again
}
void SetImageColor(std::u16string_view path, DWORD argb)
{
    R().imageColors[std::u16string(path)] = argb;
}
// On false the output is left untouched, so callers must test the result before using the colour.
bool GetImageColor(std::u16string_view path, DWORD* pArgb)
{
    auto it = R().imageColors.find(path);
    if (it == R().imageColors.end() || !pArgb)
        return false;
    *pArgb = it->second;
    return true;
}

// The host's layouts are part of the framework's skin package: present from load.
namespace {
// The constructor of the global below runs during static initialisation, which puts the built-in
// layouts in the table without an explicit setup call.
struct BuiltIns
{
    BuiltIns() { RegisterBuiltInLayouts(); }
} g_builtIns;
} // namespace

} // namespace kp

namespace kp::inspect {

// Names are the keys passed to WebSetting, such as "CachePath", matched exactly. An unknown name
// gives an empty string and adds no entry.
std::u16string Setting(std::string_view name)
{
    auto it = R().webSettings.find(std::string(name));
    return it == R().webSettings.end() ? std::u16string() : it->second;
}

} // namespace kp::inspect
