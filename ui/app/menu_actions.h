// Every menu and every menu item of the main window in one table: object name, caption, key and
// what it runs. The window builds its menu bar from it and never looks an action up by searching.
#pragma once
#include <span>

#include <Qt>

namespace tallimo {

class MainWindow;

struct MenuSpec {
  const char* objectName;
  const char* caption;
};

// A row is an item, or a separator when caption is null. Keys are Ctrl plus key.
struct MenuItemSpec {
  const char* menu;        // the object name of its menu
  const char* objectName;  // tests and the settings find items by it
  const char* caption;
  Qt::Key key;  // Qt::Key_unknown: none
  void (*run)(MainWindow&);
};

// The menu bar's menus, left to right, and their items in order.
std::span<const MenuSpec> Menus();
std::span<const MenuItemSpec> MenuItems();

}  // namespace tallimo
