#pragma once
// An application's icons for every platform from one drawing or picture: which sizes each
// platform's file holds, the picture of each size and the bytes of the files. A drawing (SVG)
// is drawn at each size; a bitmap is reduced from its largest image (effects/icon_downscale);
// a picture made by hand for one size is used as it is at that size.

#include <map>
#include <optional>
#include <vector>

#include <QImage>
#include <QString>

#include "core/error.h"
#include "document/picture_input.h"

namespace vrem::document {

// The sizes (sides in pixels) of each file of the set.
const std::vector<int>& windowsIconSizes(); // NAME.ico
const std::vector<int>& macIconSizes();     // NAME.icns
const std::vector<int>& hicolorSizes();     // hicolor/NxN/apps/NAME.png
const std::vector<int>& faviconSizes();     // favicon.ico
const std::vector<int>& webIconSizes();     // the PNG icons of a web page and its home-screen shortcut
// Every size above, once, smallest first.
std::vector<int> appIconSizes();
// The largest side a picture made by hand can be given for.
inline constexpr int kMaxAppIconSide = 1024;

// How the picture of one size is made.
enum class PictureOrigin {
    Drawn,     // the drawing drawn at that size
    Reduced,   // the bitmap reduced (and sharpened where small)
    Same,      // the bitmap as it is, being of that size
    Enlarged,  // the bitmap enlarged: it is smaller than the size
    HandTuned, // the picture made for that size
};

// A source or a picture made by hand as read: a drawing (SVG) is kept as its
// bytes (`drawing`), a bitmap as its largest image.
struct ReadPicture {
    bool scalable = false;
    Bytes drawing;
    SourceImage bitmap;
};

class AppIconPictures {
public:
    // The drawing or picture the sizes are made from. The errors are about `path`.
    core::Error setSource(const QString& path);
    // Already read (one of several inputs).
    void setSource(const QString& path, ReadPicture picture);
    bool scalable() const { return m_scalable; }
    const QString& sourcePath() const { return m_path; }
    // The drawing's own bytes (a scalable source).
    const Bytes& drawing() const { return m_drawing; }
    // The bitmap's size; for a drawing its own size, where it has one.
    QSize sourceSize() const { return m_picture.image.size(); }

    // A picture made by hand for `side`: a bitmap must be side x side, a drawing is drawn at
    // that side. Errors are about `path`.
    core::Error addHandTuned(int side, const QString& path);
    void addHandTuned(int side, const QString& path, SourceImage picture);
    bool hasHandTuned(int side) const { return m_handTuned.contains(side); }
    QString handTunedPath(int side) const;

    // The picture of one size, side x side, Format_ARGB32; made once.
    core::Result<QImage> pictureAt(int side);
    PictureOrigin originOf(int side) const;
    // pictureAt(side) as PNG data; encoded once, as the same size goes into several files.
    core::Result<Bytes> pngAt(int side);
    // Makes the pictures of these sizes, then encodes those of `pngSides` as PNG on every core,
    // so the files put together after it only copy. Errors are left for pictureAt and pngAt.
    void prepare(const std::vector<int>& sides, const std::vector<int>& pngSides);
    // The picture's own PNG data when it is stored as it came (a picture made by hand, plain RGBA).
    const Bytes& storedPng(int side) const;

private:
    struct HandTuned {
        QString path;
        SourceImage picture;
    };
    QString m_path;
    bool m_scalable = false;
    Bytes m_drawing;
    SourceImage m_picture;
    std::map<int, HandTuned> m_handTuned;
    std::map<int, QImage> m_made;
    std::map<int, Bytes> m_png;
};

// Reads one; the error is the reason, about no file. Only regular files are read.
core::Result<ReadPicture> readAppIconPicture(const QString& path);

// The files beside `source` named after it, STEM-N.png (N from 1 to kMaxAppIconSide), with N,
// in name order; entries there of that name that are not regular files go to `skipped`.
struct BesideFile {
    int side = 0;
    QString path;
};
std::vector<BesideFile> handTunedBeside(const QString& source, std::vector<core::Error>* skipped = nullptr);

// The .ico file of these sizes: 32-bit images with their alpha, the 256 as PNG, the others as
// bitmaps, as the icon writer does by default.
core::Result<Bytes> iconFileOf(AppIconPictures& pictures, const std::vector<int>& sizes);
// One size as a PNG file.
core::Result<Bytes> pngFileOf(AppIconPictures& pictures, int side);
// The .icns file of macIconSizes(), as macOS's own tools write an icon set: every side in its
// kind, and 32, 256 and 512 a second time as the @2x kind of half their side.
core::Result<Bytes> appleIconFileOf(AppIconPictures& pictures);

} // namespace vrem::document
