// Fills the hooks through which the areas below call till/registry/; called once from till/main/.
#pragma once

namespace brenlo::registry {
void Install();
// Registers the handlers every till answers: 51, 52, 75, 74, 76, 77, 88, 89, 105 and 106 (once).
void OtherHandlersRegister();
}  // namespace brenlo::registry
