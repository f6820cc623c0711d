#pragma once

// What the program's application object needs besides the visual style.

class QCoreApplication;

namespace vk {

// Loads Qt's own Turkish translation so that standard dialogs, context menus and buttons speak
// the dealer's language. Returns false when the translation is not installed.
bool installStandardTranslations(QCoreApplication& app);

} // namespace vk
