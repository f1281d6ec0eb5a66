/*
 * Turns one source picture, plus pictures made by hand for single sides, into the bytes of .ico,
 * .icns and PNG files. readAppIconPicture checks and reads an input, and AppIconPictures holds it
 * and makes each side on request. The builders at the end ask it for pictureAt and pngAt, side by
 * side, and hand the results to the format writers. Results are kept in maps by side, which no
 * lock guards, so one object is for one thread at a time; prepare starts its own workers only
 * around the encoding. A source is set before sides are asked for, and prepare is optional.
 */
#include "document/app_icon_set.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <set>
#include <thread>

#include <sys/stat.h>

#include <QFileInfo>

#include "core/file_name.h"
#include "effects/icon_downscale.h"
#include "files/picture_file.h"
#include "formats/icon_set_writer.h"
#include "formats/icns.h"
#include "formats/png_image.h"

namespace vrem::document {

const std::vector<int>& windowsIconSizes()
{
    static const std::vector<int> sizes{16, 20, 24, 32, 40, 48, 64, 256};
    return sizes;
}

// appleIconFileOf looks up an Apple kind for every side in this list and uses it directly, so a
// side belongs here only if icnsKindForSide knows it.
const std::vector<int>& macIconSizes()
{
    static const std::vector<int> sizes{16, 32, 64, 128, 256, 512, 1024};
    return sizes;
}

const std::vector<int>& hicolorSizes()
{
    static const std::vector<int> sizes{16, 22, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

const std::vector<int>& faviconSizes()
{
    static const std::vector<int> sizes{16, 32, 48};
    return sizes;
}

const std::vector<int>& webIconSizes()
{
    static const std::vector<int> sizes{180, 192, 512};
    return sizes;
}

// The set both drops repeats and sorts: the five lists share sides such as 16 and 32, and together
// give 14 different ones, from 16 to 1024. A new list has to be added to the loop to be counted.
std::vector<int> appIconSizes()
{
    std::set<int> all;
    for (const auto* list : {&windowsIconSizes(), &macIconSizes(), &hicolorSizes(), &faviconSizes(), &webIconSizes()})
        all.insert(list->begin(), list->end());
    return {all.begin(), all.end()};
}

namespace {

// Looked at without opening it, so a pipe named like a picture never holds the run up.
core::Error checkRegular(const QString& path)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes and a link to a folder is
    // refused as a folder.
    if (::stat(core::encodeFileName(path).constData(), &info) != 0)
        return {core::ErrorCode::Io, errno, "cannot read: " + core::systemFailure(errno).text};
    if (S_ISDIR(info.st_mode))
        return {core::ErrorCode::Io, EISDIR, "is a folder, not a file"};
    if (!S_ISREG(info.st_mode))
        return {core::ErrorCode::Unsupported, 0, "not a regular file (a pipe, a device or a socket)"};
    // An empty error tests as false, which is how the callers read "nothing wrong".
    return {};
}

} // namespace

core::Result<ReadPicture> readAppIconPicture(const QString& path)
{
    using R = core::Result<ReadPicture>;
    // This has to come before readInput, since opening a pipe to read can wait for a writer
    // without end.
    if (core::Error error = checkRegular(path))
        return R::failure(std::move(error));
    auto bytes = readInput(path);
    if (!bytes.ok())
        return R::failure(bytes.error);
    ReadPicture read;
    if (formats::sniffFileKind(bytes.value) == formats::FileKind::Picture && files::isScalablePicture(bytes.value)) {
        // Drawn once here so that a drawing that cannot be drawn fails before anything is written.
        const auto drawn = files::renderScalablePicture(bytes.value, 16);
        // An Unsupported error passes through with its own wording; any other failure is reported
        // as NotAPicture with the reason in brackets. The drawn picture itself is dropped, as the
        // real sides are drawn later from the kept bytes.
        if (!drawn.ok())
            return R::failure(drawn.error.code == core::ErrorCode::Unsupported
                                  ? drawn.error
                                  : core::Error{core::ErrorCode::NotAPicture, 0,
                                                "not a drawing that can be drawn (" + reasonOf(drawn.error).text +
                                                    ")"});
        read.scalable = true;
        read.drawing = std::move(bytes.value);
        return {std::move(read), {}};
    }
    auto pictures = loadPictures(path);
    if (!pictures.ok())
        return R::failure(pictures.error);
    // Only one image of a file that holds several is kept, so the others can serve neither as a
    // source nor as a picture made by hand.
    read.bitmap = std::move(pictures.value[largestImage(pictures.value)]);
    return {std::move(read), {}};
}

core::Error AppIconPictures::setSource(const QString& path)
{
    // Read into a local first, so a file that fails leaves the earlier source in place.
    auto read = readAppIconPicture(path);
    if (!read.ok())
        return core::aboutFile(read.error, path);
    setSource(path, std::move(read.value));
    return {};
}

// Takes over both the drawing and the bitmap, whichever is filled, so nothing of the former source
// stays behind in either. Pictures made by hand are not touched and go on taking precedence for
// their sides.
void AppIconPictures::setSource(const QString& path, ReadPicture picture)
{
    m_path = path;
    m_scalable = picture.scalable;
    m_drawing = std::move(picture.drawing);
    m_picture = std::move(picture.bitmap);
    m_made.clear();
}

core::Error AppIconPictures::addHandTuned(int side, const QString& path)
{
    auto read = readAppIconPicture(path);
    if (!read.ok())
        return core::aboutFile(read.error, path);
    if (read.value.scalable) {
        // Drawn now and not on demand, so a drawing that fails at this side is reported with its
        // own path while it is being added. Its SourceImage has no PNG data, so storedPng gives
        // nothing for it.
        const auto drawn = files::renderScalablePicture(read.value.drawing, side);
        if (!drawn.ok())
            return core::aboutFile(reasonOf(drawn.error), path);
        SourceImage picture;
        picture.image = drawn.value;
        addHandTuned(side, path, std::move(picture));
        return {};
    }
    const QSize size = read.value.bitmap.image.size();
    // Both dimensions must match: for side 48, a 48 x 47 bitmap is refused and not stretched. The
    // size tested is that of the one image readAppIconPicture kept from the file.
    if (size != QSize(side, side))
        return core::aboutFile({core::ErrorCode::BadArgument, 0,
                                "is " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                                    " pixels; the picture made for the " + std::to_string(side) + " x " +
                                    std::to_string(side) + " icon must be that size"},
                               path);
    addHandTuned(side, path, std::move(read.value.bitmap));
    return {};
}

void AppIconPictures::addHandTuned(int side, const QString& path, SourceImage picture)
{
    // pictureAt hands this image out unconverted, so it must already be in the format promised
    // there. The PNG data beside it keeps its original form for storedPng.
    picture.image = std::move(picture.image).convertToFormat(QImage::Format_ARGB32);
    m_handTuned[side] = HandTuned{path, std::move(picture)};
    m_made.erase(side);
}

QString AppIconPictures::handTunedPath(int side) const
{
    const auto it = m_handTuned.find(side);
    return it == m_handTuned.end() ? QString() : it->second.path;
}

// Tests in the same order as pictureAt, so the two must be changed together. A bitmap that is not
// square is judged by its longer side: for side 256, 200 x 100 counts as Enlarged and 256 x 100 as
// Reduced.
PictureOrigin AppIconPictures::originOf(int side) const
{
    if (m_handTuned.contains(side))
        return PictureOrigin::HandTuned;
    if (m_scalable)
        return PictureOrigin::Drawn;
    const QSize size = m_picture.image.size();
    if (size == QSize(side, side))
        return PictureOrigin::Same;
    return std::max(size.width(), size.height()) < side ? PictureOrigin::Enlarged : PictureOrigin::Reduced;
}

const Bytes& AppIconPictures::storedPng(int side) const
{
    // Static, because the method returns a reference and needs an empty value that outlives the
    // call.
    static const Bytes none;
    const auto it = m_handTuned.find(side);
    return it == m_handTuned.end() ? none : it->second.picture.png;
}

core::Result<Bytes> AppIconPictures::pngAt(int side)
{
    using R = core::Result<Bytes>;
    if (const auto made = m_png.find(side); made != m_png.end())
        return {made->second, {}};
    const auto picture = pictureAt(side);
    if (!picture.ok())
        return R::failure(picture.error);
    Bytes png = formats::encodePng(picture.value);
    // An empty result means the encoder failed; it is not stored, so a later call tries again.
    if (png.empty())
        return R::failure(core::ErrorCode::TooLarge, "there is not enough memory to encode the " +
                                                         std::to_string(side) + " x " + std::to_string(side) +
                                                         " picture as PNG");
    return {m_png[side] = std::move(png), {}};
}

void AppIconPictures::prepare(const std::vector<int>& sides, const std::vector<int>& pngSides)
{
    // A side that fails is simply absent from m_made and is passed over below; asking for it later
    // repeats the attempt and gives the error. A side in pngSides is encoded here only if its
    // picture has been made, by this loop or earlier.
    for (const int side : sides)
        (void)pictureAt(side);
    // Largest first, so the workers finish together.
    std::vector<std::pair<int, const QImage*>> work;
    // The pointers into m_made stay valid because a std::map does not move its elements and
    // nothing changes the map until the workers are done.
    for (const int side : pngSides)
        if (const auto made = m_made.find(side); made != m_made.end() && !m_png.contains(side))
            work.emplace_back(side, &made->second);
    std::sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Bytes> encoded(work.size());
    std::atomic<std::size_t> next{0};
    auto encode = [&] {
        // The atomic counter gives each index to one thread, and each thread writes only its own
        // element of `encoded`, so no lock is needed.
        for (std::size_t i; (i = next++) < work.size();)
            encoded[i] = formats::encodePng(*work[i].second);
    };
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::jthread> threads;
    // Counting starts at 1 because the calling thread encodes too: with 4 workers and 3 pictures,
    // two threads are started and the caller is the third.
    for (unsigned t = 1; t < workers && t < work.size(); ++t)
        threads.emplace_back(encode);
    encode();
    // Destroying a jthread joins it, so every result is complete before the loop below reads it.
    threads.clear();
    for (std::size_t i = 0; i < work.size(); ++i)
        if (!encoded[i].empty())
            m_png[work[i].first] = std::move(encoded[i]);
}

// A picture made by hand wins over the source, a drawing is drawn, a bitmap of exactly this size
// is only converted, and anything else goes through downscaledIcon, enlargements included. Only a
// picture that was made is stored, so a failure is tried again on the next call.
core::Result<QImage> AppIconPictures::pictureAt(int side)
{
    using R = core::Result<QImage>;
    if (const auto made = m_made.find(side); made != m_made.end())
        return {made->second, {}};
    QImage picture;
    if (const auto hand = m_handTuned.find(side); hand != m_handTuned.end()) {
        picture = hand->second.picture.image;
    } else if (m_scalable) {
        auto drawn = files::renderScalablePicture(m_drawing, side);
        if (!drawn.ok())
            return R::failure(core::aboutFile(reasonOf(drawn.error), m_path));
        picture = std::move(drawn.value);
    } else if (m_picture.image.size() == QSize(side, side)) {
        picture = m_picture.image.convertToFormat(QImage::Format_ARGB32);
    } else {
        picture = effects::downscaledIcon(m_picture.image, side);
    }
    if (picture.isNull())
        return R::failure(core::aboutFile({core::ErrorCode::TooLarge, 0, "there is not enough memory for the " +
                                                                              std::to_string(side) + " x " +
                                                                              std::to_string(side) + " picture"},
                                          m_path));
    m_made[side] = picture;
    return {std::move(picture), {}};
}

std::vector<BesideFile> handTunedBeside(const QString& source, std::vector<core::Error>* skipped)
{
    std::vector<BesideFile> found;
    const QFileInfo info(source);
    const QString folder = info.path();
    // Compared as text, not as a pattern: a name that is not UTF-8 is no valid pattern.
    const QString prefix = info.completeBaseName() + QLatin1Char('-');
    // The prefix ends in a hyphen, which the suffix does not contain, so the two cannot overlap in
    // a name and the length worked out for the digits is never negative. For app.svg, app-48.png
    // leaves "48" and app-.png leaves nothing.
    const QString suffix = QStringLiteral(".png");
    for (const QString& name : core::folderEntries(folder)) {
        if (!name.startsWith(prefix) || !name.endsWith(suffix, Qt::CaseInsensitive))
            continue;
        const QString digits = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        // At most four digits keeps toInt far from overflow, and refusing a leading zero rules out
        // 0 and second spellings such as 048. As the suffix ignores case, app-48.png and
        // app-48.PNG can still both be found for one side.
        if (digits.isEmpty() || digits.size() > 4 || digits.front() == QLatin1Char('0') ||
            !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            continue;
        const int side = digits.toInt();
        if (side > kMaxAppIconSide)
            continue;
        // A source in the current folder gives bare names, without "./" in front.
        const QString path = folder == QLatin1String(".") ? name : folder + QLatin1Char('/') + name;
        if (core::Error error = checkRegular(path)) {
            if (skipped)
                skipped->push_back(core::aboutFile(error, path));
            continue;
        }
        found.push_back({side, path});
    }
    return found;
}

core::Result<Bytes> iconFileOf(AppIconPictures& pictures, const std::vector<int>& sizes)
{
    using R = core::Result<Bytes>;
    std::vector<formats::IconSetImage> images;
    images.reserve(sizes.size());
    for (const int side : sizes) {
        auto picture = pictures.pictureAt(side);
        if (!picture.ok())
            return R::failure(picture.error);
        formats::IconSetImage image;
        image.picture = std::move(picture.value);
        image.depth = 32;
        // A picture made by hand keeps its own PNG data where the 256 is stored as PNG.
        if (side == 256 && formats::isPlainRgbaPng(pictures.storedPng(side))) {
            // The picture is still passed along with the data; only the encoding is skipped.
            image.png = pictures.storedPng(side);
        } else if (side >= 256) {
            auto png = pictures.pngAt(side);
            if (!png.ok())
                return R::failure(png.error);
            image.png = std::move(png.value);
        }
        images.push_back(std::move(image));
    }
    return formats::encodeIconSet(images, formats::IconKind::Icon);
}

core::Result<Bytes> appleIconFileOf(AppIconPictures& pictures)
{
    using R = core::Result<Bytes>;
    std::vector<formats::IcnsImageToWrite> images;
    for (const int side : macIconSizes()) {
        auto picture = pictures.pictureAt(side);
        if (!picture.ok())
            return R::failure(picture.error);
        auto png = pictures.pngAt(side);
        if (!png.ok())
            return R::failure(png.error);
        // The 16 and 32 are stored as ARGB; the PNG kinds take the PNG the other files have.
        images.push_back({picture.value, formats::icnsKindForSide(side)->type, {}, png.value});
        // These sides fill a second kind, so the seven sides give ten images. The entry above must
        // copy the picture, as it is moved from only here.
        if (side == 32 || side == 256 || side == 512)
            images.push_back({std::move(picture.value), formats::icnsKindForSide(side, 1)->type, {}, png.value});
    }
    return formats::writeIcns(images);
}

core::Result<Bytes> pngFileOf(AppIconPictures& pictures, int side)
{
    // A picture made by hand is encoded from its pixels here, whereas iconFileOf can take its
    // storedPng at 256.
    return pictures.pngAt(side);
}

} // namespace vrem::document
