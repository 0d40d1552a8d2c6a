#include "controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QListWidget>
#include <QWidget>

#include "dispatch.h"
#include "qt_text.h"


void TWinControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }

// The focus within its window, also while another window is active.
bool TWinControl::Focused() const { return widget_->window()->focusWidget() == widget_; }

void TWinControl::SetFocus() { widget_->setFocus(); }

TButton::TButton(TComponent* Owner, QAbstractButton* button) : TWinControl(Owner, button) {
  QObject::connect(button, &QAbstractButton::clicked, button, [this] {
    DispatchEvent([this] {
      if (OnClick) OnClick(this);
    });
  });
}

TCheckBox::TCheckBox(TComponent* Owner, QCheckBox* box) : TWinControl(Owner, box), box_(box) {}

bool TCheckBox::Checked() const { return box_->isChecked(); }

TListBox::TItems& TListBox::TItems::operator=(const std::vector<std::string>& lines) {
  list_->clear();
  for (const std::string& line : lines) {
    auto* item = new QListWidgetItem(PathText(line), list_);  // the list owns it
    item->setToolTip(item->text());
  }
  // The view lays its items out on a timer; paint now, with the new items.
  list_->doItemsLayout();
  list_->repaint();
  return *this;
}

int TListBox::TItems::Count() const { return list_->count(); }

void TListBox::TItems::Delete(int index) {
  std::unique_ptr<QListWidgetItem> item(list_->takeItem(index));
  if (!item) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}
