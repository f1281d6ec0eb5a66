/*
 * Feeds sniffFileKind short runs of leading bytes and compares the kind it returns with the
 * expected one. The heads here that match no known signature, or stop partway through one, must
 * come out as Picture, even an empty head.
 */
#include <gtest/gtest.h>

#include "formats/file_kind.h"

using vrem::formats::FileKind;
using vrem::formats::sniffFileKind;

TEST(FileKind, TheFirstBytesDecideWhateverTheName)
{
    const struct {
        // Length counts as much as content: two bytes settle 'M', 'Z', while three bytes of "Xcur"
        // fall back to Picture.
        std::vector<std::uint8_t> head;
        FileKind kind;
    } cases[] = {
        {{0, 0, 1, 0, 1, 0}, FileKind::Icon},
        {{0, 0, 2, 0, 1, 0}, FileKind::Cursor},
        {{0, 0, 3, 0, 1, 0}, FileKind::Picture},  // no such directory type
        {{0, 0, 1, 1, 1, 0}, FileKind::Picture},  // the type is 16 bits
        {{1, 0, 1, 0}, FileKind::Picture},        // reserved must be 0
        {{0, 0, 1}, FileKind::Picture},           // too short for a type
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'C', 'O', 'N'}, FileKind::AnimatedCursor},
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, FileKind::Picture},
        {{'M', 'Z'}, FileKind::Program},
        {{'X', 'c', 'u', 'r', 16, 0, 0, 0}, FileKind::Xcursor},
        {{'X', 'c', 'u'}, FileKind::Picture},
        {{0x89, 'P', 'N', 'G'}, FileKind::Picture},
        {{}, FileKind::Picture},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sniffFileKind(c.head), c.kind) << ::testing::PrintToString(c.head);
}
