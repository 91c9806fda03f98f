// The windowed half of quil8drive.
#include "manager/tools/WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QTreeWidget>
#include <QTest>
#include <QTextEdit>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>

#include "manager/lists/ListEngine.h"
#include "manager/lists/frmList2005.h"
#include "manager/shell/core/MainFrame.h"
#include "manager/shell/ui/DetailWindow.h"
#include "manager/shell/ui/DragTreeView.h"
#include "manager/shell/ui/MainGridView.h"
#include "manager/shell/ui/ReportListView.h"
#include "manager/shell/ui/Windows.h"
#include "manager/shell/ui/frmMain.h"
#include "platform/text/Text.h"

namespace brenlo::manager::drive {

namespace {

// The one main window all commands act on: null until LoadMainWindow and again after
// UnloadMainWindow. The grid helpers below use it without a check, so a command that calls them
// must pass GridShown first. Commands work on the live widgets, run the event loop with Pump so
// that the forms can react, and then print a line that tells the outcome.
std::unique_ptr<frmMain> g_main;

std::string Out(const QString& s) { return s.toStdString(); }

// A visible form wins over a hidden one of the same name; without a visible one the first hidden
// one found is returned, so callers that need it shown must check that themselves. Null when there
// is none.
QWidget* FindForm(const std::string& name) {
  QWidget* hidden = nullptr;
  for (QWidget* w : QApplication::allWidgets()) {
    if (w->objectName() != QString::fromStdString(name)) continue;
    if (w->isVisible()) return w;
    if (!hidden) hidden = w;
  }
  return hidden;
}

// "NAME" or "NAME[INDEX]" (also "NAME(INDEX)").
void SplitControl(const std::string& text, std::string& name, int& index) {
  // Index -1 means that none was given, or that the text in the brackets is no number:
  // "cmdCommands[1]" gives cmdCommands and 1, "dcChan" gives dcChan and -1.
  index = -1;
  name = text;
  const size_t open = text.find_first_of("[(");
  if (open == std::string::npos) return;
  name = text.substr(0, open);
  long long n = -1;
  const size_t close = text.find_first_of("])", open);
  // A missing closing bracket is tolerated: of "lab[12" everything after the bracket is read, 6 -
  // 3 - 1 = 2 characters, giving 12.
  if (brenlo::text::ParseInt(text.substr(open + 1, (close == std::string::npos ? text.size() : close) - open - 1), n)) index = static_cast<int>(n);
}

int IndexOf(const QWidget* w) {
  const QVariant v = w->property("index");
  return v.isValid() ? v.toInt() : -1;
}

// Prints its own message when the form or the control is not found, so callers just return on
// null. formOut, when given, receives the form even if the control is missing.
QWidget* FindControl(const std::string& form, const std::string& control, QWidget** formOut = nullptr) {
  QWidget* f = FindForm(form);
  if (formOut) *formOut = f;
  if (!f) {
    std::printf("no form %s\n", form.c_str());
    return nullptr;
  }
  std::string name;
  int index;
  SplitControl(control, name, index);
  for (QWidget* w : f->findChildren<QWidget*>(QString::fromStdString(name))) {
    // Without an index the first widget of that name is taken, whatever its own index; with one,
    // the index property must match.
    if (index < 0 || IndexOf(w) == index) return w;
  }
  std::printf("no control %s on %s\n", control.c_str(), form.c_str());
  return nullptr;
}

bool Masked(const QWidget* w) {
  auto* box = qobject_cast<const QLineEdit*>(w);
  return box && box->echoMode() != QLineEdit::Normal;
}

// A control's value as the driver prints it (with entries: a combo's entries in order); false for
// widgets that take no input and say nothing.
bool ValueOf(QWidget* w, std::string& kind, std::string& value, bool entries = false) {
  // A controlKind property replaces, at the end, the kind derived from the widget's class. The
  // value still follows from the class.
  const QVariant k = w->property("controlKind");
  if (auto* box = qobject_cast<QLineEdit*>(w)) {
    kind = "TextBox";
    // A box that hides its input is reported by length, such as "(8 characters)", so its text does
    // not reach the output.
    value = Masked(w) ? "(" + std::to_string(box->text().size()) + " characters)" : "\"" + Out(box->text()) + "\"";
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    kind = "ComboBox";
    value = "\"" + Out(combo->currentText()) + "\"";
    if (entries && combo->count() > 0) {
      value += " entries";
      for (int i = 0; i < combo->count(); ++i) value += " \"" + Out(combo->itemText(i)) + "\"";
    }
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    kind = "SpinBox";
    value = std::to_string(spin->value());
  } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
    kind = "DatePicker";
    value = Out(date->date().toString("yyyy-MM-dd"));
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    // A checkable button says its state, 1 or 0; a plain one its caption.
    kind = button->isCheckable() ? "CheckBox" : "Button";
    value = button->isCheckable() ? (button->isChecked() ? "1" : "0") : "\"" + Out(button->text()) + "\"";
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    // A label without a name cannot be addressed by a command, so it is treated as saying nothing.
    if (w->objectName().isEmpty()) return false;
    kind = "Label";
    value = "\"" + Out(label->text()) + "\"";
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    kind = "List";
    value = std::to_string(list->count()) + " entries";
    // The count printed before is the full one; only the first 20 entries are spelled out, and the
    // first 50 for a tree below.
    for (int i = 0; i < list->count() && i < 20; ++i) value += " \"" + Out(list->item(i)->text()) + "\"";
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
    kind = "TextBox";
    value = "\"" + Out(edit->toPlainText()) + "\"";
  } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
    kind = "ListView";
    value = std::to_string(tree->topLevelItemCount()) + " entries";
    for (int i = 0; i < tree->topLevelItemCount() && i < 50; ++i) {
      const QTreeWidgetItem* item = tree->topLevelItem(i);
      // One entry reads as key, tick and columns, for example: 7 [x] "Bar|Open".
      value += " " + Out(item->data(0, Qt::UserRole).toString()) + (item->checkState(0) == Qt::Checked ? " [x] \"" : " [ ] \"");
      for (int c = 0; c < tree->columnCount(); ++c) value += (c ? "|" : "") + Out(item->text(c));
      value += "\"";
    }
  } else if (k.isValid() && k.toString() == "UpDown") {
    // An arrow pair is known by its property and not by its class, and has no value to show, hence
    // the fixed word.
    kind = "UpDown";
    value = "arrows";
  } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    kind = "Tabs";
    value = "\"" + Out(tabs->tabText(tabs->currentIndex())) + "\"";
  } else {
    return false;
  }
  if (k.isValid()) kind = Out(k.toString());
  return true;
}

// The reverse of SplitControl: a name printed here, such as cmdCommands[1], can be given back to a
// command as it is.
std::string Label(const QWidget* w) {
  std::string name = Out(w->objectName());
  if (IndexOf(w) >= 0) name += "[" + std::to_string(IndexOf(w)) + "]";
  return name;
}

}  // namespace

