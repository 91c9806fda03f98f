#include "till/dialogs/BookingDeals.h"

#include <algorithm>
#include <memory>

#include "db/KWDB8.h"
#include "db/records/CatalogueRecords.h"
#include "db/records/SalesRuleRecords.h"
#include "platform/sql/Connection.h"
#include "platform/text/Text.h"
#include "till/dialogs/DialogInput.h"
#include "till/dialogs/TouchFacade.h"
#include "till/screen/CellUtil.h"
#include "till/screen/InputEvent.h"
#include "till/screen/MsgBox.h"
#include "till/screen/ScreenClock.h"
#include "till/screen/Touch.h"

using brenlo::text::Format;

namespace brenlo::dialogs {

namespace {

// Products at or above this PLU are the till's own (account, top-up ...), never a deal.
constexpr long long kPluLimit = 99999999999999LL;

std::unique_ptr<CKWTable> TableOf(int kind) {
  switch (kind) {
    case kDealsProducts: return std::make_unique<CProduct>();
    case kDealsMixMatch: return std::make_unique<CMixMatchPlus>();
    case kDealsPromotions: return std::make_unique<CPromo>();
    case kDealsPackages: return std::make_unique<CPromoPackage>();
    default: return nullptr;
  }
}

const char* TableName(int kind) {
  switch (kind) {
    case kDealsProducts: return "Products";
    case kDealsMixMatch: return "MixMatchPlus";
    case kDealsPromotions: return "Promos";
    default: return "PromoPackages";
  }
}

const char* IdColumn(int kind) {
  switch (kind) {
    case kDealsProducts: return "PLU";
    case kDealsMixMatch: return "MMNo";
    case kDealsPromotions: return "PromNo";
    default: return "PackageNo";
  }
}

// The rows after `from` (forward, ascending) or before it (newest first); from the start of the order
// when `from` is null. The description travels into the statement quoted, never as it stands.
int Read(int kind, bool forward, const DealsEntry* from, DealsEntry* out, int most) {
  std::unique_ptr<CKWTable> table = TableOf(kind);
  if (!table || most <= 0) return 0;
  const DealsEntry start{};
  const DealsEntry& key = from ? *from : start;
  std::string sql;
  if (kind == kDealsProducts) {
    const std::string text = brenlo::sql::QuoteLiteral(key.text);
    sql = forward ? Format("SELECT * FROM [Products] WHERE ([Description]>%s OR ([Description]=%s AND [PLU]>%lld)) "
                           " AND [PLU]<%lld AND [ProdType]=%d ORDER BY [Description],[PLU]",
                           text.c_str(), text.c_str(), static_cast<long long>(key.id), kPluLimit, 0)
                  : Format("SELECT * FROM [Products] WHERE ([Description]<%s OR ([Description]=%s AND [PLU]<%lld)) "
                           " AND [PLU]<%lld AND [ProdType]=%d ORDER BY [Description] DESC,[PLU] DESC",
                           text.c_str(), text.c_str(), static_cast<long long>(key.id), kPluLimit, 0);
  } else {
    sql = Format("SELECT * FROM [%s] WHERE [%s] %s %lld ORDER BY [%s]%s", TableName(kind), IdColumn(kind),
                 forward ? ">" : "<", static_cast<long long>(key.id), IdColumn(kind), forward ? "" : " DESC");
  }
  int n = 0;
  for (int ok = table->MoveFirst(sql.c_str()); ok && n < most; ok = table->MoveNext()) {
    uint64_t id = 0;
    table->GetField(IdColumn(kind), id);
    out[n].id = static_cast<int64_t>(id);
    out[n].text.clear();
    table->GetField("Description", out[n].text);
    ++n;
  }
  return n;
}

}  // namespace

void DealsListRead(DealsList& list, int direction, int pageSize) {
  const int size = std::clamp(pageSize, 0, kDealsMaxRows);
  DealsEntry page[kDealsMaxRows];
  int n = 0;
  bool first = direction == 0 || list.count == 0;
  if (!first && direction > 0) {
    if (list.atEnd) return;
    n = Read(list.kind, true, &list.entries[list.count - 1], page, size);
    if (n == 0) {
      list.atEnd = true;   // nothing after the last entry: the page stays
      return;
    }
  } else if (!first) {
    // The rows before the first entry come newest first: turned round, the page stays ascending; a short
    // page is filled up with the rows that follow it.
    n = Read(list.kind, false, &list.entries[0], page, size);
    std::reverse(page, page + n);
    if (n == 0) first = true;
    else if (n < size) n += Read(list.kind, true, &page[n - 1], page + n, size - n);
  }
  if (first) {
    list.atStart = list.atEnd = false;
    n = Read(list.kind, true, nullptr, page, size);
  }
  list.count = n;
  for (int i = 0; i < kDealsMaxRows; ++i) list.entries[i] = i < n ? page[i] : DealsEntry{};
  DealsEntry probe[1];
  list.atEnd = n == 0 || Read(list.kind, true, &list.entries[n - 1], probe, 1) == 0;
  list.atStart = n == 0 || Read(list.kind, false, &list.entries[0], probe, 1) == 0;
}

int DealsKindDealType(int kind) {
  switch (kind) {
    case kDealsProducts: return kDealProduct;
    case kDealsMixMatch: return kDealMixMatch;
    case kDealsPromotions: return kDealPromotion;
    case kDealsPackages: return kDealPackage;
    default: return 0;
  }
}

void DealsDescribe(int32_t type, int64_t id, std::string& name, std::string& text) {
  name.clear();
  text.clear();
  int kind = 0;
  const char* missing = "";
  switch (type) {
    case kDealPromotion: kind = kDealsPromotions; name = "Promo"; missing = "unrecognised Promotion"; break;
    case kDealMixMatch: kind = kDealsMixMatch; name = "MM"; missing = "unrecognised MixMatch offer"; break;
    case kDealProduct: kind = kDealsProducts; name = "PLU"; missing = "unrecognised PLU"; break;
    case kDealPackage: kind = kDealsPackages; name = "Pack"; break;
    default: return;
  }
  std::unique_ptr<CKWTable> table = TableOf(kind);
  const std::string sql = Format("SELECT * FROM [%s] WHERE [%s]=%lld", TableName(kind), IdColumn(kind), static_cast<long long>(id));
  std::string description;
  if (table->OpenGet(sql.c_str())) {
    table->GetField("Description", description);
    text = Format("%lld %s", static_cast<long long>(id), brenlo::text::TrimRight(description).c_str());
  } else if (*missing) {
    text = Format("%lld %s", static_cast<long long>(id), missing);
  }
}

}  // namespace brenlo::dialogs

