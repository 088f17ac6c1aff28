// The real page engine: what a host calls to choose it, and its settings.
// Engines are made per web element through the framework's engine factory;
// they share the one browser of the process (CBrowser). UI thread only.
//
// What the real engine has no equivalent for stays on the scripted driver: the
// loading and error overlays the control draws itself, the native window,
// focus, pointer and bounds events, plug-in download, start-up failure codes,
// the certificate's decoded fields (its chain is read, see PageCertificates.cpp),
// and the process-wide proxy, cache and sandbox switches. Downloads are refused
// unless EngineOptions names a folder for them.
#pragma once

#include "kp/KPPageEngine.h"
#include "webengine/BrowserProcess.h"
#include "webengine/PageBridge.h"

#include <memory>
#include <string>
#include <vector>

namespace webengine {

struct EngineLimits
{
    BridgeLimits bridge;
    size_t maxCallsPerSecond = 2000;  // synchronous page calls of one page
    size_t maxNoticesPerSecond = 200; // console lines, context menus, page dialogs of one page
    size_t maxQueuedCommands = 1000;  // sent before the page target exists
    size_t maxScreenshots = 4;        // in flight at once
    size_t maxConsoleChars = 64 * 1024;
};

struct EngineOptions
{
    std::string browser;                // empty: KH_WEB_ENGINE_BROWSER, then the Debian path
    std::vector<std::string> extraArgs; // appended to the browser's command line
    std::string downloadFolder;         // where downloads the host lets through go; empty: none are
    ProcessLimits process;
    EngineLimits limits;
};

constexpr const char* kDebianBrowser = "/usr/lib/chromium/chromium-headless-shell";

// Applies to browsers started and engines created afterwards.
void SetOptions(const EngineOptions& options);
const EngineOptions& CurrentOptions();

// The browser binary to run: the option, KH_WEB_ENGINE_BROWSER, then the Debian
// path; empty when none of them is an executable file.
std::string FindBrowser();

// An engine for one element. The browser starts with the first engine; an
// engine whose browser cannot start reports OnEngineFailed once events are set.
std::unique_ptr<kp::web::IPageEngine> CreatePageEngine(kp::web::BridgeKind kind);

// Makes this engine the framework's engine for every web element created
// afterwards. False, with the reason, when no browser is found; the elements
// then stay scripted.
bool InstallAsDefault(std::string* error = nullptr);
void Uninstall();

// Stops the browser now; open engines report OnEngineFailed.
void Shutdown();

} // namespace webengine
