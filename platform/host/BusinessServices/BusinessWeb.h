// The business services that web views use: the URL white list and the
// redirect restriction, the page-load status report, URL kind checks, the
// channel text, the store edition, the key-value storage, the report values
// that pages read, and the main player's opening source. Tests and the demo
// host set them through BusinessWebControl.h; reports and sources are
// recorded there. UI thread.
#pragma once

#include "com/Types.h"

#include <string>

struct ICBStorage;

namespace business {

// Non-zero when the URL is http or https and its host is a listed domain or
// lies under one (case ignored; user names and ports do not count).
int CheckURLIsInWhiteList(LPCWSTR pszUrl);
// Non-zero while the host restricts the navigations of untrusted views to the white list.
int RestirctRedirectInWhiteList();

// One page-load report: status 1 start-up failure, 2 error, 3 navigate complete,
// 4 document complete, 5 crash. The fields after bCertError are the WebView2
// frame's; the legacy frame leaves them empty.
struct WebOpenUrlInfo
{
    std::u16string strUrl;
    int nEmbedType = 0;
    int nStatus = 0;
    int nErrorCode = 0;     // error code; start-up failure type; crash status
    int64_t llLoadTime = 0; // milliseconds; for a crash the reopen decision
    int bCertError = 0;
    std::u16string strInfo;      // start-up failure info
    std::u16string strErrorText; // start-up failure error code text
    int nHttpCode = 0;
    std::u16string strEnglish;
    int nRuntimeKind = 0; // 2 system runtime, 3 private copy
    std::u16string strRuntimeVersion;
    std::u16string strRuntimeFolder;
    bool bChildFrame = false;
    bool bOffScreen = false;
    bool bProxyRunning = false;
    int nCertErrorCode = 0;
};
void ReportH5OpenUrlStatus(const WebOpenUrlInfo& info);

// Exactly "about:blank", case ignored.
bool IsUrlIsAboutBlank(LPCWSTR pszUrl);
// Begins with "http://" or "https://", case ignored.
bool IsHttpProtocol(LPCWSTR pszUrl);

// The host's storage; never null.
ICBStorage* GetStorage();

} // namespace business

// True in the store-packaged edition.
BOOL IsPortingAppPack();
// Tell the host where the main player is about to be opened from.
void SetLastOpenMainPlayerSource(int nSource);
std::u16string ZX_GetCataloxTab();
std::u16string ZX_GetStaisicBasicInfo();
// 1 when the client runs with the internet-café privilege.
LONG NU_GetIsPrivilegeOfNetBar();
