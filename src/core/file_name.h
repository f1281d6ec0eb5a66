#pragma once
// File names as the system keeps them: bytes, mostly UTF-8. A name that is not valid UTF-8
// (written under a Latin-1 locale, copied from an old disk) must still open, so each byte that
// does not decode is kept as a lone surrogate U+DC80..U+DCFF and turned back into that byte
// when the name is opened. Qt's own QFile::decodeName gives U+FFFD for such bytes, which no
// longer names the file.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace vrem::core {

QString decodeFileName(QByteArrayView bytes);
QByteArray encodeFileName(const QString& name);

// Whether the name holds a byte that is not UTF-8, which Qt's own file classes cannot open.
bool hasUndecodedBytes(const QString& name);

// The names in a folder but "." and "..", decoded as above, sorted ignoring case; empty when it
// cannot be read. QDir's own listing gives names that are not UTF-8 no longer open.
QStringList folderEntries(const QString& folder);

// The name for messages: each undecoded byte shown as U+FFFD.
QString displayFileName(const QString& name);

} // namespace vrem::core
