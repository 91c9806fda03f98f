// The Qt main grid.
#include "manager/shell/ui/MainGridView.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <algorithm>
#include <climits>
#include <QScreen>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWheelEvent>

#include "manager/shell/core/FormRoutines.h"
#include "manager/shell/core/Module1.h"
#include "manager/shell/core/Services.h"
#include "manager/shell/ui/GridCheckStyle.h"
#include "manager/shell/ui/GridHeaderView.h"
#include "platform/text/Text.h"

namespace brenlo::manager {

// There are 1440 twips to the inch, so 96 dpi gives 15 twips a pixel, 120 gives 12 and 144 gives
// 10. Without a screen 96 dpi is assumed. The result is never zero, which SetColumnWidth needs
// because it divides by it.
int TwipsPerPixel() {
  QScreen* s = QGuiApplication::primaryScreen();
  double dpi = s ? s->logicalDotsPerInchX() : 96.0;
  int t = static_cast<int>(1440.0 / (dpi > 0 ? dpi : 96.0) + 0.5);
  return t > 0 ? t : 15;
}

namespace {
// Rows placed at a time when the view reaches the end of those placed, or in idle time (a few
// milliseconds' reading).
constexpr long kRowsPerStep = 8192;

// A cell's text: the value's text (Windows-1252) as a QString. Texts and whole numbers are taken as
// they are, without the conversion's copy and formatting; plain ASCII needs no UTF-8 on the way.
QVariant CellText(const ado::Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return {};
  std::string number;
  // Points either at the value's own text, which is not copied, or at number, filled below; it
  // must not outlive v.
  const std::string* text = &number;
  switch (v.Type()) {
    case ado::VarType::Text: text = &v.RawText(); break;
    // A Bool becomes a number as well, so false reads "0", which the check state in data takes as
    // unchecked.
    case ado::VarType::I2: case ado::VarType::I4: case ado::VarType::I8: case ado::VarType::UI1: case ado::VarType::Bool:
      number = std::to_string(v.RawInt());
      break;
    default: number = v.AsText();
  }
  // Bytes below 0x80 mean the same in Latin-1 and Windows-1252. Above that they differ, 0x80 being
  // the euro sign in Windows-1252, so such texts take the full conversion.
  if (std::all_of(text->begin(), text->end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return QString::fromLatin1(text->data(), static_cast<qsizetype>(text->size()));
  return QString::fromStdString(brenlo::text::Cp1252ToUtf8(*text));
}
}  // namespace

RecordsetModel::RecordsetModel(int band, QObject* parent) : QAbstractTableModel(parent), band_(band) {
  QFont bold;
  bold.setBold(true);
  SetCellFont(bold);
  bandLook_.background = QBrush(band_ == 0 ? QColor(204, 255, 255) : QColor(200, 200, 200));
  // A single shot of zero delay, armed again after each step: a long list is placed piece by piece
  // while the window goes on handling its events in between.
  idle_.setSingleShot(true);
  idle_.setInterval(0);
  QObject::connect(&idle_, &QTimer::timeout, this, [this] {
    ReadRows(kRowsPerStep);
    if (!complete_) idle_.start();
  });
}

// Captions, column looks and row rules are cleared with the old list, so a caller that wants them
// kept has to set them again afterwards, as Refresh does with the captions. A null or closed
// recordset leaves an empty, complete model.
void RecordsetModel::SetRecordset(std::shared_ptr<ado::Recordset> rs) {
  beginResetModel();
  idle_.stop();
  rs_ = std::move(rs);
  chapter_ = rs_ ? rs_->FieldIndex("Chapter1") : -1;
  reader_.reset();
  rows_ = 0;
  complete_ = true;
  ForgetRows();
  if (rs_ && rs_->IsOpen()) {
    // Cells are read through this clone, while RowChanged moves the record of rs_ itself; painting
    // thus has a reader of its own.
    reader_ = rs_->Clone();
    reader_->CursorType = ado::adOpenStatic;
    complete_ = reader_->RowsComplete();
    rows_ = reader_->RowsRead();
  }
  // The add row comes after the last record, so it waits until the whole list is placed; ReadRows
  // adds it then.
  addRow_ = complete_ && AddRowWanted();
  captions.clear();
  columns_.clear();
  rowActivation.clear();
  endResetModel();
  if (!complete_) idle_.start();
}

void RecordsetModel::SetCellFont(const QFont& font) {
  bold_ = font;
  // The child band answers the font role with an invalid variant, which leaves its cells in the
  // view's own font.
  cellFont_ = band_ == 0 ? QVariant(bold_) : QVariant();
}

const RecordsetModel::ColumnLook& RecordsetModel::LookOf(int column) const {
  return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[static_cast<size_t>(column)] : bandLook_;
}

// Columns skipped over get the band's look: setting column 3 first makes four entries, of which 0
// to 2 are copies of bandLook_. The reference holds until the next growth of columns_.
RecordsetModel::ColumnLook& RecordsetModel::OwnLook(int column) {
  if (column >= static_cast<int>(columns_.size())) columns_.resize(static_cast<size_t>(column) + 1, bandLook_);
  return columns_[static_cast<size_t>(column)];
}

void RecordsetModel::SetColumnFormat(int column, const std::string& format) {
  if (column >= 0) OwnLook(column).format = format;
}

// The lowest byte of backColor is red: 0xFFFFCC gives red 204, green 255 and blue 255. A negative
// colour falls back to the band's. Nothing is announced to the view here; QtMainGrid repaints the
// viewport after the call.
void RecordsetModel::SetColumnLook(int column, int align, int32_t backColor) {
  if (column < 0) return;
  ColumnLook& look = OwnLook(column);
  // &HBBGGRR
  look.background = backColor >= 0 ? QVariant(QBrush(QColor(backColor & 0xFF, (backColor >> 8) & 0xFF, (backColor >> 16) & 0xFF)))
                                   : bandLook_.background;
  switch (align) {
    case kAlignLeft: look.alignment = QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)); break;
    case kAlignRight: look.alignment = QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)); break;
    case kAlignCenter: look.alignment = QVariant::fromValue(Qt::Alignment(Qt::AlignCenter)); break;
    default: look.alignment = QVariant();
  }
}

