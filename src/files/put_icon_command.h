#pragma once
// File, Put Icon into Program: the document's family, as the .ico Save As would write, put into
// a Windows program or library in place of its main icon. The program is chosen in an open
// dialog and replaced only after the user agrees; the document itself does not change.

#include "core/document.h"
#include "core/error.h"
#include "core/prompts.h"

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::files {

class SaveHost;

class PutIconCommand {
public:
    PutIconCommand(const core::Document& doc, core::Prompts& prompts, const i18n::LanguagePack& language,
                   SaveHost& host);

    // True when the program was written; false when cancelled, declined or failed (reported).
    bool run();

private:
    QString text(const char* key, const char* english) const;
    void report(const core::Error& error, const QString& path);

    const core::Document& m_doc;
    core::Prompts& m_prompts;
    const i18n::LanguagePack& m_language;
    SaveHost& m_host;
};

} // namespace vrem::files
