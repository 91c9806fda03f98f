// The hotel rooms: table Rooms (key RoomNo, library table 34, "\QuilRooms.SQL"), room 1 always
// there, and the detail form frmRooms ("Room Configuration", numbers of up to four digits).
#pragma once
#include "manager/tableplan/TablePlanFamily.h"

namespace brenlo::manager {

class frmRoomsForm : public NumberKeyedForm {
 public:
  frmRoomsForm();
  BoundControl& labRoomNo;
  BoundControl& txtDescription;

 protected:
  void BindControls() override;
  void CmdNew() override {
    NewByNumber("Enter Room Number", 4, "SELECT [Description] FROM Rooms WHERE [RoomNo]=?", "Room");
  }
};

class clsRooms : public clsTablePlanAdapter {
 public:
  clsRooms() : clsTablePlanAdapter("clsRooms") {}
  frmRoomsForm& Rooms() { return static_cast<frmRoomsForm&>(Form()); }
  // A row added in the main grid starts as room 1 (the key refuses it while room 1 exists).
  void AfterInsert(GridRow* row) override;

 protected:
  std::unique_ptr<DetailForm> MakeForm() override { return std::make_unique<frmRoomsForm>(); }
  std::string ListQuery() const override { return "SELECT * FROM Rooms ORDER BY RoomNo"; }
  int16_t FirstRow() const override { return 1; }
  std::vector<std::pair<const char*, const char*>> Captions() const override { return {{"RoomNo", "Room"}}; }
};

}  // namespace brenlo::manager
