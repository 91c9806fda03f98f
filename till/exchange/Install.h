// Fills the hooks through which the areas below call till/exchange/; called once from till/main/.
#pragma once

namespace brenlo::exchange {
void Install();
}  // namespace brenlo::exchange
