// Fills the hooks through which the areas below call till/interfaces/; called once from till/main/.
#pragma once

namespace brenlo::interfaces {
void Install();
}  // namespace brenlo::interfaces
