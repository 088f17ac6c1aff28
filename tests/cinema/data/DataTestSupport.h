// Shared pieces of the cinema data tests: trace lookup, a channel fixture served
// by the host's data library, and data-bag building.
#pragma once

#include "DataServiceLib/ChannelDataLoader.h"
#include "DataServiceLib/DataServiceBackend.h"
#include "core/Clock.h"
#include "core/Utf.h"
#include "log/LogWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace datatest {

// True when a line of that level holds the text.
inline bool Traced(int level, std::u16string_view text)
{
    for (const auto& line : logwriter::Lines())
        if (line.level == level && line.text.find(text) != std::u16string::npos)
            return true;
    return false;
}

inline int CountTraced(std::u16string_view text)
{
    int n = 0;
    for (const auto& line : logwriter::Lines())
        if (line.text.find(text) != std::u16string::npos)
            ++n;
    return n;
}

// A data bag from JSON text in the shape the host's data uses.
inline CComPtr<INRData> Bag(const std::string& json)
{
    Json::Value value;
    std::string error;
    EXPECT_TRUE(dataservice::ParseChannelJson(json, value, &error)) << error;
    return dataservice::JsonToNRData(value);
}

// Every test starts on the manual clock with a fresh data service serving text,
// its schedule clock at the given time of day.
inline void ServeChannel(const std::string& json, int64_t secondOfDay)
{
    core::UseManualClock(true);
    core::SetUiThread();
    auto& backend = dataservice::CDataServiceBackend::Instance();
    backend.Reset();
    ASSERT_TRUE(backend.LoadChannelJson(json));
    backend.SetScheduleOrigin(secondOfDay - int64_t(core::NowMs() / 1000));
    logwriter::ClearLines();
}

} // namespace datatest
