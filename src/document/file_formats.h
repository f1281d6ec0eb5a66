#pragma once
// The one list of the file kinds vrem reads and writes: their names, extensions and MIME types,
// and what each can hold. The open and save filters, vrem-cli's --format, the desktop entry's and
// the thumbnailer's MIME types and the help text are all made from it.

#include <optional>
#include <span>

#include <QString>
#include <QStringList>

namespace vrem::document {

enum class Format {
    Icon,
    Cursor,
    AnimatedCursor,
    Bitmap,
    Jpeg,
    Gif,
    Metafile,
    Png,
    Webp,
    Tiff,
    Targa,
    Xpm,
    Svg,
    Xcursor,
    Icns,
    Program,
};

// What a format can hold or what vrem does with it.
enum Capability : unsigned {
    Opens = 1u << 0,        // the editor opens it (a program: its icon is extracted)
    Converts = 1u << 1,     // vrem-cli convert writes it
    EditorSaves = 1u << 2,  // the editor's Save As writes it
    SeveralSizes = 1u << 3, // a family of images of several sizes
    Alpha = 1u << 4,        // partly transparent pixels
    Hotspot = 1u << 5,
    Frames = 1u << 6,       // an animation's frames with their times
    Steps = 1u << 7,        // a sequence that replays frames
    Associated = 1u << 8,   // the desktop opens it with the editor and thumbnails it with vrem-cli
};

// How the open dialog groups the kinds it reads.
enum class OpenGroup { Family, Bitmap, OtherPicture, None };

struct FileFormat {
    Format format;
    const char* id;        // vrem-cli's --format name
    const char* name;      // English, for help texts
    QStringList extensions; // lower case; the first is the one written; none for an X cursor
    QStringList mimeTypes;  // the first is the main one
    unsigned capabilities;
    OpenGroup group;
    int maxSide;            // largest side an image of it can have, 0 when unbounded

    bool can(Capability c) const { return (capabilities & c) != 0; }
    QString extension() const { return extensions.isEmpty() ? QString() : extensions.front(); }
    // "*.ico *.cur"
    QString patterns() const;
};

// Every format, in the order the open dialog lists them.
std::span<const FileFormat> fileFormats();
const FileFormat& fileFormat(Format format);

// The format of an extension ("ico", ".ICO"), if it is one vrem knows.
const FileFormat* formatOfExtension(const QString& extension);
// The format of a path's extension.
const FileFormat* formatOfPath(const QString& path);
// The format vrem-cli's --format names ("ico", "xcursor").
const FileFormat* formatNamed(const QString& id);

// The patterns of every format of a group, in list order: "*.ico *.cur *.ani".
QString openPatterns(OpenGroup group);
// The MIME types the desktop hands to the editor and the thumbnailer.
QStringList associatedMimeTypes();
// The --format names of the formats with this capability, joined by "|".
QString formatIds(Capability capability);

// Whether a path names a picture the editor opens by itself (not an animation, not a program).
bool isPictureFile(const QString& path);
// Whether a path names a Windows program or library whose icon can be extracted.
bool isWindowsProgram(const QString& path);

} // namespace vrem::document
