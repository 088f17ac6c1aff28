// Test and demo controls of the picture data service (host side only).
#pragma once

#include <cstdint>
#include <string>

namespace picture_service {

// Where pictures are cached; default "<app data>PicCache". Created when missing.
void SetCacheFolder(const std::string& strFolder);
std::string GetCacheFolder();
// The cache file a URL maps to (whether or not it exists).
std::string CacheFileFor(const std::u16string& strUrl);
// Blocks until every live service has no download queued or running (at most
// nTimeoutMs of real time), so that their answers are posted to the UI thread.
bool WaitIdle(uint32_t nTimeoutMs);
// Number of downloads started since the process began.
int DownloadsStarted();

} // namespace picture_service
