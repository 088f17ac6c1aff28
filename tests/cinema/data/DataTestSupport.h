// Shared pieces of the cinema data tests: a channel fixture served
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
