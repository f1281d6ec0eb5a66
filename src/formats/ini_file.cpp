/*
 * Reads INI text in two ways that follow the same line rules: parse gathers all sections into maps
 * for repeated lookups, while valueOf scans the lines and stops at the first match. Both decode
 * through decodeIniText, and a change to the rules of one must be made in the other or their
 * answers will differ. Values are kept whole by parse and cut to length only when handed out.
 */
#include "formats/ini_file.h"

#include <QFile>
#include <QStringDecoder>

#include <utility>

namespace vrem::formats {

QString decodeIniText(std::span<const std::uint8_t> bytes)
{
    QByteArrayView view(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    // Windows' editors save UTF-16 with a byte order mark; an odd last byte is dropped.
    for (const auto& [mark, encoding] : {std::pair{QByteArrayView("\xFF\xFE"), QStringDecoder::Utf16LE},
                                         std::pair{QByteArrayView("\xFE\xFF"), QStringDecoder::Utf16BE}})
        if (view.startsWith(mark)) {
            QStringDecoder utf16(encoding, QStringDecoder::Flag::Stateless);
            return utf16.decode(view.sliced(2));
        }
    // The mark is dropped, or it would become a character in front of the first line and hide a
    // section header there.
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing into a QString is what runs the decoder, so hasError has an answer only after this
    // line.
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return text;
    // Latin-1 gives every byte a character and so cannot fail: a lone 0xE9 before a plain letter
    // is invalid UTF-8 and is read here as é.
    return QString::fromLatin1(view);
}

namespace {

// Takes off one pair of equal quotes. A value of a single quote character, or with two different
// quotes, stays as it is; two quotes alone give an empty value.
QString unquote(const QString& v)
{
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

namespace {

// A file that cannot be opened gives no bytes, so lookups end in their default values.
QByteArray readWhole(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A view without a copy: `data` must outlive it. The callers' temporary array lasts until their
// whole expression is done.
std::span<const std::uint8_t> bytesOf(const QByteArray& data)
{
    return std::span(reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size()));
}

} // namespace

QString IniFile::valueOf(std::span<const std::uint8_t> bytes, QStringView section, QStringView key,
                         const QString& defaultValue)
{
    // The lines as parse() reads them; the first entry of the key in any part of the section wins.
    bool inSection = false;
    // The line views point into this string, so it must stay alive for the whole loop.
    const QString text = decodeIniText(bytes);
    for (QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
        // Trimming also removes the carriage return of Windows line ends.
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.front() == QLatin1Char(';'))
            continue;
        if (line.front() == QLatin1Char('[')) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // Text after the bracket is ignored, and without a closing bracket the rest of the
            // line is the name.
            const QStringView name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Position 0 would be an empty key. The first equals sign divides the line, so a=b=c has
        // the value b=c.
        if (!inSection || eq <= 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        // Quotes come off before the cut, so they do not count towards the 254 characters.
        return unquote(line.mid(eq + 1).trimmed().toString()).left(kMaxValueLength);
    }
    return defaultValue.left(kMaxValueLength);
}

QString IniFile::loadValue(const QString& path, QStringView section, QStringView key, const QString& defaultValue)
{
    return valueOf(bytesOf(readWhole(path)), section, key, defaultValue);
}

IniFile IniFile::parse(std::span<const std::uint8_t> bytes)
{
    IniFile ini;
    // Null until the first header, so entries above it are dropped. The pointer stays good as
    // sections are added, because a std::map does not move its elements.
    Section* current = nullptr;
    const QString text = decodeIniText(bytes);
    for (QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.front() == QLatin1Char(';'))
            continue;
        if (line.front() == QLatin1Char('[')) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            const QString name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed().toString().toLower();
            current = &ini.m_sections[name]; // a repeated section adds to the first one
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!current || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        const QString lower = key.toLower();
        // Skipping here also keeps `order` free of duplicates.
        if (current->values.count(lower))
            continue; // the first entry of a key wins
        current->values[lower] = unquote(line.mid(eq + 1).trimmed().toString());
        current->order.append(key);
    }
    return ini;
}

IniFile IniFile::load(const QString& path)
{
    return parse(bytesOf(readWhole(path)));
}

// The default is cut to the same length as a stored value.
QString IniFile::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const auto s = m_sections.find(section.toLower());
    if (s == m_sections.end())
        return defaultValue.left(kMaxValueLength);
    const auto v = s->second.values.find(key.toLower());
    if (v == s->second.values.end())
        return defaultValue.left(kMaxValueLength);
    return v->second.left(kMaxValueLength);
}

// A key with an empty value counts as present, which value() alone cannot tell from a missing one.
bool IniFile::contains(const QString& section, const QString& key) const
{
    const auto s = m_sections.find(section.toLower());
    return s != m_sections.end() && s->second.values.count(key.toLower()) > 0;
}

QStringList IniFile::keys(const QString& section) const
{
    const auto s = m_sections.find(section.toLower());
    return s == m_sections.end() ? QStringList() : s->second.order;
}

} // namespace vrem::formats
