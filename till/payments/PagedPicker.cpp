/*
 * Shows the captions through PickerChoose one page at a time, looping until a caption is picked or
 * the picker is cancelled.
 */
#include "till/payments/PagedPicker.h"

#include <algorithm>

#include "till/screen/MsgBox.h"

namespace brenlo::payments {

namespace {
// The picker of the trading screen has seven places: six captions and "More...".
constexpr size_t kPageSize = 6;
}  // namespace

int PickerChoosePaged(const char* title, const std::vector<std::string>& captions, const std::vector<int>& enabled) {
  if (captions.empty()) return 0;
  const bool paged = captions.size() > kPageSize + 1;   // seven fit without a "More..."
  const size_t pageSize = paged ? kPageSize : captions.size();
  for (size_t first = 0;;) {
    // The last page may be short: 8 captions leave 2 from first 6.
    const size_t count = std::min(pageSize, captions.size() - first);
    std::vector<const char*> shown;
    std::vector<int> flags;
    for (size_t i = first; i < first + count; ++i) {
      shown.push_back(captions[i].c_str());
      // Captions past the end of a shorter flag list count as enabled.
      flags.push_back(i < enabled.size() ? enabled[i] : 1);
    }
    if (paged) {
      shown.push_back("More...");
      flags.push_back(1);
    }
    shown.push_back(nullptr);
    PickerRequest request;
    request.captions = shown.data();
    request.enabled = flags.data();
    request.title = title;
    const int choice = PickerChoose(request);
    if (choice < 1) return 0;
    // With 8 captions, choice 2 on the second page (first 6) gives 8; a choice above count is
    // "More...".
    if (static_cast<size_t>(choice) <= count) return static_cast<int>(first) + choice;
    first = first + count < captions.size() ? first + count : 0;
  }
}

}  // namespace brenlo::payments
