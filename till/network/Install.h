// Fills the hooks through which the floors below reach the inter-till network; called once from
// till/main/.
#pragma once

namespace brenlo::network {
void Install();
}  // namespace brenlo::network
