// The scripted driver of the KP stand-in's two web elements: tests (and the demo
// host's tools) play the page's and the browser's side here. It fires each event
// id of the element's own table (KPWebEvents.h) with a typed INRData bag and reads
// back the answer keys, plays page calls into the element's JS host sink, injects
// failures, and reads what the element was told. Not part of the framework's
// interface to the component. UI thread only.
#pragma once

#include "kp/KPPageEngine.h"
#include "kp/KPWebElement.h"
#include "kp/KPWebEvents.h"

#include <map>
#include <span>
#include <string>
#include <vector>

struct IKPElement;

namespace kp::web {

// Page values, typed as a page passes them.
PageValue PageText(std::u16string_view text);
PageValue PageInt(int32_t value);
PageValue PageBool(bool value);
PageValue PageNumber(double value);
PageValue PageNull();
PageValue PageUndefined();

// A value of an event bag: text, a number (32-bit or 64-bit keys) or a flag.
class BagValue
{
public:
    enum class Kind
    {
        Text,
        Number,
        Flag,
    };
    BagValue(const char16_t* text) : m_kind(Kind::Text), m_text(text ? text : u"") {}
    BagValue(std::u16string text) : m_kind(Kind::Text), m_text(std::move(text)) {}
    BagValue(int value) : m_kind(Kind::Number), m_number(value) {}
    BagValue(long long value) : m_kind(Kind::Number), m_number(value) {}
    BagValue(bool value) : m_kind(Kind::Flag), m_number(value ? 1 : 0) {}
    Kind kind() const { return m_kind; }
    const std::u16string& text() const { return m_text; }
    LONGLONG number() const { return m_number; }

private:
    Kind m_kind;
    std::u16string m_text;
    LONGLONG m_number = 0;
};

struct BagEntry
{
    std::u16string key;
    BagValue value;
};

struct EventAnswer
{
    // E_INVALIDARG: not a web element, an id outside its kind's table, a key the
    // event does not carry, or a value of the wrong type (nothing is fired then).
    HRESULT hr = S_OK;
    CComPtr<INRData> bag;                       // the bag as the listeners left it
    std::map<std::u16string, LONGLONG> answers; // the event's answer keys that were written
    bool Has(std::u16string_view key) const { return answers.count(std::u16string(key)) != 0; }
    LONGLONG Get(std::u16string_view key, LONGLONG def = 0) const
    {
        auto it = answers.find(std::u16string(key));
        return it == answers.end() ? def : it->second;
    }
};

// The event table of the element's kind (empty for other elements).
std::span<const EventDef> EventsOf(IKPElement* web);

// Fires event id of the element's kind with a bag typed by its table; keys not
// given are absent. Reads the answer keys back. With from, the event runs as a
// link or window of that frame, as a browser would name it (GetCurrentPageCaller
// answers it during the event; an empty URL of the main frame means the page's
// current one); without, nobody is named.
EventAnswer FireEvent(IKPElement* web, UINT id, const std::vector<BagEntry>& values = {},
                      const PageCaller* from = nullptr);
// Fires the bag as it is (for bad input: wrong types, stray keys, a null bag).
EventAnswer FireRawEvent(IKPElement* web, UINT id, INRData* bag, const PageCaller* from = nullptr);

struct PageCallResult
{
    HRESULT hr = S_OK;     // the sink's answer; DISP_E_UNKNOWNNAME when the name is not callable
    CComVariant result;    // as the sink left it
    bool untouched = true; // the sink wrote no result
    PageValue value;       // the result as the page receives it (Undefined when untouched)
};

// The page calls name with args (in the page's order) and a result, from the
// frame from (default: the main frame at the page's current URL).
PageCallResult CallFromPage(IKPElement* web, std::u16string_view name, const std::vector<PageValue>& args,
                            const PageCaller& from = PageCaller{});
// The same with a null argument list and/or a null result possible. A result given
// here is made "left untouched" first (MakeUntouched).
HRESULT CallFromPageRaw(IKPElement* web, std::u16string_view name, const std::vector<PageValue>* args,
                        VARIANT* result, const PageCaller& from = PageCaller{});

// The next nTimes calls of op on this element fail with hr (0 clears).
void FailNext(IKPElement* web, FailOp op, int nTimes = 1, HRESULT hr = E_FAIL);
// The process id a scripted element reports after Start (7300 unless set).
void SetBrowserProcessId(IKPElement* web, DWORD pid);
// Where the scripted page is now (a redirect, an in-page link): GetUrl answers it
// until the next navigation.
void SetPageUrl(IKPElement* web, std::u16string_view url);
// What the element was told (a default state for other elements).
WebState State(IKPElement* web);
bool IsWebElement(IKPElement* web);

// Sets the page-engine factory for a scope (tests choose per suite) and restores
// the earlier one at its end.
class ScopedPageEngineFactory
{
public:
    explicit ScopedPageEngineFactory(PageEngineFactory factory);
    ~ScopedPageEngineFactory();
    ScopedPageEngineFactory(const ScopedPageEngineFactory&) = delete;
    ScopedPageEngineFactory& operator=(const ScopedPageEngineFactory&) = delete;

private:
    PageEngineFactory m_saved;
};

} // namespace kp::web