bool RecordsetModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && reader_ && !complete_; }

void RecordsetModel::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) ReadRows(kRowsPerStep);
}

void RecordsetModel::ReadAllRows() { ReadRows(LONG_MAX); }

// Asks the reader for up to that many further rows and tells the views about them. With 0 nothing
// is read, but rows the recordset has placed in the meantime are taken over, which ShowRow and
// GotoRow rely on.
void RecordsetModel::ReadRows(long more) {
  if (!reader_ || complete_) return;
  try {
    if (more > 0) reader_->ReadRows(more);
  } catch (const std::exception& e) {
    LogPrintf("grid rows: %s", e.what());   // the rows placed stay
  }
  // Asked after the catch too, so the rows read before a failure still count.
  const bool done = reader_->RowsComplete();
  const long now = reader_->RowsRead();
  const bool add = done && AddRowWanted();
  // The add row is announced together with the last records. With 8192 rows shown and 10000 now
  // read, the list complete and an add row wanted, last is 10001 and rows 8192 to 10000 are
  // inserted. The old count needs no such extra, since addRow_ is set only once the list is
  // complete, and then this method returns early.
  const long before = rows_, last = now + (add ? 1 : 0);
  if (now < before) {   // rows deleted before the last was placed: counted again
    beginResetModel();
    rows_ = now;
    complete_ = done;
    addRow_ = add;
    ForgetRows();
    endResetModel();
    return;
  }
  if (last > before) beginInsertRows(QModelIndex(), static_cast<int>(before), static_cast<int>(last - 1));
  // The counts change between beginInsertRows and endInsertRows, as Qt requires: views told of the
  // insertion still see the old rowCount before it and the new one after it.
  rows_ = now;
  complete_ = done;
  addRow_ = add;
  if (last > before) endInsertRows();
  if (complete_) idle_.stop();
}

// Called with the number of visible rows before a paint and with 0 after it. In between, painted_
// keeps the rows already read, so a paint that comes back to a row does not read it again.
// Clearing it both times keeps one paint's texts out of the next.
void RecordsetModel::PaintRows(long rows) {
  if (reader_) reader_->ReadAhead(rows);
  painting_ = rows > 0;
  painted_.clear();
}

bool RecordsetModel::AddRowWanted() const { return rs_ && frame && (frame->GridMayAdd() || frame->NewGridRow(band_)); }

void RecordsetModel::ShowAddRow() {
  // A row being added comes after every row of the list.
  if (frame && frame->NewGridRow(band_)) ReadAllRows();
  // A full reset, so the views lose their selection and current cell; StartNewRow selects its row
  // only after this.
  beginResetModel();
  addRow_ = complete_ && AddRowWanted();
  endResetModel();
}

void RecordsetModel::DropNewRow() {
  if (!frame || !frame->NewGridRow(band_)) return;
  frame->GridCancelInsert(band_);
  ShowAddRow();
}

// Columns are the fields without the chapter. With the chapter at field 3, field 5 is column 4,
// field 2 stays column 2 and the chapter itself gives -1.
int RecordsetModel::ColumnOfKey(const std::string& key) const {
  if (!rs_) return -1;
  const int field = rs_->FieldIndex(key);
  if (field < 0 || field == chapter_) return -1;
  return chapter_ >= 0 && field > chapter_ ? field - 1 : field;
}

// The inverse of ColumnOfKey: with the chapter at field 3, column 2 is field 2 and column 3 is
// field 4.
int RecordsetModel::FieldOf(int column) const {
  return chapter_ >= 0 && column >= chapter_ ? column + 1 : column;
}

