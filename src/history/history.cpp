#include "history/history.h"

#include <algorithm>
#include <unordered_set>

namespace vrem::history {

namespace {

// Walks what a snapshot holds: `own(bytes)` for memory it alone holds, `shared(address, bytes)`
// for each reference to a buffer it may share with other snapshots or the document.
template <typename Own, typename SharedFn>
void visitParts(const Snapshot& s, Own own, SharedFn shared)
{
    auto image = [&](const core::FamilyImage& im) {
        own(im.palette.capacity() * sizeof(QRgb));
        if (im.pixels)
            shared(im.pixels.get(), sizeof(core::Surface) + im.pixels->bytes());
        if (im.sourcePixels)
            shared(im.sourcePixels.get(), sizeof(core::Surface) + im.sourcePixels->bytes());
        if (im.source)
            shared(im.source.get(), sizeof(core::FamilyImage::Stored) + im.source->bytes.capacity());
        // QImage shares its pixels between copies too.
        if (!im.inverting.isNull())
            shared(im.inverting.constBits(), static_cast<std::size_t>(im.inverting.sizeInBytes()));
    };
    own(sizeof(Snapshot) + s.picture.bytes() + s.family.capacity() * sizeof(core::FamilyImage) +
        s.frames.capacity() * sizeof(core::AnimationFrame) + s.sequence.capacity() * sizeof(int) +
        s.rates.capacity() * sizeof(std::uint32_t));
    for (const core::FamilyImage& im : s.family)
        image(im);
    for (const core::AnimationFrame& frame : s.frames) {
        own(frame.images.capacity() * sizeof(core::FamilyImage));
        for (const core::FamilyImage& im : frame.images)
            image(im);
    }
}

} // namespace

void History::hold(const Snapshot& s)
{
    visitParts(
        s, [&](std::size_t bytes) { m_bytes += bytes; },
        [&](const void* address, std::size_t bytes) {
            Shared& entry = m_shared[address];
            if (entry.holders++ == 0) {
                entry.bytes = bytes;
                m_bytes += bytes;
            }
        });
}

void History::release(const Snapshot& s)
{
    visitParts(
        s, [&](std::size_t bytes) { m_bytes -= bytes; },
        [&](const void* address, std::size_t) {
            const auto it = m_shared.find(address);
            if (--it->second.holders == 0) {
                m_bytes -= it->second.bytes;
                m_shared.erase(it);
            }
        });
}

std::size_t History::countBytes() const
{
    std::size_t total = 0;
    std::unordered_set<const void*> seen;
    auto count = [&](const Snapshot& s) {
        visitParts(
            s, [&](std::size_t bytes) { total += bytes; },
            [&](const void* address, std::size_t bytes) {
                if (seen.insert(address).second)
                    total += bytes;
            });
    };
    std::for_each(undoStack.begin(), undoStack.end(), count);
    std::for_each(redoStack.begin(), redoStack.end(), count);
    return total;
}

// Over budget, the oldest undo steps go first: the further back, the less likely they are
// wanted. Then the redo entries farthest from the present, which a new edit leaves in place
// and which only come back after the nearer ones. The step just below the current state goes
// last, as Undo of the latest edit is the one most often wanted; the current state never goes.
void History::trim()
{
    while (m_bytes > m_budget) {
        if (undoStack.size() > 2) {
            release(undoStack.front());
            undoStack.pop_front();
        } else if (!redoStack.empty()) {
            release(redoStack.front());
            redoStack.pop_front();
        } else if (undoStack.size() == 2) {
            release(undoStack.front());
            undoStack.pop_front();
        } else {
            break;
        }
    }
}

void History::setBudget(std::size_t bytes)
{
    m_budget = bytes;
    trim();
}

void History::addSnapshot(const core::Document& doc)
{
    undoStack.push_back({doc.image, doc.imageWidth, doc.imageHeight, doc.family, doc.current, doc.frames,
                         doc.currentFrame, doc.sequence, doc.rates});
    hold(undoStack.back());
    trim();
}

void History::clearHistory()
{
    undoStack.clear();
    redoStack.clear();
    m_shared.clear();
    m_bytes = 0;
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
