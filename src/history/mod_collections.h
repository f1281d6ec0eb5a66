#pragma once
// The edit history: whole-image snapshots. The top of the undo stack is always the current
// image; undoing shows the entry below it. A new edit does not empty the redo stack, so a
// later Redo puts an undone state back on top of the new edit.

#include <vector>

#include "core/document.h"
#include "core/surface.h"

namespace vrem::history {

struct Snapshot {
    core::Surface picture; // an independent copy of picReal
    int width = 0;         // ImageWidth when recorded
    int height = 0;        // ImageHeight when recorded
};

class ModCollections {
public:
    std::vector<Snapshot> UndoStack; // oldest first; back() is the top
    std::vector<Snapshot> RedoStack; // back() is the most recently undone

    void AddSnapshot(const core::Document& doc);
    void ClearHistory();
    // Move one entry across and return the snapshot to show (the new top of UndoStack), or
    // nullptr when the move is not available.
    const Snapshot* DoUndo();
    const Snapshot* DoRedo();

    bool undoAvailable() const { return UndoStack.size() > 1; }
    bool redoAvailable() const { return !RedoStack.empty(); }
};

// Puts a snapshot into the document: its size and zoom first (the surface is stretched to the
// new size), then its pixels. Returns whether the size changed. ImageChanged is left alone.
bool RestoreSnapshot(core::Document& doc, const Snapshot& snapshot);

} // namespace vrem::history
