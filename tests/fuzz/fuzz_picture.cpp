// The picture loader of vrem-cli: whatever a user hands it, an icon, a cursor or any picture
// kind Qt reads. It takes a path, so each input is written to one in-memory file; the path has
// no suffix, so the content decides, as for a file named without one.

#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>

#include "fuzz_check.h"
#include "document/picture_input.h"

using namespace vrem;

namespace {
int g_fd = -1;
QString g_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // vrem-cli reads pictures that need no GUI part under a plain core application; so does this.
    static QCoreApplication app(*argc, *argv);
    g_fd = memfd_create("vrem-fuzz-picture", 0);
    FUZZ_CHECK(g_fd >= 0);
    g_path = QStringLiteral("/proc/self/fd/%1").arg(g_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FUZZ_CHECK(ftruncate(g_fd, 0) == 0);
    FUZZ_CHECK(pwrite(g_fd, data, size, 0) == static_cast<ssize_t>(size));
    // vrem-cli starts Qt's GUI part for these; everything else must load without it.
    if (document::needsGuiToLoad(g_path))
        return 0;
    const auto pictures = document::loadPictures(g_path);
    if (!pictures.ok()) {
        FUZZ_CHECK(pictures.value.empty());
        return 0;
    }
    FUZZ_CHECK(!pictures.value.empty());
    for (const document::SourceImage& p : pictures.value)
        FUZZ_CHECK(!p.image.isNull() && p.image.format() == QImage::Format_ARGB32);
    const std::size_t largest = document::largestImage(pictures.value);
    FUZZ_CHECK(largest < pictures.value.size());
    return 0;
}
