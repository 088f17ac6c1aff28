// The KP framework's imported functions: creation by kind, layout descriptions
// by "platformxtml:" path, the image-loading groups, DPI scaling, the platform
// core, and the tables through which the host and the component add their own
// element classes and layouts. Stand-in for the framework library; UI thread only.
//
// Custom controls: CreateObject with a class id that is not a built-in kind asks,
// in order, the factory table (kp::RegisterElementClass) and then every class-object
// provider (kp::AddClassObjectProvider; the component registers its DllGetClassObject
// when it loads), and creates the object with IClassFactory::CreateInstance(null, iid).
//
// Layout descriptions: "platformxtml:FILE|LAYOUT" names a builder registered with
// kp::RegisterXtmlLayout; the stand-in itself supplies "NuvaroWnd.xml|HintDlg" and
// "NuvaroWnd.xml|SoftWareDownloadDlg".
#pragma once

#include "com/Unknown.h"
#include "kp/KPControls.h"
#include "kp/KPWeb.h"
#include "kp/KPWindow.h"

#include <functional>
#include <string>
#include <string_view>

// The kind ids of the standard elements; each is also the IID the element is asked for.
namespace kp::kind {
const GUID& Button();
const GUID& Font();
const GUID& Frame();
const GUID& StackPanel();
const GUID& DockPanel();
const GUID& Static();
const GUID& ImageStatic();
const GUID& Image();
const GUID& Color();
const GUID& PopupWin();
const GUID& Wnd(); // normal top-level window
const GUID& ListCtrl();
const GUID& Control();
const GUID& MenuEx();
const GUID& MenuItem();
const GUID& CheckButton();
const GUID& RadioButtonGroup();
const GUID& RichStatic();
const GUID& Slider();
const GUID& WebControl();
const GUID& Webkit3();
const GUID& GifAnimation();
const GUID& Picture();
const GUID& Edit();
const GUID& ComboBox();
} // namespace kp::kind

namespace Util::KP {

// Creates an element or resource of the kind and queries it for iid. Non-negative means
// created; *ppv holds one reference. Unknown kinds give REGDB_E_CLASSNOTREG.
HRESULT CreateObject(REFCLSID kind, REFIID iid, void** ppv);

// Builds the tree of a layout description under pParent (may be null). The path is
// "platformxtml:FILE|LAYOUT"; package names the skin package (null or empty: the
// platform core's default). *ppRoot gets the root with one reference.
HRESULT RawCreateKPElementByXtml(LPCWSTR pszPath, IKPElement** ppRoot, IKPElement* pParent,
                                 LPCWSTR pszPackage, LONG nFlags);

// Image loads started between Begin and End are resolved together at End. Groups nest.
HRESULT ImageAsyncLoaderBeginGroup();
HRESULT ImageAsyncLoaderEndGroup();

// The natural size of an image resource; 0 x 0 (and S_FALSE) when unknown.
HRESULT GetImageSize(LPCWSTR pszPath, SIZE* pSize);

// Screen point (device pixels) to the element's own coordinates (device pixels, origin
// at the element's top-left corner).
HRESULT ScreenPoint2ClientPoint(IKPElement* pElement, POINT* pPoint);
// The deepest shown frame under the screen point (device pixels) inside pRoot.
HRESULT TopFrameFromPoint(IKPFrame* pRoot, POINT pt, IKPFrame** ppFrame);

// Animations: the stand-in runs none; these end what was started and are recorded.
HRESULT StartLightInLightOut(IKPElement* pElement, BOOL bIn, UINT nMilliseconds);
HRESULT StopLightInLightOut(IKPElement* pElement);
HRESULT StartSlideFrame(IKPElement* pElement, const RECT* pFrom, const RECT* pTo, UINT nMilliseconds);
HRESULT StopSlideFrame(IKPElement* pElement);

// Process-wide settings of the WebView2 element, read back with kp::inspect::Setting.
HRESULT SetWebkit3BrowserExecutableFolder(LPCWSTR pszFolder);
HRESULT SetWebkit3CachePath(LPCWSTR pszPath);
HRESULT SetWebkit3PacAddr(LPCWSTR pszAddr);
HRESULT SetWebkit3ProxyAddr(LPCWSTR pszAddr);
HRESULT SetWebkit3UserAgentExtra(LPCWSTR pszExtra);

namespace DPI {
// The scale of design units to device pixels (1.0 at 96 DPI).
double GetDPIScale();
UINT GetDPIX();
BOOL GetDPIAdaptFlag();
// True inside a scale-ignore scope: values are already in device pixels.
BOOL IsScaleIgnore();
LONG ScaleX(LONG value);
LONG UnscaleX(LONG value);
LONG ScaleLONG(LONG value);
LONG UnscaleLONG(LONG value);
UINT ScaleUINT(UINT value);
void ScaleSIZE(SIZE* size);
void UnscaleSIZE(SIZE* size);
void ScaleRECT(RECT* rect);
void UnscaleRECT(RECT* rect);
void ScalePOINT(POINT* point);
void UnscalePOINT(POINT* point);
// Scales the coordinate words of a mouse or drag record (see KPMessages.h) to device
// pixels; nothing inside a scale-ignore scope or for other messages.
HRESULT HandleMessageScale(tagBaseArg* pArg);
} // namespace DPI

} // namespace Util::KP

