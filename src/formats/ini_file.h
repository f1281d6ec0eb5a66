#pragma once
// The reader of language files and the skin file: sections and keys without regard to case,
// values cut at 254 characters, a default for missing keys; a missing file reads as empty.
// Text is UTF-8, with Latin-1 as the fallback for files that are not valid UTF-8, or UTF-16
// where a byte order mark says so.

#include <cstdint>
#include <map>
#include <span>

#include <QString>
#include <QStringList>

namespace vrem::formats {

inline constexpr int kMaxValueLength = 254;

// The text of an INI-like file (a language file, a cursor pack's install.inf): UTF-16 little or
// big endian, or UTF-8, as its byte order mark says; without one UTF-8, else Latin-1.
QString decodeIniText(std::span<const std::uint8_t> bytes);

class IniFile {
public:
    static IniFile parse(std::span<const std::uint8_t> bytes);
    static IniFile load(const QString& path);
    // One value, found without gathering the rest of the file: the same as
    // parse(bytes).value(section, key, defaultValue), for a reader that wants only that.
    static QString valueOf(std::span<const std::uint8_t> bytes, QStringView section, QStringView key,
                           const QString& defaultValue = {});
    static QString loadValue(const QString& path, QStringView section, QStringView key,
                             const QString& defaultValue = {});

    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    bool contains(const QString& section, const QString& key) const;
    // Keys of a section in file order (as spelled in the file).
    QStringList keys(const QString& section) const;
    bool isEmpty() const { return m_sections.empty(); }

private:
    struct Section {
        std::map<QString, QString> values; // by lower-case key
        QStringList order;
    };
    std::map<QString, Section> m_sections; // by lower-case name
};

} // namespace vrem::formats