bool WindowsBuilt() { return true; }

// Both the returned frame and the session handed out through the reference belong to g_main, so
// neither may be used after UnloadMainWindow or after another call of this function, which
// replaces the window.
MainFrame* LoadMainWindow(clsDB*& session) {
  if (!qApp) {
    // The driver never shows a window to anyone: it runs offscreen whatever display there is.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    // QApplication keeps references to argc and argv for its whole life, so they must not be
    // locals that end with this call. The application itself is never deleted; later calls find
    // qApp set and skip this block.
    static char name[] = "quil8drive";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // The offscreen platform's notes about window hints say nothing about the manager.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      // Debug messages are dropped too. The rest goes to stderr, which keeps stdout for the
      // commands' own lines.
      if (type != QtDebugMsg && !text.contains("propagateSizeHints")) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
  }
  g_main = std::make_unique<frmMain>();
  g_main->show();
  Pump();
  session = &g_main->db;
  return g_main->frame.get();
}

void UnloadMainWindow() {
  if (!g_main) return;
  // Closed as a window before it is destroyed, and the events this raises are run while the object
  // still exists.
  g_main->close();
  Pump();
  g_main.reset();
}

// Without a time it handles the events that are pending and returns. With one it keeps handling
// them until the time is over, so that timers of the forms fire: Pump(0.3) runs for about 300 ms.
void Pump(double seconds) {
  if (!qApp) return;
  QApplication::processEvents();
  if (seconds <= 0) return;
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < static_cast<qint64>(seconds * 1000)) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    // A short rest on each turn keeps the wait from using a whole processor.
    QTest::qSleep(5);
  }
}

