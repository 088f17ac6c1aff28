/*
 * Prints the transcript to standard output, with indentation showing the level: steps at the
 * margin, results and problems two blanks in, details four. Problems are also remembered, a
 * failure as a flag and undone steps as a count, so the caller can word its closing line after the
 * run.
 */
#include "nuvaro-host/Transcript.h"

#include <cstdio>

namespace host {

std::string HResultText(HRESULT hr)
{
    struct Name
    {
        HRESULT hr;
        const char* name;
    };
    static const Name kNames[] = {
        {S_OK, "S_OK"},
        {S_FALSE, "S_FALSE"},
        {E_NOTIMPL, "E_NOTIMPL"},
        {E_NOINTERFACE, "E_NOINTERFACE"},
        {E_POINTER, "E_POINTER"},
        {E_FAIL, "E_FAIL"},
        {E_UNEXPECTED, "E_UNEXPECTED"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
        {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
        {TYPE_E_CANTLOADLIBRARY, "TYPE_E_CANTLOADLIBRARY"},
        {HRESULT_FROM_WIN32(ERROR_BADDB), "registry file corrupt"},
    };
    // "0x" and eight digits need 11 bytes with the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
    // A known code gets its name, so E_FAIL reads "0x80004005 (E_FAIL)"; an unlisted one stays a
    // bare number.
    for (const Name& n : kNames)
        if (n.hr == hr)
            return std::string(buf) + " (" + n.name + ")";
    return buf;
}

void CTranscript::Step(const std::string& text)
{
    std::printf("* %s\n", text.c_str());
}

HRESULT CTranscript::Result(const std::string& what, HRESULT hr, const std::string& meaning)
{
    std::printf("  %s: %s%s%s\n", what.c_str(), HResultText(hr).c_str(), meaning.empty() ? "" : ": ",
                meaning.c_str());
    return hr;
}

void CTranscript::Detail(const std::string& text)
{
    std::printf("    %s\n", text.c_str());
}

void CTranscript::Trace(const std::string& text)
{
    // Quiet mode acts only here; a direct call to Detail still prints.
    if (!m_bQuiet)
        Detail(text);
}

void CTranscript::NotDone(const std::string& text)
{
    // Counted apart from m_failed, so Failed() stays false when steps were merely not done.
    ++m_notDone;
    std::printf("  NOT DONE: %s\n", text.c_str());
}

void CTranscript::Fail(const std::string& text)
{
    m_failed = true;
    std::printf("  FAILED: %s\n", text.c_str());
}

} // namespace host
