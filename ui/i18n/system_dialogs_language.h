#pragma once
// The system's own dialogs (the buttons of message boxes, the file, colour and font choosers)
// speak the chosen language: Qt's translations for the language file's locale.

#include <QString>

namespace vrem::ui {

// Installs Qt's translations for `locale` ("de", "pt_PT"), replacing those of the language
// before. A locale without translations of its own takes another country's of its language,
// and English is Qt's own text.
void setSystemDialogsLanguage(const QString& locale);

} // namespace vrem::ui
