// Test and demo-host side of the user-data library: what the user-data object
// answers, and whether the library hands one out at all. Thread-safe.
#pragma once

#include "com/Types.h"

#include <string>

namespace userdata {

struct UserValues
{
    std::u16string mainLoginType; // "tq", "zx" or empty
    std::u16string myData;
    std::u16string openId;
    std::u16string userTypeText;
    LONG vipState = 0;
    bool vipStateFails = false; // GetVipState answers E_FAIL
};

void SetValues(const UserValues& values);
UserValues Values();
// While unavailable, creating a user-data object fails (E_FAIL).
void SetAvailable(bool available);
// Default values, available.
void Reset();

} // namespace userdata
