#pragma once
// Running vrem-cli as a user does, in a throw-away folder, and reading what it wrote with
// icoutils' icotool, which shares no code with it.

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace clitest {

using Bytes = std::vector<std::uint8_t>;

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Built with AddressSanitizer: runs take longer, and the sanitizer reserves far more address
// space than it uses, so address-space limits cannot apply.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// Limits vrem-cli runs under, as `ulimit -f` and `ulimit -v` set them; 0: none.
struct Limits {
    std::uint64_t fileSize = 0;
    std::uint64_t addressSpace = 0;
};

class CliTest : public ::testing::Test {
protected:
    // vrem-cli with these arguments, in the temporary folder; `environment` adds NAME=VALUE pairs.
    CliRun cli(const QStringList& args, Limits limits = {}, const QStringList& environment = {}) const;
    QString path(const QString& name) const { return m_dir.filePath(name); }
    void writeFile(const QString& name, const Bytes& bytes) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;
    Bytes readFile(const QString& name) const;
    // A PNG file of the picture; returns its path.
    QString savePng(const QString& name, const QImage& image) const;
    // Every image of an icon or cursor as icotool extracts it, in file order.
    std::vector<QImage> icotoolImages(const QString& file) const;

    QTemporaryDir m_dir;
};

// size x size in four quadrants: red top left, green top right, blue bottom left, clear
// bottom right; sides divisible by 2 keep the quadrants exact when halved.
QImage quadrants(int width, int height);
// The colour at the centre of each quadrant, with alpha, for pictures of any size.
QRgb quadrantColour(const QImage& image, int quadrant);

// A 32-bit program holding these icon and cursor groups, each made of the images of an .ico or
// .cur file, and one small resource of each of `otherTypes`. A name of digits is a number,
// anything else a string name.
struct PeGroup {
    std::u16string name;
    Bytes ico; // an .ico file, or a .cur file for a cursor group
    bool cursor = false;
};
Bytes buildPe(const std::vector<PeGroup>& groups, const std::vector<std::uint16_t>& otherTypes = {});

} // namespace clitest
