// Floor-plan panel: a background picture or colour and one table control per table of a floor-plan
// file (a private-profile file: section "General" and one section per table).
#pragma once
#include <QImage>
#include <QPixmap>
#include <memory>
#include <string>
#include <vector>

#include "touch/Panel.h"

// A table control of a floor plan, with its tag as last read.
class CBrenloTableBut {
 public:
  explicit CBrenloTableBut(BrenloTable* control) : control_(control) {}
  ~CBrenloTableBut();
  CBrenloTableBut(const CBrenloTableBut&) = delete;
  CBrenloTableBut& operator=(const CBrenloTableBut&) = delete;

  BrenloTable& Control() const { return *control_; }
  std::string tagText;

 private:
  BrenloTable* control_;
};

class KWTOUCHPLUS_API CKWFloor : public CKWPanelEx {
 public:
  static constexpr int kMaxTables = 500;   // control identifiers 4100..4599

  CKWFloor();
  ~CKWFloor() override;

  double zoomFactor = 0.0;   // for the next load only; 0 or less: none
  int32_t zoomY = 0, zoomX = 0;
  std::vector<std::unique_ptr<CBrenloTableBut>> tables;
  int32_t backgroundColour = -1;   // -1 until a plan is loaded
  QImage backgroundPicture;
  int backgroundScalings = 0;      // how often the picture was scaled into the memory surface

  // Loads a floor-plan file (a system path): 1 when the tables were made, 0 when a table control
  // could not be created (the tables made before it stay).
  int Load(const std::string& file);
  CBrenloTableBut* Table(int index);
  int GetTableNo(int index);
  int GetSplit(int index);
  void SetTableNumber(int index, int code, int number);
  void SetTableText(int index, int code, const std::string& text);
  void RefreshTableText(int index);
  void RemoveTables();
  // Paints the background of the plan into the part of the window that needs it.
  void Paint(QPainter& painter, const QRect& area);

  void OnTableClick(int id) override;
  void OnTableMouseDown(int id, short button, short shift, int x, int y) override;
  void OnTableMouseUp(int id, short button, short shift, int x, int y) override;

 protected:
  QWidget* MakeWindow(QWidget* parent) override;
  void OnControlPressed(int index, short button) override;
  void OnControlReleased(int index) override;

 private:
  QPixmap memory_;   // the background picture scaled to the panel, made on the first paint
};
