#include "fast_path.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "lean/atomic_write.h"
#include "lean/file_uri.h"
#include "lean/icon_core.h"
#include "lean/icon_write.h"
#include "lean/png_read.h"
#include "lean/png_write.h"
#include "lean/thumbnail.h"

namespace vrem::cli {

namespace {

// Icons and the pictures made into them are small; a larger file is the commands' to map.
constexpr off_t kMaxFastInput = 16 << 20;

// The whole of a regular file, or nothing.
std::optional<std::vector<std::uint8_t>> readSmallFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= kMaxFastInput) {
        std::vector<std::uint8_t> data(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        if (done == data.size())
            bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

// A path as the commands take it: not an option, not standard input or output, not a URI.
bool plainFileArgument(const std::string& arg)
{
    return !arg.empty() && arg[0] != '-' && strncasecmp(arg.c_str(), "file:", 5) != 0;
}

// 1 to `most`, in plain digits.
std::optional<int> plainNumber(const std::string& text, int most)
{
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int v = std::stoi(text);
    if (v < 1 || v > most)
        return std::nullopt;
    return v;
}

std::string lowerExtension(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

// One option with a value, in any of the forms the commands take ("-s 48", "-s48",
// "--size 48", "--size=48"); false when `args[i]` is not that option.
bool optionValue(const std::vector<std::string>& args, std::size_t& i, char shortName, const char* longName,
                 std::optional<std::string>& value)
{
    const std::string& arg = args[i];
    const std::string longForm = std::string("--") + longName;
    std::optional<std::string> found;
    if (arg == longForm || (arg.size() == 2 && arg[0] == '-' && arg[1] == shortName)) {
        if (i + 1 >= args.size())
            return false;
        found = args[++i];
    } else if (arg.rfind(longForm + "=", 0) == 0) {
        found = arg.substr(longForm.size() + 1);
    } else if (arg.size() > 2 && arg[0] == '-' && arg[1] == shortName) {
        found = arg.substr(2);
    } else {
        return false;
    }
    if (value) // given twice: the commands decide which counts
        return false;
    value = found;
    return true;
}

std::optional<int> thumbnail(const std::vector<std::string>& args)
{
    std::optional<std::string> size;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (optionValue(args, i, 's', "size", size))
            continue;
        // File managers hand over paths (%i) or URIs (%u).
        const auto local = lean::isFileUri(args[i]) ? lean::localPathOfFileUri(args[i]) : args[i];
        if (!local || !plainFileArgument(*local))
            return std::nullopt;
        positional.push_back(*local);
    }
    if (!size || positional.size() != 2)
        return std::nullopt;
    const auto side = plainNumber(*size, lean::kMaxReadableSide);
    if (!side)
        return std::nullopt;
    const auto file = readSmallFile(positional[0]);
    if (!file)
        return std::nullopt;
    const auto picture = lean::fileThumbnail(*file, *side);
    if (!picture)
        return std::nullopt;
    const std::vector<std::uint8_t> png = lean::encodePng(*picture);
    // Not forced to disk, as the commands write thumbnails: the file manager reads it at once.
    if (png.empty() || lean::writeFileAtomically(positional[1], png, false) != lean::WriteOutcome::Written)
        return std::nullopt;
    return 0;
}

std::optional<int> convert(const std::vector<std::string>& args)
{
    std::optional<std::string> output;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (optionValue(args, i, 'o', "output", output))
            continue;
        if (!plainFileArgument(args[i]))
            return std::nullopt;
        positional.push_back(args[i]);
    }
    if (!output || positional.size() != 1 || !plainFileArgument(*output))
        return std::nullopt;
    const std::string extension = lowerExtension(*output);
    if (extension != "ico" && extension != "cur")
        return std::nullopt;
    const auto file = readSmallFile(positional[0]);
    if (!file || !lean::isPng(*file))
        return std::nullopt;
    const auto picture = lean::readPngExactly(*file);
    if (!picture || picture->width > 256 || picture->height > 256)
        return std::nullopt;
    // A plain 8-bit RGBA PNG is stored as it came when it is stored as PNG.
    const std::span<const std::uint8_t> own =
        lean::isPlainRgbaPng(*file) ? std::span<const std::uint8_t>(*file) : std::span<const std::uint8_t>();
    const auto icon = lean::singleImageIcon(*picture, own, extension == "cur" ? formats::IconKind::Cursor
                                                                               : formats::IconKind::Icon);
    if (icon.empty() || lean::writeFileAtomically(*output, icon, true) != lean::WriteOutcome::Written)
        return std::nullopt;
    return 0;
}

} // namespace

std::optional<int> runFastPath(int argc, char* argv[])
{
    if (argc < 2)
        return std::nullopt;
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "thumbnail")
        return thumbnail(args);
    if (command == "convert")
        return convert(args);
    return std::nullopt;
}

} // namespace vrem::cli
