#include "till/base/YQUtil.h"

#include <ctime>

#include "db/records/SettingsRecords.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"

std::string ExpandTextTags(const std::string& text) {
  static const char kProductName[] = "Pexon POS";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 4, "${N}") == 0 || text.compare(i, 4, "${n}") == 0) {
      out += kProductName;
      i += 4;
    } else {
      out += text[i++];
    }
  }
  return out;
}

int GetDataMasterTill() {
  int dataMaster = 0;
  CfgSysGetInt("DataMasterTill", &dataMaster);
  return dataMaster > 0 ? dataMaster : CachedCfgSys.Master;
}

void RecordDBLoad(const char* source, const char* path) {
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &t);
  CSysValue rec;
  rec.AddUpdate("DBLoadSource", 0, source ? source : "");
  rec.AddUpdate("DBLoadPath", 0, path ? path : "");
  rec.AddUpdate("DBLoadFile", 0, stamp);
}

std::string FormatAmount(int32_t pence) {
  const int64_t v = pence < 0 ? -static_cast<int64_t>(pence) : pence;
  return brenlo::text::Format("%s%lld.%02lld", pence < 0 ? "-" : "", static_cast<long long>(v / 100),
                              static_cast<long long>(v % 100));
}
