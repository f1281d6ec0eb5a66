/*
 * Fixes how errors are worded and how file reads report failure. An Error holds a code, a system
 * error number and a text, and the message shows the system number unless it is zero, when the
 * numeric value of the code takes its place. The readers return a value together with an error, so
 * a caller can tell a failure of the system from a refusal by the reader itself, which leaves
 * systemError at zero.
 */
#include <cerrno>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/error.h"
#include "files/file_bytes.h"

using vrem::core::Error;
using vrem::core::ErrorCode;
using vrem::core::errorMessage;

TEST(ErrorMessage, ShowsTheSystemNumberWhereThereIsOneElseTheCode)
{
    struct Case {
        Error error;
        const char* shown;
    };
    // The numeric values of ErrorCode reach the user: Io without a system number reads as 8, so
    // renumbering the enum changes these messages.
    const Case cases[] = {
        {{ErrorCode::Io, ENOENT, "No such file or directory"}, "Error # 2 - No such file or directory"},
        {{ErrorCode::Io, EFBIG, "File too large"}, "Error # 27 - File too large"},
        {{ErrorCode::Io, 0, "The file x is too large."}, "Error # 8 - The file x is too large."},
        {{ErrorCode::NotAnIcon, 0, "Not an icon."}, "Error # 3 - Not an icon."},
        {{ErrorCode::BadArgument, 0, "Bad."}, "Error # 1 - Bad."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorMessage(c.error), QString(c.shown));
    EXPECT_EQ(vrem::core::systemFailure(EACCES).qtext(), QString("Permission denied"));
}

TEST(FileBytes, AFileThatCannotBeReadGivesTheSystemErrorNumber)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.ico");
    for (const auto& read : {vrem::files::readFileBytes(missing), vrem::files::readFileHead(missing, 6)}) {
        EXPECT_EQ(read.error.code, ErrorCode::Io);
        EXPECT_EQ(read.error.systemError, ENOENT);
        EXPECT_EQ(read.error.qtext(), "Cannot read " + missing + ": No such file or directory.");
    }
    // A folder exists but cannot be read as a file, so the number differs from that of a missing
    // one.
    EXPECT_EQ(vrem::files::readFileBytes(dir.path()).error.systemError, EISDIR);

    // Larger than allowed: refused unread, with no system error behind it.
    QFile big(dir.filePath("big.ico"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(100, 'x'));
    // Closing flushes the 100 bytes to disk, where the size checks below need them.
    big.close();
    // The limit is inclusive: 99 refuses the 100-byte file and 100 accepts it.
    const auto tooLarge = vrem::files::readFileBytes(big.fileName(), 99);
    EXPECT_EQ(tooLarge.error.code, ErrorCode::Io);
    EXPECT_EQ(tooLarge.error.systemError, 0);
    EXPECT_EQ(vrem::files::readFileBytes(big.fileName(), 100).value.size(), 100u);
    EXPECT_EQ(vrem::files::readFileHead(big.fileName(), 10).value.size(), 10u);
}
