// Conversion of touch-screen key lists between the list tables (ListHdrs, ListItems, ScreenModes) and
// their text files: list files "%s\L%05d.LST" and, in the classic layout, screen-definition files
// "%s\SCRDEF%02d.DEF" holding a screen's four lists.
#pragma once
#include "db/KWDB8Api.h"
#include "db/KWDB8.h"
#include <string>

#include "db/records/CatalogueDefs.h"

class KWDB8_API CListDB {
 public:
  CListDB();
  virtual ~CListDB();
  CListDB(const CListDB& other);
  CListDB& operator=(const CListDB& other);

  void SetClassic(int flag) { m_Classic = flag; }
  void SuppLineSet(const char* text) { m_SuppLine = text ? text : ""; }

  // Reads the file of list n (of screen (n-1000)/10 in classic mode) into the tables, replacing the
  // list. The whole file is checked first: a file that cannot be read or does not have the sections
  // its kind requires leaves the stored list as it was. 0 done (also for a "#SUPP DBNO" file); -1 no
  // file, or a list number outside 0..65532; 1 or 3 the old rows could not be deleted; 4 / 6 ListHdrs
  // / ListItems cannot be opened; 77 a screen file holds an [FLIST] section; 78 a list file holds
  // another section, or the file holds no section at all.
  int ListToDB(const char* folder, int listNo);
  // Writes the file of list n from the tables: 0, -1 the file cannot be made, -2 n <= 0.
  int ListFromDB(const char* folder, int listNo);
  // Writes a file for every list below root ("DATA" and "DATA\LIST"); 0.
  int ListsFromDB(const char* root);
  // Fills in the font specifiers of keys stored before they existed; 1.
  int Convert2005();
  // Font specifier of a key of the list by its size code; output unchanged for a 0 x 0 list.
  void ConvertOldSize(const plist_def& header, int size, std::string& out);
  // "DELETE FROM ListHdrs ..." then "DELETE FROM ListItems ...": 0, 1 the first failed, 3 the second.
  int DeleteList(int listNo);
  int ListDirtyGet(int listNo);
  void ListDirtySet(int listNo, int flag);

  // Disk path of list n's file in a folder (system form) by the naming rule; "" when it cannot be
  // mapped.
  std::string ListFilePath(const char* folder, int listNo) const;
  // True when list n is named by a screen-definition file.
  bool IsScreenFile(int listNo) const { return m_Classic && listNo >= 1000 && listNo <= 1999; }

 private:
  // Parses a header line into m_Hdr: 0, -2 the description's closing quote is missing, -3 fewer than
  // seven fields follow the description.
  int PListHdr(const std::string& line);

  plist_def m_Hdr;
  int m_Classic = 0;
  std::string m_SuppLine;
};