// Hidden columns are left out of the widths, the headings and the cells alike. At most 50 rows of
// each band are printed.
void PrintGrid() {
  if (!g_main || g_main->grid->BandCount() == 0) {
    std::printf("grid hidden\n");
    return;
  }
  for (int band = 0; band < g_main->grid->BandCount(); ++band) {
    QTableView* v = g_main->grid->View(band);
    QAbstractItemModel* m = v->model();
    std::string widths, head;
    for (int c = 0; c < m->columnCount(); ++c) {
      if (v->isColumnHidden(c)) continue;
      widths += (widths.empty() ? "" : ",") + std::to_string(v->columnWidth(c));
      head += (head.empty() ? "" : "|") + Out(m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    }
    std::printf("band %d widths %s\nband %d columns %s\n", band, widths.c_str(), band, head.c_str());
    for (int r = 0; r < m->rowCount() && r < 50; ++r) {
      std::string line;
      // A flag and not a test for an empty line, because the first visible cell may itself be
      // empty: "" and "x" must print as "|x".
      bool first = true;
      for (int c = 0; c < m->columnCount(); ++c) {
        if (v->isColumnHidden(c)) continue;
        line += (first ? "" : "|") + Out(m->data(m->index(r, c), Qt::DisplayRole).toString());
        first = false;
      }
      const bool selected = v->selectionModel()->isRowSelected(r, QModelIndex());
      // The cast is unchecked and relies on both bands showing a RecordsetModel. The row for
      // adding records is printed as "add", a selected row ends in " *".
      const bool adding = static_cast<RecordsetModel*>(m)->IsAddRow(r);
      std::printf("band %d %s %s%s\n", band, adding ? "add" : "row", line.c_str(), selected ? " *" : "");
    }
  }
}

// Bookmarks count from 1 and view rows from 0, so bookmark 1 is row 0. False when there is no
// window, no such band or the bookmark is below 1; a bookmark beyond the last row is not caught
// here.
bool SelectRow(int band, long bookmark) {
  if (!g_main || band >= g_main->grid->BandCount() || bookmark < 1) return false;
  if (band == 0) {
    g_main->grid->ShowRow(bookmark, true);
  } else {
    QTableView* v = g_main->grid->View(band);
    v->setFocus();
    v->selectRow(static_cast<int>(bookmark - 1));
  }
  Pump();
  return true;
}

namespace {

// Needs g_main. Any band other than 0 is taken as the second one.
RecordsetModel* ModelOf(int band) { return band == 0 ? g_main->grid->model0 : g_main->grid->model1; }

// Types into one cell as a user does: F2 opens its editor, the text, Enter (a yes/no cell is ticked
// or cleared instead). False when the cell takes no input.
bool TypeIntoCell(int band, int row, int column, const std::string& text) {
  // The cell must be current before F2 is sent, since the view opens its editor on the current
  // cell.
  QTableView* v = g_main->grid->View(band);
  RecordsetModel* m = ModelOf(band);
  const QModelIndex at = m->index(row, column);
  v->setFocus();
  v->setCurrentIndex(at);
  if (m->flags(at) & Qt::ItemIsUserCheckable) {
    // "1", "True" and "Yes" in any case tick the cell; any other text clears it.
    const bool on = text == "1" || brenlo::text::EqualNoCase(text, "True") || brenlo::text::EqualNoCase(text, "Yes");
    return m->setData(at, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  }
  QTest::keyClick(v, Qt::Key_F2);
  QWidget* editor = v->indexWidget(at);
  // F2 opened no editor in this cell, so the cell is read-only and no key is sent.
  if (!editor) return false;
  if (auto* box = qobject_cast<QLineEdit*>(editor)) box->clear();
  // The command's text is in code page 1252 and is converted before it is typed; read as UTF-8, an
  // accented letter would be lost.
  QTest::keyClicks(editor, QString::fromStdString(brenlo::text::Cp1252ToUtf8(text)));
  QTest::keyClick(editor, Qt::Key_Return);
  Pump();   // the editor's Return hands its text to the grid once events run
  return true;
}

std::string CellText(int band, int row, int column) {
  RecordsetModel* m = ModelOf(band);
  return Out(m->data(m->index(row, column), Qt::DisplayRole).toString());
}

// The guard for the grid commands: false, with a message naming the command, when there is no main
// window or it does not show this band.
bool GridShown(int band, const char* command) {
  if (g_main && band < g_main->grid->BandCount()) return true;
  std::printf("%s: no list shown\n", command);
  return false;
}

}  // namespace

// Fills the grid's empty last row cell by cell and then commits it with Enter, as a user would.
// Whether the list is still adding a row, as NewGridRow reports, decides which outcome is printed.
void AddRow(int band, const std::vector<std::pair<std::string, std::string>>& cells) {
  if (!GridShown(band, "addrow")) return;
  RecordsetModel* m = ModelOf(band);
  // The row for adding stands right after the records: with 5 records in rows 0 to 4 it is row 5.
  // IsAddRow is false when the grid offers no such row.
  const int row = m->RecordRows();
  if (!m->IsAddRow(row)) {
    std::printf("addrow: the grid adds no rows here\n");
    return;
  }
  for (const auto& [key, text] : cells) {
    const int column = m->ColumnOfKey(key);
    if (column < 0) {
      std::printf("addrow: no column %s\n", key.c_str());
      // The command ends here without undoing the cells typed before, so the row may still be in
      // the state of being added.
      return;
    }
    if (!TypeIntoCell(band, row, column, text)) {
      std::printf("addrow %s: takes no input\n", key.c_str());
      return;
    }
    // A list that refused the new row takes no further cells of it.
    if (!g_main->frame->NewGridRow(band)) break;
  }
  MainFrame& frame = *g_main->frame;
  // No row is being added any more, or none was begun, so there is nothing to commit.
  if (!frame.NewGridRow(band)) {
    std::printf("addrow refused\n");
    return;
  }
  // Sent to the grid and not to a cell's editor: this Enter writes the row, while the one in
  // TypeIntoCell just ends a cell.
  QTest::keyClick(g_main->grid->View(band), Qt::Key_Return);
  Pump();
  // Still being added after Enter means that the write was refused and the user would still see
  // the row.
  if (frame.NewGridRow(band)) std::printf("addrow not written: the row stays being added\n");
  else std::printf("addrow done, %d rows\n", ModelOf(band)->RecordRows());
}

// Prints the cell as the grid shows it afterwards, not the text that was typed, so a value the
// list refused or changed can be seen in the output.
void SetCell(int band, long bookmark, const std::string& key, const std::string& text) {
  if (!GridShown(band, "setcell")) return;
  RecordsetModel* m = ModelOf(band);
  const int column = m->ColumnOfKey(key);
  if (column < 0) {
    std::printf("setcell: no column %s\n", key.c_str());
    return;
  }
  const int row = static_cast<int>(bookmark - 1);
  if (!SelectRow(band, bookmark) || !TypeIntoCell(band, row, column, text)) {
    std::printf("setcell %s: takes no input\n", key.c_str());
    return;
  }
  std::printf("setcell %s \"%s\"\n", key.c_str(), CellText(band, row, column).c_str());
}

void PrintCell(int band, long bookmark, const std::string& key) {
  if (!GridShown(band, "cell")) return;
  const int column = ModelOf(band)->ColumnOfKey(key);
  // The cast to void lets a function without a result print and return in one statement; the
  // commands below do the same.
  if (column < 0) return (void)std::printf("cell: no column %s\n", key.c_str());
  std::printf("cell \"%s\"\n", CellText(band, static_cast<int>(bookmark - 1), column).c_str());
}

void DeleteRow(int band, long bookmark) {
  if (!GridShown(band, "delrow")) return;
  // The grid gives no answer to the Delete key, so the outcome is judged by the number of records:
  // 4 before and 3 after is done, 4 and 4 means the row stays.
  const int before = ModelOf(band)->RecordRows();
  SelectRow(band, bookmark);
  QTest::keyClick(g_main->grid->View(band), Qt::Key_Delete);
  Pump();
  const int after = ModelOf(band)->RecordRows();
  if (after < before) std::printf("delrow done, %d rows\n", after);
  else std::printf("delrow: the row stays\n");
}

void Click(const std::string& form, const std::string& control) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  auto* button = qobject_cast<QAbstractButton*>(w);
  // A label counts as clickable when it shows the pointing hand; any other label falls through to
  // "not a button".
  if (!button && qobject_cast<QLabel*>(w) && w->cursor().shape() == Qt::PointingHandCursor) {
    // A label that acts when clicked, as a mouse click reaches it.
    QTest::mouseClick(w, Qt::LeftButton);
    Pump();
    return (void)std::printf("click %s done\n", control.c_str());
  }
  if (!button) {
    std::printf("click %s: not a button\n", control.c_str());
    return;
  }
  // Qt ignores click() on a disabled button, so without this check the command would print "done"
  // though nothing had happened.
  if (!button->isEnabled()) {
    std::printf("click %s: disabled\n", control.c_str());
    return;
  }
  button->click();
  Pump();
  std::printf("click %s done\n", control.c_str());
}

// Sets one cell of a list in one of two ways: a report list is driven by mouse and keyboard
// through its widget, a check list through the calls of its bound control. In both a refusal is
// printed, not passed over.
void SetItem(const std::string& form, const std::string& control, const std::string& key, int column, const std::string& text) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  // Only a DetailWindow gives access to its bound controls; for another form c stays null and the
  // command reports that this is no list of cells.
  auto* window = dynamic_cast<DetailWindow*>(FindForm(form));
  const size_t bracket = control.find('[');
  // The index is read from square brackets alone here, so "NAME(INDEX)", which FindControl
  // accepts, finds no bound control.
  BoundControl* c = window ? window->Form().Control(control.substr(0, bracket),
                                                    bracket == std::string::npos ? -1 : std::atoi(control.c_str() + bracket + 1))
                           : nullptr;
  if (!c || (c->kind != ControlKind::CheckList && c->kind != ControlKind::ReportList))
    return (void)std::printf("setitem %s: not a list of cells\n", control.c_str());
  if (!w->isEnabled()) return (void)std::printf("setitem %s: disabled\n", control.c_str());
  // The key is turned into a position among the control's entries. The same position is then used
  // for the widget's top-level items, so both must be in the same order.
  const int entry = c->FindEntry(key);
  if (entry < 0) return (void)std::printf("setitem %s: no row %s\n", control.c_str(), key.c_str());
  if (c->kind == ControlKind::ReportList) {
    // A report list through its window, as a person does: a double click on the cell, the text typed
    // into the editor that opens, Enter.
    auto* list = qobject_cast<QTreeWidget*>(w);
    QTreeWidgetItem* item = list ? list->topLevelItem(entry) : nullptr;
    if (!item || column < 0 || column >= list->columnCount())
      return (void)std::printf("setitem %s %s %d: no such cell\n", control.c_str(), key.c_str(), column);
    // The row must be in view first, as the point computed from its rectangle is used in the
    // viewport.
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    // The middle of the column: a section that starts at 100 and is 60 wide gives 130.
    const int x = list->header()->sectionViewportPosition(column) + list->header()->sectionSize(column) / 2;
    // The events of a double click as the window system gives them: press, release, press, double click,
    // release.
    const QPointF cell(x, at.y());
    const QPointF global = list->viewport()->mapToGlobal(cell);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
      // The last argument but one tells which buttons are down after the event: none on a release,
      // the left one otherwise.
      QMouseEvent e(type, cell, global, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
      // Item views take their mouse events on the viewport, not on the widget itself. sendEvent
      // delivers at once, so the event may live on the stack.
      QCoreApplication::sendEvent(list->viewport(), &e);
    }
    Pump();
    QLineEdit* editor = nullptr;
    // The editor is a line edit placed in the viewport. Hidden ones are passed over; if no visible
    // one is there, the form refused the edit.
    for (QLineEdit* box : list->viewport()->findChildren<QLineEdit*>())
      if (box->isVisible()) editor = box;
    if (!editor)
      return (void)std::printf("setitem %s %s %d: refused (the cell may not be edited)\n", control.c_str(), key.c_str(), column);
    // With the old text selected, the first key typed replaces it.
    editor->selectAll();
    QTest::keyClicks(editor, QString::fromStdString(brenlo::text::Cp1252ToUtf8(text)));
    QTest::keyClick(editor, Qt::Key_Return);
    Pump();
    // Success is judged by the control's own entry and not by what the widget shows: the form may
    // have put the old value back or changed the new one.
    const std::vector<std::string>& shown = c->entries.at(static_cast<size_t>(entry)).columns;
    if (static_cast<size_t>(column) >= shown.size() || shown[static_cast<size_t>(column)] != text)
      return (void)std::printf("setitem %s %s %d: refused (the list holds \"%s\")\n", control.c_str(), key.c_str(), column,
                               static_cast<size_t>(column) < shown.size() ? shown[static_cast<size_t>(column)].c_str() : "");
    return (void)std::printf("setitem %s %s %d \"%s\" done\n", control.c_str(), key.c_str(), column, text.c_str());
  }
  // As a person edits the cell: the form may refuse the edit before it starts, or the text typed.
  std::string refused;
  // The text is offered only if the edit may begin. UserCellText answers with the reason for a
  // refusal, and an empty answer means that the text was taken.
  if (!c->UserCellBegin(entry, column)) refused = "the cell may not be edited";
  else refused = c->UserCellText(entry, column, text);
  Pump();
  if (!refused.empty()) return (void)std::printf("setitem %s %s %d: refused (%s)\n", control.c_str(), key.c_str(), column, refused.c_str());
  std::printf("setitem %s %s %d \"%s\" done\n", control.c_str(), key.c_str(), column, text.c_str());
}

