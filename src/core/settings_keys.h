#pragma once
// Every setting the editor keeps, with what it reads as while unset. The names are those the
// users' settings files already hold, so they stay as they are.

#include <QSettings>
#include <QString>
#include <QVariant>

namespace vrem::core {

struct Setting {
    const char* key;
    const char* fallback; // what an unset setting reads as ("false" reads as a false switch)
};

namespace setting {
inline constexpr Setting kLanguage{"ComDiaSettings/Lang", "English"};
// The folder and filter each file dialog opened in last.
inline constexpr Setting kOpenFolder{"ComDiaSettings/cdOpenDirSetting", ""};
inline constexpr Setting kOpenFilter{"ComDiaSettings/cdOpenIndexSetting", ""};
inline constexpr Setting kExtractFolder{"ComDiaSettings/cdExtractDirSetting", ""};
inline constexpr Setting kExtractFilter{"ComDiaSettings/cdExtractIndexSetting", ""};
inline constexpr Setting kSaveAsFolder{"ComDiaSettings/cdSaveAsDirSetting", ""};
inline constexpr Setting kSaveAsFilter{"ComDiaSettings/cdSaveAsIndexSetting", ""};
inline constexpr Setting kExportXcursorFolder{"ComDiaSettings/cdExportXcursorDirSetting", ""};
inline constexpr Setting kPutIconFolder{"ComDiaSettings/cdPutIconDirSetting", ""};
inline constexpr Setting kViewAniFolder{"ComDiaSettings/cdViewAniDirSetting", ""};
inline constexpr Setting kViewAniFilter{"ComDiaSettings/cdViewAniIndexSetting", ""};
inline constexpr Setting kBuilderFolder{"ComDiaSettings/drDirSetting", ""};
inline constexpr Setting kBuilderVolume{"ComDiaSettings/drvDriveSetting", ""};
inline constexpr Setting kBuilderSaveFolder{"ComDiaSettings/cdAniDirSetting", ""};
// The colour reduction of 1-, 4- and 8-bit saves: "standard" or "image", with or without dithering.
inline constexpr Setting kPalette{"SaveOptions/Palette", "standard"};
inline constexpr Setting kDither{"SaveOptions/Dither", "false"};
inline constexpr Setting kCheckerboard{"View/Checkerboard", "false"};
inline constexpr Setting kFamilyPanel{"View/FamilyPanel", "false"};
inline constexpr Setting kBackgroundPreviews{"View/BackgroundPreviews", "false"};
inline constexpr Setting kOnionSkin{"View/OnionSkin", "false"};
// Pencil and eraser strokes mirrored left and right, and top and bottom.
inline constexpr Setting kMirrorLeftRight{"View/MirrorLeftRight", "false"};
inline constexpr Setting kMirrorTopBottom{"View/MirrorTopBottom", "false"};
// The shape options group: smooth edges, the rectangles' corner radius, the fill's tolerance, the
// gradient's kind ("linear" or "radial").
inline constexpr Setting kShapeSmooth{"ShapeOptions/Smooth", "false"};
inline constexpr Setting kShapeCornerRadius{"ShapeOptions/CornerRadius", "0"};
inline constexpr Setting kFillTolerance{"ShapeOptions/Tolerance", "0"};
inline constexpr Setting kGradientKind{"ShapeOptions/Gradient", "linear"};
// The pencil's and eraser's brush: its form, its hardness in percent, and whether on an image
// with alpha it replaces the pixels instead of painting over them.
inline constexpr Setting kBrushRound{"Brush/Round", "false"};
inline constexpr Setting kBrushHardness{"Brush/Hardness", "100"};
inline constexpr Setting kBrushReplace{"Brush/Replace", "false"};
// The transform of a selection: "smooth" (premultiplied) or "nearest" (each pixel's own colour).
inline constexpr Setting kTransformResampling{"Transform/Resampling", "smooth"};
// The drop shadow's and the outline's last values, each group's keys as the dialog's fields.
inline constexpr Setting kShadowOffsetX{"IconEffects/ShadowOffsetX", "2"};
inline constexpr Setting kShadowOffsetY{"IconEffects/ShadowOffsetY", "2"};
inline constexpr Setting kShadowBlur{"IconEffects/ShadowBlur", "2"};
inline constexpr Setting kShadowColour{"IconEffects/ShadowColour", "0"};
inline constexpr Setting kShadowOpacity{"IconEffects/ShadowOpacity", "128"};
inline constexpr Setting kGlowWidth{"IconEffects/GlowWidth", "1"};
inline constexpr Setting kGlowColour{"IconEffects/GlowColour", "0"};
inline constexpr Setting kGlowOpacity{"IconEffects/GlowOpacity", "255"};
inline constexpr Setting kGlowSoftness{"IconEffects/GlowSoftness", "0"};
// The six recent files, keys "0" (the latest) to "5" of this group.
inline constexpr const char* kRecentFilesGroup = "RecentFiles";
inline constexpr int kRecentFiles = 6;
} // namespace setting

inline QVariant readSetting(const QSettings& settings, const Setting& s)
{
    return settings.value(QLatin1String(s.key), QString::fromLatin1(s.fallback));
}

inline void writeSetting(QSettings& settings, const Setting& s, const QVariant& value)
{
    settings.setValue(QLatin1String(s.key), value);
}

} // namespace vrem::core
