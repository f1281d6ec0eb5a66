/*
 * Keeps the working pixels in step with the image family and, for animations, with the frame list.
 * Switching follows one pattern: the working copy is written back to its slot, the index moves,
 * and the new slot is loaded. The slot being edited is stale meanwhile, so images and
 * animationFrames fill it in on the copies they return.
 */
#include "core/document.h"

#include <algorithm>

#include "core/rounding.h"

namespace vrem::core {

// A side of 48 gives 320 / 48 = 6.67, so 7 units per pixel and a canvas of 336, not exactly 320.
// No result is below 5, reached at side 64, so the zoom factors can be divided by.
int zoomFactor(int side)
{
    if (side <= 0)
        return kCanvasTarget;
    if (side > kMaxSide)
        return kLargeImageUnits;
    return static_cast<int>(roundHalfEven(static_cast<double>(kCanvasTarget) / side));
}

Document::Document() : image(32, 32, kStartTransparent) {}

void Document::setSize(int width, int height)
{
    imageWidth = width;
    imageHeight = height;
    zoomX = zoomFactor(width);
    zoomY = zoomFactor(height);
}

void Document::applyPendingSize()
{
    image = image.stretched(imageWidth, imageHeight);
    resizePending = false;
}

// The current image comes back as it stands, without a pending resize; images() does apply one to
// its copy.
const Surface& Document::imageAt(int i) const
{
    return i == current ? image : family[static_cast<std::size_t>(i)].picture();
}

void Document::selectImage(int i)
{
    if (i < 0 || i >= imageCount() || i == current)
        return;
    // Must come before the write-back, or the old-sized pixels would be stored and the pending
    // flag would carry over to the next image.
    if (resizePending)
        applyPendingSize();
    currentImage().setPicture(image);
    current = i;
    image = currentImage().picture();
    // Drops the slot's share of the pixels, as image is now their only up-to-date store.
    currentImage().setPicture(Surface());
    if (image.carriesAlpha())
        image.carryAlpha(transparentColour); // drawn in today's transparent colour, it clears
    setSize(image.width(), image.height());
}

std::vector<FamilyImage> Document::images() const
{
    std::vector<FamilyImage> out = family;
    out[static_cast<std::size_t>(current)].setPicture(resizePending ? image.stretched(imageWidth, imageHeight) : image);
    return out;
}

void Document::setImages(std::vector<FamilyImage> images, int shown)
{
    // The family must never be empty, so an empty list becomes one image with the present pixels
    // and default settings.
    if (images.empty()) {
        FamilyImage only;
        only.setPicture(image);
        images.push_back(only);
    }
    family = std::move(images);
    current = std::clamp(shown, 0, imageCount() - 1);
    image = currentImage().picture();
    currentImage().setPicture(Surface());
    if (image.carriesAlpha())
        image.carryAlpha(transparentColour);
    setSize(image.width(), image.height());
    resizePending = false;
}

void Document::selectFrame(int i)
{
    if (i < 0 || i >= static_cast<int>(frames.size()) || i == currentFrame)
        return;
    if (resizePending)
        applyPendingSize();
    // Written back before currentFrame changes, while family and current still belong to the old
    // frame.
    frames[static_cast<std::size_t>(currentFrame)] = {images(), current};
    currentFrame = i;
    const AnimationFrame& shown = frames[static_cast<std::size_t>(i)];
    setImages(shown.images, shown.current);
}

std::vector<AnimationFrame> Document::animationFrames() const
{
    std::vector<AnimationFrame> out = frames;
    if (!out.empty())
        out[static_cast<std::size_t>(currentFrame)] = {images(), current};
    return out;
}

void Document::setAnimation(std::vector<AnimationFrame> all, std::vector<int> steps,
                            std::vector<std::uint32_t> stepRates, int shown)
{
    if (all.empty()) {
        clearAnimation();
        return;
    }
    frames = std::move(all);
    sequence = std::move(steps);
    rates = std::move(stepRates);
    currentFrame = std::clamp(shown, 0, static_cast<int>(frames.size()) - 1);
    const AnimationFrame& frame = frames[static_cast<std::size_t>(currentFrame)];
    setImages(frame.images, frame.current);
}

// Without a stored order, three frames play as steps 0, 1, 2.
std::vector<int> Document::stepFrames() const
{
    if (!sequence.empty())
        return sequence;
    std::vector<int> steps(frames.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
        steps[i] = static_cast<int>(i);
    return steps;
}

std::uint32_t Document::stepRate(std::size_t step) const
{
    return step < rates.size() ? std::max<std::uint32_t>(1, rates[step]) : 10;
}

bool Document::setStepRate(std::size_t step, std::uint32_t jiffies)
{
    const std::size_t steps = stepFrames().size();
    if (step >= steps || stepRate(step) == jiffies)
        return false;
    // Missing rates are filled with the default so the indexed write is in range: with three steps
    // and rates {6}, setting step 2 to 20 gives {6, 10, 20}.
    while (rates.size() < steps)
        rates.push_back(stepRate(rates.size()));
    rates[step] = jiffies;
    return true;
}

void Document::clearAnimation()
{
    frames.clear();
    sequence.clear();
    rates.clear();
    animationTitle.reset();
    animationAuthor.reset();
    currentFrame = 0;
}

void Document::keepOnlyCurrent()
{
    // Copied first, because currentImage refers into the family that is about to be replaced.
    // Depth, hotspot and the other settings survive; the pixels stay in image.
    FamilyImage kept = currentImage();
    kept.setPicture(Surface());
    family = {kept};
    current = 0;
}

// At zoom 10, x = 9.4 rounds to 9 and lands in column 0, while 9.5 rounds to 10 and lands in
// column 1.
CellRef Document::pixelUnderPointer(double x, double y) const
{
    return {static_cast<int>(roundHalfEven(x) / zoomX), static_cast<int>(roundHalfEven(y) / zoomY)};
}

} // namespace vrem::core
