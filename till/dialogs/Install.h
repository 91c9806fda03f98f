// The dialogs' part of the wiring: what lower floors call of the dialogs (the payments' text entry, the
// management menu's live report and diagnostics) and the master's answer to the live report request.
// Called once from till/main/.
#pragma once

namespace brenlo::dialogs {
void Install();
}  // namespace brenlo::dialogs