using namespace brenlo::dialogs;

namespace {

constexpr const char* kDealsPanel = "BOOKINGDEALS";
constexpr const char* kDealsTitle = "${N} Booking";

std::string DealsCell(const char* name) { return std::string(kDealsPanel) + "." + name; }

struct KindText {
  int kind;
  const char* tag;
  const char* header;
  const char* prompt;
};
const KindText kKinds[] = {
    {kDealsNone, "", "", "Touch a deal to remove, or press a button to add a deal"},
    {kDealsProducts, "PLUS", "PLU list:", "Pick PLU, scroll, choose another deal type or touch deal to remove"},
    {kDealsMixMatch, "MMS", "Mix-Match Offer list:", "Pick Mix-Match Offer, scroll, choose another deal type or touch deal to remove"},
    {kDealsPromotions, "PROMOS", "Promotion list:", "Pick Promotion, scroll, choose another deal type or touch deal to remove"},
    {kDealsPackages, "PACKAGES", "Promo Package list:", "Pick Package, scroll, choose another deal type or touch deal to remove"},
};

}  // namespace

CBookingDeals::CBookingDeals(CBookingBase& booking, bool viewOnly) : booking_(booking), viewOnly_(viewOnly) {
  pageSize_ = std::clamp(TouchApi().KWTGetCells(DealsCell("GRIDSRC").c_str()) / 2, 0, kDealsMaxRows);
}

CBookingDeals::~CBookingDeals() { StopScrolling(); }

void CBookingDeals::StopScrolling() {
  scrolling_ = false;
  if (scroller_.joinable()) scroller_.join();
}

