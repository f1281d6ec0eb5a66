/*
 * Answers questions about file kinds by scanning one constant table, built on first use and never
 * changed afterwards. Lookups by extension, path or id return pointers into that table, so callers
 * own nothing and the pointers stay valid while the program runs. The list builders walk the same
 * rows and filter them by group or capability bit, which makes row order the order of their
 * output.
 */
#include "document/file_formats.h"

#include <array>

#include <QFileInfo>

namespace vrem::document {

namespace {

QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromLatin1(item);
    return out;
}

// Row order must follow the Format enumerators, because fileFormat() uses the enumerator's value
// as the index: Format::Png is 7 and finds the eighth row. A format added to the enum needs its
// row at the same position and a larger array size.
const std::array<FileFormat, 16>& table()
{
    // The bits shared by formats that hold several images; a row adds its own on top.
    constexpr unsigned family = Opens | SeveralSizes | Alpha;
    static const std::array<FileFormat, 16> formats = {{
        {Format::Icon, "ico", "Windows icon", list({"ico"}), list({"image/vnd.microsoft.icon", "image/x-icon"}),
         family | Converts | EditorSaves | Associated, OpenGroup::Family, 256},
        {Format::Cursor, "cur", "Windows cursor", list({"cur"}), list({"image/x-win-bitmap"}),
         family | Hotspot | Converts | EditorSaves | Associated, OpenGroup::Family, 256},
        {Format::AnimatedCursor, "ani", "Windows animated cursor", list({"ani"}),
         list({"application/x-navi-animation"}),
         family | Hotspot | Frames | Steps | Converts | EditorSaves | Associated, OpenGroup::Family, 256},
        {Format::Bitmap, "bmp", "Bitmap", list({"bmp"}), list({"image/bmp"}), Opens | Converts | EditorSaves,
         OpenGroup::Bitmap, 0},
        {Format::Jpeg, "jpg", "JPEG picture", list({"jpg", "jpeg"}), list({"image/jpeg"}), Opens,
         OpenGroup::OtherPicture, 0},
        {Format::Gif, "gif", "GIF animation", list({"gif"}), list({"image/gif"}), Opens | Converts | Frames,
         OpenGroup::OtherPicture, 0},
        {Format::Metafile, "wmf", "Windows metafile", list({"wmf"}), list({"image/wmf"}), Opens,
         OpenGroup::OtherPicture, 0},
        {Format::Png, "png", "PNG picture", list({"png"}), list({"image/png"}), Opens | Converts | Alpha,
         OpenGroup::OtherPicture, 0},
        {Format::Webp, "webp", "WebP picture", list({"webp"}), list({"image/webp"}), Opens | Alpha | Frames,
         OpenGroup::OtherPicture, 0},
        {Format::Tiff, "tif", "TIFF picture", list({"tif", "tiff"}), list({"image/tiff"}), Opens | Alpha,
         OpenGroup::OtherPicture, 0},
        {Format::Targa, "tga", "Targa picture", list({"tga"}), list({"image/x-tga"}), Opens | Alpha,
         OpenGroup::OtherPicture, 0},
        {Format::Xpm, "xpm", "X pixmap", list({"xpm"}), list({"image/x-xpixmap"}), Opens, OpenGroup::OtherPicture, 0},
        {Format::Svg, "svg", "SVG drawing", list({"svg"}), list({"image/svg+xml"}), Opens | Alpha,
         OpenGroup::OtherPicture, 0},
        // X cursor themes name their files without an extension; the editor knows them by content.
        {Format::Xcursor, "xcursor", "X cursor", {}, list({"image/x-xcursor"}),
         family | Hotspot | Frames | Converts | Associated, OpenGroup::None, 0x7fff},
        {Format::Icns, "icns", "Apple icon", list({"icns"}), list({"image/x-icns"}),
         family | Converts | EditorSaves | Associated, OpenGroup::Family, 1024},
        {Format::Program, "exe", "Windows program or library", list({"exe", "dll", "ocx", "cpl", "scr", "icl", "mui"}),
         list({"application/x-ms-dos-executable", "application/x-msdownload"}), Opens, OpenGroup::None, 256},
    }};
    return formats;
}

} // namespace

QString FileFormat::patterns() const
{
    QStringList out;
    for (const QString& e : extensions)
        out << QStringLiteral("*.") + e;
    return out.join(QLatin1Char(' '));
}

std::span<const FileFormat> fileFormats()
{
    return table();
}

const FileFormat& fileFormat(Format format)
{
    return table()[static_cast<std::size_t>(format)];
}

const FileFormat* formatOfExtension(const QString& extension)
{
    // Strips one leading dot and folds case, so ".ICO" becomes "ico", the form the table stores.
    // An empty result is turned away next.
    const QString e = (extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension).toLower();
    if (e.isEmpty())
        return nullptr;
    for (const FileFormat& f : table())
        if (f.extensions.contains(e))
            return &f;
    return nullptr;
}

const FileFormat* formatOfPath(const QString& path)
{
    // QFileInfo::suffix() is the text after the last dot, so "a.b.PNG" gives "PNG". A name without
    // a dot gives an empty suffix and so a null result.
    return formatOfExtension(QFileInfo(path).suffix());
}

const FileFormat* formatNamed(const QString& id)
{
    // Ids are tried first, then extensions: "jpeg" is no id but is still found as an extension of
    // "jpg". "xcursor" can be found by its id alone, as its row lists no extension.
    const QString name = id.toLower();
    for (const FileFormat& f : table())
        if (name == QLatin1String(f.id))
            return &f;
    return formatOfExtension(name);
}

QString openPatterns(OpenGroup group)
{
    QStringList out;
    for (const FileFormat& f : table())
        if (f.group == group)
            out << f.patterns();
    return out.join(QLatin1Char(' '));
}

QStringList associatedMimeTypes()
{
    QStringList out;
    for (const FileFormat& f : table())
        if (f.can(Associated))
            out << f.mimeTypes;
    return out;
}

QString formatIds(Capability capability)
{
    // For EditorSaves this yields "ico|cur|ani|bmp|icns".
    QStringList out;
    for (const FileFormat& f : table())
        if (f.can(capability))
            out << QLatin1String(f.id);
    return out.join(QLatin1Char('|'));
}

bool isPictureFile(const QString& path)
{
    const FileFormat* f = formatOfPath(path);
    // Steps is set for the animated cursor alone, so "a.ani" is refused while "a.gif" and "a.webp"
    // pass although they have Frames. Programs drop out through OpenGroup::None, and an unknown
    // extension through the null pointer.
    return f && f->group != OpenGroup::None && !f->can(Steps);
}

bool isWindowsProgram(const QString& path)
{
    const FileFormat* f = formatOfPath(path);
    // Decided by the extension, without opening the file: "shell32.dll" counts, as "dll" belongs
    // to the Program row.
    return f && f->format == Format::Program;
}

} // namespace vrem::document
