#include "toolkit/LifeToken.h"

namespace nu_async {

std::function<void()> GuardByToken(WeakLifeToken wpToken, std::function<void()> fn)
{
    if (!fn)
        return {};
    return [wpToken = std::move(wpToken), fn = std::move(fn)] {
        // Held for the call: the owner revokes on the UI thread, where UI hops also run.
        if (auto spAlive = wpToken.lock())
            fn();
    };
}

bool SwitchToUIThread(WeakLifeToken wpToken, std::function<void()> fn)
{
    return ::SwitchToUIThread(GuardByToken(std::move(wpToken), std::move(fn)));
}

CLifeToken::CLifeToken() : m_spLife(std::make_shared<int>(0)) {}

CLifeToken::~CLifeToken()
{
    Revoke();
}

void CLifeToken::Revoke()
{
    m_spLife.reset();
}

std::function<void()> CLifeToken::Guard(std::function<void()> fn) const
{
    return GuardByToken(m_spLife, std::move(fn));
}

bool CLifeToken::PostToUIThread(std::function<void()> fn) const
{
    return SwitchToUIThread(m_spLife, std::move(fn));
}

} // namespace nu_async
