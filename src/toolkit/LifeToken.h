// nu_async::CLifeToken: the one life token of an object whose work comes back
// later (a UI-thread hop, a scheduler-thread completion, a deferred report).
// Posted callables capture only the weak token and the raw owner pointer; the
// callable locks the token first and does nothing once the owner is gone, so
// the owner never has to cancel what it posted. The token itself is made and
// revoked on the owner's thread (the UI thread); guarded callables may run on
// any thread. Owner: embedded in the object it guards (not copyable).
#pragma once

#include "toolkit/AsyncTask.h"

#include <functional>
#include <memory>

namespace nu_async {

using WeakLifeToken = std::weak_ptr<int>;

// fn wrapped so that it runs only while the token is alive (at the moment it runs).
std::function<void()> GuardByToken(WeakLifeToken wpToken, std::function<void()> fn);
// The UI-thread hop for work on an object: fn runs on the UI thread while the
// token lives. False when the task service refused the task (or there is none).
bool SwitchToUIThread(WeakLifeToken wpToken, std::function<void()> fn);

class CLifeToken
{
public:
    CLifeToken();
    // Revokes: whatever is still queued does nothing when it runs.
    ~CLifeToken();
    CLifeToken(const CLifeToken&) = delete;
    CLifeToken& operator=(const CLifeToken&) = delete;

    WeakLifeToken GetWeakToken() const { return m_spLife; }
    bool IsAlive() const { return m_spLife != nullptr; }
    // Drops the token; callables guarded by it become no-ops. Idempotent.
    void Revoke();

    std::function<void()> Guard(std::function<void()> fn) const;
    bool PostToUIThread(std::function<void()> fn) const;

private:
    std::shared_ptr<int> m_spLife;
};

} // namespace nu_async
