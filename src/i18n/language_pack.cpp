/*
 * Reads a language's ini file and answers lookups for messages, captions, tooltips and filter
 * names, with a fallback for what the file lacks. load must run first: it fills the message list
 * once, while the other lookups go to the ini data at each call. The static functions work on the
 * data directory instead, listing the languages and matching them to the user's locales, before
 * any pack is loaded.
 */
#include "i18n/language_pack.h"

#include <algorithm>

#include <QDir>
#include <QRegularExpression>

namespace vrem::i18n {

namespace {

// A language file without its locale is taken for English.
QString localeOrEnglish(const QString& value)
{
    const QString locale = value.trimmed();
    return locale.isEmpty() ? QStringLiteral("en") : locale;
}

} // namespace

int leadingNumber(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    long long n = 0;
    // The cap applies at each digit, so a long run of digits can't overflow. isDigit also accepts
    // the digits of other scripts, for which subtracting '0' would give nonsense, hence the ASCII
    // test.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i)
        n = std::min<long long>(n * 10 + (t[i].unicode() - '0'), 1'000'000'000);
    return static_cast<int>(negative ? -n : n);
}

void LanguagePack::load(const QString& languageFile)
{
    m_file = languageFile;
    m_ini = formats::IniFile::load(languageFile);
    const int count = std::clamp(leadingNumber(m_ini.value(QStringLiteral("MSGX"), QStringLiteral("Count"),
                                                           QStringLiteral("0"))),
                                 0, kMaxMessageCount);
    m_messages.clear();
    m_messages.reserve(count + 1);
    // Count is the highest index, not the number of messages: a Count of 2 reads keys 0, 1 and 2.
    // A missing key still takes a place, so that list positions match message numbers.
    for (int i = 0; i <= count; ++i)
        m_messages.append(
            m_ini.value(QStringLiteral("MSGX"), QString::number(i), QString::fromLatin1(kMissingMessage)));
}

QString LanguagePack::message(int index) const
{
    if (index < 0 || index >= m_messages.size())
        return QString::fromLatin1(kMissingMessage);
    return m_messages.at(index);
}

QString LanguagePack::toolTipText(const QString& elementName) const
{
    return m_ini.value(QStringLiteral("ToolTips"), elementName, elementName);
}

QString LanguagePack::caption(const QString& window, const QString& key, const QString& fallback) const
{
    return m_ini.value(window, key, fallback);
}

QString LanguagePack::locale() const
{
    return localeOrEnglish(m_ini.value(QStringLiteral("Language"), QStringLiteral("Locale")));
}

bool LanguagePack::takesSingular(long long n) const
{
    const QString counts = m_ini.value(QStringLiteral("Language"), QStringLiteral("Singular")).trimmed();
    if (counts.isEmpty())
        return n == 1;
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    for (const QString& c : counts.split(separators, Qt::SkipEmptyParts)) {
        bool number = false;
        // A word that is no number converts to 0, so without the flag it would match a count of 0.
        if (c.toLongLong(&number) == n && number)
            return true;
    }
    return false;
}

QString LanguagePack::filterName(const QString& key, const QString& english) const
{
    const QString name = m_ini.value(QStringLiteral("Filters"), key).trimmed();
    return name.isEmpty() ? english : name;
}

QString filledIn(const QString& message, const QString& value)
{
    const qsizetype mark = message.indexOf(QStringLiteral("%1"));
    if (mark < 0)
        return message + value;
    // The value goes in after the search, so a "%1" inside it is not replaced in turn.
    return message.left(mark) + value + message.mid(mark + 2);
}

QString menuTitle(const LanguagePack& pack, const char* menuItem, const char* english)
{
    QString title = pack.caption(QStringLiteral("Form1"), QString::fromLatin1(menuItem));
    if (title.trimmed().isEmpty())
        title = QString::fromUtf8(english);
    // A doubled "&&" stands for a real ampersand, so it is parked as character 1 while the single
    // shortcut marks are removed, then put back: "Cut && &Paste" becomes "Cut & Paste".
    title.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&')).replace(QChar(1), QLatin1Char('&'));
    if (title.endsWith(QStringLiteral("...")))
        title.chop(3);
    return title.trimmed();
}

QString LanguagePack::languageFile(const QString& dataDir, const QString& name)
{
    return QDir(dataDir).filePath(QStringLiteral("Languages/") + name + QStringLiteral(".ini"));
}

QString LanguagePack::flagFile(const QString& dataDir, const QString& name)
{
    return QDir(dataDir).filePath(QStringLiteral("Languages/") + name + QStringLiteral(".bmp"));
}

QStringList LanguagePack::listLanguages(const QString& dataDir)
{
    QStringList names;
    const QStringList files = QDir(QDir(dataDir).filePath(QStringLiteral("Languages")))
                                  .entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    // Drops the four characters of ".ini".
    for (const QString& f : files)
        names.append(f.left(f.size() - 4));
    return names;
}

QString LanguagePack::languageForLocales(const QString& dataDir, const QStringList& uiLanguages)
{
    // Brings both spellings to one form, so "de-DE" and "de_DE" both compare as "de_de".
    const auto normal = [](QString name) { return name.trimmed().replace(QLatin1Char('-'), QLatin1Char('_')).toLower(); };
    const auto languageOf = [](const QString& name) { return name.section(QLatin1Char('_'), 0, 0); };
    QList<std::pair<QString, QString>> locales; // language name, its locale
    for (const QString& name : listLanguages(dataDir)) {
        // Only the file's locale is wanted: its texts and messages are not gathered.
        const QString locale = formats::IniFile::loadValue(languageFile(dataDir, name), u"Language", u"Locale");
        locales.append({name, normal(localeOrEnglish(locale))});
    }
    // Both passes run for one wanted locale before the next is tried. With "de-AT" then "fr"
    // wanted, and files for de_DE and fr, the German file wins by its language although French
    // would match exactly.
    for (const QString& wanted : uiLanguages) {
        const QString want = normal(wanted);
        if (want.isEmpty())
            continue;
        for (const auto& [name, locale] : locales)
            if (locale == want)
                return name;
        // Among several files of the same language the first by name is taken, as listLanguages
        // sorts them.
        for (const auto& [name, locale] : locales)
            if (languageOf(locale) == languageOf(want))
                return name;
    }
    return QStringLiteral("English");
}

} // namespace vrem::i18n
