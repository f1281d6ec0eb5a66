#pragma once
// The edit history: whole-family snapshots (the current image and the family around it, so
// adding, deleting or reordering images undoes too). The top of the undo stack is always the current
// image; undoing shows the entry below it. A new edit does not empty the redo stack, so a
// later Redo puts an undone state back on top of the new edit.

#include <vector>

#include "core/document.h"
#include "core/surface.h"

namespace vrem::history {

struct Snapshot {
    core::Surface picture; // an independent copy of image
    int width = 0;         // imageWidth when recorded
    int height = 0;        // imageHeight when recorded
    // The family when recorded, its current image's pixels left out (they are `picture`).
    std::vector<core::FamilyImage> family{core::FamilyImage{}};
    int current = 0;
    // An animation's other frames (the current one's entry is stale) and its steps.
    std::vector<core::AnimationFrame> frames{};
    int currentFrame = 0;
    std::vector<int> sequence{};
    std::vector<std::uint32_t> rates{};
};

class History {
public:
    std::vector<Snapshot> undoStack; // oldest first; back() is the top
    std::vector<Snapshot> redoStack; // back() is the most recently undone

    void addSnapshot(const core::Document& doc);
    void clearHistory();
    // Move one entry across and return the snapshot to show (the new top of undoStack), or
    // nullptr when the move is not available.
    const Snapshot* undo();
    const Snapshot* redo();

    bool undoAvailable() const { return undoStack.size() > 1; }
    bool redoAvailable() const { return !redoStack.empty(); }
};

// Puts a snapshot into the document: its family and current image, the image's size and zoom
// (the surface is stretched to the new size), then its pixels. Returns whether the size or the
// current image changed. modified is left alone.
bool restoreSnapshot(core::Document& doc, const Snapshot& snapshot);

} // namespace vrem::history
