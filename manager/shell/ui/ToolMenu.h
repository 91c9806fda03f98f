// A form's pop-up menu of tools ("ID_Item"): each tool an action named by its ID with its caption and
// enabled state (an empty ID a separator), popped up where the mouse is; a chosen tool's ID goes to
// chosen. Tools is a sequence of entries with id, caption and enabled.
#pragma once
#include <QCursor>
#include <QMenu>

#include <functional>
#include <string>

namespace brenlo::manager {

template <class Tools>
void PopUpToolMenu(QWidget* owner, const Tools& tools, std::function<void(const std::string& id)> chosen) {
  auto* menu = new QMenu(owner);
  menu->setObjectName("ID_Item");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const auto& t : tools) {
    if (t.id.empty()) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(QString::fromStdString(t.caption));
    a->setObjectName(QString::fromStdString(t.id));
    a->setEnabled(t.enabled);
    const std::string id = t.id;
    QObject::connect(a, &QAction::triggered, owner, [chosen, id] { chosen(id); });
  }
  menu->popup(QCursor::pos());
}

}  // namespace brenlo::manager
