/*
 * Checks the RIFF walker, header reader and writer against byte layouts put together from small
 * test helpers. A walk goes over the chunks between two offsets and returns the chunks, the faults
 * it met and the offset where it stopped; describe() turns that into one line of text, so a whole
 * result is compared at once. Nested lists are entered by handing a chunk of one walk to
 * walkRiffList, and offsets stay those of the whole file at every depth. The writer's output must
 * equal the helper-built bytes and then walk back to the same chunks.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "formats/ani_format.h"
#include "formats/riff.h"
#include "support/riff.h"

using namespace vrem::formats;
using vrem::test::chunk;
using vrem::test::dwords;
using vrem::test::joined;
using vrem::test::RiffBytes;

namespace {

RiffBytes cat(std::initializer_list<RiffBytes> parts)
{
    return joined("", parts);
}

// A walk in one line: its chunks (size, "+" when padded), its faults and where it ended.
std::string describe(const RiffWalk& walk)
{
    std::string s;
    // The offset shown is that of the chunk's header: 3 data bytes at 0 take 8 + 3 + 1 bytes with
    // the pad, so the next chunk appears at 12.
    for (const RiffChunk& c : walk.chunks)
        s += printableRiffId(c.id) + " " + std::to_string(c.data.size()) + (c.padded ? "+" : "") + "@" +
             std::to_string(c.offset) + ", ";
    s += "|";
    for (const RiffFault& f : walk.faults) {
        // There is no default branch: a kind added without a case here would print only its
        // identifier and offset.
        switch (f.kind) {
        case RiffFault::Kind::ChunkPastList:
            s += " past-list ";
            break;
        case RiffFault::Kind::ChunkPastEnd:
            s += " past-end ";
            break;
        case RiffFault::Kind::MissingPad:
            s += " no-pad ";
            break;
        case RiffFault::Kind::StrayBytes:
            // Fewer bytes than a header needs have no identifier, so their count is printed
            // instead, as in "stray 5 @16".
            s += " stray " + std::to_string(f.bytes) + " ";
            break;
        }
        s += printableRiffId(f.id) + "@" + std::to_string(f.offset) + ",";
    }
    return s + " | end " + std::to_string(walk.end);
}

} // namespace

// Where the given end is 100 the bytes run out first, so the walk must stop at their size, even
// after a fault.
TEST(RiffWalk, HostileLayouts)
{
    const RiffBytes odd{1, 2, 3};
    const RiffBytes eight(8, 7);
    // The first option tells which identifiers are known, which decides whether a pad is missing;
    // the second lets a chunk run past the end of its list, though still not past the bytes.
    const RiffWalkOptions ani{isAniChunkId, false};
    const RiffWalkOptions overrun{nullptr, true};
    struct Case {
        const char* what;
        RiffBytes bytes;
        std::size_t end; // of the walk, which starts at 0
        RiffWalkOptions options;
        const char* walk;
    };
    // In the misread case the first "icon" ends at 11 and the assumed pad moves the walk to 12.
    // The identifier is then "con" plus the size byte 8, shown as "?", and the size is made of
    // three zeros and the first data byte 7: 0x07000000, far past the end.
    const Case cases[] = {
        {"sound, an odd chunk padded", cat({chunk("abcd", odd), chunk("efgh", eight)}), 100, {},
         "abcd 3+@0, efgh 8@12, | | end 28"},
        {"odd size without pad at the end of the file", cat({chunk("abcd", eight), chunk("efgh", odd, false)}), 100,
         {}, "abcd 8@0, efgh 3@16, | no-pad efgh@16, | end 27"},
        {"size 0xFFFFFFFF", cat({chunk("abcd", eight), joined("huge", {dwords({0xFFFFFFFF, 0})})}), 100, overrun,
         "abcd 8@0, | past-end huge@16, | end 28"},
        {"size one past the bytes", cat({chunk("abcd", RiffBytes{}), joined("cut?", {dwords({9}), eight})}), 100,
         overrun, "abcd 0@0, | past-end cut?@8, | end 24"},
        // The list ends 4 bytes into "efgh": refused as it stands, taken whole when the list's size
        // may be short.
        {"list size smaller than its contents", cat({chunk("abcd", eight), chunk("efgh", eight)}), 28, {},
         "abcd 8@0, | past-end efgh@16, | end 28"},
        {"list size smaller than its contents, overrun taken", cat({chunk("abcd", eight), chunk("efgh", eight)}), 28,
         overrun, "abcd 8@0, efgh 8@16, | past-list efgh@16, | end 32"},
        {"trailing bytes", cat({chunk("abcd", eight), RiffBytes{9, 9, 9, 9, 9}}), 100, {},
         "abcd 8@0, | stray 5 @16, | end 21"},
        {"header of a chunk cut short", RiffBytes{'a', 'b', 'c', 'd', 1, 0, 0}, 100, {}, "| stray 7 @0, | end 7"},
        {"nothing to walk", RiffBytes{}, 100, {}, "| | end 0"},
        // Without a pad byte the next chunk starts right after odd data. Only the identifiers of
        // the file tell that apart; otherwise the pad is assumed and the next chunk misread.
        {"missing pad before a known identifier", cat({chunk("icon", odd, false), chunk("icon", eight)}), 100, ani,
         "icon 3@0, icon 8@11, | no-pad icon@0, | end 27"},
        {"missing pad, no identifiers known", cat({chunk("icon", odd, false), chunk("icon", eight)}), 100, {},
         "icon 3+@0, | past-end con?@12, | end 27"},
        {"pad byte before a known identifier", cat({chunk("icon", odd), chunk("icon", eight)}), 100, ani,
         "icon 3+@0, icon 8@12, | | end 28"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(walkRiffChunks(c.bytes, 0, c.end, c.options)), c.walk) << c.what;
}

TEST(RiffWalk, NestedListsAndTheirTypes)
{
    const RiffBytes odd{1, 2, 3};
    // The INFO list at 12 holds 4 + 12 bytes and ends at 36, "anih" ends at 48, and the "fram"
    // list holds 4 + 12 + 12 = 28 and ends at 84. The last list has 2 bytes, too few for a type.
    const RiffBytes file = chunk(
        "RIFF", joined("ACON", {chunk("LIST", joined("INFO", {chunk("INAM", odd)})), chunk("anih", dwords({36})),
                                chunk("LIST", joined("fram", {chunk("icon", odd), chunk("LIST", joined("fram", {}))})),
                                chunk("LIST", RiffBytes{'a', 'b'})}));
    const auto riff = readRiffHeader(file);
    ASSERT_TRUE(riff);
    EXPECT_EQ(riff->form, "ACON");
    EXPECT_EQ(riff->end, file.size());
    // The first chunk follows the 12 bytes of "RIFF", size and form.
    const RiffWalk top = walkRiffChunks(file, 12, riff->end);
    ASSERT_EQ(describe(top), "LIST 16@12, anih 4@36, LIST 28@48, LIST 2@84, | | end 94");
    EXPECT_EQ(riffListType(top.chunks[0]), "INFO");
    EXPECT_EQ(riffListType(top.chunks[1]), ""); // not a list
    EXPECT_EQ(riffListType(top.chunks[3]), ""); // too short to have a type
    EXPECT_EQ(describe(walkRiffList(file, top.chunks[0])), "INAM 3+@24, | | end 36");
    // Contents would start at 84 + 12 = 96, beyond the list's end at 94; the walk has to stay at
    // 94 and report no fault.
    EXPECT_EQ(describe(walkRiffList(file, top.chunks[3])), "| | end 94");

    const RiffWalk frames = walkRiffList(file, top.chunks[2]);
    ASSERT_EQ(describe(frames), "icon 3+@60, LIST 4@72, | | end 84");
    EXPECT_EQ(riffListType(frames.chunks[1]), "fram");
    // A list with nothing but its type is empty, not broken: it starts and ends at 84.
    EXPECT_EQ(describe(walkRiffList(file, frames.chunks[1])), "| | end 84");
}

TEST(RiffHeader, SizesFromTheFileAreKeptWithinIt)
{
    const RiffBytes body = joined("ACON", {chunk("anih", dwords({36}))});
    // Eleven bytes, one short of a full header. The next line has enough bytes but another
    // identifier.
    EXPECT_FALSE(readRiffHeader(RiffBytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'C', 'O'}));
    EXPECT_FALSE(readRiffHeader(joined("RIFX", {dwords({16}), body})));

    // 8 header bytes and a body of 4 + 12 give a declared end of 24; the four bytes appended next
    // make the file 28 long.
    RiffBytes file = chunk("RIFF", body);
    vrem::formats::appendLe32(file, 0xFFFFFFFF); // after the RIFF data
    const auto trailing = readRiffHeader(file);
    ASSERT_TRUE(trailing);
    EXPECT_EQ(trailing->declaredEnd, 24u);
    EXPECT_EQ(trailing->end, 24u);

    for (std::uint32_t size : {0xFFFFFFFFu, 0u}) {
        vrem::formats::storeLe16(file, 4, size & 0xFFFF);
        vrem::formats::storeLe16(file, 6, size >> 16);
        const auto h = readRiffHeader(file);
        ASSERT_TRUE(h);
        // The sum needs 64 bits: 8 + 0xFFFFFFFF would wrap to 7 in 32.
        EXPECT_EQ(h->declaredEnd, 8 + std::uint64_t{size});
        EXPECT_EQ(h->end, size ? file.size() : 12u) << size; // never past the bytes, never before the first chunk
    }
    // Control bytes and bytes above ASCII become "?", so a damaged identifier can still go into a
    // message.
    EXPECT_EQ(printableRiffId(std::string_view("a\x01\xFFz", 4)), "a??z");
}

TEST(RiffWriter, WritesWhatTheWalkerReadsBack)
{
    const RiffBytes odd{1, 2, 3};
    const RiffBytes even{4, 5};
    RiffBytes out;
    // The value returned by begin is what the matching end call needs; the inner list is ended
    // before the outer one, since the outer size includes it.
    const std::size_t riff = beginRiffList(out, "RIFF", "TEST");
    appendRiffChunk(out, "abcd", odd);
    const std::size_t list = beginRiffList(out, "LIST", "fram");
    appendRiffChunk(out, "icon", even);
    appendRiffChunk(out, "icon", odd);
    endRiffChunk(out, list);
    const std::size_t text = beginRiffChunk(out, "INAM");
    // Data may also be appended directly between begin and end. These are 3 bytes, so ending the
    // chunk has to add the pad.
    out.insert(out.end(), {'h', 'i', 0});
    endRiffChunk(out, text);
    endRiffChunk(out, riff);

    // Odd chunks get their pad byte and every size counts what its chunk holds, pads included.
    const RiffBytes frames = chunk("LIST", joined("fram", {chunk("icon", even), chunk("icon", odd)}));
    EXPECT_EQ(out, chunk("RIFF", joined("TEST", {chunk("abcd", odd), frames, chunk("INAM", RiffBytes{'h', 'i', 0})})));

    const auto header = readRiffHeader(out);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->form, "TEST");
    const RiffWalk top = walkRiffChunks(out, 12, header->end);
    // The list's 26 is 4 for the type, 10 for the even icon and 12 for the odd one with its pad.
    ASSERT_EQ(describe(top), "abcd 3+@12, LIST 26@24, INAM 3+@58, | | end 70");
    EXPECT_EQ(describe(walkRiffList(out, top.chunks[1])), "icon 2@36, icon 3+@46, | | end 58");
    EXPECT_EQ(RiffBytes(top.chunks[0].data.begin(), top.chunks[0].data.end()), odd);
}