bool RecordsetModel::IsYesNo(int field) const {
  return rs_ && field < rs_->FieldCount() && rs_->Fields(field).Type == ado::adBoolean;
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Rules are kept by bookmark, which counts from 1, hence the row plus one. A row without a rule
  // follows editAllowed.
  auto rule = rowActivation.find(index.row() + 1);
  const int activation = rule != rowActivation.end() ? rule->second : editAllowed ? kAllowEdit : kActivateNoEdit;
  if (activation == kDisabled) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // A yes/no field is ticked in place rather than typed into, so it gets the check flag and no
  // text editor.
  const Qt::ItemFlags input = IsYesNo(FieldOf(index.column())) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
  // The add row depends on the frame's leave to add, not on editAllowed: a grid may take new rows
  // while its records stay closed to editing.
  if (IsAddRow(index.row())) return frame && frame->GridMayAdd() ? f | input : f;
  if (activation != kAllowEdit || index.row() >= rows_) return f;
  return f | input;
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Row rows_ is let through here because it is the add row's index; flags then decides whether
  // the cell takes input at all.
  if (!rs_ || !frame || !index.isValid() || index.row() > rows_ ||
      !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
    return false;
  const int field = FieldOf(index.column());
  ado::Variant v;
  if (role == Qt::CheckStateRole && IsYesNo(field)) {
    v = ado::Variant::FromBool(value.toInt() == Qt::Checked);
  } else if (role == Qt::EditRole) {
    const std::string text = brenlo::text::Utf8ToCp1252(value.toString().toStdString());
    const int type = rs_->Fields(field).Type;
    long long whole = 0;
    // Clearing a cell stores Null rather than an empty text. In a whole-number field "42" becomes
    // the number 42, while text that does not parse goes on as typed.
    if (text.empty()) v = ado::Variant::Null();
    else if ((type == ado::adInteger || type == ado::adSmallInt || type == ado::adBigInt || type == ado::adUnsignedTinyInt) &&
             brenlo::text::ParseInt(text, whole))
      v = ado::Variant::FromI8(whole);
    else v = ado::Variant::FromText(text);
  } else {
    return false;
  }
  if (role == Qt::EditRole && frame->Grid().DataFilter()) {
    GridCell cell;
    cell.band = band_;
    // Bookmark 0 marks a cell of the row being added. It has no record to read, so the filter gets
    // an empty present value, as it also does when the read fails.
    cell.bookmark = IsAddRow(index.row()) ? 0 : index.row() + 1;
    cell.key = rs_->Fields(field).Name;
    cell.value = v;
    cell.column = field;
    ado::Variant now;
    try {
      if (cell.bookmark > 0) {
        reader_->SetBookmark(cell.bookmark);
        now = reader_->Get(field);
      }
    } catch (const std::exception&) {
    }
    ForgetRows();
    v = frame->Grid().FilterTyped(cell, now);
  }
  // The row being added keeps its cells until it is written; a record's change goes through the frame,
  // whose adapter may refuse it (the cell keeps its value).
  const bool ok = IsAddRow(index.row()) ? frame->GridSetNewCell(band_, index.column(), v)
                                        : frame->GridUpdateCell(band_, index.row() + 1, index.column(), v);
  // The kept texts are dropped even when the change was refused, so the next paint reads the cells
  // afresh.
  ForgetRows();
  if (!ok) return false;
  if (IsAddRow(index.row())) {
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
  }
  try {
    reader_->SetBookmark(index.row() + 1);
    // The change was written through the frame, not through reader_, so reader_ has to fetch the
    // record again before the views are told to repaint. The whole row is announced, not just the
    // edited cell.
    reader_->Resync();
  } catch (const std::exception&) {
  }
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
  return true;
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_) + (addRow_ ? 1 : 0);
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !rs_) return 0;
  int n = rs_->FieldCount();
  // The chapter field of a shape is no column of its own.
  return chapter_ >= 0 ? n - 1 : n;
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !reader_) return {};
  // Colour, alignment and font are answered from the column's look before any record is touched;
  // only text and check states cost a read.
  if (role == Qt::BackgroundRole) return LookOf(index.column()).background;
  if (role == Qt::TextAlignmentRole) return LookOf(index.column()).alignment;
  if (role == Qt::FontRole) return cellFont_;
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::CheckStateRole) return {};
  const int field = FieldOf(index.column());
  if (role == Qt::CheckStateRole && !IsYesNo(field)) return {};
  if (index.row() >= rows_) {
    // The add row shows the cells of the row being added.
    const GridRow* row = frame && IsAddRow(index.row()) ? frame->NewGridRow(band_) : nullptr;
    // A cell of the add row that has no value yet is blank, or an unticked box in a yes/no column.
    if (!row || index.column() >= static_cast<int>(row->values.size())) return role == Qt::CheckStateRole ? QVariant(Qt::Unchecked) : QVariant();
    const ado::Variant& v = row->values[static_cast<size_t>(index.column())];
    if (role == Qt::CheckStateRole) return !v.IsNull() && !v.IsEmpty() && v.AsBool() ? Qt::Checked : Qt::Unchecked;
    return v.IsNull() || v.IsEmpty() ? QVariant() : QVariant(QString::fromStdString(brenlo::text::Cp1252ToUtf8(v.AsText())));
  }
  // Two levels of keeping: cache_ holds the last row asked for, at any time, and painted_ holds
  // the rows of the paint going on.
  if (cachedRow_ != index.row() && painting_) {
    if (auto read = painted_.find(index.row()); read != painted_.end()) {
      cache_ = read->second;
      cachedRow_ = index.row();
    }
  }
  // The whole row is read at once, as a view asks for its cells one by one and in several roles.
  // cache_ is indexed by field and includes the chapter, so look it up with FieldOf and not with
  // the column.
  if (cachedRow_ != index.row()) {
    cache_.clear();
    try {
      reader_->SetBookmark(index.row() + 1);
      for (int i = 0; i < reader_->FieldCount(); ++i) {
        ado::Variant v = reader_->Get(i);
        if (frame && frame->Grid().DataFilter()) {
          GridCell cell;
          cell.band = band_;
          cell.bookmark = index.row() + 1;
          cell.key = reader_->Fields(i).Name;
          cell.value = v;
          cell.column = i;
          v = frame->Grid().FilterShown(cell);
        }
        cache_.push_back(CellText(v));
      }
    } catch (const std::exception&) {
      // A row that cannot be read becomes a row of blanks, kept like any other, so its remaining
      // cells do not each try the read again.
      cache_.assign(static_cast<size_t>(reader_->FieldCount()), QVariant());
    }
    cachedRow_ = index.row();
    if (painting_) painted_[index.row()] = cache_;
  }
  if (field >= static_cast<int>(cache_.size())) return {};
  const QVariant& value = cache_[static_cast<size_t>(field)];
  if (role == Qt::CheckStateRole) {
    const QString t = value.toString();
    // Empty, "0" and "False" in any letter case are unticked; any other text, such as "-1" or
    // "True", is ticked.
    return !t.isEmpty() && t != "0" && t.compare("False", Qt::CaseInsensitive) != 0 ? Qt::Checked : Qt::Unchecked;
  }
  // A formatted column shows its numbers with the format's decimals (typing edits the value as read).
  const std::string& format = LookOf(index.column()).format;
  if (role == Qt::DisplayRole && !format.empty() && !value.isNull())
    return QString::fromStdString(FormatDisplay(value.toString().toStdString(), format));
  return value;
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation o, int role) const {
  if (role == Qt::FontRole && band_ == 0) return bold_;
  if (role == Qt::DisplayRole && o == Qt::Vertical && IsAddRow(section)) return QStringLiteral("*");
  // Ordinary row numbers come from QAbstractTableModel, which counts from 1, so the number shown
  // beside a record is also its bookmark.
  if (role != Qt::DisplayRole || o != Qt::Horizontal || !rs_) return QAbstractTableModel::headerData(section, o, role);
  auto caption = captions.find(section);
  if (caption != captions.end()) return caption->second;
  int field = section;
  if (chapter_ >= 0 && field >= chapter_) ++field;
  return field < rs_->FieldCount() ? QString::fromStdString(rs_->Fields(field).Name) : QVariant();
}

