#pragma once
// The Qt front's dialogs and choosers (private to ui/): each loaded dialog of
// the model becomes a QDialog laid out from its fields, kept in step with the
// model, and what the user does goes back through the model's user actions.

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/ui_internal.h"

class QPlainTextEdit;
class QWidget;

namespace ui_qt {

// The text of a plain-text widget as the user sees it: its lines joined by
// LF, every character kept (QPlainTextEdit::toPlainText would turn no-break
// spaces into blanks and line separators into line ends).
QString plain_text(const QPlainTextEdit* edit);

// Image `id` of kind `kind` (1 bitmap, 2 icon) of the resource table; null
// when the table has none.
QImage resource_image(int id, int kind);

// Moves `window` (a modeless dialog or a child window) beside `root`, the
// main window: to its right, else to its left, else over its right edge
// below its menu bar and toolbars; never over the plot while there is room
// on the screen, and never over the menu bar.
void place_beside(QWidget* window, QWidget* root);

class QtDialogs {
 public:
  // `parent` gives the widget dialogs and choosers open over (may be null).
  explicit QtDialogs(std::function<QWidget*()> parent);
  ~QtDialogs();

  void loaded(ui::detail::Dialog& d);
  void unloaded(ui::detail::Dialog& d);
  void shown(ui::detail::Dialog& d);
  int modal(ui::detail::Dialog& d);
  void field_changed(ui::detail::Dialog& d, int index);
  void cell_changed(ui::detail::Dialog& d, int index, int column, int row);
  bool select_file(const ui::detail::FileRequest& req, std::string& result);
  bool select_dir(int flags, const std::string& title, std::string& dir);
  bool select_colour(int& colour);

  QWidget* dialog_widget(int id);
  QWidget* field_widget(int dialog, int field);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui_qt