// Scope guards: the first makes IsScaleIgnore true for its lifetime, the second
// makes it false (and restores the earlier state when it ends).
class CDPIScaleIgnoreHelper
{
public:
    CDPIScaleIgnoreHelper();
    ~CDPIScaleIgnoreHelper();
    CDPIScaleIgnoreHelper(const CDPIScaleIgnoreHelper&) = delete;
    CDPIScaleIgnoreHelper& operator=(const CDPIScaleIgnoreHelper&) = delete;

private:
    int m_nSaved;
};

class CDPIScaleIgnoreResetHelper
{
public:
    CDPIScaleIgnoreResetHelper();
    ~CDPIScaleIgnoreResetHelper();
    CDPIScaleIgnoreResetHelper(const CDPIScaleIgnoreResetHelper&) = delete;
    CDPIScaleIgnoreResetHelper& operator=(const CDPIScaleIgnoreResetHelper&) = delete;

private:
    int m_nSaved;
};

namespace Util::Core {

// The platform core: the object through which the framework's packages create objects.
struct IPlatformCore : IUnknown
{
    STDMETHOD(CreateObject)(REFCLSID kind, REFIID iid, void** ppv) = 0;
    STDMETHOD(GetDefaultPackageName)(BSTR* pbstrName) = 0;
};

// The current core without a reference; null when none is running.
IPlatformCore* GetCurrentCore();
// The current core with one reference; E_FAIL and null when none.
HRESULT GetPlatformCore(IPlatformCore** ppCore);

} // namespace Util::Core

KH_DECLARE_IID(Util::Core::IPlatformCore, "{D1B0C5F2-3A47-4E69-8C1B-7F2E9A0D4B36}");

namespace kp {

// Element classes of the host and the component, created by class id.
HRESULT RegisterElementClass(REFCLSID clsid, IClassFactory* pFactory);
HRESULT UnregisterElementClass(REFCLSID clsid);
using GetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID iid, void** ppv);
void AddClassObjectProvider(GetClassObjectFn provider);
void RemoveClassObjectProvider(GetClassObjectFn provider);
// How many providers are registered (tests: a library's unload work removes its own).
size_t ClassObjectProviderCount();

// Named layout builders for "platformxtml:FILE|LAYOUT". A builder creates the root
// (and its tree) under pParent and returns it with one reference in *ppRoot.
using XtmlBuilder = std::function<HRESULT(IKPElement* pParent, IKPElement** ppRoot)>;
void RegisterXtmlLayout(std::u16string_view file, std::u16string_view layout, XtmlBuilder builder);
void UnregisterXtmlLayout(std::u16string_view file, std::u16string_view layout);

// Configuration for tests and the demo host.
void SetDpiScale(double scale); // 1.0, 1.25, 1.5 ...; also sets the DPI (96 x scale)
void SetDpiAdaptFlag(BOOL adapt);
void SetPlatformCoreAvailable(bool available); // false: GetCurrentCore answers null
void SetImageSize(std::u16string_view path, SIZE size);
// The colour a picture mostly shows, for a painter that has no file of it (a skin
// picture the project does not ship); false when none was given.
void SetImageColor(std::u16string_view path, DWORD argb);
bool GetImageColor(std::u16string_view path, DWORD* pArgb);

} // namespace kp
