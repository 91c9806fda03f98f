// The family of the catalogue editors' table adapters: one row per member (its table, how its key
// goes into the change script, its permission category, script file, the database library's table
// number and its menu command), and the frame each member shares: the detail form opened on a row,
// the permits and the change script of every change made in the form or in the main grid.
#pragma once
#include <memory>
#include <string>

#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/clsDBTableAdapter.h"
#include "platform/sql/Connection.h"

namespace brenlo::manager {

struct CatalogueMember {
  const char* className;
  const char* table;
  const char* detailWindow;
  const char* keyColumn;
  const char* secondKey;      // paid in/out: FieldIndex; else ""
  int keyKind;                // 0 a number, 1 a text
  const char* category;
  const char* scriptFile;     // after the session's script folder
  int libraryTable;           // -1: none, the change is scripted as SQL text
  const char* menuCommand;
  const char* menuParameter;
  bool promptText;            // "Click on row to access details" when the adapter starts
};

// The session's shared connection, for the editors' look-ups (values bound, never spliced in).
brenlo::sql::Connection& SharedSql();

inline constexpr int kCatalogueMembers = 8;
extern const CatalogueMember kCatalogueFamily[kCatalogueMembers];
const CatalogueMember* FindCatalogueMember(const std::string& className);

class clsCatalogueAdapter : public clsDBTableAdapter {
 public:
  explicit clsCatalogueAdapter(const CatalogueMember& member);
  ~clsCatalogueAdapter() override;
  std::string ClassName() const override { return member_.className; }
  std::string PermitCategory() const override { return member_.category; }
  bool GridAllowed(int) override { return true; }
  void DetailShow(ado::Recordset& rs) override;
  void Show() override;
  void Hide() override;
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  bool RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                            ado::Recordset& rs) override;
  void ATabClose() override;
  const CatalogueMember& Member() const { return member_; }
  // The detail form, made on first use and kept until the adapter closes.
  DetailForm& Form();
  bool HasForm() const { return form_ != nullptr; }
  // The script file of this member in the session's script folder.
  std::string ScriptPath() const;

 protected:
  virtual std::unique_ptr<DetailForm> MakeForm() = 0;
  // What runs before the helper's check (products: the image flag).
  virtual void BeforeChange() {}
  // The helper's keys of the changing row.
  virtual void FillKeys(ado::Recordset& rs);
  // Makes sure the list shows a row: adds one with the number to an empty table, and scripts it as
  // update-or-insert so that the tills get it too. True when a row was added.
  bool EnsureFirstRow(const std::string& query, int16_t number);
  // The main grid's load and key column.
  void LoadList(const std::string& source);
  void KeepFormInside();

  const CatalogueMember& member_;
  std::unique_ptr<DetailForm> form_;
};

}  // namespace brenlo::manager
