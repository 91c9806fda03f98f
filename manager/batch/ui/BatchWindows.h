// The windows of the batch editor and of the product fast-edit wizard.
#pragma once
class QWidget;

namespace brenlo::manager {

// Installs the window makers of frmBatch and frmBatchProductsEdit (after InstallDetailWindows: the work
// area is its).
void InstallBatchWindows(QWidget* workArea);

}  // namespace brenlo::manager
