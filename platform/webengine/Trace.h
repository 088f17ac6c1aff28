// Trace lines of the web engine, through the host's log writer.
#pragma once

#include "log/LogWriter.h"

#include <string>

namespace webengine {

// level 3: refusals and failures; 2: notable events.
void Trace(int level, const char16_t* function, int line, const std::string& text);

} // namespace webengine

#define WE_TRACE(level, function, text) ::webengine::Trace(level, function, __LINE__, text)
