// The demo host's transcript: one readable line per step on standard output.
#pragma once

#include "com/Types.h"

#include <string>

namespace host {

class CTranscript
{
public:
    void Step(const std::string& text);
    // "what: 0x........ (name)"; returns hr.
    HRESULT Result(const std::string& what, HRESULT hr);
    void Detail(const std::string& text);
    void Fail(const std::string& text);
    bool Failed() const { return m_failed; }

private:
    bool m_failed = false;
};

std::string HResultText(HRESULT hr);

} // namespace host
