// Language and skin files: any bytes parse, and what the file lists can be read back within the
// value limit. The same bytes as a cursor pack's install.inf: its strings never expand past
// their limit, whatever they name.

#include "fuzz_check.h"
#include "formats/ini_file.h"
#include "theme/cursor_roles.h"

using namespace vrem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto ini = formats::IniFile::parse(fuzz::bytes(data, size));
    // Sections of the language files and the skin, and one no file has.
    for (const char* name : {"Form1", "MSGX", "ToolTips", "frmSize", "Skin", "ToolBox", "ToolBar", "", "x"}) {
        const QString section = QString::fromLatin1(name);
        for (const QString& key : ini.keys(section)) {
            FUZZ_CHECK(ini.contains(section, key));
            FUZZ_CHECK(ini.contains(section.toUpper(), key.toLower()));
            FUZZ_CHECK(ini.value(section, key).size() <= formats::kMaxValueLength);
        }
        FUZZ_CHECK(ini.value(section, QStringLiteral("\x01missing"), QStringLiteral("d")) == QStringLiteral("d"));
    }
    const auto roles = theme::rolesFromInstallInf(formats::decodeIniText(fuzz::bytes(data, size)));
    if (roles.ok())
        for (const auto& [role, file] : roles.value)
            FUZZ_CHECK(static_cast<std::uint64_t>(file.size()) * sizeof(QChar) <= theme::kMaxInstallInfExpansion);
    else
        FUZZ_CHECK(roles.value.empty());
    return 0;
}
