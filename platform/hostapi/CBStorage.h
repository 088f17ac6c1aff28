// The host's key-value storage (business::GetStorage): UTF-8 keys and values
// that the host keeps for pages. The object belongs to the host; callers fetch
// it for each use and never release it. UI thread.
#pragma once

#include <string>

struct ICBStorage
{
    virtual bool SetValue(const std::string& strKey, const std::string& strValue) = 0;
    // False when the key holds nothing; strValue is then left alone.
    virtual bool GetValue(const std::string& strKey, std::string& strValue) = 0;

protected:
    ~ICBStorage() = default;
};
