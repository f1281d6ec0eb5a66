#pragma once
// The question asked before the editor closes with unsaved changes.

#include <functional>

#include "core/prompts.h"

namespace vrem::core {

enum class CloseDecision { Close, Stay };

// Asks `question` (Yes, No, Cancel) when imageChanged. Yes runs saveAs; the close goes on
// only when that save completed, so unsaved work is never lost through the prompt.
CloseDecision queryUnload(bool imageChanged, Prompts& prompts, const QString& question, const QString& title,
                          const std::function<bool()>& saveAs);

} // namespace vrem::core