// For buttons that act while they are held down, where Click would press and release at once.
void Hold(const std::string& form, const std::string& control, int ms) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  auto* button = qobject_cast<QAbstractButton*>(w);
  if (!button) return (void)std::printf("hold %s: not a button\n", control.c_str());
  if (!button->isEnabled()) return (void)std::printf("hold %s: disabled\n", control.c_str());
  // Pressed and held still, the form's timers running, then let go on the button: a click.
  QTest::mousePress(button, Qt::LeftButton);
  // Dividing by 1000.0 keeps the fraction: 1500 ms is 1.5 seconds, where a whole-number division
  // would give 1.
  Pump(ms / 1000.0);
  QTest::mouseRelease(button, Qt::LeftButton);
  Pump();
  std::printf("hold %s %d done\n", control.c_str(), ms);
}

void DoubleClick(const std::string& form, const std::string& control) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  if (!w->isEnabled()) return (void)std::printf("dblclick %s: disabled\n", control.c_str());
  QTest::mouseDClick(w, Qt::LeftButton);
  Pump();
  std::printf("dblclick %s done\n", control.c_str());
}

void PinLocale(const std::string& name) {
  const QLocale locale(QString::fromStdString(name));
  // The locale becomes the default before the formats are installed. The name printed is the one
  // Qt settled on, which differs from the name given when Qt does not know it.
  QLocale::setDefault(locale);
  InstallLocaleFormats();
  std::printf("locale %s\n", locale.name().toStdString().c_str());
}

// Plays a drop without a real drag: the payload is wrapped in the mime type of the drag views,
// then a drag-enter and a drop event are sent to the middle of the control. The data may live on
// the stack, as both events are handled before the calls return.
void Drop(const std::string& form, const std::string& control, const std::string& payload) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  // Events sent directly would reach a disabled control or one that takes no drops, which a real
  // drag would not, so both are turned away here.
  if (!w->acceptDrops() || !w->isEnabled()) return (void)std::printf("drop %s: takes no drops\n", control.c_str());
  QMimeData data;
  data.setData(kDragIndexMime, QByteArray::fromStdString(payload));
  const QPointF at = QPointF(w->rect().center());
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &drop);
  Pump();
  // The handler's accept flag on the drop event decides between "done" and "refused".
  std::printf("drop %s %s %s\n", control.c_str(), payload.c_str(), drop.isAccepted() ? "done" : "refused");
}

// Enters text in the way each kind of widget takes it, with the signals a user's input would
// cause, and prints the value the widget then holds.
void Type(const std::string& form, const std::string& control, const std::string& text) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  const QString t = QString::fromStdString(text);
  if (!w->isEnabled()) {
    std::printf("type %s: disabled\n", control.c_str());
    return;
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // This match ignores case and gives -1 when no entry has the text.
    int i = combo->findText(t, Qt::MatchFixedString);
    // An entry whose text has blanks around it (" Off") or runs of them ("41   Bar") is found with one
    // blank between its words, as the line's words lose the others.
    for (int k = 0; i < 0 && !combo->isEditable() && k < combo->count(); ++k)
      if (combo->itemText(k).simplified().compare(t.simplified(), Qt::CaseInsensitive) == 0) i = k;
    if (i < 0 && combo->isEditable()) {
      // An editable combo takes the text as typed.
      combo->setFocus();
      combo->lineEdit()->selectAll();
      QTest::keyClick(combo->lineEdit(), Qt::Key_Delete);
      QTest::keyClicks(combo->lineEdit(), t);
      // Leaving the field would raise this signal, but the focus stays here, so it is raised by
      // hand for the form to take the text over.
      emit combo->lineEdit()->editingFinished();
    } else if (i < 0) {
      std::printf("type %s: no entry \"%s\"\n", control.c_str(), text.c_str());
      return;
    } else {
      combo->setCurrentIndex(i);
      // setCurrentIndex does not raise activated, which Qt keeps for a choice made by the user;
      // without it, code waiting for that choice would not run.
      emit combo->activated(i);
    }
  } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
    // Typed key by key, so the box's length limit and key filter apply as to a user.
    box->setFocus();
    box->selectAll();
    // Clears the selected old text even when nothing follows, so typing an empty text empties the
    // box.
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, t);
    emit box->editingFinished();
  } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    // Searched from the last tab down, ignoring case; i ends at -1 when no caption matches.
    int i = tabs->count() - 1;
    while (i >= 0 && tabs->tabText(i).compare(t, Qt::CaseInsensitive) != 0) --i;
    if (i < 0) {
      std::printf("type %s: no tab \"%s\"\n", control.c_str(), text.c_str());
      return;
    }
    tabs->setCurrentIndex(i);
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    // Text that is no number counts as 0, and the spin box pulls a value outside its range to the
    // nearest limit.
    spin->setValue(t.toInt());
  } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
    // A date picker takes the date as yyyy-mm-dd.
    const QDate d = QDate::fromString(t, "yyyy-MM-dd");
    if (!d.isValid()) {
      std::printf("type %s: \"%s\" is no date yyyy-mm-dd\n", control.c_str(), text.c_str());
      return;
    }
    date->setDate(d);
  } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
    edit->setPlainText(t);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    plain->setPlainText(t);
  } else {
    std::printf("type %s: takes no text\n", control.c_str());
    return;
  }
  Pump();
  std::string kind, value;
  // Read back after the events have run: "12345" typed into a box limited to three characters
  // prints as "123".
  std::printf("type %s %s\n", control.c_str(), ValueOf(w, kind, value) ? value.c_str() : "done");
}

