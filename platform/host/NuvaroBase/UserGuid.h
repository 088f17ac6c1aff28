// The host user's GUID as the base library hands it out (base::GetUserGuid):
// narrow text into the caller's buffer, always terminated. The demo host and
// tests may set it; the default is the host's fixed demo identity.
#pragma once

#include <string>

namespace base {

void GetUserGuid(char* pszBuffer, int nSize);
void SetUserGuid(const std::string& guid);

} // namespace base
