// The main grid in Qt: two table views in a vertical splitter on the grid panel SSPanGrid (band 0 the
// list, band 1 the child rows of the list's current row), over models that read each row from its
// recordset when the view shows it. Widths are kept in twips at the facade. The views do not scroll
// with the wheel themselves: the main window's wheel hook does.
#pragma once
#include <QAbstractTableModel>
#include <QFont>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "manager/shell/ado/Ado.h"
#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

class RecordsetModel : public QAbstractTableModel {
 public:
  explicit RecordsetModel(int band, QObject* parent = nullptr);
  void SetRecordset(std::shared_ptr<ado::Recordset> rs);
  std::shared_ptr<ado::Recordset> Recordset() const { return rs_; }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // A list read in steps shows the rows placed so far; the view asks for more at its end, and the
  // others are placed in idle time.
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  // Places up to `more` further rows of a list read in steps (0: those its recordset placed meanwhile).
  void ReadRows(long more);
  void ReadAllRows();
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  // Cells change in place when the edit rule allows and the row is active for editing: a text cell
  // through an editor, a yes/no column as a check box. The change goes through the bound recordset, so
  // the adapter's record events may refuse it (the cell keeps its value).
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  bool editAllowed = false;
  std::map<long, int> rowActivation;   // bookmark -> activation; cleared with the rows
  std::map<int, QString> captions;
  // A column's display format ("0.00"; empty: shown as read) and look (alignment, OLE colour or -1),
  // until the next recordset.
  void SetColumnFormat(int column, const std::string& format);
  void SetColumnLook(int column, int align, int32_t backColor);
  // The font of the list's cells and captions (band 0): its view's own, so that a cell painted takes
  // the view's font as it is instead of resolving one of its own.
  void SetCellFont(const QFont& font);
  MainFrame* frame = nullptr;
  // The add row after the records: shown where the grid may add rows, and for a new row started on an
  // empty list. It shows the frame's row being added of this band.
  int RecordRows() const { return static_cast<int>(rows_); }
  bool IsAddRow(int row) const { return addRow_ && row == rows_; }
  void ShowAddRow();
  // Drops the band's row being added (Escape, Delete).
  void DropNewRow();
  // The grid column of a recordset field by its name (-1 when none).
  int ColumnOfKey(const std::string& key) const;
  // A view's paint of `rows` rows reads them by one read and keeps each row as read for the rest of
  // the paint, for that paint only (0 at its end: later reads read each row again).
  void PaintRows(long rows);

 private:
  bool AddRowWanted() const;
  bool addRow_ = false;
  int FieldOf(int column) const;
  bool IsYesNo(int field) const;
  int band_;
  QFont bold_;        // the list's cells and captions
  QVariant cellFont_;   // bold_ in band 0
  // What every cell of a column shows alike, made once for all its cells' paints.
  struct ColumnLook {
    QVariant background;   // a brush
    QVariant alignment;    // none: invalid
    std::string format;    // none: empty
  };
  const ColumnLook& LookOf(int column) const;
  ColumnLook& OwnLook(int column);
  std::vector<ColumnLook> columns_;   // by column, made as a column gets a look or a format
  ColumnLook bandLook_;               // a column with none: the band's colour
  int chapter_ = -1;  // the chapter field of a shape's list (no column of its own)
  std::shared_ptr<ado::Recordset> rs_;
  std::unique_ptr<ado::Recordset> reader_;   // a clone that the view's reads move
  long rows_ = 0;
  bool complete_ = true;   // every row of the recordset placed
  QTimer idle_;
  mutable long cachedRow_ = -1;
  mutable std::vector<QVariant> cache_;
  // A paint's rows as read, by row: a paint whose region has several rects walks the rows once for each.
  bool painting_ = false;
  mutable std::unordered_map<int, std::vector<QVariant>> painted_;
  void ForgetRows() {
    cachedRow_ = -1;
    painted_.clear();
  }
};

class QtMainGrid : public QWidget, public MainGrid {
 public:
  explicit QtMainGrid(QWidget* parent);
  MainFrame* frame = nullptr;
  QTableView* ug1;       // band 0
  QTableView* band1;     // band 1
  QSplitter* splitter;
  RecordsetModel* model0;
  RecordsetModel* model1;

  void Load(std::shared_ptr<ado::Recordset> list, int bands) override;
  void Hide() override;
  int BandCount() const override { return bands_; }
  int ColumnCount(int band) const override;
  long ColumnWidth(int band, int column) const override;
  void SetColumnWidth(int band, int column, long twips) override;
  void SetColumnHidden(int band, int column, bool hidden) override;
  void StartNewRow() override;
  void Refresh() override;
  void GotoFirstRow() override;
  void GotoNextRow() override;
  void GotoPreviousRow() override;
  void GotoLastRow() override;
  std::string ColumnTag(int band, int column) const override;
  void SetColumnTag(int band, int column, const std::string& tag) override;
  void SetColumnCaption(int band, int column, const std::string& caption) override;
  void SetColumnFormat(int band, int column, const std::string& format) override;
  void SetColumnLook(int band, int column, int align, int32_t backColor) override;
  bool SelectedRow(int& band, long& bookmark) const override;
  std::vector<long> SelectedRows(int band) const override;
  bool ActiveCell(int& band, long& bookmark, int& column) const override;
  bool HasActiveCell() const override;
  void ShowRow(long bookmark, bool select) override;
  void ClearSelection() override;
  void ScrollToTop() override;
  void SetMultiSelect(bool several) override;
  void SetEditRules(bool edit, bool add, bool remove) override;
  void SetRowActivation(int band, long bookmark, int activation) override;
  QTableView* View(int band) const { return band == 0 ? ug1 : band1; }
  // The Edit menu, shown as the grid's context menu.
  std::function<void(const QPoint&)> contextMenu;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void RowChanged(int row);
  // The row being added is written when the current row leaves it, or by Enter.
  void LeftRow(int band, int previousRow, int row);
  bool HandleKey(int band, int key);
  void SelectRow(int row);
  void GotoRow(int band, int row);
  int bands_ = 0;
  std::vector<std::vector<std::string>> tags_;
  int lastBand_ = 0;   // the band whose view was used last
  std::vector<int> selectionOrder_[2];   // rows of each band in the order they were selected
};

// Twips of one screen pixel (15 at 96 dots per inch).
int TwipsPerPixel();

}  // namespace brenlo::manager
