// The --help texts; the man page (vrem-cli.1) says the same at more length.

#include "commands.h"

namespace vrem::cli {

// Returns the text that --help prints, chosen by an exact, case-sensitive comparison with the
// command's name. Each text is one literal that the compiler joins from its lines, with a line
// break after every line but the last. The limits and defaults named in them are enforced in the
// command files and nothing links the two, so a change to an option has to be made in both places.
// A name without a branch falls through to the general text, so the result is never empty.
QString helpText(const QString& command)
{
    // The two usage lines mirror the split in runConvert: a final slash or an existing folder
    // selects one file per input, anything else a single file. The ranges repeat the checks of
    // readSettings: sides of 1 to 256, depths 1, 4, 8, 24 and 32 for icons and cursors, 24 for
    // .bmp, 24 or 32 for .png. "One per core" describes a run without --jobs, for which runConvert
    // passes 0 threads.
    if (command == QLatin1String("convert"))
        return QStringLiteral(
            "Usage: vrem-cli convert INPUT... -o OUTPUT [options]\n"
            "       vrem-cli convert INPUT... -o FOLDER/ [--format ico|cur|bmp|png|xcursor]\n"
            "                        [options]\n"
            "\n"
            "Turns pictures (icons, cursors, BMP, PNG, JPEG, GIF, WebP, TIFF, TGA, XPM, SVG, WMF)\n"
            "into an .ico, .cur, .bmp or .png file, chosen by OUTPUT's extension. Several --size\n"
            "values or several inputs make one icon of several images; each size takes the input\n"
            "image closest to it. An OUTPUT ending in / (or an existing folder) converts each\n"
            "input into its own file there, on every core.\n"
            "\n"
            "An OUTPUT without extension (or --format xcursor) is an X cursor: every size of a\n"
            "cursor with its hotspot, every step of an animated cursor with its time, and the\n"
            "--size values scaled from the largest image. An X cursor input (any name) gives\n"
            "a .cur of its sizes, or an .ani of its frames with their times.\n"
            "\n"
            "  -o, --output PATH        the file to write, or a folder ending in /\n"
            "  --depth 1|4|8|24|32      bits per pixel (default 32: colours and alpha; 1 to 24\n"
            "                           are the editor's own images; .bmp is always 24,\n"
            "                           .png 24 or 32)\n"
            "  -s, --size WxH|N         an image of that size, 1 to 256 (repeat for more);\n"
            "                           default: each picture's own size, at most 256\n"
            "  --transparent RRGGBB     pixels of this colour become transparent\n"
            "  --hotspot X,Y            a cursor's hotspot in pixels of its largest image,\n"
            "                           scaled to the others (default: the input cursor's own)\n"
            "  --fit fill|ratio         stretch to the size, or keep proportions (default)\n"
            "  --palette standard|image the colour table at 4 and 8 bits: the fixed one, or\n"
            "                           one made for each image (default: standard for one\n"
            "                           image, image for several)\n"
            "  --dither                 spread the colour error at 1, 4 and 8 bits\n"
            "  -f, --format EXT         the output type of a folder output (default ico)\n"
            "  -j, --jobs N             threads of a folder output (default: one per core)\n"
            "  --force                  replace the output even when it is read-only\n"
            "  --max-memory SIZE        what reading one file may take (default 256M)\n"
            "\n"
            "Images with a side of 256 are stored as PNG at 32 bits.\n"
            "Exit codes: 0 done, 1 some inputs failed, 2 bad usage.");
    // The names follow extractFile: setup.exe with the group MAINICON gives "setup-MAINICON.ico".
    // Characters other than letters, digits and "-", "_", "." and "+" become "_", and a repeated
    // name gets "-2", "-3" and so on, counted apart for icons and cursors. The remark on files
    // without icons matches the branch for NoImages, which writes a note and still returns
    // success.
    if (command == QLatin1String("extract"))
        return QStringLiteral(
            "Usage: vrem-cli extract FILE... -o FOLDER\n"
            "\n"
            "Writes every icon group of Windows programs and libraries (.exe, .dll, .ocx, .cpl,\n"
            ".scr, .icl; 32- and 16-bit) as an .ico file of all the group's images, named\n"
            "FILE-GROUP.ico after the file and the group (\"setup-MAINICON.ico\",\n"
            "\"shell32-3.ico\"), and every cursor group as FILE-GROUP.cur with its hotspots.\n"
            "\n"
            "  -o, --output FOLDER      where the icons and cursors go (created when missing)\n"
            "  -j, --jobs N             threads (default: one per core)\n"
            "  --force                  replace the output even when it is read-only\n"
            "  --max-memory SIZE        what reading one file may take (default 256M)\n"
            "\n"
            "A file without icons or cursors is noted on standard error and is no failure.\n"
            "Exit codes: 0 done, 1 some files could not be read or written, 2 bad usage.");
    // The interval is not stored as milliseconds. By the rule given in the text, the default 10
    // becomes 1 unit of 1/60 s, and 200 becomes 20 units, a third of a second. The order of the
    // arguments matters, because it is the order of the frames.
    if (command == QLatin1String("ani"))
        return QStringLiteral(
            "Usage: vrem-cli ani -o OUT.ani [--interval MS] FRAME.cur...\n"
            "\n"
            "Writes an animated cursor of the frames (cursor or icon files, in the order given),\n"
            "as the editor's animated-cursor builder writes it.\n"
            "\n"
            "  -o, --output PATH        the animated cursor to write\n"
            "  -i, --interval MS        the builder's time interval (default 10); the file stores\n"
            "                           a tenth of it in 1/60 s, at least 1\n"
            "  --force                  replace the output even when it is read-only\n"
            "  --max-memory SIZE        what reading one file may take (default 256M)\n"
            "\n"
            "Exit codes: 0 done, 1 a frame could not be read or the file written, 2 bad usage.");
    // The keys and their order are those that describe and infoFile print, so a change there has
    // to be repeated here. Indexes, frames and steps count from 1. For programs the index runs on
    // from group to group, which makes it the number that render --index expects. JIFFIES are
    // units of 1/60 s, while the delay of X cursors is in milliseconds.
    if (command == QLatin1String("info"))
        return QStringLiteral(
            "Usage: vrem-cli info FILE...\n"
            "\n"
            "One line per image of icons, cursors, animated cursors, X cursors and programs:\n"
            "  FILE: index=N width=W height=H depth=D format=bmp|png [hotspot=X,Y]\n"
            "  FILE: frame=F index=N ... hotspot=X,Y rate=JIFFIES     (animated cursors)\n"
            "  FILE: icon=GROUP index=N ...                   (programs and libraries,\n"
            "  FILE: cursor=GROUP index=N ... hotspot=X,Y      N counting through the file)\n"
            "  FILE: index=N size=S width=W height=H hotspot=X,Y delay=MS    (X cursors)\n"
            "An image that cannot be decoded adds unreadable=\"REASON\".\n"
            "\n"
            "  --max-memory SIZE        what reading one file may take (default 256M)\n"
            "\n"
            "Exit codes: 0 done, 1 some files could not be read, 2 bad usage.");
    // The defaults are set in the branches of runRender: the largest readable image for icons,
    // cursors and programs, the first for everything else. For an animated cursor the number
    // selects a stored frame, not a step of the playing order, so a frame shown twice still has
    // one number.
    if (command == QLatin1String("render"))
        return QStringLiteral(
            "Usage: vrem-cli render FILE -o OUT.png [--index N]\n"
            "\n"
            "Decodes one image to PNG with its alpha: image N of an icon, cursor or Windows\n"
            "program (as info counts them; default the largest), frame N of an animated cursor\n"
            "(default 1), image N of an X cursor (default 1), or any other picture the editor\n"
            "opens.\n"
            "\n"
            "  -o, --output PATH        the PNG file to write\n"
            "  -i, --index N            the image or frame, from 1\n"
            "  --force                  replace the output even when it is read-only\n"
            "  --max-memory SIZE        what reading one file may take (default 256M)\n"
            "\n"
            "Exit codes: 0 done, 1 the file or image could not be read, 2 bad usage.");
    // Has to stay last and without a condition: it answers the empty command and any name not
    // matched above. --force and --max-memory are explained here for the whole program; they are
    // absent from the option lists that convert, extract, info and render hand to parseArgs.
    return QStringLiteral(
        "Usage: vrem-cli COMMAND [options] [FILE...]\n"
        "\n"
        "Batch work on Windows icons, cursors and animated cursors, with the codecs of the\n"
        "vrem editor. Needs no display.\n"
        "\n"
        "Commands:\n"
        "  convert   pictures to .ico, .cur, .bmp, .png or X cursors (one file, or each into\n"
        "            a folder); X cursors to .cur or .ani\n"
        "  extract   the icons and cursors of Windows programs and libraries\n"
        "  ani       an animated cursor from cursor files\n"
        "  info      the images of icons, cursors, animated and X cursors, one line each\n"
        "  render    one image or frame to PNG\n"
        "\n"
        "  vrem-cli COMMAND --help   the command's options\n"
        "  vrem-cli --version        the version\n"
        "\n"
        "Outputs are written whole or not at all: a failed write keeps the old file. A\n"
        "read-only output is replaced only with --force; a symlink's target is replaced.\n"
        "Each file read may take up to 256 MiB for its images; --max-memory SIZE (64M, 2G)\n"
        "sets another limit.\n"
        "\n"
        "Exit codes: 0 done, 1 some inputs failed, 2 bad usage.");
}

} // namespace vrem::cli