namespace {

// A grid's view: a paint reads the rows it shows through its model by one read.
class GridTableView : public QTableView {
 public:
  using QTableView::QTableView;

 protected:
  void paintEvent(QPaintEvent* e) override {
    auto* rows = dynamic_cast<RecordsetModel*>(model());
    const int top = rowAt(e->rect().top()), bottom = rowAt(e->rect().bottom());
    // rowAt gives -1 below the last row, in which case the paint reaches to the end of the list.
    // With row 10 at the top and 39 at the bottom, 30 rows are asked for. A paint wholly below the
    // rows asks for none.
    if (rows && top >= 0) rows->PaintRows((bottom < 0 ? rows->rowCount() - 1 : bottom) - top + 1);
    QTableView::paintEvent(e);
    if (rows) rows->PaintRows(0);
  }
};

// The views leave the wheel to the main window's hook.
class NoWheel : public QObject {
 public:
  using QObject::QObject;
  // Filters on the application run before those on a widget, so the hook has already seen the
  // wheel when it is eaten here.
  bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Wheel; }
};

}  // namespace

QtMainGrid::QtMainGrid(QWidget* parent) : QWidget(parent) {
  setObjectName("SSPanGrid");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter = new QSplitter(Qt::Vertical, this);
  layout->addWidget(splitter);
  model0 = new RecordsetModel(0, this);
  model1 = new RecordsetModel(1, this);
  ug1 = new GridTableView(splitter);
  ug1->setObjectName("ug1");
  band1 = new GridTableView(splitter);
  band1->setObjectName("ug1band1");
  auto* checks = new GridCheckStyle;
  // setStyle does not take ownership, so the style shared by both views is given to the grid,
  // which deletes it.
  checks->setParent(this);
  for (QTableView* v : {ug1, band1}) {
    // The headers are replaced before event filters go onto their viewports further down; a filter
    // set on the old header would go with it.
    GridHeaderView::InstallOn(v);
    v->setStyle(checks);
  }
  // setModel gives a view a new selection model, so the connections to selectionModel() below have
  // to come after it.
  ug1->setModel(model0);
  band1->setModel(model1);
  for (QTableView* v : {ug1, band1}) {
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->setDefaultSectionSize(20);
    v->viewport()->installEventFilter(new NoWheel(v));
  }
  band1->hide();
  // The list's cells are bold in the view's own font (the cells' font is the view's, nothing to resolve
  // per cell); the editors opened on its cells keep the weight they had.
  const QFont natural = ug1->font();
  QFont bold = natural, editing = natural;
  bold.setBold(true);
  ug1->setFont(bold);
  // This looks idle but marks the weight as set explicitly. Otherwise the viewport, and the
  // editors that are its children, would inherit the bold of ug1.
  editing.setWeight(natural.weight());
  ug1->viewport()->setFont(editing);
  // Done by hand, because the filter that follows font changes of ug1 is not installed yet.
  model0->SetCellFont(ug1->font());
  QObject::connect(ug1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex& now, const QModelIndex& before) {
                     lastBand_ = 0;
                     LeftRow(0, before.row(), now.row());
                     RowChanged(now.row());
                   });
  QObject::connect(band1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this](const QModelIndex& now, const QModelIndex& before) { LeftRow(1, before.row(), now.row()); });
  // A change of the selected rows opens the row, as a double click does.
  for (int band = 0; band < 2; ++band) {
    QTableView* v = View(band);
    QObject::connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this, band](const QItemSelection& added, const QItemSelection& removed) {
      std::vector<int>& order = selectionOrder_[band];
      // Qt reports one index for each column, so the same row arrives many times; the search below
      // keeps it in the list once. The list holds rows in the order they were picked, which
      // SelectedRows hands on.
      for (const QModelIndex& i : removed.indexes()) order.erase(std::remove(order.begin(), order.end(), i.row()), order.end());
      for (const QModelIndex& i : added.indexes())
        if (std::find(order.begin(), order.end(), i.row()) == order.end()) order.push_back(i.row());
      lastBand_ = band;
      // Clearing the last selection also comes here, and opens nothing.
      if (frame && View(band)->selectionModel()->hasSelection()) frame->OpenSelectedRow();
    });
    QObject::connect(v, &QTableView::doubleClicked, this, [this, band] {
      lastBand_ = band;
      if (frame) frame->OpenSelectedRow();
    });
    // An edit cancelled (Escape): in the add row the row being added goes; in a record's row that row
    // is marked selected.
    QObject::connect(v->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
                     [v](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                       const QModelIndex at = v->currentIndex();
                       auto* m = static_cast<RecordsetModel*>(v->model());
                       // Escape closes an editor with RevertModelCache; other ways of ending an
                       // edit leave the row and the selection alone.
                       if (hint != QAbstractItemDelegate::RevertModelCache || !at.isValid()) return;
                       if (m->IsAddRow(at.row())) m->DropNewRow();
                       else v->selectRow(at.row());
                     });
    // Moves then arrive with no button pressed, which the cell tips in eventFilter depend on.
    v->setMouseTracking(true);
    v->viewport()->installEventFilter(this);
    v->horizontalHeader()->viewport()->installEventFilter(this);
    v->installEventFilter(this);
  }
  QWidget::hide();
}

