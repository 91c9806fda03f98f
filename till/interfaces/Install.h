// Fills the hooks through which the areas below call till/interfaces/; called once from till/main/.
#pragma once

namespace brenlo::interfaces {
void Install();
// The sports booking program's hooks alone (Install fills them too; drivers that fill no others).
void SportsInstall();
// The paid sales' loyalty logs (written, or queued with their answer awaited) and the check-in entries'
// points in them (Install fills them too).
void LoyaltyLogInstall();
}  // namespace brenlo::interfaces
