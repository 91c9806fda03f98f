// What the outside-system links need of the floors above them (the trading screens): filled by
// trading's Install(). An entry left empty gives what a till without trading does (noted per entry).
#pragma once

namespace brenlo::interfaces {

struct InterfacesHooks {
  // The analysis of the lines the till makes itself (GetAnalysisDefault). Empty: analysis 0.
  int (*analysisDefault)() = nullptr;
  // Makes or refreshes the system products of the promotions (MakePromoProducts). Empty: not made.
  void (*promotionProducts)() = nullptr;
};

InterfacesHooks& Hooks();

}  // namespace brenlo::interfaces
