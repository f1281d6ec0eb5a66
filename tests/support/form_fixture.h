#pragma once
// A main window built headlessly with a throw-away settings folder, cache folder and a copy
// of the data folder that a test may change.

#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/form1.h"
#include "support/scripted_prompts.h"

namespace vrem::test {

class FormFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds Form1 over the data copy and runs its start-up.
    ui::Form1& start(const QStringList& args = {});
    QString dataDir() const { return m_data.path(); }
    QString homeDir() const { return m_home.path(); }
    void writeSetting(const QString& key, const QString& value);

    ScriptedPrompts prompts;
    std::unique_ptr<ui::Form1> form;

private:
    QTemporaryDir m_home;
    QTemporaryDir m_data;
};

// Copies a folder tree.
bool copyTree(const QString& from, const QString& to);

} // namespace vrem::test
