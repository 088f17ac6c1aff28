// The demo host's transcript: one readable line per step on standard output,
// with the details under it; quiet, it leaves out the component's trace lines.
#pragma once

#include "com/Types.h"

#include <string>

namespace host {

class CTranscript
{
public:
    void Step(const std::string& text);
    // "what: 0x........ (name)", and ": meaning" when given; returns hr.
    HRESULT Result(const std::string& what, HRESULT hr, const std::string& meaning = std::string());
    void Detail(const std::string& text);
    // A line of the component's trace (left out when quiet).
    void Trace(const std::string& text);
    // A step that could not do what it says; the run goes on, and ends as failed.
    void NotDone(const std::string& text);
    void Fail(const std::string& text);
    bool Failed() const { return m_failed; }
    int NotDoneCount() const { return m_notDone; }
    void SetQuiet(bool bQuiet) { m_bQuiet = bQuiet; }

private:
    bool m_failed = false;
    int m_notDone = 0;
    bool m_bQuiet = false;
};

std::string HResultText(HRESULT hr);

} // namespace host
