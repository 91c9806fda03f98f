// Fills the hooks through which the areas below call till/printing/; called once from till/main/.
#pragma once

namespace brenlo::printing {
void Install();
}  // namespace brenlo::printing
