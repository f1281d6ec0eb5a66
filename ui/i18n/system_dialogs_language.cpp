/*
 * Switches Qt's own texts to another locale, keeping at most one translator installed from here.
 * Each call drops the previous translator, sets the default locale and only then looks for a
 * qtbase file to load. g_installed is the state carried between calls.
 */
#include "i18n/system_dialogs_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace vrem::ui {

namespace {
QPointer<QTranslator> g_installed; // the translations in force, owned by the application
}

void setSystemDialogsLanguage(const QString& locale)
{
    if (g_installed) {
        QCoreApplication::removeTranslator(g_installed);
        delete g_installed;
    }
    const QLocale chosen(locale);
    QLocale::setDefault(chosen);
    if (chosen.language() == QLocale::English)
        return;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(QCoreApplication::instance());
    bool loaded = translator->load(chosen, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    if (!loaded) {
        // "pt_PT" has none of its own, "pt_BR" has: the language matters more than the country.
        const QString language = locale.section(QLatin1Char('_'), 0, 0);
        // For "pt_PT" the filter is "qtbase_pt_*.qm"; the first match by name is taken, such as
        // qtbase_pt_BR.qm.
        const QStringList others = QDir(folder).entryList({QStringLiteral("qtbase_%1_*.qm").arg(language)},
                                                          QDir::Files, QDir::Name);
        loaded = !others.isEmpty() && translator->load(others.front(), folder);
    }
    if (!loaded) {
        // g_installed is null by now, so Qt's texts stay English while the default locale remains
        // the chosen one.
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    g_installed = translator;
}

} // namespace vrem::ui
