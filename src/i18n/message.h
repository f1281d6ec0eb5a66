#pragma once
// The numbered texts of a language file's [MSGX] section that the editor shows. The numbers are
// the file's keys and never change; numbers not listed are kept free in every language file.

namespace vrem::i18n {

enum class Message : int {
    TransparentColour = 0,   // the caption before the transparent colour's RGB
    Width = 2,
    Height = 3,
    CloseSaveQuestion = 4,   // asked when the window closes with changes
    CloseSaveTitle = 5,
    AssociateQuestion = 6,
    AssociateTitle = 7,
    Untitled = 10,
    IconNotCopied = 11,
    LargerImageSaved = 12,   // "...holds a larger image:" before the size
    ShowAtThisSize = 13,
    LargerImageTitle = 14,
    CursorColourQuestion = 18,
    CursorColourTitle = 19,
    AreaTooSmall = 23,
    SaveChangesQuestion = 24, // asked before a document is replaced
    SaveChangesTitle = 25,
    SelectionHint = 26,
    CursorNotCopied = 27,
    Position = 28,
    ChooseHotspotFirst = 29,
    IntervalTooShort = 30,
    NoFrames = 31,
    ImportAreaAs = 32,
    Pixels = 33,
    SelectAreaFirst = 34,
    SizeBelowFour = 35,
    SizeAboveSixtyFour = 36,
    WidthNotMultipleOfFour = 37,
    ColourLabel = 38,
    ErrorAbout = 39,         // "Error:%1": %1 is the problem
    FileMissing = 40,
    NoReadableImage = 41,
    FileMissingNamed = 42,   // "...: %1": %1 is the name typed on the command line
    SelectFileToAdd = 43,    // the animated cursor builder's Add with no file chosen
};

} // namespace vrem::i18n
