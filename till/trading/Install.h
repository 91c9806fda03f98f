// Fills the hooks through which the areas below call till/trading/; called once from till/main/.
#pragma once

namespace brenlo::trading {
void Install();
}  // namespace brenlo::trading
