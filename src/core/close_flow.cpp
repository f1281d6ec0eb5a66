/*
 * Decides whether closing may go ahead, asking about a changed image and running the caller's save
 * on Yes.
 */
#include "core/close_flow.h"

namespace vrem::core {

CloseDecision queryUnload(bool imageChanged, Prompts& prompts, const QString& question, const QString& title,
                          const std::function<bool()>& saveAs)
{
    if (!imageChanged)
        return CloseDecision::Close;
    switch (prompts.message(question, title, Buttons::YesNoCancel, Icon::Question)) {
    case Answer::Yes:
        // A save that fails, or an empty saveAs, gives Stay so the changes are kept.
        return (saveAs && saveAs()) ? CloseDecision::Close : CloseDecision::Stay;
    case Answer::No:
        return CloseDecision::Close;
    default:
        return CloseDecision::Stay;
    }
}

} // namespace vrem::core
