// Fills the hooks through which the areas below run the spooler; called once from till/main/.
#pragma once

namespace brenlo::spooler {
void Install();
}  // namespace brenlo::spooler
