// The history's memory budget: which steps go when it is full, and what a step costs when the
// family's pixels are shared between snapshots.

#include <random>

#include <gtest/gtest.h>

#include <QImage>

#include "core/family_edits.h"
#include "history/history.h"

using namespace vrem;
using core::RGB;

namespace {

// Stroke n leaves its number in pixel (0, 0); the start-up picture has none.
core::Colour mark(int n) { return RGB(n, 0, 0); }

void stroke(core::Document& doc, history::History& h, int n)
{
    doc.image.setPixel(0, 0, mark(n));
    h.addSnapshot(doc);
}

core::Colour shownMark(const history::Snapshot* s) { return s ? s->picture.pixel(0, 0) : -1; }

// What the start-up snapshot and each stroke after it cost on a plain 32 x 32 document.
struct Costs {
    std::size_t first = 0;
    std::size_t step = 0;
};

Costs plainCosts()
{
    core::Document doc;
    history::History h;
    h.addSnapshot(doc);
    Costs c;
    c.first = h.bytesHeld();
    stroke(doc, h, 1);
    c.step = h.bytesHeld() - c.first;
    return c;
}

// A family of `count` images of side `side`, each with a file's stored form behind it (its
// pixels shared with the stored form's), the last one with screen-inverting pixels.
core::Document familyWithStoredForms(int count, int side)
{
    core::Document doc;
    std::vector<core::FamilyImage> images;
    for (int i = 0; i < count; ++i) {
        core::FamilyImage image = core::newFamilyImage(QSize(side, side), core::kStartTransparent);
        core::Surface pixels = image.picture();
        pixels.setPixel(1, 1, RGB(i, 10, 10));
        image.setPicture(pixels);
        auto stored = std::make_shared<core::FamilyImage::Stored>();
        stored->bytes.assign(1000, std::uint8_t(i));
        stored->depth = image.depth;
        stored->png = image.png;
        image.source = stored;
        image.sourcePixels = image.pixels;
        if (i == count - 1) {
            image.inverting = QImage(side, side, QImage::Format_ARGB32);
            image.inverting.fill(Qt::white);
        }
        images.push_back(image);
    }
    doc.setImages(images, 0);
    return doc;
}

} // namespace

TEST(HistoryBudget, KeepsTheNewestStepsThatFitAndUndoesDownToTheOldestKept)
{
    const Costs c = plainCosts();
    ASSERT_GT(c.step, std::size_t{32 * 32 * 4}); // the picture is counted

    struct Case {
        std::size_t budget;
        std::size_t kept;
    } cases[] = {
        {c.first + 4 * c.step, 5},
        {c.first + 4 * c.step + c.step / 2, 5},
        {c.first + c.step, 2},      // the step below the current state fits alone
        {c.first + c.step - 1, 1},  // it does not: the current state stays by itself
        {history::kDefaultBudget, 10},
    };
    for (const Case& k : cases) {
        core::Document doc;
        history::History h;
        h.setBudget(k.budget);
        h.addSnapshot(doc);
        for (int n = 1; n <= 9; ++n)
            stroke(doc, h, n);
        ASSERT_EQ(h.undoStack.size(), k.kept) << k.budget;
        EXPECT_LE(h.bytesHeld(), k.budget);
        EXPECT_EQ(h.bytesHeld(), h.countBytes());

        // Undo walks back through the newest strokes and stops at the oldest one kept.
        EXPECT_EQ(shownMark(&h.undoStack.back()), mark(9));
        for (std::size_t i = 1; i < k.kept; ++i) {
            const history::Snapshot* shown = h.undo();
            ASSERT_TRUE(shown);
            history::restoreSnapshot(doc, *shown);
            const int n = 9 - static_cast<int>(i);
            EXPECT_EQ(doc.image.pixel(0, 0), n == 0 ? core::kStartTransparent : mark(n)) << k.budget;
        }
        EXPECT_FALSE(h.undo());
        for (std::size_t i = 1; i < k.kept; ++i)
            ASSERT_TRUE(h.redo());
        EXPECT_EQ(shownMark(&h.undoStack.back()), mark(9));
        EXPECT_FALSE(h.redo());
    }
}

TEST(HistoryBudget, RedoEntriesFarthestFromThePresentGoAfterTheOldUndoSteps)
{
    const Costs c = plainCosts();
    core::Document doc;
    history::History h;
    h.setBudget(c.first + 2 * c.step); // three entries
    h.addSnapshot(doc);
    for (int n = 1; n <= 3; ++n)
        stroke(doc, h, n);
    ASSERT_EQ(h.undoStack.size(), 3u); // 1 2 3
    history::restoreSnapshot(doc, *h.undo());
    history::restoreSnapshot(doc, *h.undo()); // 1, redo 3 2

    // 1 4, redo 3 2: no undo step to spare below the current state, so the redo entry
    // farthest from it goes.
    stroke(doc, h, 4);
    ASSERT_EQ(h.undoStack.size(), 2u);
    ASSERT_EQ(h.redoStack.size(), 1u);
    EXPECT_EQ(shownMark(&h.redoStack.back()), mark(2));
    // 1 4 5, redo 2: the oldest undo step goes before any redo entry.
    stroke(doc, h, 5);
    ASSERT_EQ(h.undoStack.size(), 2u);
    EXPECT_EQ(shownMark(&h.undoStack.front()), mark(4));
    ASSERT_EQ(h.redoStack.size(), 1u);
    EXPECT_EQ(h.bytesHeld(), h.countBytes());

    // Redo still puts the undone state back on top of the new edits.
    EXPECT_EQ(shownMark(h.redo()), mark(2));
    EXPECT_FALSE(h.redo());
    EXPECT_EQ(shownMark(h.undo()), mark(5));
    EXPECT_EQ(shownMark(h.undo()), mark(4));
    EXPECT_FALSE(h.undo());
}

