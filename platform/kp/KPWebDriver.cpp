/*
 * Turns scripted input into what a web element's listeners and JS host would meet from a real
 * page. FireEvent checks each entry against the event table of the element's kind, fills a bag and
 * hands it to FireRawEvent, which fires it on the node and collects the answer keys. Page calls go
 * through CallFromPageRaw to the element's DeliverPageCall. The remaining functions look the
 * element up with WebOf and pass a setting on or read state back; they do nothing, or give a
 * default, when there is no web element.
 */
#include "kp/KPWebDriver.h"
#include "kp/KPNode.h"

#include <limits>

namespace kp::web {
namespace {

CKPWebElement* WebOf(IKPElement* web)
{
    CKPNode* n = CKPNode::From(web);
    return n ? n->Web() : nullptr;
}

// No conversion takes place: the text "5" does not fit Int, nor does a flag, although its number()
// is 1 or 0.
bool Fits(const BagValue& v, BagType type)
{
    switch (type) {
    case BagType::Text:
        return v.kind() == BagValue::Kind::Text;
    case BagType::Int:
        // 2147483647 fits an Int key, 2147483648 only an Int64 one.
        return v.kind() == BagValue::Kind::Number && v.number() >= std::numeric_limits<int32_t>::min() &&
               v.number() <= std::numeric_limits<int32_t>::max();
    case BagType::Int64:
        return v.kind() == BagValue::Kind::Number;
    case BagType::Bool:
        return v.kind() == BagValue::Kind::Flag;
    }
    return false;
}

void Put(INRData* bag, const std::u16string& key, const BagValue& v, BagType type)
{
    switch (type) {
    case BagType::Text:
        bag->PutStringW(key.c_str(), v.text().c_str());
        break;
    // Both widths are stored by the same call, so the range check in Fits is the only thing that
    // tells them apart.
    case BagType::Int:
    case BagType::Int64:
        bag->PutIntW(key.c_str(), v.number());
        break;
    case BagType::Bool:
        bag->PutBoolW(key.c_str(), v.number() ? TRUE : FALSE);
        break;
    }
}

// Any key may ride along in an open bag: typed by the value itself.
BagType NaturalType(const BagValue& v)
{
    switch (v.kind()) {
    case BagValue::Kind::Text:
        return BagType::Text;
    case BagValue::Kind::Flag:
        return BagType::Bool;
    case BagValue::Kind::Number:
        break;
    }
    return BagType::Int64;
}

// The pointer refers into the event's own key list. Null means an undeclared key, which FireEvent
// accepts only for an open event.
const BagKey* FindKey(const EventDef& event, std::u16string_view key)
{
    for (const BagKey& k : event.keys)
        if (key == k.name)
            return &k;
    return nullptr;
}

} // namespace

PageValue PageText(std::u16string_view text)
{
    PageValue v;
    v.type = PageValue::Type::Text;
    v.text = std::u16string(text);
    return v;
}

PageValue PageInt(int32_t value)
{
    PageValue v;
    v.type = PageValue::Type::Int;
    v.i = value;
    return v;
}

PageValue PageBool(bool value)
{
    PageValue v;
    v.type = PageValue::Type::Bool;
    v.b = value;
    return v;
}

PageValue PageNumber(double value)
{
    PageValue v;
    v.type = PageValue::Type::Number;
    v.d = value;
    return v;
}

PageValue PageNull()
{
    PageValue v;
    v.type = PageValue::Type::Null;
    return v;
}

PageValue PageUndefined()
{
    return PageValue();
}

std::span<const EventDef> EventsOf(IKPElement* web)
{
    CKPWebElement* w = WebOf(web);
    if (!w)
        return {};
    return w->kind() == BridgeKind::Legacy ? LegacyEvents() : WebviewEvents();
}

EventAnswer FireRawEvent(IKPElement* web, UINT id, INRData* bag, const PageCaller* from)
{
    EventAnswer out;
    CKPWebElement* w = WebOf(web);
    const EventDef* event = w ? FindEvent(EventsOf(web), id) : nullptr;
    if (!event) {
        out.hr = E_INVALIDARG;
        return out;
    }
    // A listener may drop the last outside reference to the node, so one is held until the answers
    // are read.
    CComPtr<CKPNode> node(w->node());
    if (node->destroyed()) {
        out.hr = E_UNEXPECTED;
        return out;
    }
    // The same bag, not a copy: what listeners write shows up in the caller's bag as well.
    out.bag = bag;
    w->FireFrom(id, bag, from);
    for (const char16_t* key : event->answers) {
        LONGLONG v = 0;
        // A key counts as answered only when it reads as an integer; a null bag gives no answers.
        if (bag && SUCCEEDED(bag->GetIntW(key, &v)))
            out.answers[key] = v;
    }
    return out;
}

EventAnswer FireEvent(IKPElement* web, UINT id, const std::vector<BagEntry>& values, const PageCaller* from)
{
    EventAnswer refused;
    refused.hr = E_INVALIDARG;
    const EventDef* event = FindEvent(EventsOf(web), id);
    if (!event)
        return refused;
    CComPtr<INRData> bag = core::NewNRData();
    // Every entry is checked before anything fires, so a bad last entry still means that no
    // listener runs.
    for (const BagEntry& e : values) {
        const BagKey* key = FindKey(*event, e.key);
        if (!key && !event->open)
            return refused;
        BagType type = key ? key->type : NaturalType(e.value);
        if (!Fits(e.value, type))
            return refused;
        Put(bag, e.key, e.value, type);
    }
    return FireRawEvent(web, id, bag, from);
}

HRESULT CallFromPageRaw(IKPElement* web, std::u16string_view name, const std::vector<PageValue>* args,
                        VARIANT* result, const PageCaller& from)
{
    CKPWebElement* w = WebOf(web);
    if (!w)
        return E_INVALIDARG;
    // The mark overwrites the VARIANT without freeing it, so a result passed in must not own a
    // string or object.
    if (result)
        MakeUntouched(result);
    return w->DeliverPageCall(name, args, result, from);
}

PageCallResult CallFromPage(IKPElement* web, std::u16string_view name, const std::vector<PageValue>& args,
                            const PageCaller& from)
{
    PageCallResult out;
    VARIANT result;
    out.hr = CallFromPageRaw(web, name, &args, &result, from);
    out.untouched = IsUntouched(result);
    if (!out.untouched) {
        out.value = FromVariant(result);
        out.result = result; // a copy
    }
    VariantClear(&result);
    return out;
}

void FailNext(IKPElement* web, FailOp op, int nTimes, HRESULT hr)
{
    if (CKPWebElement* w = WebOf(web))
        w->FailNext(op, nTimes, hr);
}

void SetBrowserProcessId(IKPElement* web, DWORD pid)
{
    if (CKPWebElement* w = WebOf(web))
        w->SetScriptedProcessId(pid);
}

void SetPageUrl(IKPElement* web, std::u16string_view url)
{
    if (CKPWebElement* w = WebOf(web))
        w->SetScriptedPageUrl(std::u16string(url));
}

WebState State(IKPElement* web)
{
    CKPWebElement* w = WebOf(web);
    return w ? w->State() : WebState();
}

bool IsWebElement(IKPElement* web)
{
    return WebOf(web) != nullptr;
}

// The initialiser saves the earlier factory before the body replaces it. Elements copy the factory
// at construction, so one created in this scope restarts with it even later.
ScopedPageEngineFactory::ScopedPageEngineFactory(PageEngineFactory factory) : m_saved(GetPageEngineFactory())
{
    SetPageEngineFactory(std::move(factory));
}

ScopedPageEngineFactory::~ScopedPageEngineFactory()
{
    SetPageEngineFactory(std::move(m_saved));
}

} // namespace kp::web
