/*
 * Finds the browser binary and decides whether the framework's web elements use this engine. One
 * options record for the process feeds the search. InstallAsDefault runs the search and registers
 * the engine factory only if it succeeds; Uninstall puts an empty factory in its place. Options
 * that name a browser must be set before installing, since the search reads them then.
 */
#include "webengine/WebEngine.h"

#include "webengine/Browser.h"
#include "webengine/PageEngine.h"
#include "webengine/Trace.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace webengine {

namespace {

EngineOptions& Options()
{
    static EngineOptions s_options;
    return s_options;
}

bool IsExecutableFile(const std::string& path)
{
    struct stat st
    {
    };
    // A directory can also pass the execute check, so the path must be a regular file; stat
    // follows symbolic links.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

} // namespace

void SetOptions(const EngineOptions& options)
{
    Options() = options;
}

const EngineOptions& CurrentOptions()
{
    return Options();
}

std::string FindBrowser()
{
    // A configured path settles the search: if it is not executable the result is empty, and the
    // later choices are not tried.
    if (!Options().browser.empty())
        return IsExecutableFile(Options().browser) ? Options().browser : std::string();
    if (const char* env = getenv("KH_WEB_ENGINE_BROWSER"); env && *env)
        return IsExecutableFile(env) ? std::string(env) : std::string();
    return IsExecutableFile(kDebianBrowser) ? std::string(kDebianBrowser) : std::string();
}

std::unique_ptr<kp::web::IPageEngine> CreatePageEngine(kp::web::BridgeKind kind)
{
    return std::make_unique<CPageEngine>(kind);
}

bool InstallAsDefault(std::string* error)
{
    if (FindBrowser().empty()) {
        std::string why = "the web engine is not installed: no browser at KH_WEB_ENGINE_BROWSER or " +
                          std::string(kDebianBrowser) + "; web elements stay scripted";
        WE_TRACE(3, u"webengine::InstallAsDefault", why);
        if (error)
            *error = why;
        return false;
    }
    kp::web::SetPageEngineFactory([](kp::web::BridgeKind kind) { return CreatePageEngine(kind); });
    return true;
}

void Uninstall()
{
    kp::web::SetPageEngineFactory({});
}

void Shutdown()
{
    CBrowser::Shutdown();
}

} // namespace webengine