TEST(HistoryBudget, ABudgetBelowOneSnapshotKeepsTheCurrentStateAndRecovers)
{
    core::Document doc;
    history::History h;
    h.addSnapshot(doc);
    for (int n = 1; n <= 3; ++n)
        stroke(doc, h, n);
    h.undo();
    h.undo(); // redo entries too go when the budget shrinks
    h.setBudget(1);
    ASSERT_EQ(h.undoStack.size(), 1u);
    EXPECT_TRUE(h.redoStack.empty());
    EXPECT_EQ(shownMark(&h.undoStack.back()), mark(1));
    EXPECT_GT(h.bytesHeld(), h.budget());
    EXPECT_EQ(h.bytesHeld(), h.countBytes());

    for (int n = 4; n <= 6; ++n) {
        stroke(doc, h, n);
        ASSERT_EQ(h.undoStack.size(), 1u);
        EXPECT_EQ(h.undoStack.back().picture, doc.image);
        EXPECT_FALSE(h.undoAvailable());
        EXPECT_FALSE(h.undo());
        EXPECT_FALSE(h.redo());
    }

    h.setBudget(history::kDefaultBudget);
    stroke(doc, h, 7);
    EXPECT_EQ(shownMark(h.undo()), mark(6));
    EXPECT_EQ(shownMark(h.redo()), mark(7));
}

TEST(HistoryBudget, SharedFamilyPixelsCountOnce)
{
    constexpr int kImages = 10, kSide = 64;
    core::Document doc = familyWithStoredForms(kImages, kSide);
    const std::size_t imageBytes = doc.image.bytes();
    ASSERT_GE(imageBytes, std::size_t{kSide * kSide * 4});
    // Each image's pixels (the current one's through its stored form's), its stored bytes and
    // the inverting pixels, once each.
    const std::size_t sharedBytes =
        kImages * (imageBytes + 1000) + static_cast<std::size_t>(doc.family.back().inverting.sizeInBytes());

    history::History h;
    h.addSnapshot(doc);
    const std::size_t first = h.bytesHeld();
    for (int n = 1; n <= 5; ++n)
        stroke(doc, h, n);
    const std::size_t step = (h.bytesHeld() - first) / 5;

    // A stroke on one image costs that image's picture, not the family's.
    EXPECT_GE(step, imageBytes);
    EXPECT_LT(step, imageBytes + imageBytes / 2);
    EXPECT_GE(first - step, sharedBytes);
    EXPECT_LT(first - step, sharedBytes + 4096);
    EXPECT_EQ(h.bytesHeld(), h.countBytes());

    // Another image made current puts the old one's pixels in the family: one image more.
    const std::size_t before = h.bytesHeld();
    doc.selectImage(3);
    h.addSnapshot(doc);
    EXPECT_LT(h.bytesHeld() - before, 2 * imageBytes + imageBytes / 2);

    h.clearHistory();
    EXPECT_EQ(h.bytesHeld(), 0u);
    EXPECT_EQ(h.countBytes(), 0u);
}

// Edits, undo, redo, image changes and budget changes in any order: the running count always
// matches a fresh count, and the history is never over budget with steps to spare.
TEST(HistoryBudget, TheRunningCountMatchesAFreshCount)
{
    core::Document doc = familyWithStoredForms(4, 48);
    history::History h;
    const std::size_t imageBytes = doc.image.bytes();
    h.setBudget(20 * imageBytes);
    h.addSnapshot(doc);
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
        switch (random() % 8) {
        case 0:
        case 1:
        case 2: stroke(doc, h, i % 250); break;
        case 3:
            if (const history::Snapshot* s = h.undo())
                history::restoreSnapshot(doc, *s);
            break;
        case 4:
            if (const history::Snapshot* s = h.redo())
                history::restoreSnapshot(doc, *s);
            break;
        case 5:
            doc.selectImage(static_cast<int>(random() % 4));
            h.addSnapshot(doc);
            break;
        case 6: h.setBudget((2 + random() % 40) * imageBytes); break;
        default:
            if (random() % 10 == 0) {
                h.clearHistory();
                h.addSnapshot(doc);
            }
            break;
        }
        ASSERT_EQ(h.bytesHeld(), h.countBytes()) << i;
        ASSERT_FALSE(h.undoStack.empty());
        // Over budget only when the current state alone exceeds it.
        ASSERT_TRUE(h.bytesHeld() <= h.budget() || (h.undoStack.size() == 1 && h.redoStack.empty())) << i;
    }
}