void Check(const std::string& form, const std::string& control, bool on) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  auto* box = qobject_cast<QAbstractButton*>(w);
  if (!box || !box->isCheckable()) {
    std::printf("check %s: not a check box\n", control.c_str());
    return;
  }
  if (!box->isEnabled()) {
    std::printf("check %s: disabled\n", control.c_str());
    return;
  }
  // Clicked only when the state differs, since a click on a box that is already right would turn
  // it over. A click also runs the form's handlers, which setting the state directly need not do.
  if (box->isChecked() != on) box->click();
  Pump();
  // Prints the state after the click, so a form that put the old one back shows.
  std::printf("check %s %d\n", control.c_str(), box->isChecked() ? 1 : 0);
}

// Ticks or clears one entry of a list, where Check works on a single box.
void CheckEntry(const std::string& form, const std::string& control, const std::string& key, bool on) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  auto* list = qobject_cast<QTreeWidget*>(w);
  if (!list) {
    std::printf("check %s: not a check-box list\n", control.c_str());
    return;
  }
  if (!list->isEnabled()) {
    std::printf("check %s: disabled\n", control.c_str());
    return;
  }
  // The entry by its key, or else by its first column.
  QTreeWidgetItem* found = nullptr;
  // All keys are tried before the first text, so an entry whose key matches wins over an earlier
  // one that merely shows the same text.
  for (int pass = 0; pass < 2 && !found; ++pass)
    for (int i = 0; i < list->topLevelItemCount() && !found; ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      const QString text = pass == 0 ? item->data(0, Qt::UserRole).toString() : item->text(0);
      if (text == QString::fromStdString(key)) found = item;
    }
  if (!found) {
    std::printf("check %s: no entry %s\n", control.c_str(), key.c_str());
    return;
  }
  // The widget reports this change to the form, which may reverse it; the line below therefore
  // prints the state found after the events.
  found->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  Pump();
  std::printf("check %s %s %d\n", control.c_str(), key.c_str(), found->checkState(0) == Qt::Checked ? 1 : 0);
}

void ClickItem(const std::string& form, const std::string& control, const std::string& key) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  auto* list = qobject_cast<QTreeWidget*>(w);
  if (!list) return (void)std::printf("clickitem %s: not a list\n", control.c_str());
  if (!list->isEnabled()) return (void)std::printf("clickitem %s: disabled\n", control.c_str());
  QTreeWidgetItem* item = ReportListItem(list, QString::fromStdString(key));
  if (!item) return (void)std::printf("clickitem %s: no row %s\n", control.c_str(), key.c_str());
  list->setCurrentItem(item);
  // The signal is raised directly instead of a mouse click, so the row need not be scrolled into
  // view.
  emit list->itemClicked(item, 0);
  Pump();
  std::printf("clickitem %s %s\n", control.c_str(), key.c_str());
}

namespace {
// Looks up a list that a command can act on. Null means that a message has been printed, either by
// FindControl or here.
QTreeWidget* ListOf(const std::string& form, const std::string& control, const char* command) {
  QWidget* w = FindControl(form, control);
  if (!w) return nullptr;
  auto* list = qobject_cast<QTreeWidget*>(w);
  if (!list) std::printf("%s %s: not a list\n", command, control.c_str());
  else if (!list->isEnabled()) std::printf("%s %s: disabled\n", command, control.c_str());
  else return list;
  return nullptr;
}

std::string RowText(const QTreeWidgetItem* item) {
  if (!item) return "none";
  // The row's key and its last column. max keeps the column from becoming -1 for an item without
  // columns.
  return Out(item->data(0, Qt::UserRole).toString()) + "|" + Out(item->text(std::max(item->columnCount() - 1, 0)));
}
}  // namespace

void DoubleClickItem(const std::string& form, const std::string& control, const std::string& key) {
  QTreeWidget* list = ListOf(form, control, "dblclickitem");
  if (!list) return;
  QTreeWidgetItem* item = ReportListItem(list, QString::fromStdString(key));
  if (!item) return (void)std::printf("dblclickitem %s: no row %s\n", control.c_str(), key.c_str());
  // The row becomes current first, as the first press of a real double click would make it.
  list->setCurrentItem(item);
  emit list->itemDoubleClicked(item, 0);
  Pump();
  std::printf("dblclickitem %s %s\n", control.c_str(), key.c_str());
}

void ClickHeader(const std::string& form, const std::string& control, int column) {
  QTreeWidget* list = ListOf(form, control, "header");
  if (!list) return;
  if (column < 0 || column >= list->columnCount()) return (void)std::printf("header %s: no column %d\n", control.c_str(), column);
  // Raised on the header directly, like the row signals, so the column need not be in view; the
  // range check above stands in for hitting a real heading.
  emit list->header()->sectionClicked(column);
  Pump();
  std::printf("header %s %d\n", control.c_str(), column);
}

void PrintTopRow(const std::string& form, const std::string& control) {
  QWidget* w = FindControl(form, control);
  auto* list = w ? qobject_cast<QTreeWidget*>(w) : nullptr;
  if (!list) return (void)std::printf("top %s: not a list\n", control.c_str());
  // The item at the viewport's upper corner is the first row in view, which after scrolling is not
  // the list's first. An empty list prints "none".
  std::printf("top %s\n", RowText(list->itemAt(QPoint(1, 1))).c_str());
  std::printf("current %s\n", RowText(list->currentItem()).c_str());
}

void ChooseTab(const std::string& form, const std::string& key) {
  QWidget* f = FindForm(form);
  if (!f) return (void)std::printf("tab %s: no form %s shown\n", key.c_str(), form.c_str());
  // The first tab widget in the form is used, so the command names no control.
  auto* tabs = f->findChild<QTabWidget*>();
  if (!tabs) return (void)std::printf("tab %s: %s has no tabs\n", key.c_str(), form.c_str());
  const QString k = QString::fromStdString(key);
  int found = -1;
  // Keys stored with the tabs are tried first and captions, ignoring case, only when no key
  // matched.
  for (int i = 0; i < tabs->count() && found < 0; ++i)
    if (tabs->tabBar()->tabData(i).toString() == k) found = i;
  for (int i = 0; i < tabs->count() && found < 0; ++i)
    if (tabs->tabText(i).compare(k, Qt::CaseInsensitive) == 0) found = i;
  if (found < 0) return (void)std::printf("tab %s: no such tab\n", key.c_str());
  // A tab that is not visible still exists and could be made current from code; a user could not
  // choose it, so the command does not either.
  if (!tabs->isTabVisible(found)) return (void)std::printf("tab %s: withheld\n", key.c_str());
  tabs->setCurrentIndex(found);
  Pump();
  std::printf("tab %s\n", key.c_str());
}

