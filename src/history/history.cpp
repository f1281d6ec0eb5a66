#include "history/history.h"

#include <algorithm>

namespace vrem::history {

void History::addSnapshot(const core::Document& doc)
{
    undoStack.push_back({doc.image, doc.imageWidth, doc.imageHeight, doc.family, doc.current, doc.frames,
                         doc.currentFrame, doc.sequence, doc.rates});
}

void History::clearHistory()
{
    undoStack.clear();
    redoStack.clear();
}

const Snapshot* History::undo()
{
    if (!undoAvailable())
        return nullptr;
    redoStack.push_back(std::move(undoStack.back()));
    undoStack.pop_back();
    return &undoStack.back();
}

const Snapshot* History::redo()
{
    if (!redoAvailable())
        return nullptr;
    undoStack.push_back(std::move(redoStack.back()));
    redoStack.pop_back();
    return &undoStack.back();
}

bool restoreSnapshot(core::Document& doc, const Snapshot& snapshot)
{
    const bool otherImage = snapshot.current != doc.current || snapshot.family.size() != doc.family.size() ||
                            snapshot.currentFrame != doc.currentFrame;
    doc.frames = snapshot.frames;
    doc.currentFrame = snapshot.currentFrame;
    doc.sequence = snapshot.sequence;
    doc.rates = snapshot.rates;
    doc.family = snapshot.family;
    doc.current = std::clamp(snapshot.current, 0, doc.imageCount() - 1);
    const bool resized = otherImage || snapshot.width != doc.imageWidth || snapshot.height != doc.imageHeight;
    if (resized) {
        doc.setSize(snapshot.width, snapshot.height);
        doc.applyPendingSize();
    }
    doc.image = snapshot.picture;
    return resized;
}

} // namespace vrem::history
