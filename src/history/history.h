#pragma once
// The edit history: whole-family snapshots (the current image and the family around it, so
// adding, deleting or reordering images undoes too). The top of the undo stack is always the current
// image; undoing shows the entry below it. A new edit does not empty the redo stack, so a
// later Redo puts an undone state back on top of the new edit.
//
// The history holds at most its budget of memory: past it, the oldest steps go first. Pixels
// that snapshots share (the family's images, a file's stored bytes) count once however many
// snapshots hold them.

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <vector>

#include "core/document.h"
#include "core/surface.h"

namespace vrem::history {

// What a history may hold unless told otherwise: some eight hundred strokes on a 256 x 256 image.
inline constexpr std::size_t kDefaultBudget = std::size_t{256} << 20;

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
    // Read only from outside: the calls below keep the count of bytes held. Deques, as the
    // oldest entries leave from the front.
    std::deque<Snapshot> undoStack; // oldest first; back() is the top
    std::deque<Snapshot> redoStack; // back() is the most recently undone

    void addSnapshot(const core::Document& doc);
    void clearHistory();
    // Move one entry across and return the snapshot to show (the new top of undoStack), or
    // nullptr when the move is not available.
    const Snapshot* undo();
    const Snapshot* redo();

    bool undoAvailable() const { return undoStack.size() > 1; }
    bool redoAvailable() const { return !redoStack.empty(); }

    // The most memory the snapshots may hold; a smaller budget drops steps at once. The
    // current state stays whatever it costs.
    void setBudget(std::size_t bytes);
    std::size_t budget() const { return m_budget; }
    // Memory the snapshots hold, shared pixels counted once.
    std::size_t bytesHeld() const { return m_bytes; }
    // The same, counted afresh from every snapshot (slow: for checking bytesHeld).
    std::size_t countBytes() const;

private:
    struct Shared {
        std::size_t bytes = 0;
        std::size_t holders = 0;
    };
    void hold(const Snapshot& s);
    void release(const Snapshot& s);
    void trim();

    std::size_t m_budget = kDefaultBudget;
    std::size_t m_bytes = 0;
    // Buffers the snapshots share, by address, with how many references the snapshots hold.
    std::unordered_map<const void*, Shared> m_shared;
};

// Puts a snapshot into the document: its family and current image, the image's size and zoom
// (the surface is stretched to the new size), then its pixels. Returns whether the size or the
// current image changed. modified is left alone.
bool restoreSnapshot(core::Document& doc, const Snapshot& snapshot);

} // namespace vrem::history
