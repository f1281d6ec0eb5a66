#pragma once
// Puts a language's texts on a window: its caption and the texts of its labels, frames,
// buttons, text boxes, menu items, check boxes and option buttons, looked up by control name
// (plus "_" and the index for members of a control array, held in the "index" property).

#include <QString>

class QObject;
class QWidget;

namespace vrem::i18n {
class LanguagePack;
}

namespace vrem::ui {

// "_<index>" for a control-array member, else empty.
QString indexSuffix(const QObject* control);
// Whether the control shows a caption (else its text box text is used). Nullptr-safe.
bool hasCaption(const QObject* control);
// Whether translateWindow gives this control a text.
bool isTranslatedControl(const QObject* control);

void translateWindow(QWidget* window, const i18n::LanguagePack& pack);

} // namespace vrem::ui