// The order matters: the models get the frame before their recordsets, because SetRecordset asks
// it whether an add row is wanted, and the tags come last, as their number follows from the
// columns then present.
void QtMainGrid::Load(std::shared_ptr<ado::Recordset> list, int bands) {
  bands_ = bands;
  for (std::vector<int>& order : selectionOrder_) order.clear();
  model0->frame = model1->frame = frame;
  // Shown before the list comes (nothing is painted in between): the views lay the list out once, as
  // shown widgets, instead of again as the grid shows.
  band1->setVisible(bands > 1);
  QWidget::show();
  raise();
  model0->SetRecordset(list);
  model1->SetRecordset(bands > 1 && frame ? frame->Adodc2.Recordset() : nullptr);
  tags_.assign(static_cast<size_t>(bands), {});
  for (int b = 0; b < bands; ++b) tags_[static_cast<size_t>(b)].assign(static_cast<size_t>(View(b)->model()->columnCount()), "");
  lastBand_ = 0;
}

void QtMainGrid::Hide() {
  // With no bands left, ColumnCount throws and the selection queries find nothing until the next
  // Load.
  bands_ = 0;
  for (std::vector<int>& order : selectionOrder_) order.clear();
  tags_.clear();
  model0->SetRecordset(nullptr);
  model1->SetRecordset(nullptr);
  QWidget::hide();
}

