/*
 * Folds steps into stored frames and their timing in one pass keyed by file content, then drops
 * the sequence or the rates when they add nothing.
 */
#include "ani/ani_steps.h"

#include <algorithm>
#include <map>

namespace vrem::ani {

PlannedCursor planSteps(const std::vector<AniStep>& steps)
{
    PlannedCursor plan;
    std::map<std::vector<std::uint8_t>, std::uint32_t> stored;
    bool replayed = false;
    for (const AniStep& step : steps) {
        // The frame count is the index the next new file will get, so files A, B, A give frames A,
        // B and sequence 0, 1, 0.
        const auto [at, added] = stored.try_emplace(step.file, static_cast<std::uint32_t>(plan.frames.size()));
        if (added)
            plan.frames.push_back(step.file);
        else
            replayed = true;
        plan.timing.sequence.push_back(at->second);
        plan.timing.rates.push_back(std::max<std::uint32_t>(1, step.jiffies));
    }
    if (!replayed)
        plan.timing.sequence.clear();
    const auto& rates = plan.timing.rates;
    if (!rates.empty() && std::all_of(rates.begin(), rates.end(), [&](std::uint32_t r) { return r == rates.front(); })) {
        // rates refers to the list in the plan, so its value must be read before the clear.
        plan.timing.rate = static_cast<int>(std::min<std::uint32_t>(rates.front(), 0x7fffffff));
        plan.timing.rates.clear();
    }
    return plan;
}

} // namespace vrem::ani
