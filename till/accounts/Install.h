// Fills the hooks through which the areas below call till/accounts/; called once from till/main/.
#pragma once

namespace brenlo::accounts {
void Install();
}  // namespace brenlo::accounts
