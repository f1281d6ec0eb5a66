#pragma once
// The one open document: a family of images (the sizes and depths of one icon or cursor), of
// which one is current. The current image's size, zoom factors and pixels are what every tool,
// effect and readout works on: `image` is the single store of its pixels.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPoint>

#include "core/colour.h"
#include "core/surface.h"

namespace vrem::core {

// The largest side the Icon Size command, pictures opened without the import window and the
// canvas's own geometry take; images of a family go up to kMaxFamilySide.
inline constexpr int kMaxSide = 64;
inline constexpr int kMaxFamilySide = 256;
// Canvas units across the zoomed canvas that the zoom factors aim for.
inline constexpr int kCanvasTarget = 320;
// Canvas units per image pixel for sides above kMaxSide, where the canvas is laid out by its
// own zoom rather than by these units: enough units for a pointer to land in the cell it is on.
inline constexpr int kLargeImageUnits = 16;

// Canvas units per image pixel for a side of the given length: 320 / side, nearest integer,
// up to a side of kMaxSide; kLargeImageUnits above it.
int zoomFactor(int side);

// One image of the family. What it is saved as, and in a cursor where it points. Its pixels
// are shared, never changed in place: copies of a family (the history's snapshots, an image
// listed twice in a file) cost no pixels. The current image's are stale; see Document::image.
struct FamilyImage {
    std::shared_ptr<const Surface> pixels = std::make_shared<const Surface>();
    int depth = 32;    // bits per pixel Save writes it at in a family: 1, 4, 8, 24, 32
    bool png = false;  // stored as PNG data instead of a bitmap
    QPoint hotspot;    // cursors: image pixels from the top left
    // At 8 bits or fewer, the colour table the file gave the image: kept while the pixels fit it.
    std::vector<QRgb> palette{};
    // Pixels the file's mask inverts on screen (opaque here, in the colour the file pairs
    // with them); they stay so while the image leaves them clear. Null when there are none.
    QImage inverting{};

    // What a file held for the image: its bytes (a bitmap or PNG data), the first eight bytes
    // of its directory entry, and the depth and storage it was read at. From an Apple icon:
    // the image's whole chunks (its mask's after its own) and its chunk type in the first
    // four bytes of `entry`; an icon's writers never take those bytes, nor its writer an icon's.
    struct Stored {
        std::vector<std::uint8_t> bytes;
        std::array<std::uint8_t, 8> entry{};
        int depth = 0;
        bool png = false;
        bool icns = false;
    };
    // The stored form and the pixels it gave: while the image still has those pixels, depth
    // and storage, Save writes the stored form again as it came.
    std::shared_ptr<const Stored> source{};
    std::shared_ptr<const Surface> sourcePixels{};

    const Surface& picture() const { return *pixels; }
    // The file's stored form when the image is unchanged since it was read; else nullptr.
    const Stored* unchangedSource() const
    {
        if (!source || !sourcePixels || depth != source->depth || png != source->png ||
            (pixels != sourcePixels && !(*pixels == *sourcePixels)))
            return nullptr;
        return source.get();
    }
    void setPicture(Surface picture) { pixels = std::make_shared<const Surface>(std::move(picture)); }
};

// One frame of an animated cursor: a family of its own (a cursor file in the .ani).
struct AnimationFrame {
    std::vector<FamilyImage> images;
    int current = 0;
};

struct CellRef {
    int column = 0;
    int row = 0;
};

class Document {
public:
    Document();