void UpDown(const std::string& form, const std::string& control, bool up, int holdMs) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  // The pair holds two buttons named "up" and "down"; a control without them is reported as no
  // arrow pair.
  auto* arrow = w->findChild<QAbstractButton*>(up ? "up" : "down");
  if (!arrow) return (void)std::printf("updown %s: not an arrow pair\n", control.c_str());
  if (!arrow->isEnabled() || !w->isEnabled()) return (void)std::printf("updown %s: disabled\n", control.c_str());
  // A hold time above 0 presses the arrow and keeps it down that long; 0 or less is a single
  // click.
  if (holdMs > 0) {
    // Held as a mouse holds it: the repeat runs on the form's timer until the arrow is let go.
    QTest::mousePress(arrow, Qt::LeftButton);
    Pump(holdMs / 1000.0);
    QTest::mouseRelease(arrow, Qt::LeftButton);
  } else {
    arrow->click();
  }
  Pump();
  std::printf("updown %s %s done\n", control.c_str(), up ? "up" : "down");
}

void CloseForm(const std::string& form) {
  QWidget* f = FindForm(form);
  // FindForm may return a hidden form, hence the second test.
  if (!f || !f->isVisible()) {
    std::printf("no form %s shown\n", form.c_str());
    return;
  }
  // close() is false when the form refuses, for instance after a question answered with Cancel.
  // The answer is kept before the events run and the form is not touched afterwards, as it may be
  // gone by then.
  const bool closed = f->close();
  Pump();
  std::printf("close %s %s\n", form.c_str(), closed ? "done" : "refused");
}

void PrintForms() {
  for (QWidget* w : QApplication::allWidgets()) {
    const QString n = w->objectName();
    // A form is any visible widget whose name begins with "frm", so unnamed helper windows are not
    // listed.
    if (!w->isVisible() || !n.startsWith("frm")) continue;
    std::printf("form %s \"%s\"\n", Out(n).c_str(), Out(w->windowTitle()).c_str());
  }
}

void PrintList(const std::string& form, const std::string& control) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  auto* combo = qobject_cast<QComboBox*>(w);
  if (!combo) return (void)std::printf("list %s: not a list\n", control.c_str());
  // Bare entries, one on each line and without a limit.
  for (int i = 0; i < combo->count(); ++i) std::printf("%s\n", Out(combo->itemText(i)).c_str());
}

void PrintControls(const std::string& form) {
  QWidget* f = FindForm(form);
  if (!f) {
    std::printf("no form %s\n", form.c_str());
    return;
  }
  for (QWidget* w : f->findChildren<QWidget*>()) {
    std::string kind, value;
    // Left out are widgets without a name, Qt's own inner parts, the buttons of a tab bar and
    // whatever ValueOf has nothing to say about.
    if (w->objectName().isEmpty() || w->objectName().startsWith("qt_") || qobject_cast<QTabBar*>(w->parentWidget()) ||
        !ValueOf(w, kind, value, true))
      continue;
    std::string shown;
    // Line ends inside a value are written as \r and \n, so that each control keeps to one line of
    // output.
    for (char ch : value) shown += ch == '\r' ? std::string("\\r") : ch == '\n' ? std::string("\\n") : std::string(1, ch);
    std::printf("%s %s %s%s%s\n", Label(w).c_str(), kind.c_str(), shown.c_str(), w->isEnabled() ? "" : " disabled",
                w->isVisible() ? "" : " hidden");
  }
}

// Touches one cell of the list preview and waits until the touch has been handled. With the
// recording engine the touch is queued; with any other the mouse is clicked on the engine's screen
// widget. The count of handled touches, taken before, tells whether it arrived.
void Touch(const std::string& address, int cell, bool shift, bool secondary) {
  static bool shiftHeld = false;
  static bool readerSet = false;
  if (!readerSet) {
    // Installed once. The lambda captures nothing and reads the static flag, so the shift state of
    // each later touch is seen through the same reader.
    SetShiftKeyReader([] { return shiftHeld; });
    readerSet = true;
  }
  const long before = ListTouchesHandled();
  const ListEngineApi& e = ListEngine();
  shiftHeld = shift;
  if (&e == &RecordingEngine()) {
    QueueRecordedTouch(address, cell, secondary ? 5 : 1);
  } else {
    KWTRect r{};
    QWidget* screen = e.KWTScreenHandle ? static_cast<QWidget*>(e.KWTScreenHandle()) : nullptr;
    // The engine's functions are pointers that may be null, so each is tested before it is called,
    // and the rectangle is asked for only when there is a screen to click on.
    if (!screen || !e.KWTGetCellRectangle || !e.KWTGetCellRectangle(address.c_str(), cell, &r)) {
      std::printf("touch %s %d: no such cell on the preview\n", address.c_str(), cell);
      shiftHeld = false;
      return;
    }
    const QPoint origin = screen->mapToGlobal(QPoint(0, 0));
    // The rectangle is in screen coordinates and the click needs widget ones: left 100 and right
    // 140 with the widget's origin at 20 give 120 - 20 = 100.
    const QPoint at((r.left + r.right) / 2 - origin.x(), (r.top + r.bottom) / 2 - origin.y());
    QWidget* target = screen->childAt(at);
    if (!target) target = screen;
    const Qt::MouseButton button = secondary ? Qt::RightButton : Qt::LeftButton;
    // The click goes to the child widget under the point, or to the screen itself where there is
    // none, with the point converted to that widget.
    const Qt::KeyboardModifiers keys = shift ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::mouseClick(target, button, keys, target->mapFrom(screen, at));
  }
  QElapsedTimer waited;
  // Waits at most five seconds for the count to move. The shift flag is cleared only after the
  // wait, because the reader may be asked while the touch is being handled.
  waited.start();
  while (ListTouchesHandled() == before && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  shiftHeld = false;
  if (ListTouchesHandled() == before) std::printf("touch %s %d: not taken\n", address.c_str(), cell);
  else std::printf("touch %s %d%s%s\n", address.c_str(), cell, shift ? " shift" : "", secondary ? " secondary" : "");
}

void Grab(const std::string& form, const std::string& control, const std::string& file) {
  // "-" as the control means the whole form. FindControl has printed its own message on a miss, so
  // one is added only for the form.
  QWidget* w = control == "-" ? FindForm(form) : FindControl(form, control);
  if (!w) {
    if (control == "-") std::printf("no form %s\n", form.c_str());
    return;
  }
  // Pending events run first, so that the picture shows the form after its latest changes.
  Pump();
  const QPixmap picture = w->grab();
  if (picture.isNull() || !picture.save(QString::fromStdString(file), "PNG")) {
    std::printf("grab %s: %s not written\n", control.c_str(), file.c_str());
    return;
  }
  std::printf("grab %s %dx%d %s\n", control.c_str(), picture.width(), picture.height(), file.c_str());
}

void ChooseMenuTool(const std::string& id) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Only menus that are open now are searched, so a context menu must have been opened before,
    // for example by TreeMenu.
    auto* menu = qobject_cast<QMenu*>(w);
    if (!menu || !menu->isVisible()) continue;
    for (QAction* a : menu->actions()) {
      if (a->objectName() != QString::fromStdString(id)) continue;
      if (!a->isEnabled()) {
        std::printf("menu %s: disabled\n", id.c_str());
        return;
      }
      // Hidden before the action runs, as a menu closes before its command acts. The function
      // returns right after, without going back to the lists it was walking, which the action may
      // have changed.
      menu->hide();
      a->trigger();
      Pump();
      std::printf("menu %s done\n", id.c_str());
      return;
    }
  }
  std::printf("menu %s: no shown menu has it\n", id.c_str());
}

