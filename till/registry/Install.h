// Fills the hooks through which the areas below call till/registry/; called once from till/main/.
#pragma once

namespace brenlo::registry {
void Install();
}  // namespace brenlo::registry
