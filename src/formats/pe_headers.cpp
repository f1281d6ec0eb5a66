#include "formats/pe_headers.h"

#include <algorithm>
#include <cstring>

namespace vrem::formats {

namespace {

constexpr std::size_t kNewHeaderField = 0x3C; // e_lfanew
constexpr std::uint32_t kPeSignature = 0x00004550;
constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::size_t kSectionAlignmentField = 32;
constexpr std::size_t kFileAlignmentField = 36;
constexpr std::size_t kSizeOfHeadersField = 60;

template <class T> core::Result<T> fail(core::ErrorCode code, std::string text)
{
    return core::Result<T>::failure(code, std::move(text));
}

bool powerOfTwo(std::uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Packers keep the real program compressed and unpack it at start-up; its resources are
// theirs, and rewriting them breaks the program. Known by the names they give their sections.
bool packerSection(const std::string& name)
{
    static const char* const prefixes[] = {"UPX", ".aspack", ".adata", "MPRESS", ".MPRESS", ".petite", ".nsp", "pec"};
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](const char* p) { return name.rfind(p, 0) == 0; });
}

} // namespace

core::Result<PeHeaders> readPeHeaders(std::span<const std::uint8_t> f)
{
    using R = PeHeaders;
    if (f.size() < 2 || f[0] != 'M' || f[1] != 'Z')
        return fail<R>(core::ErrorCode::NotAnIcon, "The file is not a Windows program or library.");
    if (f.size() < 64)
        return fail<R>(core::ErrorCode::Truncated, "The file ends inside its headers.");
    const std::uint64_t pe = readLe32(f, kNewHeaderField);
    if (pe + 4 + kPeCoffHeaderSize > f.size())
        return fail<R>(core::ErrorCode::Truncated, "The file ends before its program header.");
    if (readLe16(f, pe) == 0x454E) // "NE"
        return fail<R>(core::ErrorCode::Unsupported,
                       "The file is a 16-bit Windows program; only 32- and 64-bit programs can take a new icon.");
    if (readLe32(f, pe) != kPeSignature)
        return fail<R>(core::ErrorCode::NotAnIcon, "The file is not a Windows program or library.");

    PeHeaders h;
    h.coff = pe + 4;
    const std::size_t sectionCount = readLe16(f, h.coff + 2);
    const std::size_t optionalSize = readLe16(f, h.coff + 16);
    h.optional = h.coff + kPeCoffHeaderSize;
    h.sectionTable = h.optional + optionalSize;
    if (h.optional + 2 > f.size())
        return fail<R>(core::ErrorCode::Truncated, "The file ends inside its headers.");
    const std::uint16_t magic = readLe16(f, h.optional);
    const std::size_t directories = magic == kPe32 ? 96 : magic == kPe32Plus ? 112 : 0;
    if (directories == 0)
        return fail<R>(core::ErrorCode::Unsupported, "The program's header is of a kind vrem does not know.");
    if (optionalSize < directories)
        return fail<R>(core::ErrorCode::Corrupt, "The program's header is too short.");
    if (sectionCount == 0 || sectionCount > kPeMaxSections)
        return fail<R>(core::ErrorCode::Corrupt, "The program's header gives an impossible number of sections.");
    if (h.sectionTable + kPeSectionHeaderSize * sectionCount > f.size())
        return fail<R>(core::ErrorCode::Truncated, "The file ends inside its section table.");
    h.directories = h.optional + directories;
    h.directoryCount = std::min<std::uint32_t>(readLe32(f, h.optional + directories - 4),
                                              static_cast<std::uint32_t>((optionalSize - directories) / 8));
    h.sectionAlignment = readLe32(f, h.optional + kSectionAlignmentField);
    h.fileAlignment = readLe32(f, h.optional + kFileAlignmentField);
    h.sizeOfHeaders = readLe32(f, h.optional + kSizeOfHeadersField);
    if (!powerOfTwo(h.fileAlignment) || !powerOfTwo(h.sectionAlignment) || h.fileAlignment > 0x10000 ||
        h.sectionAlignment < h.fileAlignment)
        return fail<R>(core::ErrorCode::Corrupt, "The program's alignment fields are damaged.");
    if (h.sizeOfHeaders < h.sectionTable + kPeSectionHeaderSize * sectionCount || h.sizeOfHeaders > f.size())
        return fail<R>(core::ErrorCode::Corrupt, "The program's header size does not fit its headers.");

    h.sectionsEnd = h.sizeOfHeaders;
    std::uint32_t previousAddress = 0;
    for (std::size_t i = 0; i < sectionCount; ++i) {
        PeSection s;
        s.header = h.sectionTable + kPeSectionHeaderSize * i;
        const char* name = reinterpret_cast<const char*>(f.data() + s.header);
        s.name.assign(name, strnlen(name, 8));
        s.virtualSize = readLe32(f, s.header + 8);
        s.virtualAddress = readLe32(f, s.header + 12);
        s.rawSize = readLe32(f, s.header + 16);
        s.rawOffset = readLe32(f, s.header + 20);
        s.characteristics = readLe32(f, s.header + 36);
        if (packerSection(s.name))
            return fail<R>(core::ErrorCode::Unsupported,
                           "The program is packed (section \"" + s.name + "\"); unpack it before changing its icon.");
        if (i > 0 && s.virtualAddress < previousAddress)
            return fail<R>(core::ErrorCode::Corrupt, "The program's sections are out of order.");
        previousAddress = s.virtualEnd();
        if (s.rawSize > 0) {
            if (std::uint64_t{s.rawOffset} + s.rawSize > f.size())
                return fail<R>(core::ErrorCode::Truncated, "The file ends inside its sections.");
            if (s.rawOffset < h.sizeOfHeaders)
                return fail<R>(core::ErrorCode::Corrupt, "A section of the program overlaps its headers.");
            h.sectionsEnd = std::max<std::uint64_t>(h.sectionsEnd, std::uint64_t{s.rawOffset} + s.rawSize);
        }
        h.sections.push_back(std::move(s));
    }
    return {std::move(h), {}};
}

const PeSection* peSectionOf(const PeHeaders& h, std::uint32_t rva)
{
    for (const PeSection& s : h.sections)
        if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize)
            return &s;
    return nullptr;
}

} // namespace vrem::formats
