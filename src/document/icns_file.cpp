/*
 * Serves an Apple icon's images as pictures, as lines of text, or as the one picture that suits a
 * size. Each function that takes file bytes reads the chunk directory anew and keeps nothing
 * between calls. Choosing an image works on a candidate list that runs parallel to the directory's
 * images, and the chosen position then goes to the decoder. Failures of the directory and of
 * single images are passed through reasonOf() before they reach the caller.
 */
#include "document/icns_file.h"

#include <algorithm>

#include "core/image_choice.h"

namespace vrem::document {

namespace {

// One candidate per image and in the same order, so a position chosen from this list is also the
// image's index in the directory. Images with a known problem stay in the list, marked unusable,
// because leaving them out would shift the positions.
std::vector<core::ImageCandidate> candidatesOf(const formats::IcnsDirectory& directory)
{
    std::vector<core::ImageCandidate> out;
    for (const formats::IcnsImageInfo& image : directory.images)
        out.push_back({image.width, image.height, 32, !image.problem});
    return out;
}

// Takes the decoded image by value so that pixels and PNG data can be moved on.
SourceImage sourceOf(formats::DecodedIcnsImage decoded)
{
    SourceImage s;
    s.image = std::move(decoded.image);
    s.depth = 32;
    s.png = std::move(decoded.png);
    return s;
}

} // namespace

bool isIcnsSize(QSize size)
{
    const auto sides = formats::icnsSides();
    return size.width() == size.height() && std::find(sides.begin(), sides.end(), size.width()) != sides.end();
}

core::Result<std::vector<SourceImage>> icnsPictures(std::span<const std::uint8_t> file)
{
    using R = core::Result<std::vector<SourceImage>>;
    const auto directory = formats::readIcnsDirectory(file);
    if (!directory.ok())
        return R::failure(reasonOf(directory.error));
    // All images are decoded and held at the same time below, so the budget is tested before the
    // first one.
    if (const core::Error tooLarge = formats::checkIcnsDecodingBudget(directory.value))
        return R::failure(reasonOf(tooLarge));
    std::vector<SourceImage> images;
    // Kept for the case that nothing decodes; as soon as one image can be read, the failures of
    // the others are not reported.
    core::Error firstProblem;
    for (std::size_t i = 0; i < directory.value.images.size(); ++i) {
        auto decoded = formats::decodeIcnsImage(file, directory.value, i);
        if (decoded.ok())
            images.push_back(sourceOf(std::move(decoded.value)));
        else if (!firstProblem)
            firstProblem = reasonOf(decoded.error);
    }
    // With no image and no problem recorded, the directory listed no image at all.
    if (images.empty())
        return R::failure(firstProblem ? firstProblem
                                       : core::Error{core::ErrorCode::NoImages, 0, "the Apple icon holds no image"});
    return {std::move(images), {}};
}

core::Error describeIcnsImages(std::span<const std::uint8_t> file, const std::function<void(const QString&)>& line)
{
    const auto directory = formats::readIcnsDirectory(file);
    if (!directory.ok())
        return reasonOf(directory.error);
    // Nothing is decoded here: the lines tell what the directory knows, and "unreadable" shows the
    // problems found while reading it.
    for (std::size_t i = 0; i < directory.value.images.size(); ++i) {
        const formats::IcnsImageInfo& image = directory.value.images[i];
        // The tests run from the data found to the kind's usual storage: PNG or JPEG 2000 data
        // takes precedence over what the type would suggest.
        const char* format = image.png ? "png" : image.jpeg2000 ? "jpeg2000"
                                       : image.kind.storage == formats::IcnsStorage::Argb ? "argb"
                                                                                          : "rgb";
        QString text = QStringLiteral("index=%1 type=%2 width=%3 height=%4 scale=%5 format=%6")
                           .arg(i + 1)
                           .arg(QString::fromStdString(formats::icnsTypeName(image.kind.type)).trimmed())
                           .arg(image.width)
                           .arg(image.height)
                           .arg(image.kind.scale)
                           .arg(QLatin1String(format));
        // Only images in the Rgb storage have their mask in a separate chunk, so other lines carry
        // no mask field.
        if (image.kind.storage == formats::IcnsStorage::Rgb && !image.png && !image.jpeg2000)
            text += image.maskChunk ? QStringLiteral(" mask=") +
                                          QString::fromStdString(formats::icnsTypeName(image.kind.maskType))
                                    : QStringLiteral(" mask=none");
        // Double quotes inside the reason become single ones; otherwise they would end the quoted
        // field early.
        if (image.problem) {
            QString why = QString::fromStdString(image.problem.text);
            text += QStringLiteral(" unreadable=\"%1\"").arg(why.replace(QLatin1Char('"'), QLatin1Char('\'')));
        }
        line(text);
    }
    // An unreadable image appears in its line but does not make the call fail.
    return {};
}

core::Result<SourceImage> icnsImage(std::span<const std::uint8_t> file, std::optional<int> index)
{
    using R = core::Result<SourceImage>;
    const auto directory = formats::readIcnsDirectory(file);
    if (!directory.ok())
        return R::failure(reasonOf(directory.error));
    const auto& images = directory.value.images;
    if (images.empty())
        return R::failure(core::ErrorCode::NoImages, "the Apple icon holds no image");
    if (!index) {
        const int largest = core::largestImageOf(candidatesOf(directory.value));
        // A negative answer means that no candidate is usable, so each image has a problem and the
        // first one's is given.
        if (largest < 0)
            return R::failure(reasonOf(core::errorOf(images.front().problem)));
        // The choice counts from 0, while `index` counts from 1 like the info lines: position 2
        // becomes image 3.
        index = largest + 1;
    }
    // Zero and negative numbers are refused before the cast, which would turn them into huge
    // unsigned values.
    if (*index < 1 || static_cast<std::size_t>(*index) > images.size())
        return R::failure(core::ErrorCode::BadArgument,
                          QStringLiteral("has no image %1; it holds %2").arg(*index).arg(images.size()).toStdString());
    auto decoded = formats::decodeIcnsImage(file, directory.value, static_cast<std::size_t>(*index - 1));
    if (!decoded.ok())
        return R::failure(core::ErrorCode::BadArgument, QStringLiteral("image %1: %2")
                                                            .arg(*index)
                                                            .arg(reasonOf(decoded.error).qtext())
                                                            .toStdString());
    return {sourceOf(std::move(decoded.value)), {}};
}

core::Result<QImage> icnsImageToShow(std::span<const std::uint8_t> file, int size)
{
    using R = core::Result<QImage>;
    const auto directory = formats::readIcnsDirectory(file);
    if (!directory.ok())
        return R::failure(reasonOf(directory.error));
    // Not const, as the loop crosses out candidates that turn out to be undecodable.
    auto candidates = candidatesOf(directory.value);
    // A few tries: a file manager waits on the answer.
    constexpr int kTries = 8;
    for (int tried = 0; tried < kTries; ++tried) {
        const int chosen = core::imageToShow(candidates, size);
        if (chosen < 0)
            break;
        auto decoded = formats::decodeIcnsImage(file, directory.value, static_cast<std::size_t>(chosen));
        if (decoded.ok())
            return {std::move(decoded.value.image), {}};
        // Without this the same image would be chosen in every round. If the best fit is broken,
        // the second round picks among the rest, and after 8 failures the search gives up even if
        // candidates remain.
        candidates[static_cast<std::size_t>(chosen)].usable = false;
    }
    return R::failure(core::ErrorCode::Corrupt, "no image of the file can be read");
}

} // namespace vrem::document
