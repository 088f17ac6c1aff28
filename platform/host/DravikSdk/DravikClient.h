// Stand-in of the telemetry SDK's client: the identifier this installation
// reports under, as UTF-8. Empty until the demo host or a test sets one.
// Thread-safe.
#pragma once

#include <string>

class DravikClient
{
public:
    static std::string GetA3();
    // Test and demo-host side.
    static void SetA3(const std::string& strA3);
};
