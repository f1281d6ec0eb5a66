/*
 * Plays the user's side of the editor's dialogs. An override with something to check stores it
 * first, then next() takes the front of that dialog's queue, so a test fills the queues before the
 * action that opens the dialog. Opening and saving share one queue and one record, so their
 * answers must stand in the order the dialogs come. Importing goes further: it can run out of
 * memory, let the test act while the window waits, and then drive the real import model.
 */
#include "support/scripted_prompts.h"

#include <new>
#include <utility>

#include "import/import_model.h"

#include <gtest/gtest.h>

namespace vrem::test {

namespace {
// An empty queue marks the test failed but does not stop it: the caller gets whenEmpty, here a
// cancelled dialog, and the code under test runs on.
template <typename T>
T next(std::deque<T>& queue, const char* what, T whenEmpty)
{
    if (queue.empty()) {
        ADD_FAILURE() << "unexpected " << what;
        return whenEmpty;
    }
    T v = std::move(queue.front());
    queue.pop_front();
    return v;
}
} // namespace

core::Answer ScriptedPrompts::message(const QString& text, const QString& title, core::Buttons buttons, core::Icon icon)
{
    asked.push_back({text, title, buttons, icon});
    // A notice still takes a queued answer if there is one: with only Yes queued, an Ok box shown
    // first uses it up and the question after it finds the queue empty.
    if (buttons == core::Buttons::Ok && answers.empty())
        return core::Answer::Ok; // a plain notice needs no scripted answer
    return next(answers, "message box", core::Answer::Cancel);
}

std::optional<core::FileAnswer> ScriptedPrompts::openFile(const core::FileRequest& request)
{
    fileRequests.push_back(request);
    return next(fileAnswers, "open dialog", std::optional<core::FileAnswer>());
}

std::optional<core::FileAnswer> ScriptedPrompts::saveFile(const core::FileRequest& request)
{
    fileRequests.push_back(request);
    return next(fileAnswers, "save dialog", std::optional<core::FileAnswer>());
}

std::optional<core::Colour> ScriptedPrompts::chooseColour(core::Colour)
{
    return next(colourAnswers, "colour dialog", std::optional<core::Colour>());
}

std::optional<core::FontChoice> ScriptedPrompts::chooseFont(const QFont&, core::Colour)
{
    return next(fontAnswers, "font dialog", std::optional<core::FontChoice>());
}

std::optional<core::TextSettings> ScriptedPrompts::editText(core::Colour pressColour)
{
    textPressColours.push_back(pressColour);
    auto answer = next(textAnswers, "text dialog", std::optional<core::TextSettings>());
    if (answer && answer->colour == -1)
        answer->colour = pressColour;
    return answer;
}

std::optional<int> ScriptedPrompts::saveOptions(bool softPixels)
{
    softPixelsOffered = softPixels;
    return next(depthAnswers, "save options dialog", std::optional<int>());
}

std::optional<QPoint> ScriptedPrompts::chooseHotspot(std::span<const std::uint8_t>)
{
    ++hotspotDialogs;
    return next(hotspotAnswers, "hotspot dialog", std::optional<QPoint>());
}

std::optional<QSize> ScriptedPrompts::iconSize()
{
    return next(sizeAnswers, "size dialog", std::optional<QSize>());
}

std::optional<core::DropShadowSettings> ScriptedPrompts::dropShadow(const core::DropShadowSettings& initial)
{
    shadowsShown.push_back(initial);
    return next(shadowAnswers, "drop shadow dialog", std::optional<core::DropShadowSettings>());
}

std::optional<core::GlowSettings> ScriptedPrompts::outlineGlow(const core::GlowSettings& initial)
{
    glowsShown.push_back(initial);
    return next(glowAnswers, "outline dialog", std::optional<core::GlowSettings>());
}

std::optional<core::Surface> ScriptedPrompts::importPicture(const QImage& picture, QSize target,
                                                            core::Colour transparent, const QString&)
{
    importTargets.push_back(target);
    // Thrown before an answer is taken, so the queue keeps it. The flag stays set, and later
    // imports throw too until the test clears it.
    if (outOfMemoryWhileImporting)
        throw std::bad_alloc(); // as the import window would when memory runs out
    if (whileImportWaits) {
        importWaiting = true;
        // Emptied before it runs, so an import opened from inside the callback does not call it
        // again.
        const auto during = std::exchange(whileImportWaits, nullptr);
        during();
        importWaiting = false;
    }
    const auto answer = next(importAnswers, "import window", std::optional<ImportAnswer>());
    if (!answer)
        return std::nullopt;
    // Drives the real import model the way the window does: a drag over the area.
    import::ImportModel model(picture, target, transparent);
    // QRect's right() is left + width - 1, so the drag ends one past it: an area of 10 by 5 pixels
    // at 2, 3 has right 11 and bottom 7, and is dragged from 2, 3 to 12, 8.
    model.press(answer->area.left(), answer->area.top());
    model.move(answer->area.right() + 1, answer->area.bottom() + 1);
    model.release();
    return model.result(answer->aspectRatio);
}

bool ScriptedPrompts::raisePendingImport()
{
    if (importWaiting)
        ++raisedImports;
    return importWaiting;
}

} // namespace vrem::test
