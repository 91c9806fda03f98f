// The rooms' editor.
#include "manager/tableplan/clsRooms.h"

#include "manager/shell/core/MainFrame.h"

namespace brenlo::manager {

// Builds the room form and completes a room row added in the main grid. The controls are created
// here, and BindControls ties each one to its column.
frmRoomsForm::frmRoomsForm()
    : NumberKeyedForm("frmRooms", "Room Configuration", "Rooms", "RoomNo"),
      labRoomNo(AddLabel("labRoomNo", "Room No:")),
      txtDescription(AddText("txtDescription", "Description:", 0)) {
  width = 6600;
  height = 2600;
  AddCommandBar();
}

void frmRoomsForm::BindControls() {
  binder.Bind(labRoomNo, "RoomNo");
  binder.Bind(txtDescription, "Description");
}

void clsRooms::AfterInsert(GridRow* row) {
  if (!row) return;
  // Without a main frame the key cell is left alone, but the row still gets its number.
  if (MainFrame* f = Frame()) f->GridReleaseKeyCell(row);
  row->SetCell("RoomNo", ado::Variant::FromI4(1));
}

}  // namespace brenlo::manager
