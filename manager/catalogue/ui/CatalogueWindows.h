// The windows of the small catalogue editors (till functions, restaurant tables, paid-in and
// paid-out texts, PLU modifiers, key macros) and of the macro language's reference.
#pragma once
class QWidget;

namespace brenlo::manager {

// Installs their window makers (after InstallDetailWindows: the work area is its).
void InstallCatalogueWindows(QWidget* workArea);

}  // namespace brenlo::manager
