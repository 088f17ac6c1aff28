// The event tables of the KP framework's two web elements: for each event id the
// keys of its data bag (with the type the element writes them as) and the answer
// keys the element reads back after the listeners ran. The two kinds number their
// events differently (66548 is a crash on the legacy control and a start-up
// failure on the WebView2 element; "bMain" is an integer on one and a flag on the
// other; "ErrCode" is text in one event): keep every id and key here, once.
#pragma once

#include "com/Types.h"

#include <array>
#include <span>

namespace kp::web {

enum class BagType
{
    Text,  // PutStringW
    Int,   // PutIntW, a 32-bit value
    Int64, // PutIntW, a 64-bit value
    Bool,  // PutBoolW
};

struct BagKey
{
    const char16_t* name;
    BagType type;
};

struct EventDef
{
    UINT id;
    const char* name;
    std::span<const BagKey> keys;             // what the element puts in the bag
    std::span<const char16_t* const> answers; // what it reads back ("bCancel" ...)
    bool open = false;                        // the bag is passed on whole: any key may ride along
};

// Legacy web control, kind {2E9028FA-...}.
namespace legacy {
constexpr UINT NewWindow = 66536;
constexpr UINT BeforeNavigate = 66537;
constexpr UINT DocumentComplete = 66539;
constexpr UINT NavigateComplete = 66540;
constexpr UINT NavigateError = 66541;
constexpr UINT ContextMenu = 66543;
constexpr UINT PluginDownloadComplete = 66544;
constexpr UINT EscKeyDown = 66546;
constexpr UINT Crash = 66548;
constexpr UINT FullscreenChange = 66552;
constexpr UINT CertificateError = 66553;
} // namespace legacy

// WebView2 element, kind {9F722CEF-...}.
namespace webview {
constexpr UINT NewWindow = 66536;
constexpr UINT Close = 66537;
constexpr UINT BeforeNavigate = 66538;
constexpr UINT NavigateComplete = 66539;
constexpr UINT NavigateError = 66540;
constexpr UINT ChildBeforeNavigate = 66541;
constexpr UINT ChildNavigateComplete = 66542;
constexpr UINT ChildNavigateError = 66543;
constexpr UINT DownloadStarting = 66544;
constexpr UINT CertificateError = 66545;
constexpr UINT DocumentComplete = 66546;
constexpr UINT Crash = 66547;
constexpr UINT InitFailed = 66548;
constexpr UINT ErrorCode = 66549;
constexpr UINT PointerNotice1 = 66550;
constexpr UINT PointerNotice2 = 66551;
constexpr UINT PointerNotice3 = 66552;
constexpr UINT PointerNotice4 = 66553;
constexpr UINT PointerNotice5 = 66554;
constexpr UINT PointerWheel = 66555;
constexpr UINT ConsoleLog = 66556;
constexpr UINT JsExecuteOnDocumentCreated = 66557;
constexpr UINT BoundsChanging = 66559;
constexpr UINT VisibleChanged = 66560;
constexpr UINT SourceChanged = 66561;
} // namespace webview

namespace tables {
using T = BagType;
inline constexpr BagKey kNone[] = {{u"", T::Text}};
inline constexpr const char16_t* kNoAnswer[] = {u""};
inline constexpr const char16_t* kCancel[] = {u"bCancel"};

// Legacy bags: "bMain" and the codes are integers.
inline constexpr BagKey kLegacyUrl[] = {{u"URL", T::Text}};
inline constexpr BagKey kLegacyNavigation[] = {{u"URL", T::Text}, {u"bMain", T::Int}};
inline constexpr BagKey kLegacyError[] = {{u"bMain", T::Int}, {u"ErrCode", T::Int}, {u"URL", T::Text}};
inline constexpr BagKey kLegacyContextMenu[] = {{u"typeFlags", T::Int},
                                                {u"editStateFlags", T::Int},
                                                {u"mediaStateType", T::Int},
                                                {u"linkUrl", T::Text},
                                                {u"sourceUrl", T::Text}};
inline constexpr BagKey kLegacyCrash[] = {{u"URL", T::Text}, {u"status", T::Int}};
inline constexpr BagKey kLegacyFullscreen[] = {{u"isFullscreen", T::Int}};
inline constexpr BagKey kLegacyCertificate[] = {{u"ErrCode", T::Int}, {u"URL", T::Text}};

// WebView2 bags: "bMain" is a flag.
inline constexpr BagKey kViewUrl[] = {{u"URL", T::Text}};
inline constexpr BagKey kViewNavigation[] = {{u"URL", T::Text}, {u"bMain", T::Bool}};
inline constexpr BagKey kViewError[] = {
    {u"bMain", T::Bool}, {u"ErrCode", T::Int}, {u"HttpCode", T::Int}, {u"URL", T::Text}};
inline constexpr BagKey kViewChildNavigation[] = {{u"URL", T::Text}, {u"bFrameID", T::Int}};
inline constexpr BagKey kViewChildComplete[] = {{u"bFrameID", T::Int}};
inline constexpr BagKey kViewChildError[] = {{u"ErrCode", T::Int}, {u"bFrameID", T::Int}};
inline constexpr BagKey kViewDownload[] = {{u"URL", T::Text}, {u"bResultFilePath", T::Text}};
inline constexpr const char16_t* kViewDownloadAnswers[] = {u"bCancel", u"bsHandle"};
inline constexpr BagKey kViewCertificate[] = {
    {u"URL", T::Text},    {u"Subject", T::Text},     {u"Issuer", T::Text},
    {u"DerSN", T::Text},  {u"DisplayName", T::Text}, {u"EncodeRootPem", T::Text},
    {u"ErrCode", T::Int}, {u"From", T::Int64},       {u"To", T::Int64}};
inline constexpr const char16_t* kAllow[] = {u"bAllow"};
inline constexpr BagKey kViewCrash[] = {{u"URL", T::Text}, {u"status", T::Int}};
inline constexpr const char16_t* kReopen[] = {u"bReopen"};
// The start-up failure carries its error code as text.
inline constexpr BagKey kViewInitFailed[] = {
    {u"URL", T::Text}, {u"info", T::Text}, {u"ErrCode", T::Text}, {u"FailedType", T::Int}};
inline constexpr BagKey kViewErrorCode[] = {{u"ErrCode", T::Int}};
inline constexpr BagKey kViewPointer[] = {{u"URL", T::Text}, {u"X", T::Int}, {u"Y", T::Int}};
inline constexpr BagKey kViewWheel[] = {
    {u"URL", T::Text}, {u"X", T::Int}, {u"Y", T::Int}, {u"WheelY", T::Int}};
inline constexpr BagKey kViewConsole[] = {{u"URL", T::Text}, {u"Log", T::Text}};
inline constexpr BagKey kViewScript[] = {{u"ErrCode", T::Int}, {u"Id", T::Text}};
inline constexpr BagKey kViewBounds[] = {
    {u"Left", T::Int}, {u"Top", T::Int}, {u"Right", T::Int}, {u"Bottom", T::Int}};
inline constexpr BagKey kViewVisible[] = {{u"bVisible", T::Bool}};
inline constexpr BagKey kViewSource[] = {{u"URL", T::Text}, {u"IsNewDocument", T::Bool}};

constexpr std::span<const BagKey> None()
{
    return std::span<const BagKey>(kNone, 0);
}
constexpr std::span<const char16_t* const> NoAnswer()
{
    return std::span<const char16_t* const>(kNoAnswer, 0);
}

inline constexpr EventDef kLegacy[] = {
    {legacy::NewWindow, "NewWindow", kLegacyUrl, kCancel},
    {legacy::BeforeNavigate, "BeforeNavigate", kLegacyNavigation, kCancel},
    {legacy::DocumentComplete, "DocumentComplete", kLegacyNavigation, NoAnswer()},
    {legacy::NavigateComplete, "NavigateComplete", kLegacyNavigation, NoAnswer()},
    {legacy::NavigateError, "NavigateError", kLegacyError, NoAnswer()},
    {legacy::ContextMenu, "ContextMenu", kLegacyContextMenu, NoAnswer()},
    {legacy::PluginDownloadComplete, "PluginDownloadComplete", None(), NoAnswer(), true},
    {legacy::EscKeyDown, "EscKeyDown", None(), NoAnswer()},
    {legacy::Crash, "Crash", kLegacyCrash, NoAnswer()},
    {legacy::FullscreenChange, "FullscreenChange", kLegacyFullscreen, NoAnswer()},
    {legacy::CertificateError, "CertificateError", kLegacyCertificate, NoAnswer()},
};

inline constexpr EventDef kWebview[] = {
    {webview::NewWindow, "NewWindow", kViewUrl, NoAnswer()},
    {webview::Close, "Close", None(), NoAnswer()},
    {webview::BeforeNavigate, "BeforeNavigate", kViewNavigation, kCancel},
    {webview::NavigateComplete, "NavigateComplete", kViewNavigation, NoAnswer()},
    {webview::NavigateError, "NavigateError", kViewError, NoAnswer()},
    {webview::ChildBeforeNavigate, "ChildBeforeNavigate", kViewChildNavigation, kCancel},
    {webview::ChildNavigateComplete, "ChildNavigateComplete", kViewChildComplete, NoAnswer()},
    {webview::ChildNavigateError, "ChildNavigateError", kViewChildError, NoAnswer()},
    {webview::DownloadStarting, "DownloadStarting", kViewDownload, kViewDownloadAnswers},
    {webview::CertificateError, "CertificateError", kViewCertificate, kAllow},
    {webview::DocumentComplete, "DocumentComplete", kViewNavigation, NoAnswer()},
    {webview::Crash, "Crash", kViewCrash, kReopen},
    {webview::InitFailed, "InitFailed", kViewInitFailed, NoAnswer()},
    {webview::ErrorCode, "ErrorCode", kViewErrorCode, NoAnswer()},
    {webview::PointerNotice1, "PointerNotice1", kViewPointer, NoAnswer()},
    {webview::PointerNotice2, "PointerNotice2", kViewPointer, NoAnswer()},
    {webview::PointerNotice3, "PointerNotice3", kViewPointer, NoAnswer()},
    {webview::PointerNotice4, "PointerNotice4", kViewPointer, NoAnswer()},
    {webview::PointerNotice5, "PointerNotice5", kViewPointer, NoAnswer()},
    {webview::PointerWheel, "PointerWheel", kViewWheel, NoAnswer()},
    {webview::ConsoleLog, "ConsoleLog", kViewConsole, NoAnswer()},
    {webview::JsExecuteOnDocumentCreated, "JsExecuteOnDocumentCreated", kViewScript, NoAnswer()},
    {webview::BoundsChanging, "BoundsChanging", kViewBounds, kCancel},
    {webview::VisibleChanged, "VisibleChanged", kViewVisible, NoAnswer()},
    {webview::SourceChanged, "SourceChanged", kViewSource, NoAnswer()},
};
} // namespace tables

// The whole table of each kind, in id order.
constexpr std::span<const EventDef> LegacyEvents()
{
    return tables::kLegacy;
}
constexpr std::span<const EventDef> WebviewEvents()
{
    return tables::kWebview;
}

// The definition of an id in one kind's table; null when that kind has no such event.
constexpr const EventDef* FindEvent(std::span<const EventDef> table, UINT id)
{
    for (const EventDef& e : table)
        if (e.id == id)
            return &e;
    return nullptr;
}

} // namespace kp::web
