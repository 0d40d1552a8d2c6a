/*
 * Joins the component handles to their Qt widgets: clicks pass through DispatchEvent to OnClick,
 * and list edits go straight to the QListWidget.
 */
#include "controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QListWidget>

#include "dispatch.h"
#include "qt_text.h"

TButton::TButton(TComponent* Owner, QAbstractButton* button) : TComponent(Owner) {
  QObject::connect(button, &QAbstractButton::clicked, button, [this] {
    DispatchEvent([this] {
      if (OnClick) OnClick(this);
    });
  });
}

bool TCheckBox::Checked() const { return box_->isChecked(); }

TListBox::TItems& TListBox::TItems::operator=(const std::vector<std::string>& lines) {
  list_->clear();
  for (const std::string& line : lines) list_->addItem(PathText(line));
  // The view lays its items out on a timer; paint now, with the new items.
  list_->doItemsLayout();
  list_->repaint();
  return *this;
}

int TListBox::TItems::Count() const { return list_->count(); }

void TListBox::TItems::Delete(int index) {
  // takeItem hands over ownership, so the unique_ptr frees the entry. It gives null for an index
  // out of range: Delete(Count() - 1) on an empty list asks for -1 and throws.
  std::unique_ptr<QListWidgetItem> item(list_->takeItem(index));
  if (!item) throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}
