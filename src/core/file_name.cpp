/*
 * Turns file names from bytes into QString and back without losing bytes that are not UTF-8.
 * Decoding walks the bytes one sequence at a time and escapes a single byte wherever none is
 * valid; encoding writes the escapes back as bytes and the rest as UTF-8. Listing a folder needs
 * both directions: the folder's name is encoded to open it, and its entries are decoded.
 */
#include "core/file_name.h"

#include <algorithm>

#include <dirent.h>

namespace vrem::core {

namespace {

constexpr char16_t kEscapeFirst = 0xDC80, kEscapeLast = 0xDCFF;

bool isEscape(QChar c)
{
    return c.unicode() >= kEscapeFirst && c.unicode() <= kEscapeLast;
}

// The length of the valid UTF-8 sequence at `at` and its code point, or 0.
int sequenceAt(QByteArrayView bytes, qsizetype at, char32_t& point)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        // Each branch keeps the lead byte's payload bits and the smallest code point that needs
        // this length: C0 80 decodes to 0, below 0x80, and is refused.
        length = 2, point = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the following bytes are read, as a name may end in the middle of a sequence.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80)
            return 0;
        point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms and encoded surrogates are not UTF-8: kept as bytes, they come back as they were.
    if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

QString decodeFileName(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t point = 0;
        const int length = sequenceAt(bytes, i, point);
        if (length == 0) {
            // Byte E9 becomes U+DCE9. ASCII always decodes, so only 0x80 and above get here;
            // moving on by one byte gives the next its own chance to start a sequence.
            name += QChar(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        if (point < 0x10000) {
            name += QChar(static_cast<char16_t>(point));
        } else {
            // The low half can fall in the escape range: U+1F480 is D83D DC80. Hence the checks
            // for a preceding high surrogate.
            name += QChar(QChar::highSurrogate(point));
            name += QChar(QChar::lowSurrogate(point));
        }
        i += length;
    }
    return name;
}

QByteArray encodeFileName(const QString& name)
{
    if (!hasUndecodedBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A low surrogate after a high one is half of a real character, not an escaped byte.
        if (!isEscape(name[i]) || (i > 0 && name[i - 1].isHighSurrogate()))
            continue;
        // Text since the last escape is converted as one run, which keeps surrogate pairs whole.
        bytes += QStringView(name).mid(start, i - start).toUtf8();
        bytes += static_cast<char>(name[i].unicode() - 0xDC00);
        start = i + 1;
    }
    bytes += QStringView(name).mid(start).toUtf8();
    return bytes;
}

bool hasUndecodedBytes(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (isEscape(name[i]) && !(i > 0 && name[i - 1].isHighSurrogate()))
            return true;
    return false;
}

QStringList folderEntries(const QString& folder)
{
    QStringList names;
    // The encoded temporary lives until opendir returns.
    DIR* dir = ::opendir(encodeFileName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name != "." && name != "..")
            names << decodeFileName(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

QString displayFileName(const QString& name)
{
    if (!hasUndecodedBytes(name))
        return name;
    // One character replaces one, so indexes hold, but the result no longer names the file.
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i)
        if (isEscape(shown[i]) && !(i > 0 && shown[i - 1].isHighSurrogate()))
            shown[i] = QChar::ReplacementCharacter;
    return shown;
}

} // namespace vrem::core
