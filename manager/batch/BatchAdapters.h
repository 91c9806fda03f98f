// The batch editors' table adapters, one per entry of the "&Batch Entry" menu: each lists its table
// in the main grid, opens the batch editor (or the product fast-edit wizard) on it, answers the
// permits of its category and turns every row the editor or the grid adds, changes or deletes into an
// entry of the tills' change script.
#pragma once
#include <memory>
#include <string>

#include "manager/shell/core/DetailFrame.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/core/clsDBTableAdapter.h"

namespace brenlo::manager {

class frmBatchForm;

// What sets one batch adapter apart.
struct BatchTable {
  const char* className;
  const char* table;        // the editor's target
  const char* key;
  const char* category;
  const char* scriptFile;   // after the session's script folder ("" none)
  const char* keyCaption;   // the key column's caption in the grid ("" none)
};

class clsBatchAdapter : public clsDBTableAdapter {
 public:
  explicit clsBatchAdapter(const BatchTable& t);
  ~clsBatchAdapter() override;
  std::string ClassName() const override { return t_.className; }
  std::string PermitCategory() const override { return t_.category; }
  // The grid edits, adds, copies, pastes and deletes rows by the user's permits alone.
  bool GridAllowed(int) override { return true; }
  void ListLoad(const brenlo::sql::Variant& listParameter) override;
  void ListViewAdjust() override;
  void DetailShow(ado::Recordset& rs) override;
  void Show() override;
  void Hide() override;
  void ATabClose() override;
  // Every change as SQL text into the adapter's script, keyed by its key column; no delete question
  // (the editor asks its own).
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  bool RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                            ado::Recordset& rs) override;
  // The list's query, exactly as the grid loads it.
  virtual std::string ListSource() const;
  // The detail form (made when first used).
  virtual DetailForm& Form();
  frmBatchForm& Batch();
  const BatchTable& Table() const { return t_; }

 protected:
  // Keeps the form inside the main window (its window does), then the columns of the view.
  virtual void AdjustColumns(MainFrame& f);
  const BatchTable& t_;
  std::unique_ptr<DetailForm> form_;
};

// Products: the product view with its captions, formats, widths, looks and tool tips.
class clsBatchProducts : public clsBatchAdapter {
 public:
  clsBatchProducts();
  std::string ListSource() const override;
  bool ListShowXtra(GridCell* cell, std::string& text) override;
  // The caption the view gives a column ("Price 1", "Cat", "KP 3"; else its name).
  static std::string Caption(const std::string& column);

 protected:
  explicit clsBatchProducts(const BatchTable& t) : clsBatchAdapter(t) {}
  void AdjustColumns(MainFrame& f) override;
};

// The product fast-edit wizard: the products' view, opened only with the batch permit, every product it
// saves scripted through the database library's products table into "\QuilPROD.SQL".
class clsBatchProductsEdit : public clsBatchProducts {
 public:
  clsBatchProductsEdit();
  DetailForm& Form() override;
  void DetailShow(ado::Recordset& rs) override;
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  bool RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                            ado::Recordset& rs) override;
};

class clsBatchTills : public clsBatchAdapter {
 public:
  clsBatchTills();

 protected:
  void AdjustColumns(MainFrame& f) override;
};

class clsBatchTables : public clsBatchAdapter {
 public:
  clsBatchTables();
};

class clsBatchRooms : public clsBatchAdapter {
 public:
  clsBatchRooms();
};

// Key lists: the editor scripts the lists it copies itself. A change of a header made in the grid is
// checked against the "Lists" permits and scripted as a header entry into "\QuilLists.SQL"; a header
// deleted there takes its buttons with it, scripted as the key-list editor scripts a deleted list.
class clsBatchLists : public clsBatchAdapter {
 public:
  clsBatchLists();
  bool WillChangeRecord(int reason, long count, int& status, ado::Recordset& rs) override;
  bool RecordChangeComplete(int reason, long count, const brenlo::sql::SqlError* error, int& status,
                            ado::Recordset& rs) override;

 private:
  int32_t deletedList_ = -1;
};

// The adapters by class name (null for another name).
std::unique_ptr<clsDBTable> CreateBatchAdapter(const std::string& className);

}  // namespace brenlo::manager
