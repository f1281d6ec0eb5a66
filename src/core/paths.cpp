#include "core/paths.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace vrem::core {

QString fileNamePart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    return path.mid(slash + 1);
}

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // bytes 0x80 to 0xFF become U+DC80 to U+DCFF

// The length of the valid UTF-8 sequence at `i`, 0 when the byte there starts none.
int utf8SequenceLength(const QByteArray& b, qsizetype i)
{
    const auto at = [&](qsizetype k) { return static_cast<unsigned char>(b[k]); };
    const unsigned char c = at(i);
    if (c < 0x80)
        return 1;
    int n = 0;
    char32_t min = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > b.size())
        return 0;
    char32_t cp = c & (0xFF >> (n + 1));
    for (int k = 1; k < n; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

bool isEscapedByte(char16_t c)
{
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

// The entry of folder `dir` named `name`: the name itself when it is there, else the name on
// disk that matches it without regard to case, else an empty string.
QString listingName(const QString& dir, const QString& name)
{
    if (name.isEmpty())
        return {};
    if (pathExists(dir + (dir.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name))
        return name;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

} // namespace

QString decodePath(const QByteArray& bytes)
{
    const QString plain = QString::fromUtf8(bytes);
    if (plain.toUtf8() == bytes)
        return plain;
    QString out;
    for (qsizetype i = 0; i < bytes.size();) {
        const int n = utf8SequenceLength(bytes, i);
        if (n == 0) {
            out += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
        } else {
            out += QString::fromUtf8(bytes.constData() + i, n);
            i += n;
        }
    }
    return out;
}

QByteArray encodePath(const QString& path)
{
    bool escaped = false;
    for (const QChar c : path)
        escaped = escaped || isEscapedByte(c.unicode());
    if (!escaped)
        return path.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        const bool paired = i > 0 && QChar::isHighSurrogate(path[i - 1].unicode());
        if (isEscapedByte(c) && !paired) {
            out += static_cast<char>(c - kEscapeBase);
        } else if (QChar::isHighSurrogate(c) && i + 1 < path.size() && QChar::isLowSurrogate(path[i + 1].unicode())) {
            out += path.mid(i, 2).toUtf8();
            ++i;
        } else {
            out += QString(QChar(c)).toUtf8();
        }
    }
    return out;
}

bool pathExists(const QString& path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(encodePath(path).constData(), &info) == 0;
}

QString displayPath(const QString& path)
{
    QString out = path;
    for (qsizetype i = 0; i < out.size(); ++i)
        if (isEscapedByte(out[i].unicode()) && !(i > 0 && QChar::isHighSurrogate(out[i - 1].unicode())))
            out[i] = QChar::ReplacementCharacter;
    return out;
}

QString longFileName(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString result;
    QString onDisk = QStringLiteral("/"); // the real folder reached so far, empty once lost
    for (const QString& part : parts) {
        const QString name = onDisk.isEmpty() ? QString() : listingName(onDisk, part);
        result += QLatin1Char('/') + name;
        if (name.isEmpty())
            onDisk.clear();
        else
            onDisk = (onDisk == QLatin1String("/") ? QString() : onDisk) + QLatin1Char('/') + name;
    }
    return result.isEmpty() ? QStringLiteral("/") : result;
}

} // namespace vrem::core