void CBookingDeals::DealsListPage(int direction) {
  std::lock_guard<std::mutex> hold(listLock_);
  DealsListRead(list_, direction, pageSize_);
  const std::string grid = DealsCell("GRIDSRC");
  for (int r = 0; r < pageSize_; ++r) {
    const bool shown = r < list_.count;
    const DealsEntry& e = list_.entries[r];
    CellPrintf(grid.c_str(), r * 2, "%s", shown ? Format("%lld ", static_cast<long long>(e.id)).c_str() : "");
    CellPrintf(grid.c_str(), r * 2 + 1, "%s", shown ? Format(" %s", brenlo::text::TrimRight(e.text).c_str()).c_str() : "");
  }
}

bool CBookingDeals::BookingDealAdd(int row) {
  int32_t type = 0;
  int64_t id = 0;
  {
    std::lock_guard<std::mutex> hold(listLock_);
    if (row < 0 || row >= list_.count) return false;
    type = DealsKindDealType(list_.kind);
    id = list_.entries[row].id;
  }
  if (type == 0) return false;
  for (int i = 0; i < kBookingDeals; ++i)
    if (booking_.DealType[i] == type && booking_.DealID[i] == id) return true;
  for (int i = 0; i < kBookingDeals; ++i) {
    if (booking_.DealType[i] != 0) continue;
    booking_.DealType[i] = type;
    booking_.DealID[i] = id;
    BookingDealShow(i);
    return true;
  }
  return false;
}

void CBookingDeals::BookingDealRemove(int slot) {
  if (slot < 0 || slot >= kBookingDeals || booking_.DealType[slot] == 0) return;
  const int32_t type = booking_.DealType[slot];
  const long long id = static_cast<long long>(booking_.DealID[slot]);
  std::string name, text;
  DealsDescribe(type, id, name, text);
  // The description alone: what DealsDescribe gives after the number.
  const std::string number = Format("%lld ", id);
  const bool found = text.rfind(number, 0) == 0 && text.find("unrecognised") == std::string::npos && !text.empty();
  const std::string description = found ? text.substr(number.size()) : std::string();
  std::string question;
  switch (type) {
    case kDealPromotion: question = Format("Remove Promotion %lld", id) + (found ? "\n" + description : "\nunrecognised Promotion"); break;
    case kDealMixMatch: question = Format("Remove MixMatch Offer %lld", id) + (found ? "\n" + description : "\nunrecognised offer"); break;
    case kDealProduct: question = Format("Remove PLU %lld", id) + (found ? "\n" + description : "\nunrecognised PLU"); break;
    default: question = Format("Remove Promo Package %lld", id) + (found ? "\n" + description : "\nunrecognised Package"); break;
  }
  question += "\n?";
  if (!GlobalMsgBox().AskYesNo(kDealsTitle, "%s", question.c_str())) return;
  for (int i = slot; i < kBookingDeals - 1; ++i) {
    booking_.DealType[i] = booking_.DealType[i + 1];
    booking_.DealID[i] = booking_.DealID[i + 1];
  }
  booking_.DealType[kBookingDeals - 1] = 0;
  booking_.DealID[kBookingDeals - 1] = 0;
  for (int i = slot; i < kBookingDeals; ++i) BookingDealShow(i);
}

void CBookingDeals::BookingDealShow(int slot) {
  ScreenTouch& t = TouchApi();
  const std::string grid = DealsCell("GRIDSEL");
  if (slot < 0 || slot * 2 + 1 >= t.KWTGetCells(grid.c_str())) return;
  std::string name, text;
  const bool deal = booking_.DealType[slot] != 0;
  if (deal) DealsDescribe(booking_.DealType[slot], booking_.DealID[slot], name, text);
  CellPrintf(grid.c_str(), slot * 2, "%s", name.c_str());
  CellPrintf(grid.c_str(), slot * 2 + 1, " %s", text.c_str());
  for (int c = 0; c < 2; ++c) {
    t.KWTCellForeColor(grid.c_str(), slot * 2 + c, 0);
    t.KWTCellBackColor(grid.c_str(), slot * 2 + c, deal ? 40 : 15);
  }
}