void PrintTree(const std::string& form, const std::string& control) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  auto* tree = qobject_cast<QTreeWidget*>(w);
  if (!tree) return (void)std::printf("tree %s: not a tree\n", control.c_str());
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    int depth = 0;
    // The depth is the number of parents: 0 for a root, 1 for its children. The walk covers
    // collapsed branches too.
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
    std::printf("%d %s|%s\n", depth, Out((*it)->data(0, Qt::UserRole).toString()).c_str(), Out((*it)->text(0)).c_str());
  }
}

namespace {
// Like ListOf, but the controlKind must be "TreeView" as well, since other lists use the same
// widget class. It does not test whether the tree is enabled.
QTreeWidget* CheckTreeOf(const std::string& form, const std::string& control, const char* command) {
  QWidget* w = FindControl(form, control);
  if (!w) return nullptr;
  auto* tree = qobject_cast<QTreeWidget*>(w);
  if (!tree || w->property("controlKind").toString() != "TreeView") {
    std::printf("%s %s: not a check-box tree\n", command, control.c_str());
    return nullptr;
  }
  return tree;
}
}  // namespace

void PrintTicks(const std::string& form, const std::string& control) {
  QTreeWidget* tree = CheckTreeOf(form, control, "ticks");
  if (!tree) return;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    int depth = 0;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
    // Adds to PrintTree's key and text the second value stored with the node and, for a ticked
    // node, " [x]".
    std::printf("%d %s|%s|%s%s\n", depth, Out((*it)->data(0, Qt::UserRole).toString()).c_str(), Out((*it)->text(0)).c_str(),
                Out((*it)->data(0, Qt::UserRole + 1).toString()).c_str(), (*it)->checkState(0) == Qt::Checked ? " [x]" : "");
  }
}

void TickNode(const std::string& form, const std::string& control, const std::string& key, bool on) {
  QTreeWidget* tree = CheckTreeOf(form, control, "tick");
  if (!tree) return;
  if (!tree->isEnabled() || !tree->isVisible()) return (void)std::printf("tick %s: %s\n", control.c_str(), tree->isEnabled() ? "hidden" : "disabled");
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    // Keys are compared without regard to case, and the first match in tree order is taken.
    if ((*it)->data(0, Qt::UserRole).toString().compare(QString::fromStdString(key), Qt::CaseInsensitive) != 0) continue;
    (*it)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    // The form may tick further nodes or reverse this one in answer to the change, so the state is
    // printed after the events.
    Pump();
    return (void)std::printf("tick %s %d\n", key.c_str(), (*it)->checkState(0) == Qt::Checked ? 1 : 0);
  }
  std::printf("tick %s: no node %s\n", control.c_str(), key.c_str());
}

// Works on band 0 and tests neither the window nor the bookmarks, so it needs a shown list and
// bookmarks counted from 1.
void SelectRows(const std::vector<long>& bookmarks) {
  QTableView* v = g_main->grid->View(0);
  QItemSelectionModel* s = v->selectionModel();
  s->clearSelection();
  for (long b : bookmarks) {
    const QModelIndex at = v->model()->index(static_cast<int>(b - 1), 0);
    // Each row is added to the selection, which is cleared once before; selecting without this
    // flag's meaning of "add" would leave just the last row.
    s->select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  Pump();
}

void Drag(const std::string& form, const std::string& control, const std::string& key, const std::string& targetForm,
          const std::string& target) {
  QWidget* w = FindControl(form, control);
  if (!w) return;
  auto* tree = dynamic_cast<DragTreeView*>(w);
  if (!tree) return (void)std::printf("drag %s: not a drag tree\n", control.c_str());
  if (!tree->Item(key)) return (void)std::printf("drag %s: no node %s\n", control.c_str(), key.c_str());
  // The drop is made while the drag is on, as a person lets go over the target.
  const std::string payload = tree->PressAndDrag(key, [&](const std::string& text) {
    std::printf("drag %s %s\n", control.c_str(), text.c_str());
    // Drop prints its own line, so the output shows the payload first and then what became of it.
    Drop(targetForm, target, text);
  });
  Pump();
  // An empty payload means that the tree started no drag for this node, and then nothing was
  // dropped.
  if (payload.empty()) std::printf("drag %s %s: no drag started\n", control.c_str(), key.c_str());
}

namespace {
// Declared ahead because DragToRow calls it before its definition.
void DropOnRow(const std::string& payload, const std::string& tree, const std::string& list, QTreeWidget* to, int row);
}  // namespace

void DragToRow(const std::string& form, const std::string& tree, const std::string& key, const std::string& targetForm,
               const std::string& list, int row) {
  QWidget* w = FindControl(form, tree);
  if (!w) return;
  auto* from = dynamic_cast<DragTreeView*>(w);
  if (!from) return (void)std::printf("dragrow %s: not a drag tree\n", tree.c_str());
  if (!from->Item(key)) return (void)std::printf("dragrow %s: no node %s\n", tree.c_str(), key.c_str());
  QTreeWidget* to = ListOf(targetForm, list, "dragrow");
  if (!to) return;
  // Rows count from 1, and row 0 is the free space below the last one. With 3 rows, 0 to 3 are
  // valid.
  if (row < 0 || row > to->topLevelItemCount()) return (void)std::printf("dragrow %s: no row %d\n", list.c_str(), row);
  const std::string payload = from->PressAndDrag(key, [&](const std::string& text) { DropOnRow(text, tree, list, to, row); });
  Pump();
  if (payload.empty()) std::printf("dragrow %s %s: no drag started\n", tree.c_str(), key.c_str());
}

namespace {
void DropOnRow(const std::string& payload, const std::string& tree, const std::string& list, QTreeWidget* to, int row) {
  // The point a mouse lets go at: the middle of the row, or below the last row.
  QWidget* port = to->viewport();
  // This point near the upper edge serves an empty list; otherwise one of the branches below
  // replaces it.
  QPoint at(port->width() / 2, 2);
  if (row > 0) {
    at = to->visualItemRect(to->topLevelItem(row - 1)).center();
  } else if (to->topLevelItemCount() > 0) {
    // Scrolled down first, so that the last row's rectangle is the one in view; the point lies two
    // pixels below it.
    to->scrollToBottom();
    const QRect last = to->visualItemRect(to->topLevelItem(to->topLevelItemCount() - 1));
    at = QPoint(port->width() / 2, last.bottom() + 2);
  }
  QMimeData data;
  data.setData(kDragIndexMime, QByteArray::fromStdString(payload));
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // Sent to the viewport, whose coordinates the point is in.
  QApplication::sendEvent(port, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(port, &drop);
  Pump();
  std::printf("dragrow %s %s %s row %d %s\n", tree.c_str(), payload.c_str(), list.c_str(), row, drop.isAccepted() ? "done" : "refused");
}
}  // namespace

namespace {
// Null means that a message naming the command has been printed, so callers just return.
DragTreeView* DragTreeOf(const std::string& form, const std::string& tree, const char* command) {
  QWidget* w = FindControl(form, tree);
  if (!w) return nullptr;
  auto* view = dynamic_cast<DragTreeView*>(w);
  if (!view) std::printf("%s %s: not a drag tree\n", command, tree.c_str());
  return view;
}

// Answers waiting for label edits, in the order given. QueueLabelEdit fills the queue and
// AnswerLabelEdits empties it.
std::deque<std::string>& LabelAnswers() {
  static std::deque<std::string> answers;
  return answers;
}
}  // namespace

namespace {
void PrintTreeSelection(const char* word, const std::string& tree, DragTreeView* view) {
  std::printf("%s %s", word, tree.c_str());
  for (QTreeWidgetItem* item : view->selectedItems()) std::printf(" %s", Out(item->data(0, Qt::UserRole).toString()).c_str());
  std::printf("\n");
}
}  // namespace

void TreeSelect(const std::string& form, const std::string& tree, const std::vector<std::string>& keys) {
  DragTreeView* view = DragTreeOf(form, tree, "treeselect");
  if (!view) return;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!view->Item(keys[i])) return (void)std::printf("treeselect %s: no node %s\n", tree.c_str(), keys[i].c_str());
    // The first click is plain and starts a new selection, the others hold Ctrl and add to it: for
    // A, B, C just B and C are clicked with Ctrl.
    view->Click(keys[i], DragTree::kLeft, i == 0 ? 0 : DragTree::kCtrl);
    Pump();
  }
  PrintTreeSelection("treeselect", tree, view);
}

