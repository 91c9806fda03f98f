/*
 * Looks a tag up in a process-wide map first and in the database on a miss, storing only the texts
 * it finds. The other readers go through GetText and differ in what they give back when there is
 * no text. One mutex guards the map and stays held during the query.
 */
#include "till/base/TextCache.h"

#include <mutex>
#include <unordered_map>

#include "db/records/ListRecords.h"
#include "db/records/SettingsRecords.h"
#include "platform/sql/Connection.h"
#include "platform/text/CheckedFormat.h"
#include "platform/text/Text.h"
#include "till/base/Config.h"
#include "till/base/Globals.h"
#include "till/base/Log.h"

namespace {

std::mutex g_TextLock;
std::unordered_map<std::string, std::string>& Cache() {
  static std::unordered_map<std::string, std::string> cache(997);
  return cache;
}

bool TillRowExists() {
  CCfgTill rec;
  return rec.Equ(g_TillNo) != 0;
}

}  // namespace

std::optional<std::string> GetText(const std::string& tag) {
  std::lock_guard<std::mutex> lock(g_TextLock);
  auto& cache = Cache();
  if (const auto it = cache.find(tag); it != cache.end()) return it->second;
  int scheme = 0;
  // The settings row is looked for only when the scheme cannot be read: a till with a row goes on
  // with scheme 0, a till without one gets no text.
  if (!CfgTillGetInt("TextSchemeNo", &scheme) && !TillRowExists()) return std::nullopt;
  // The tag is quoted through the one escaping routine: a text may name any tag.
  const std::string sql = brenlo::text::Format(
      "SELECT FlexTextHdrs.[TextName], ISNULL(FlexTextLines.Text, FlexTextHdrs.[Default]) AS Text FROM FlexTextHdrs "
      "LEFT OUTER JOIN FlexTextLines On FlexTextHdrs.TextName=FlexTextLines.TextName AND FlexTextLines.SchemeNo=%d "
      "WHERE FlexTextHdrs.[TextName]=%s",
      scheme, brenlo::sql::QuoteLiteral(tag).c_str());
  CFlexTextHdrs hdrs;
  std::string text;
  if (!hdrs.OpenGet(sql.c_str()) || !hdrs.GetField("Text", text)) {
    LogPrintf("CYQUtil::GetText tag %s not found", tag.c_str());
    return std::nullopt;
  }
  cache[tag] = text;
  return text;
}

std::string Text(const std::string& tag) {
  const std::optional<std::string> text = GetText(tag);
  return text ? *text : std::string("???");
}

std::string TextOr(const std::string& tag, const char* fallback) {
  const std::optional<std::string> text = GetText(tag);
  // An empty text counts as missing here, whereas Text returns it as it is.
  return text && !text->empty() ? *text : std::string(fallback);
}

std::string TextFormat(const std::string& tag, int n) {
  std::string format = Text(tag);
  // A text without a place for the number gets it at the end: "Table " with 12 gives "Table 12".
  if (format.find("%d") == std::string::npos) format += "%d";
  std::string out;
  if (!brenlo::text::FormatChecked(format, {n}, out))
    LogPrintf("CYQUtil::TextFormat the text of %s is not a format for a number", tag.c_str());
  return out;
}

void ResetTextCache() {
  // Without this row GetText may be unable to load the texts again, so the cached ones are kept.
  if (!TillRowExists()) return;
  std::lock_guard<std::mutex> lock(g_TextLock);
  Cache().clear();
}
