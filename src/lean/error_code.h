#pragma once
// What failed, as every error of vrem states it; shared by the Qt-free readers of vrem-cli's
// fast path and the rest of the program.

namespace vrem::core {

// The numbers are shown to the user ("Error # 8 - ...") where there is no system error number,
// so existing codes keep their values.
enum class ErrorCode {
    None,
    BadArgument,      // the caller asked for something the format cannot hold
    UnsupportedDepth, // a bit depth the writer does not produce
    NotAnIcon,        // the bytes are not an icon or cursor file
    NoImages,         // a valid directory that lists no images
    Truncated,        // the bytes end before the data they announce
    Corrupt,          // header fields that contradict each other or the file
    Unsupported,      // a well-formed variant this reader does not decode
    Io,               // a file could not be read or written; systemError says why where known
    TooLarge,         // reading it would take more memory than the budget allows
    NotAPicture,      // none of the picture readers could read it; the text is theirs
    UnsuitableScreen, // the screen is too small or has too few colours for the editor
};

} // namespace vrem::core
