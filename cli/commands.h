#pragma once
// The commands of vrem-cli; each takes the arguments after its name and returns the exit code.

#include <QStringList>

namespace vrem::cli {

int runConvert(const QStringList& args);
int runExtract(const QStringList& args);
int runAni(const QStringList& args);
int runInfo(const QStringList& args);
int runRender(const QStringList& args);
int runTheme(const QStringList& args);
int runCheck(const QStringList& args);
int runThumbnail(const QStringList& args);
int runFormats(const QStringList& args);
int runAppicon(const QStringList& args);
int runSetIcon(const QStringList& args);

// The help text of a command ("" for the overview), as --help prints it.
QString helpText(const QString& command);

} // namespace vrem::cli
