// Stand-in of the base library's feedback manager: whether the user's feedback
// may carry an upload of the host's logs. The demo host and tests set it;
// off by default. Thread-safe.
#pragma once

namespace base::nuvaro_base_feedback {

class FeedbackManager
{
public:
    static bool IsUploadLogEnable();
    static void SetUploadLogEnable(bool bEnable);
};

} // namespace base::nuvaro_base_feedback
