/*
 * Keeps one process-wide page engine factory, which the host replaces and element creation reads.
 */
#include "kp/KPPageEngine.h"

namespace kp::web {
namespace {

PageEngineFactory& Factory()
{
    // Built empty on first use, so static initialisation order does not matter.
    static PageEngineFactory s_factory;
    return s_factory;
}

} // namespace

void SetPageEngineFactory(PageEngineFactory factory)
{
    Factory() = std::move(factory);
}

const PageEngineFactory& GetPageEngineFactory()
{
    return Factory();
}

} // namespace kp::web
