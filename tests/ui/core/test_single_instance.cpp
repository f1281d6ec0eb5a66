// One editor per desktop session and display, with real editor processes.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include "shell/single_instance.h"

using vrem::ui::SingleInstance;

namespace {

class Sessions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        runtime = m_home.path() + "/run";
        ASSERT_TRUE(QDir().mkpath(runtime));
        ::chmod(QFile::encodeName(runtime).constData(), 0700);
    }
    void TearDown() override
    {
        for (QProcess* p : m_editors) {
            p->kill();
            p->waitForFinished(3000);
            delete p;
        }
    }
    // An editor started on `display` of this test's session.
    QProcess* startEditor(const QString& display, const QStringList& args = {})
    {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", runtime);
        env.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
        env.insert("XDG_CACHE_HOME", m_home.path() + "/cache");
        env.insert("DISPLAY", display);
        env.remove("WAYLAND_DISPLAY");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        p->start(VREM_EXECUTABLE, args);
        m_editors.push_back(p);
        return p;
    }
    bool listening(const QString& display)
    {
        return QTest::qWaitFor([&] { return QFile::exists(SingleInstance::keyFor(runtime, display)); }, 10000);
    }
    static bool stillRunning(QProcess* p) { return !p->waitForFinished(1500); }

    QString runtime;

private:
    QTemporaryDir m_home;
    std::vector<QProcess*> m_editors;
};

} // namespace

TEST_F(Sessions, EachDisplayGetsItsOwnEditorAndASecondStartHandsOver)
{
    QProcess* first = startEditor(":91");
    ASSERT_TRUE(listening(":91"));
    QProcess* other = startEditor(":92");
    EXPECT_TRUE(listening(":92"));
    EXPECT_TRUE(stillRunning(other)); // a start on another display shows its own window

    QProcess* again = startEditor(":91", {"/tmp"});
    ASSERT_TRUE(again->waitForFinished(10000)); // handed over and ended
    EXPECT_EQ(again->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    // An editor that crashed leaves its socket behind; the next start replaces it.
    ::kill(static_cast<pid_t>(first->processId()), SIGKILL);
    first->waitForFinished(3000);
    ASSERT_TRUE(QFile::exists(SingleInstance::keyFor(runtime, ":91")));
    QProcess* next = startEditor(":91");
    EXPECT_TRUE(stillRunning(next));
    QProcess* handed = startEditor(":91", {"/tmp"});
    ASSERT_TRUE(handed->waitForFinished(10000));
    EXPECT_EQ(handed->exitCode(), 0);
}

TEST_F(Sessions, TheSocketLivesInAPrivateFolderKeyedByDisplay)
{
    EXPECT_NE(SingleInstance::keyFor(runtime, ":0"), SingleInstance::keyFor(runtime, ":1"));
    EXPECT_TRUE(SingleInstance::keyFor(runtime, "wayland-0").startsWith(runtime + "/"));
    EXPECT_LT(SingleInstance::keyFor(runtime, QString(300, 'x')).size(), 108);
    EXPECT_FALSE(SingleInstance::keyFor(runtime, "../../x").contains("/../"));

    // Without $XDG_RUNTIME_DIR: a folder of the user's own under the temporary folder, 0700.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR"), savedTmp = qgetenv("TMPDIR");
    QTemporaryDir tmp;
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    qputenv("DISPLAY", ":7");
    const QString key = SingleInstance::defaultKey();
    const QString own = tmp.path() + QString("/vrem-%1").arg(::getuid());
    EXPECT_EQ(key, SingleInstance::keyFor(own, ":7"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(own).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A runtime folder others may enter is not used.
    ::chmod(QFile::encodeName(runtime).constData(), 0755);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    EXPECT_TRUE(SingleInstance::defaultKey().startsWith(own + "/"));
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("TMPDIR", savedTmp);
}

// The socket is for this user alone and goes when the editor ends normally; a start after that
// finds nobody to hand over to.
TEST_F(Sessions, TheSocketIsTheUsersAndGoesWithTheEditor)
{
    const QString key = SingleInstance::keyFor(runtime, ":94");
    {
        SingleInstance running(key);
        ASSERT_TRUE(running.listen());
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &st), 0);
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 077, 0u);

        QList<QStringList> received;
        QObject::connect(&running, &SingleInstance::argumentsReceived,
                         [&](const QStringList& args) { received << args; });
        const QStringList args{"/tmp/a file.ico", QString(5000, QChar(0x00e9))}; // longer than one read
        EXPECT_TRUE(SingleInstance(key).handOff(args));
        EXPECT_TRUE(SingleInstance(key).handOff({}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 5000));
        EXPECT_EQ(received[0], args);
        EXPECT_EQ(received[1], QStringList());
    }
    EXPECT_FALSE(QFile::exists(key));
    EXPECT_FALSE(SingleInstance(key).handOff({"/tmp"}));
}