void CBookingDeals::ShowKind() {
  ScreenTouch& t = TouchApi();
  for (const KindText& k : kKinds) {
    if (k.kind != list_.kind) continue;
    CellPrintf(DealsCell("PROMPT").c_str(), 0, "%s", viewOnly_ ? "" : k.prompt);
    CellPrintf(DealsCell("LABSRCHDR").c_str(), 0, "%s", k.header);
  }
  const std::string buts = DealsCell("BUTS");
  for (int i = 0; i < t.KWTGetCells(buts.c_str()); ++i) t.KWTCellEnable(buts.c_str(), i, 1);
}

void CBookingDeals::DealsScrollThread(CBookingDeals* d) {
  auto on = [d] {
    std::lock_guard<std::mutex> hold(d->listLock_);
    return d->scrolling_.load() && d->list_.kind == kDealsProducts;
  };
  if (on()) {
    InputSleepMs(200);
    while (on()) {
      {
        std::lock_guard<std::mutex> hold(d->listLock_);
        if (d->direction_ > 0 ? d->list_.atEnd : d->list_.atStart) break;
      }
      d->DealsListPage(d->direction_);
      InputSleepMs(100);
    }
  }
  d->scrolling_ = false;
  DBRemoveMyConnection();
}

void CBookingDeals::Run() {
  ScreenTouch& t = TouchApi();
  CellPrintf(DealsCell("TITLE").c_str(), 0, "Bookings Special Deals%s", viewOnly_ ? " (view only)" : "");
  CellPrintf(DealsCell("LABDEALSHDR").c_str(), 0, "%s", "Selected deals");
  CellPrintf(DealsCell("LABSRCHDR").c_str(), 0, "%s", "");
  for (const char* g : {"GRIDSEL", "GRIDSRC"}) {
    const std::string grid = DealsCell(g);
    const int cells = t.KWTGetCells(grid.c_str());
    for (int i = 0; i < cells; ++i) {
      CellPrintf(grid.c_str(), i, "%s", "");
      t.KWTCellEnable(grid.c_str(), i, viewOnly_ ? 0 : 1);
    }
  }
  {
    std::lock_guard<std::mutex> hold(listLock_);
    list_ = DealsList{};
  }
  for (int i = 0; i < kBookingDeals; ++i) BookingDealShow(i);
  TouchShowPanel(kDealsPanel, 0);
  int shownKind = -1;
  for (;;) {
    if (list_.kind != shownKind) {
      ShowKind();
      shownKind = list_.kind;
    }
    const InputEvent e = DialogWaitEvent();
    if (e.code == kCodeCancel) break;
    if (!DialogIsTouch() || DialogTouchedPanel() != kDealsPanel) continue;
    const std::string cell = DialogTouchedCell();
    const int n = DialogTouchedNumber();
    if (cell == "SCROLL") {
      // A press starts the repeat in the cell's direction, its release (the next touch) ends it.
      if (scrolling_) {
        StopScrolling();
      } else {
        StopScrolling();
        direction_ = n == 1 ? 1 : -1;
        scrolling_ = true;
        scroller_ = std::thread(&CBookingDeals::DealsScrollThread, this);
      }
      continue;
    }
    StopScrolling();
    const std::string tag = t.TagGet(DealsCell(cell.c_str()).c_str(), n);
    if (tag == "CLOSE") break;
    bool kindChosen = false;
    for (const KindText& k : kKinds)
      if (k.kind != kDealsNone && tag == k.tag) {
        {
          std::lock_guard<std::mutex> hold(listLock_);
          list_.kind = k.kind;
          list_.count = 0;
        }
        DealsListPage(0);
        kindChosen = true;
      }
    if (kindChosen) continue;
    if (tag == "UP") DealsListPage(-1);
    else if (tag == "DOWN") DealsListPage(1);
    else if (cell == "GRIDSRC" && !viewOnly_) BookingDealAdd(n / 2);
    else if (cell == "GRIDSEL" && !viewOnly_) BookingDealRemove(n / 2);
  }
  StopScrolling();
  RemovePanel(kDealsPanel);
}

void BookingDealsDialog(CBookingBase& booking, bool viewOnly) {
  CBookingDeals dialog(booking, viewOnly);
  dialog.Run();
}
