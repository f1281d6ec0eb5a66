#pragma once
// Where the open document lives and how the window names it: untitled, opened from a file or
// saved to one. The window reads the path from here, never back from what it shows.

#include <QString>

namespace vrem::document {

class DocumentFile {
public:
    // The window title's ending after the file name. It tells how the document got its name:
    // opened, saved, or not yet (with two spaces). These are the window's own titles, which
    // window rules and scripts match, so they stay as they are.
    static constexpr const char* kOpenedTitleSuffix = " - Orv Vellumarine";
    static constexpr const char* kSavedTitleSuffix = " - Quillet";
    static constexpr const char* kUntitledTitleSuffix = " -  Quillet";

    void setUntitled();
    void setOpened(const QString& path);
    void setSaved(const QString& path);

    bool isUntitled() const { return m_path.isEmpty(); }
    // The document's file; empty while untitled.
    const QString& path() const { return m_path; }
    // The file last opened or saved: what Check Icon looks at. Kept when an opened animation
    // takes a new name before it is saved.
    const QString& fileOnDisk() const { return m_fileOnDisk; }
    void setFileOnDisk(const QString& path) { m_fileOnDisk = path; }

    // The name shown above the canvas: the file-name part, or `untitledName`.
    QString shownName(const QString& untitledName) const;
    QString windowTitle(const QString& untitledName) const;

private:
    QString m_path;
    QString m_fileOnDisk;
    const char* m_suffix = kUntitledTitleSuffix;
};

} // namespace vrem::document
