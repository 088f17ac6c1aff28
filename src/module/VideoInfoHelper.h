// The current video's information from whichever player back-end the host
// uses. Empty shared pointers mean no information. UI thread.
#pragma once

#include "module/VideoInfoPtrWrapper.h"

#include <memory>

namespace VideoInfoHelper {

std::shared_ptr<AllVideoInfoPtrWrapper> GetCurrentAllVideoInfo();
std::shared_ptr<VideoInfoPtrWrapper> GetCurrentVideoInfo();

} // namespace VideoInfoHelper
