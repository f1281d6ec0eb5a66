#pragma once
// The folder of real-world icons, cursors and programs that some tests read. Its place is chosen
// when the build is configured (the cache variable VREM_CORPUS_DIR); the environment variable of
// the same name overrides it for one run. A lone clone may not have the folder, and then the
// tests that need it are skipped instead of failing.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include "files/file_bytes.h"

namespace vrem::test {

inline QString corpusDir()
{
    return qEnvironmentVariable("VREM_CORPUS_DIR", QStringLiteral(VREM_CORPUS_DIR));
}

inline bool corpusPresent()
{
    return QDir(corpusDir()).exists();
}

// The bytes of a corpus file (a path inside the folder). A file that cannot be read, or reads
// empty, ends the running test as failed: checks on no bytes would pass or fail for the wrong reason.
inline std::vector<std::uint8_t> corpusFile(const QString& relative)
{
    const QString path = corpusDir() + QLatin1Char('/') + relative;
    const auto r = files::readFileBytes(path);
    if (!r.ok() || r.value.empty())
        throw std::runtime_error("corpus file " + path.toStdString() + " did not load: " +
                                 (r.ok() ? std::string("it is empty") : r.error.text));
    return r.value;
}

} // namespace vrem::test

// Ends the running test as skipped, with one line naming the folder, when the corpus is missing.
// A macro because GTEST_SKIP() returns from the function it stands in.
#define VREM_SKIP_WITHOUT_CORPUS()                                                                              \
    if (!::vrem::test::corpusPresent())                                                                         \
    GTEST_SKIP() << "the corpus folder " << ::vrem::test::corpusDir().toStdString()                            \
                 << " is missing (set VREM_CORPUS_DIR when configuring)"
