/*
 * Gives a test a main window whose settings, cache and data live in temporary folders. SetUp
 * redirects the paths and copies the data, start builds the window over that copy, and TearDown
 * destroys it while the folders still exist.
 */
#include "support/main_window_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>

#include "core/app_paths.h"

namespace vrem::test {

// Pass from without a trailing slash: the cut at its length keeps the separator, so /d/x/a under
// /d goes to to + /x/a. Folders without files are not created, and an existing target file makes
// it return false.
bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + src.mid(from.size());
        QDir().mkpath(QFileInfo(dst).absolutePath());
        if (!QFile::copy(src, dst))
            return false;
    }
    return true;
}

void MainWindowFixture::SetUp()
{
    ASSERT_TRUE(m_home.isValid() && m_data.isValid());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (m_home.path() + QStringLiteral("/cache")).toUtf8());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path() + QStringLiteral("/config"));
    ASSERT_TRUE(copyTree(QStringLiteral(VREM_DATA_DIR), m_data.path()));
}

void MainWindowFixture::TearDown()
{
    if (form) {
        // Cleared first so that close finds no unsaved change to ask about.
        form->state().document.modified = false;
        form->close();
    }
    form.reset();
}

ui::MainWindow& MainWindowFixture::start(const QStringList& args)
{
    form = std::make_unique<ui::MainWindow>(ui::MainWindowOptions{m_data.path(), &prompts, args});
    EXPECT_TRUE(form->startUp());
    return *form;
}

void MainWindowFixture::writeSetting(const QString& key, const QString& value)
{
    core::openSettings()->setValue(key, value);
}

} // namespace vrem::test
