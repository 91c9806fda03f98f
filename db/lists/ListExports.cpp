// Flat interface of the list converter: four converter objects by handle.
#include "db/flat/FlatHandles.h"
#include "db/lists/ListDB.h"

namespace brenlo::flat {
extern "C" {

KWDB8_API int ListClose(int handle) { return Close<CListDB>(handle); }

KWDB8_API void ListDBClassic(int handle, int flag) {
  if (CListDB* converter = Slots<CListDB>().Fill(handle)) converter->SetClassic(flag);
}

KWDB8_API void ListDBSupp(int handle, const char* text) {
  if (CListDB* converter = Slots<CListDB>().Fill(handle)) converter->SuppLineSet(text);
}

KWDB8_API int ListToDB(int handle, const char* folder, int listNo) {
  CListDB* converter = Slots<CListDB>().Fill(handle);
  return converter ? converter->ListToDB(folder, listNo) : -1;
}

KWDB8_API int ListFromDB(int handle, const char* folder, int listNo) {
  CListDB* converter = Slots<CListDB>().Fill(handle);
  return converter ? converter->ListFromDB(folder, listNo) : -1;
}

KWDB8_API int ListsFromDB(int handle, const char* root) {
  CListDB* converter = Slots<CListDB>().Fill(handle);
  return converter ? converter->ListsFromDB(root) : -1;
}

KWDB8_API int ListDirtyGet(int handle, int listNo) {
  CListDB* converter = Slots<CListDB>().Fill(handle);
  return converter ? converter->ListDirtyGet(listNo) : 0;
}

KWDB8_API void ListDirtySet(int handle, int listNo, int flag) {
  if (CListDB* converter = Slots<CListDB>().Fill(handle)) converter->ListDirtySet(listNo, flag);
}

}  // extern "C"
}  // namespace brenlo::flat