int QtMainGrid::ColumnCount(int band) const {
  if (band >= bands_) throw std::out_of_range("band");
  return View(band)->model()->columnCount();
}

long QtMainGrid::ColumnWidth(int band, int column) const {
  if (column >= ColumnCount(band)) throw std::out_of_range("column");
  return static_cast<long>(View(band)->columnWidth(column)) * TwipsPerPixel();
}

void QtMainGrid::SetColumnWidth(int band, int column, long twips) {
  if (column >= ColumnCount(band)) throw std::out_of_range("column");
  // The division drops the remainder: at 15 twips a pixel, 1000 twips give 66 pixels, and
  // ColumnWidth then reports 990.
  View(band)->setColumnWidth(column, static_cast<int>(twips / TwipsPerPixel()));
}

void QtMainGrid::SetColumnHidden(int band, int column, bool hidden) { View(band)->setColumnHidden(column, hidden); }

void QtMainGrid::StartNewRow() {
  model0->ShowAddRow();
  // The add row's index equals the number of records. If no add row was granted, the index lies
  // past the end and SelectRow does nothing.
  SelectRow(model0->RecordRows());
}

void QtMainGrid::Refresh() {
  // The same list shown again keeps the captions its adapter gave, and in batch mode the rows selected
  // (a batch editor reads them again at every step).
  auto list = frame ? frame->Adodc1.Recordset() : model0->Recordset();
  // Copied beforehand, since SetRecordset empties the models' captions.
  const auto captions0 = model0->captions, captions1 = model1->captions;
  const std::vector<long> kept = frame && frame->BatchMode ? SelectedRows(0) : std::vector<long>();
  model0->SetRecordset(list);
  model0->captions = captions0;
  if (!kept.empty()) {
    // Selected again quietly: the frame opens no row for it.
    QItemSelectionModel* s = ug1->selectionModel();
    // With the signals blocked, neither the handler that keeps selectionOrder_ nor the view hears
    // of the selection, so the order is refilled and the viewport repainted by hand. Rows that no
    // longer exist are skipped.
    const QSignalBlocker block(s);
    selectionOrder_[0].clear();
    for (long b : kept) {
      const int row = static_cast<int>(b - 1);
      if (row >= model0->rowCount()) continue;
      s->select(model0->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      selectionOrder_[0].push_back(row);
    }
    ug1->viewport()->update();
  }
  if (bands_ > 1 && frame) {
    model1->SetRecordset(frame->Adodc2.Recordset());
    model1->captions = captions1;
  }
}

void QtMainGrid::SelectRow(int row) {
  if (row < 0 || row >= model0->rowCount()) return;
  ug1->selectRow(row);
  ug1->scrollTo(model0->index(row, 0));
}

// Moves the list's own record to the row and, with two bands, shows that record's children in the
// lower view. The add row and an invalid index (row -1) are left out, having no record. If the
// record cannot be reached, the lower view stays as it was.
void QtMainGrid::RowChanged(int row) {
  auto list = model0->Recordset();
  if (!list || row < 0 || row >= model0->RecordRows()) return;
  try {
    list->SetBookmark(row + 1);
    if (bands_ > 1 && frame) {
      frame->Adodc2.SetRecordset(list->Chapter("Chapter1"));
      model1->SetRecordset(frame->Adodc2.Recordset());
      // The child rows of another parent: the list's adapter lays them out again.
      if (clsDBTable* adapter = frame->AdapterForLevel(0)) adapter->ListViewAdjust();
    }
  } catch (const std::exception&) {
  }
}

std::string QtMainGrid::ColumnTag(int band, int column) const {
  return tags_.at(static_cast<size_t>(band)).at(static_cast<size_t>(column));
}

void QtMainGrid::SetColumnTag(int band, int column, const std::string& tag) {
  tags_.at(static_cast<size_t>(band)).at(static_cast<size_t>(column)) = tag;
}

void QtMainGrid::SetColumnCaption(int band, int column, const std::string& caption) {
  RecordsetModel* m = band == 0 ? model0 : model1;
  m->captions[column] = QString::fromStdString(caption);
  View(band)->horizontalHeader()->viewport()->update();
}

void QtMainGrid::SetColumnFormat(int band, int column, const std::string& format) {
  (band == 0 ? model0 : model1)->SetColumnFormat(column, format);
  View(band)->viewport()->update();
}

void QtMainGrid::SetColumnLook(int band, int column, int align, int32_t backColor) {
  (band == 0 ? model0 : model1)->SetColumnLook(column, align, backColor);
  View(band)->viewport()->update();
}

bool QtMainGrid::SelectedRow(int& band, long& bookmark) const {
  // The band used last is asked first, then the other: with lastBand_ 1 the order is 1, 0. A band
  // not shown is passed over.
  for (int b : {lastBand_, 1 - lastBand_}) {
    if (b >= bands_) continue;
    QModelIndexList rows = View(b)->selectionModel()->selectedRows();
    if (rows.isEmpty()) continue;
    band = b;
    bookmark = rows.first().row() + 1;
    return true;
  }
  return false;
}

std::vector<long> QtMainGrid::SelectedRows(int band) const {
  if (band < 0 || band >= bands_) return {};
  // The order kept, for the rows still selected; any other selected row after them, in list order.
  QItemSelectionModel* s = View(band)->selectionModel();
  std::vector<long> rows;
  // Rows 5 and 2 picked in that order give bookmarks 6 and 3.
  for (int r : selectionOrder_[band])
    if (s->isRowSelected(r, QModelIndex())) rows.push_back(r + 1);
  for (const QModelIndex& i : s->selectedRows())
    if (std::find(rows.begin(), rows.end(), i.row() + 1) == rows.end()) rows.push_back(i.row() + 1);
  return rows;
}

// This is the current cell, which may exist without any row being selected, so it can differ from
// what SelectedRow reports.
bool QtMainGrid::ActiveCell(int& band, long& bookmark, int& column) const {
  if (lastBand_ >= bands_) return false;
  QModelIndex i = View(lastBand_)->currentIndex();
  if (!i.isValid()) return false;
  band = lastBand_;
  bookmark = i.row() + 1;
  column = i.column();
  return true;
}

bool QtMainGrid::HasActiveCell() const {
  int b, c;
  long m;
  return ActiveCell(b, m, c);
}

bool QtMainGrid::eventFilter(QObject* watched, QEvent* e) {
  if (watched == ug1 && e->type() == QEvent::FontChange) model0->SetCellFont(ug1->font());
  // Without a frame the loop does not run at all, so HandleKey may use frame without testing it.
  for (int band = 0; band < 2 && frame; ++band) {
    QTableView* v = View(band);
    const bool onRows = watched == v->viewport();
    const bool onHeader = watched == v->horizontalHeader()->viewport();
    if (watched == v && e->type() == QEvent::KeyPress && HandleKey(band, static_cast<QKeyEvent*>(e)->key())) return true;
    if (!onRows && !onHeader) continue;
    // Only mouse events are a QMouseEvent: look at the type before the cast.
    const bool move = e->type() == QEvent::MouseMove && onRows;
    if (!move && e->type() != QEvent::MouseButtonPress) continue;
    auto* m = static_cast<QMouseEvent*>(e);
    if (move) {
      QModelIndex i = v->indexAt(m->position().toPoint());
      std::string tip;
      if (i.isValid() && frame->CellTip(band, i.row() + 1, i.column(), tip)) v->setToolTip(QString::fromStdString(tip));
    } else if (e->type() == QEvent::MouseButtonPress) {
      const QPoint at = m->position().toPoint();
      int element = kGridNothing;
      if (onHeader) element = v->horizontalHeader()->logicalIndexAt(at) >= 0 ? kGridHeader : kGridNothing;
      else element = v->indexAt(at).isValid() ? kGridCell : kGridNothing;
      // Any button other than left or right counts as the middle one.
      const int button = m->button() == Qt::LeftButton ? kGridLeft : m->button() == Qt::RightButton ? kGridRight : kGridMiddle;
      lastBand_ = band;
      // The frame hears of each press, but its answer matters only for the right button, where it
      // allows the menu.
      const bool menu = frame->GridMouseDown(button, element);
      if (button == kGridRight) {
        if (menu && contextMenu) contextMenu(m->globalPosition().toPoint());
        // A right press ends here, so it never changes the selection and opens no row.
        return true;
      }
      // The left press goes on to the view, which selects the row under the pointer (and opens it).
    }
  }
  return QWidget::eventFilter(watched, e);
}

void QtMainGrid::ClearSelection() {
  for (QTableView* v : {ug1, band1}) {
    // Losing the current cell counts as leaving its row: a row being added is then written through
    // LeftRow.
    v->selectionModel()->clearCurrentIndex();
    v->clearSelection();
  }
}

void QtMainGrid::ScrollToTop() { ug1->scrollToTop(); }

void QtMainGrid::SetEditRules(bool edit, bool add, bool) {
  // Deleting is asked of the frame by the Delete key; cells of records (edit) and of the add row (add)
  // open an editor on a click of the selected row, or F2.
  for (RecordsetModel* m : {model0, model1}) {
    m->editAllowed = edit;
    // Whether an add row is wanted may have changed with the rules; the reset in there also makes
    // the views ask for the cell flags again.
    m->ShowAddRow();
  }
  for (QTableView* v : {ug1, band1})
    v->setEditTriggers(edit || add ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
}

void QtMainGrid::SetMultiSelect(bool several) {
  for (QTableView* v : {ug1, band1})
    v->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void QtMainGrid::LeftRow(int band, int previousRow, int row) {
  RecordsetModel* m = band == 0 ? model0 : model1;
  // Acts only when the move really leaves the add row and a row is being added in that band.
  if (!frame || previousRow == row || !m->IsAddRow(previousRow) || !frame->NewGridRow(band)) return;
  // Written later, out of the view's own handling of the move; a refused row stays being added.
  QMetaObject::invokeMethod(this, [this, band] {
    // Tested again because the row may have been dropped or written by the time the queued call
    // runs.
    if (frame && frame->NewGridRow(band)) frame->GridCommitInsert(band);
  }, Qt::QueuedConnection);
}

// Keys of the grid while no cell is being edited. Enter writes the row being added, or with no row
// selected selects the list's current row; Delete deletes the selected rows (or drops the row being
// added); Escape drops the row being added.
bool QtMainGrid::HandleKey(int band, int key) {
  QTableView* v = View(band);
  RecordsetModel* m = band == 0 ? model0 : model1;
  const bool onAddRow = m->IsAddRow(v->currentIndex().row()) && frame->NewGridRow(band);
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter is consumed in both cases, so the view's own handling of the key never runs.
    if (onAddRow) frame->GridCommitInsert(band);
    else frame->GridKeyPress(13);
    return true;
  }
  if (key == Qt::Key_Escape && onAddRow) {
    m->DropNewRow();
    return true;
  }
  if (key != Qt::Key_Delete) return false;
  if (onAddRow) {
    m->DropNewRow();
    return true;
  }
  std::vector<long> bookmarks;
  // The add row may be among the selected rows but has no record to delete, so it is left out.
  for (const QModelIndex& i : v->selectionModel()->selectedRows())
    if (i.row() < m->RecordRows()) bookmarks.push_back(i.row() + 1);
  if (!bookmarks.empty() && frame->GridMayDelete()) frame->GridDeleteRows(band, bookmarks);
  // Delete is consumed even when nothing was selected or the frame does not allow it.
  return true;
}

void QtMainGrid::SetRowActivation(int band, long bookmark, int activation) {
  (band == 0 ? model0 : model1)->rowActivation[bookmark] = activation;
  View(band)->viewport()->update();
}

void QtMainGrid::ShowRow(long bookmark, bool select) {
  model0->ReadRows(0);   // rows the list placed meanwhile (a find reaches beyond those shown)
  // Bookmark 8500 is row 8499. If that row is still not placed after the call above, nothing
  // scrolls.
  const int row = static_cast<int>(bookmark - 1);
  if (row < 0 || row >= model0->rowCount()) return;
  ug1->scrollTo(model0->index(row, 0), QAbstractItemView::PositionAtTop);
  if (select) {
    lastBand_ = 0;
    ug1->selectRow(row);
  }
}

// Navigation selects a row of the band of the selected row (the list when none is selected), only
// when its first cell shows a text, and brings it into view; the selection change opens it.
void QtMainGrid::GotoRow(int band, int row) {
  (band == 0 ? model0 : model1)->ReadRows(0);
  QTableView* v = View(band);
  QAbstractItemModel* m = v->model();
  // The check for a text also stops navigation at an add row whose first cell is blank, so
  // stepping past the last record stays where it is.
  if (row < 0 || row >= m->rowCount() || m->data(m->index(row, 0), Qt::DisplayRole).toString().isEmpty()) return;
  lastBand_ = band;
  v->selectRow(row);
  v->scrollTo(m->index(row, 0));
}

void QtMainGrid::GotoFirstRow() { GotoRow(0, 0); }
void QtMainGrid::GotoLastRow() {
  // The last row is known only once the whole list is placed, so this may take a while on a long
  // list.
  model0->ReadAllRows();
  GotoRow(0, model0->RecordRows() - 1);
}

void QtMainGrid::GotoNextRow() {
  int band;
  long bookmark;
  if (!SelectedRow(band, bookmark)) return GotoFirstRow();
  GotoRow(band, static_cast<int>(bookmark));   // the row after the selected one (bookmarks count from 1)
}

void QtMainGrid::GotoPreviousRow() {
  int band;
  long bookmark;
  if (!SelectedRow(band, bookmark)) return GotoLastRow();
  // Bookmark 5 is row 4, so the row before it is 3, that is 5 - 2. From the first record this
  // gives -1, which GotoRow ignores.
  GotoRow(band, static_cast<int>(bookmark) - 2);
}

}  // namespace brenlo::manager
