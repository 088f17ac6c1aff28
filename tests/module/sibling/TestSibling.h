// The interface and class ids of the test sibling library (libTestSibling.so).
#pragma once

#include "com/Unknown.h"

struct ITestSibling : IUnknown
{
    virtual HRESULT GetValue(LONG* plValue) = 0;
};
KH_DECLARE_IID(ITestSibling, "{5C0F4E2A-1B7D-4C39-9A66-2E8D71B30F45}");

constexpr const char* kTestSiblingClass = "{A1B2C3D4-0001-4E5F-8A9B-0C1D2E3F4A5B}";
constexpr const char* kTestSiblingEmptyFactoryClass = "{A1B2C3D4-0002-4E5F-8A9B-0C1D2E3F4A5B}";
constexpr const char* kTestSiblingNoFactoryClass = "{A1B2C3D4-0003-4E5F-8A9B-0C1D2E3F4A5B}";
