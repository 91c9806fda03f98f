// Fills the hooks through which the areas below call till/interfaces/; called once from till/main/.
#pragma once

namespace brenlo::interfaces {
void Install();
// The sports booking program's hooks alone (Install fills them too; drivers that fill no others).
void SportsInstall();
}  // namespace brenlo::interfaces
