#pragma once
// A main window built headlessly with a throw-away settings folder, cache folder and a copy
// of the data folder that a test may change.

#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "mainwindow/main_window.h"
#include "support/scripted_prompts.h"

namespace vrem::test {

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds MainWindow over the data copy and runs its start-up.
    ui::MainWindow& start(const QStringList& args = {});
    QString dataDir() const { return m_data.path(); }
    QString homeDir() const { return m_home.path(); }
    void writeSetting(const QString& key, const QString& value);

    ScriptedPrompts prompts;
    std::unique_ptr<ui::MainWindow> form;

private:
    QTemporaryDir m_home;
    QTemporaryDir m_data;
};

// Copies a folder tree.
bool copyTree(const QString& from, const QString& to);

} // namespace vrem::test
