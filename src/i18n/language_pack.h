#pragma once
// The current language: its file, the message catalogue and the tooltip texts.

#include <QString>
#include <QStringList>

#include "formats/ini_file.h"
#include "i18n/message.h"

namespace vrem::i18n {

// The text of a message that the language file does not give (spelled so on purpose).
inline constexpr const char* kMissingMessage = "Defalut";
// Catalogues larger than this are cut: a typing slip in "Count" must not exhaust memory.
inline constexpr int kMaxMessageCount = 9999;

class LanguagePack {
public:
    // Reads the language file (a missing file reads as empty) and rebuilds the catalogue.
    void load(const QString& languageFile);

    const QString& file() const { return m_file; }
    const formats::IniFile& ini() const { return m_ini; }

    // messages 0..Count from section MSGX.
    const QStringList& messages() const { return m_messages; }
    // Message i; an index beyond the catalogue reads like a missing key.
    QString message(int index) const;
    QString message(Message m) const { return message(static_cast<int>(m)); }

    // The [ToolTips] entry for a skin button name, the name itself when missing.
    QString toolTipText(const QString& elementName) const;
    // Section [window], key control (+ "_" index): the caption, or `fallback` when missing.
    QString caption(const QString& window, const QString& key, const QString& fallback = {}) const;
    // The locale the system's own dialogs are shown in ([Language] Locale), "en" when missing.
    QString locale() const;
    // Whether a count of n takes the singular word: [Language] Singular lists the counts that do
    // ("0 1" in French), 1 alone when missing.
    bool takesSingular(long long n) const;
    // A file type's name in the open and save dialogs ([Filters] key), `english` when missing.
    QString filterName(const QString& key, const QString& english) const;

    static QString languageFile(const QString& dataDir, const QString& name);
    static QString flagFile(const QString& dataDir, const QString& name);
    // Names of the "*.ini" files in dataDir/Languages without the extension, sorted by name.
    static QStringList listLanguages(const QString& dataDir);
    // The language whose file's [Language] Locale fits the user's languages best, most wanted
    // first ("de-DE", "de", as QLocale::uiLanguages gives them): the whole locale, else its
    // language alone. "English" when none fits.
    static QString languageForLocales(const QString& dataDir, const QStringList& uiLanguages);

private:
    QString m_file;
    formats::IniFile m_ini;
    QStringList m_messages;
};

// The message with its "%1" replaced by `value` once (a value holding "%2" stays as it is); the
// message and the value joined where the message has no "%1".
QString filledIn(const QString& message, const QString& value);

// A menu item's caption as the title of the dialog it opens: "&Open" is "Open", and "Check
// Icon..." is "Check Icon".
QString menuTitle(const LanguagePack& pack, const char* menuItem, const char* english);

// The leading number of a text as the catalogue's Count reads it ("12abc" is 12; "abc" is 0).
int leadingNumber(const QString& text);

} // namespace vrem::i18n
