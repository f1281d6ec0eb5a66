/*
 * Keeps the document's path, its file on disk and the title's ending in step; the shown name and
 * window title are worked out from them at each call.
 */
#include "document/document_file.h"

#include "core/paths.h"

namespace vrem::document {

void DocumentFile::setUntitled()
{
    m_path.clear();
    m_fileOnDisk.clear();
    m_suffix = kUntitledTitleSuffix;
}

void DocumentFile::setOpened(const QString& path)
{
    // m_fileOnDisk is left as it was; setFileOnDisk changes it separately.
    m_path = path;
    m_suffix = kOpenedTitleSuffix;
}

void DocumentFile::setSaved(const QString& path)
{
    m_path = path;
    m_fileOnDisk = path;
    m_suffix = kSavedTitleSuffix;
}

QString DocumentFile::shownName(const QString& untitledName) const
{
    return isUntitled() ? untitledName : core::fileNamePart(m_path);
}

QString DocumentFile::windowTitle(const QString& untitledName) const
{
    return shownName(untitledName) + QLatin1String(m_suffix);
}

} // namespace vrem::document