    int imageWidth = 32;  // image pixels
    int imageHeight = 32;
    int zoomX = 10;       // canvas units per image pixel across
    int zoomY = 10;       // and down
    // The colour that stands for transparent pixels; saved icons mask it out.
    Colour transparentColour = kStartTransparent;
    bool modified = false; // changed since it was opened, saved or made new
    // The kind of file Save writes the document back to, as it was opened or last saved with
    // all its images: None for a new document or a picture, whose path's extension decides.
    enum class FileKind { None, Icon, Cursor, Xcursor, AnimatedCursor, Icns };
    FileKind fileKind = FileKind::None;
    // What an opened Apple icon held that the family does not show (images larger than
    // kMaxFamilySide, chunks vrem does not read), each a whole chunk as it came: Save writes
    // them back. Empty for every other kind.
    std::shared_ptr<const std::vector<std::vector<std::uint8_t>>> keptChunks{};
    int saveDepth = 8;     // bits per pixel the next Save writes (1, 4, 8 or 24)
    int brushWidth = 0;    // the pencil's and outlines' extra pixels on each side
    // A size change is pending: the next repaint first stretches image to the new size.
    bool resizePending = false;

    Surface image;

    // The family, in file order; never empty. See FamilyImage::pixels for the current one.
    std::vector<FamilyImage> family{FamilyImage{}};
    int current = 0;

    // An animated cursor: its frames, the current one being `family` (its entry here is stale),
    // and the steps that play them: the frame of each and for how long, in jiffies (1/60 s).
    // No frames: an icon or cursor.
    std::vector<AnimationFrame> frames;
    int currentFrame = 0;
    std::vector<int> sequence;
    std::vector<std::uint32_t> rates;
    // Its title and author as the file had them (empty: none); unset for one made here.
    std::optional<std::string> animationTitle;
    std::optional<std::string> animationAuthor;

    bool isAnimation() const { return !frames.empty(); }
    // The frame each step shows (one step per frame when there is no order), how long a step
    // lasts (at least 1 jiffy; 10 where none is stored), and a new time for one step: false
    // when the step does not exist or already lasts that long.
    std::vector<int> stepFrames() const;
    std::size_t stepCount() const { return sequence.empty() ? frames.size() : sequence.size(); }
    int stepFrame(std::size_t step) const { return sequence.empty() ? static_cast<int>(step) : sequence[step]; }
    std::uint32_t stepRate(std::size_t step) const;
    bool setStepRate(std::size_t step, std::uint32_t jiffies);
    // Keeps the current frame's family and makes frame i current, its current image shown.
    void selectFrame(int i);
    // Every frame with its images, the current frame's taken from the family.
    std::vector<AnimationFrame> animationFrames() const;
    // Replaces the document's images with an animation and shows frame `shown`.
    void setAnimation(std::vector<AnimationFrame> frames, std::vector<int> sequence, std::vector<std::uint32_t> rates,
                      int shown);
    // No longer an animation: the current frame's family stays.
    void clearAnimation();

    int imageCount() const { return static_cast<int>(family.size()); }
    bool hasSeveralImages() const { return family.size() > 1; }
    // The pixels of image i, the current one's from `image`.
    const Surface& imageAt(int i) const;
    FamilyImage& currentImage() { return family[static_cast<std::size_t>(current)]; }
    const FamilyImage& currentImage() const { return family[static_cast<std::size_t>(current)]; }
    // Keeps the current image's pixels in the family and makes image i current: its size,
    // zoom factors and pixels. A pending size change is applied first.
    void selectImage(int i);
    // Every image with its pixels, the current one's taken from `image`.
    std::vector<FamilyImage> images() const;
    // Replaces the family and shows image `current` (clamped).
    void setImages(std::vector<FamilyImage> images, int current);
    // A family of one: the current image alone, with its settings.
    void keepOnlyCurrent();

    // Sets imageWidth/imageHeight and recomputes the zoom factors; pixels are untouched until
    // applyPendingSize.
    void setSize(int width, int height);
    // Stretches image to imageWidth x imageHeight and clears resizePending.
    void applyPendingSize();

    int canvasWidthUnits() const { return imageWidth * zoomX; }
    int canvasHeightUnits() const { return imageHeight * zoomY; }

    // The pixel under a pointer at canvas units (x, y): each coordinate is rounded half to
    // even, then divided (truncating) by the zoom factor. May lie outside the image.
    CellRef pixelUnderPointer(double x, double y) const;
};

} // namespace vrem::core
