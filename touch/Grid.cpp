#include "touch/Grid.h"

#include <QPlainTextEdit>

#include "touch/Controls.h"
#include "touch/Screen.h"

CKWPanelGrid::~CKWPanelGrid() {
  if (control_) delete control_->Widget();
}

void CKWPanelGrid::Create(QWidget* parent, int id, IKWControlEvents* sink, CKWScreen& screen) {
  controlId = id;
  control_ = brenlo::touch::Makers().grid(parent, id, sink);
  if (!control_) return;
  QWidget* grid = control_->Widget();
  grid->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  grid->show();
  control_->SetDimensions(short(rows), short(columns));
  control_->SetColWidths(columns, columnWidths.data());
  SetEnabled(-1, enabled);
  fontFace = screen.FontFace(fontKey);
  std::string styleText;
  if (style & 1) styleText += "B";
  if (style & 2) styleText += "I";
  SetFontName(-1, fontFace, int(fontSize * 10), styleText);
  SetBackColour(-1, backColour);
  SetForeColour(-1, foreColour);
  SetAlignH(-1, alignH);
  SetAlignV(-1, alignV);
  grid->raise();
  if (!visible) grid->hide();
}

bool CKWPanelGrid::Address(int index, int& row, int& column) {
  if (columns <= 0) return false;
  if (index == -1) {
    row = 0;
    column = 0;
  } else {
    row = index / columns + 1;
    column = index % columns + 1;
  }
  lastRow = row;
  lastColumn = column;
  return control_ != nullptr;
}

void CKWPanelGrid::SetEnabled(int index, int flag) {
  int r, c;
  if (Address(index, r, c)) control_->SetEnabled(r, c, flag);
}

void CKWPanelGrid::Write(int index, const std::string& text) {
  int r, c;
  if (Address(index, r, c)) control_->Write(r, c, text);
}

void CKWPanelGrid::WriteAt(int row, int column, const std::string& text) {
  if (control_) control_->Write(row, column, text);
}

void CKWPanelGrid::SetFont(int index, int height, const std::string& styleText) {
  int r, c;
  if (Address(index, r, c)) control_->SetTextFont(r, c, fontFace, height, styleText);
}

void CKWPanelGrid::SetFontName(int index, const std::string& face, int height,
                               const std::string& styleText) {
  fontFace = face;
  SetFont(index, height, styleText);
}

void CKWPanelGrid::SetBackColour(int index, uint32_t colour) {
  int r, c;
  if (Address(index, r, c)) control_->SetBackColour(r, c, colour);
}

void CKWPanelGrid::SetForeColour(int index, uint32_t colour) {
  int r, c;
  if (Address(index, r, c)) control_->SetForeColour(r, c, colour);
}

void CKWPanelGrid::SetAlignH(int index, int alignment) {
  int r, c;
  if (Address(index, r, c)) control_->SetAlignH(r, c, short(alignment));
}

void CKWPanelGrid::SetAlignV(int index, int alignment) {
  int r, c;
  if (Address(index, r, c)) control_->SetAlignV(r, c, short(alignment));
}

CKWEdit::~CKWEdit() { delete control_; }

void CKWEdit::Create(QWidget* parent, int id) {
  control_ = new QPlainTextEdit(parent);
  control_->setObjectName(QString::number(id));
  control_->setFrameStyle(QFrame::Box);
  control_->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  control_->show();
}
