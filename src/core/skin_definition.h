#pragma once
// The skin file "vrem.skn": an INI text naming the look's style sheet, its icon folder and,
// per panel, the button elements in order ("|" separates groups). Display-free so that a
// broken file is found and replaced by the plain built-in look before any widget exists.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace vrem::core {

inline constexpr const char* kSeparator = "|";

struct SkinPanel {
    QString name;        // "ToolBox", "ToolBar"
    int columns = 1;     // buttons per row (ToolBox) ; 0: a single row
    QStringList buttons; // element names and kSeparator
};

struct SkinDefinition {
    QString name;
    QString styleSheetFile; // absolute; empty for the plain look
    QString iconDir;        // absolute; icons are <iconDir>/<element>.svg
    std::vector<SkinPanel> panels;

    const SkinPanel* panel(const QString& panelName) const;

    // The plain look: no style sheet, the standard panels, icons from iconDir when present.
    static SkinDefinition builtIn(const QString& iconDir);
    // nullopt when the file is missing, unreadable or does not name every button exactly once
    // with the six that can be disabled on the "ToolBar".
    static std::optional<SkinDefinition> load(const QString& skinFile);
};

// Every button element the editor dispatches on, in the command table's order: tools and
// effects first, then the command bar.
const QStringList& allButtonNames();
// The command-bar buttons that can be disabled: those with an enable rule.
const QStringList& disableableButtonNames();

} // namespace vrem::core
