/*
 * Turns a skin file, or the fixed plain look, into panels of button names checked against the
 * command table. The two name lists are filtered from that table, and load() uses them to refuse
 * unknown, repeated, misplaced or absent buttons. A refusal is nullopt, never a partly filled
 * definition, so the caller can turn to builtIn().
 */
#include "core/skin_definition.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "core/command_table.h"
#include "formats/ini_file.h"

namespace vrem::core {

const QStringList& allButtonNames()
{
    // Built on the first call and kept for the life of the program, so load() can ask for it once
    // per button without rebuilding it.
    static const QStringList names = [] {
        QStringList out;
        for (const Command& c : commandTable())
            if (c.skinButton)
                out << QString::fromLatin1(c.name);
        return out;
    }();
    return names;
}

const QStringList& disableableButtonNames()
{
    static const QStringList names = [] {
        QStringList out;
        for (const Command& c : commandTable())
            if (c.skinButton && c.enabled)
                out << QString::fromLatin1(c.name);
        return out;
    }();
    return names;
}

const SkinPanel* SkinDefinition::panel(const QString& panelName) const
{
    for (const SkinPanel& p : panels)
        if (p.name == panelName)
            return &p;
    return nullptr;
}

// The slices count positions in allButtonNames(): 0 to 15 go to the ToolBox and 20 to 28 to the
// ToolBar. Adding or moving a skin button in the command table shifts them, so the numbers must
// follow. The others are named outright.
SkinDefinition SkinDefinition::builtIn(const QString& iconDir)
{
    const QString sep = QString::fromLatin1(kSeparator);
    SkinDefinition d;
    d.name = QStringLiteral("Plain");
    d.iconDir = iconDir;
    // The shift buttons as the skin file sets them: left in the left column, right in the right.
    d.panels.push_back({QStringLiteral("ToolBox"), 2,
                        allButtonNames().mid(0, 12) + QStringList{QStringLiteral("Gradient"), sep} + allButtonNames().mid(12, 4) +
                            QStringList{sep, QStringLiteral("MoveU"), QStringLiteral("MoveD"), QStringLiteral("MoveL"),
                                        QStringLiteral("MoveR")}});
    d.panels.push_back({QStringLiteral("ToolBar"), 0,
                        allButtonNames().mid(20, 3) + QStringList{sep} + allButtonNames().mid(23, 4) +
                            QStringList{sep} + allButtonNames().mid(27, 2) + QStringList{sep, QStringLiteral("Help")}});
    return d;
}

std::optional<SkinDefinition> SkinDefinition::load(const QString& skinFile)
{
    if (!QFileInfo(skinFile).isFile())
        return std::nullopt;
    const formats::IniFile ini = formats::IniFile::load(skinFile);
    if (!ini.contains(QStringLiteral("Skin"), QStringLiteral("Name")))
        return std::nullopt;
    // Relative paths in the file are taken from the skin file's own folder, not from the current
    // one.
    const QDir base = QFileInfo(skinFile).absoluteDir();
    SkinDefinition d;
    d.name = ini.value(QStringLiteral("Skin"), QStringLiteral("Name"));
    const QString qss = ini.value(QStringLiteral("Skin"), QStringLiteral("StyleSheet"));
    if (!qss.isEmpty())
        d.styleSheetFile = base.absoluteFilePath(qss);
    d.iconDir =
        base.absoluteFilePath(ini.value(QStringLiteral("Skin"), QStringLiteral("Icons"), QStringLiteral("skin/icons")));

    // Shared by both panels, so a button in the ToolBox and again in the ToolBar counts as
    // repeated.
    QSet<QString> seen;
    for (const QString& panelName : {QStringLiteral("ToolBox"), QStringLiteral("ToolBar")}) {
        SkinPanel p;
        p.name = panelName;
        // Text that is not a number also reads as 0, a single row.
        p.columns = ini.value(panelName, QStringLiteral("Columns"), QStringLiteral("0")).toInt();
        p.buttons = ini.value(panelName, QStringLiteral("Buttons")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& b : p.buttons) {
            if (b == QLatin1String(kSeparator))
                continue;
            if (!allButtonNames().contains(b) || seen.contains(b))
                return std::nullopt;
            if (disableableButtonNames().contains(b) && panelName != QLatin1String("ToolBar"))
                return std::nullopt;
            seen.insert(b);
        }
        d.panels.push_back(p);
    }
    // Catches what the loop above cannot: a button that no panel names. Those marked skinOptional
    // may be left out.
    for (const Command& c : commandTable())
        if (c.skinButton && !c.skinOptional && !seen.contains(QString::fromLatin1(c.name)))
            return std::nullopt;
    return d;
}

} // namespace vrem::core