void TreeClick(const std::string& form, const std::string& tree, const std::string& key, const std::vector<std::string>& keys) {
  DragTreeView* view = DragTreeOf(form, tree, "treeclick");
  if (!view) return;
  if (!view->Item(key)) return (void)std::printf("treeclick %s: no node %s\n", tree.c_str(), key.c_str());
  int shift = 0;
  for (const std::string& k : keys) {
    // The words are gathered into one mask, so shift and ctrl may be given together. An unknown
    // word ends the command before anything is clicked.
    if (brenlo::text::EqualNoCase(k, "shift")) shift |= DragTree::kShift;
    else if (brenlo::text::EqualNoCase(k, "ctrl")) shift |= DragTree::kCtrl;
    else return (void)std::printf("treeclick %s: no key %s (shift or ctrl)\n", tree.c_str(), k.c_str());
  }
  view->Click(key, DragTree::kLeft, shift);
  Pump();
  PrintTreeSelection("treeclick", tree, view);
}

void TreeMenu(const std::string& form, const std::string& tree, const std::string& key) {
  DragTreeView* view = DragTreeOf(form, tree, "treemenu");
  if (!view) return;
  if (!view->Item(key)) return (void)std::printf("treemenu %s: no node %s\n", tree.c_str(), key.c_str());
  // A menu still up from an earlier press goes, as a click elsewhere closes it.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) menu->close();
  Pump();
  // A right click on the node opens the menu; the search that follows takes the first visible one,
  // which is why older menus were closed above.
  view->Click(key, DragTree::kRight, 0);
  Pump();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<QMenu*>(w);
    if (!menu || !menu->isVisible()) continue;
    std::printf("treemenu %s %s:", tree.c_str(), key.c_str());
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) std::printf(" %s%s", a->objectName().toStdString().c_str(), a->isEnabled() ? "" : "(disabled)");
    std::printf("\n");
    // The menu is left open, so that ChooseMenuTool can pick from it next.
    return;
  }
  std::printf("treemenu %s %s: no menu\n", tree.c_str(), key.c_str());
}

void DragNode(const std::string& form, const std::string& tree, const std::string& key, const std::string& targetForm,
              const std::string& targetTree, const std::string& node) {
  DragTreeView* from = DragTreeOf(form, tree, "dragnode");
  if (!from) return;
  if (!from->Item(key)) return (void)std::printf("dragnode %s: no node %s\n", tree.c_str(), key.c_str());
  DragTreeView* to = DragTreeOf(targetForm, targetTree, "dragnode");
  if (!to) return;
  // Both nodes are checked before the drag begins, so a wrong target name does not start one.
  if (!to->Item(node)) return (void)std::printf("dragnode %s: no node %s\n", targetTree.c_str(), node.c_str());
  bool taken = false;
  const std::string payload = from->PressAndDrag(key, [&](const std::string& text) {
    // DropOn runs while the drag is on and tells whether the target took the node. taken stays
    // false if no drop was made.
    taken = to->DropOn(text, node);
    Pump();
  });
  Pump();
  if (payload.empty()) return (void)std::printf("dragnode %s %s: no drag started\n", tree.c_str(), key.c_str());
  std::printf("dragnode %s %s %s %s %s\n", tree.c_str(), key.c_str(), targetTree.c_str(), node.c_str(), taken ? "done" : "refused");
}

void QueueLabelEdit(const std::string& text) {
  // Answers at once if an edit is running; otherwise the text waits in the queue until
  // AnswerLabelEdits finds one.
  LabelAnswers().push_back(text);
  AnswerLabelEdits();
}

void AnswerLabelEdits() {
  // An answer may start the next edit (a name refused): each running edit takes the next answer.
  for (bool answered = true; answered && !LabelAnswers().empty();) {
    // Set again only when an edit was answered, so the loop ends after a round that finds none;
    // answers left over stay queued.
    answered = false;
    for (QWidget* w : QApplication::allWidgets()) {
      auto* view = dynamic_cast<DragTreeView*>(w);
      if (!view || !view->LabelEditing() || LabelAnswers().empty()) continue;
      const std::string text = LabelAnswers().front();
      // Taken off the queue before the edit ends, because ending it may start another edit, which
      // must get the next answer.
      LabelAnswers().pop_front();
      std::printf("labeledit %s\n", text.c_str());
      view->EndLabelEdit(text);
      Pump();
      answered = true;
      // Starts over with a fresh list of widgets, as the events just run may have destroyed some
      // of those in the old one.
      break;
    }
  }
}

}  // namespace brenlo::manager::drive
