/*
 * Moves whole snapshots between two stacks, so undo needs two entries (one to take off, one left
 * to show) while redo needs just one.
 */
#include "history/mod_collections.h"

namespace vrem::history {

void ModCollections::AddSnapshot(const core::Document& doc)
{
    UndoStack.push_back({doc.picReal, doc.ImageWidth, doc.ImageHeight});
}

void ModCollections::ClearHistory()
{
    UndoStack.clear();
    RedoStack.clear();
}

const Snapshot* ModCollections::DoUndo()
{
    if (!undoAvailable())
        return nullptr;
    RedoStack.push_back(std::move(UndoStack.back()));
    UndoStack.pop_back();
    // Points into the vector's storage, so it must be used before UndoStack next changes.
    return &UndoStack.back();
}

const Snapshot* ModCollections::DoRedo()
{
    if (!redoAvailable())
        return nullptr;
    UndoStack.push_back(std::move(RedoStack.back()));
    RedoStack.pop_back();
    return &UndoStack.back();
}

bool RestoreSnapshot(core::Document& doc, const Snapshot& snapshot)
{
    const bool resized = snapshot.width != doc.ImageWidth || snapshot.height != doc.ImageHeight;
    // At an unchanged size the zoom stays as it is and just the pixels are replaced.
    if (resized) {
        doc.setSize(snapshot.width, snapshot.height);
        doc.RESIZE_PIX();
    }
    doc.picReal = snapshot.picture;
    return resized;
}

} // namespace vrem::history
